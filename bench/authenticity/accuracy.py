#!/usr/bin/env python3
"""Accuracy of `zorvmusic-cli authenticity` over a generated set of files.

Makes varied material with ffmpeg (pink and brown noise, sawtooth chords with harmonics to the top of the
band, speech-like bursts, quiet passages, noise under a chord), turns it into padded, upsampled,
lossy-origin and genuine files (hi-res and CD-rate) with sox, ffmpeg and lame, analyses every file with the
command-line tool and prints a Markdown table of how often each kind was judged right. A genuine file
counts as a false alarm when the analysis raises any doubt about it (findings not empty).

    bench/authenticity/accuracy.py [--per-case N] [--cli PATH] [--out FILE]

The cli defaults to build/src/cli/zorvmusic-cli (or $ZORVMUSIC_CLI). Everything is made in a temporary
folder that is deleted afterwards. The material is random unless --seed is given.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SECONDS = 8
MATERIALS = ["pink", "brown", "chord", "bursts", "quiet", "chord+noise"]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def noise(color, rate, amplitude, rng, tail=""):
    """Two independent channels of ffmpeg's noise (sox's generators stop at 24 kHz at any rate)."""
    one = "anoisesrc=color={}:sample_rate={}:amplitude={:.4f}:duration={}:seed={}"
    return (f"{one.format(color, rate, amplitude, SECONDS, rng.randrange(1 << 30))}[l];"
            f"{one.format(color, rate, amplitude, SECONDS, rng.randrange(1 << 30))}[r];[l][r]amerge=inputs=2{tail}")


def chord(rate, rng, extra=""):
    """Naive sawtooths (harmonics and their reflections to the top of the band), two notes a channel."""
    low = rng.uniform(110, 330)
    notes = [low, low * 1.26, low * 1.5, low * 2.0]
    saw = "0.2*(2*mod({:.2f}*t\\,1)-1)"
    return f"aevalsrc={saw.format(notes[0])}+{saw.format(notes[1])}|{saw.format(notes[2])}+{saw.format(notes[3])}:s={rate}:d={SECONDS}{extra}"


def graph(material, rate, rng):
    if material == "pink":
        return noise("pink", rate, rng.uniform(0.2, 0.7), rng)
    if material == "brown":
        return noise("brown", rate, rng.uniform(0.3, 0.9), rng)
    if material == "chord":
        return chord(rate, rng)
    if material == "bursts":
        return noise("pink", rate, rng.uniform(0.2, 0.6), rng, f",tremolo=f={rng.uniform(2, 6):.2f}:d=1")
    if material == "quiet":
        return noise(rng.choice(["pink", "brown"]), rate, rng.uniform(0.003, 0.03), rng)
    return (f"{chord(rate, rng)}[c];{noise('pink', rate, rng.uniform(0.05, 0.2), rng)}[n];"
            "[c][n]amix=inputs=2:normalize=0")


def material(folder, name, kind, rate, bits, rng):
    path = os.path.join(folder, name)
    codec = "pcm_s16le" if bits == 16 else "pcm_s24le"
    if path.endswith(".flac"):
        codec = "flac"
    run("ffmpeg", "-v", "error", "-filter_complex", graph(kind, rate, rng), "-sample_fmt", "s16" if bits == 16 else "s32",
        "-c:a", codec, path)
    return path


def padded(folder, i, rng):
    kind = MATERIALS[i % len(MATERIALS)]
    rate = rng.choice([44100, 48000, 96000])
    source = material(folder, f"pad-src-{i}.wav", kind, rate, 16, rng)
    path = os.path.join(folder, f"pad-{i}.flac")
    run("sox", source, "-b", "24", path)
    return {"path": path, "case": "16-bit padded to 24", "material": kind, "expect": "paddedBitDepth"}


def upsampled(folder, i, rng):
    kind = MATERIALS[(i // 2) % len(MATERIALS)]
    source_rate = [44100, 48000][i % 2]
    target = rng.choice([88200, 96000, 192000])
    source = material(folder, f"up-src-{i}.wav", kind, source_rate, rng.choice([16, 24]), rng)
    path = os.path.join(folder, f"up-{i}.flac")
    resampler = rng.choice(["sox", "ffmpeg"])
    if resampler == "sox":
        run("sox", source, "-r", str(target), "-b", "24", path)
    else:
        run("ffmpeg", "-v", "error", "-i", source, "-ar", str(target), "-sample_fmt", "s32", "-c:a", "flac", path)
    return {"path": path, "case": f"{source_rate} Hz upsampled", "material": kind, "expect": "upsampled",
            "sourceRate": source_rate, "detail": f"{resampler} to {target}"}


def lossy(folder, i, rng):
    kind = MATERIALS[i % len(MATERIALS)]
    rate = rng.choice([44100, 48000])
    source = material(folder, f"lossy-src-{i}.wav", kind, rate, 16, rng)
    path = os.path.join(folder, f"lossy-{i}.flac")
    if i % 2 == 0:
        kbps = rng.choice([128, 160, 192, 256, 320])
        encoded = os.path.join(folder, f"lossy-{i}.mp3")
        run("lame", "--quiet", "-b", str(kbps), source, encoded)
        case = f"MP3 {kbps} kbps into FLAC"
    else:
        kbps = rng.choice([128, 160, 192, 256])
        encoded = os.path.join(folder, f"lossy-{i}.m4a")
        run("ffmpeg", "-v", "error", "-i", source, "-c:a", "aac", "-b:a", f"{kbps}k", encoded)
        case = f"AAC {kbps} kbps into FLAC"
    run("ffmpeg", "-v", "error", "-i", encoded, "-sample_fmt", "s16", path)
    return {"path": path, "case": case, "material": kind, "expect": "lossyOrigin", "detail": f"at {rate}"}


def genuine(folder, i, rng):
    kind = MATERIALS[i % len(MATERIALS)]
    path = material(folder, f"genuine-{i}.flac", kind, 96000, 24, rng)
    return {"path": path, "case": "genuine 96 kHz/24-bit", "material": kind, "expect": "genuine"}


def genuine_cd_rate(folder, i, rng):
    kind = MATERIALS[i % len(MATERIALS)]
    rate = [44100, 48000][(i // len(MATERIALS)) % 2]
    path = material(folder, f"genuine-cd-{i}.flac", kind, rate, 16, rng)
    return {"path": path, "case": "genuine 44.1/48 kHz/16-bit", "material": kind, "expect": "genuine", "detail": f"at {rate}"}


def judged_right(case, result):
    if "verdict" not in result:
        return False
    if case["expect"] == "paddedBitDepth":
        return "paddedBitDepth" in result["findings"]
    if case["expect"] == "upsampled":
        return result["verdict"] == "upsampled" and result.get("likelySourceRate") == case["sourceRate"]
    if case["expect"] == "lossyOrigin":
        return result["verdict"] == "lossyOrigin"
    return result["verdict"] == "genuine"


def grid_scores(cases, results):
    """The spread of the transform grid score where it was measured: how far the two kinds lie apart."""
    def scores(wanted):
        return sorted(results[c["path"]]["transformGridScore"] for c in cases
                      if wanted(c) and "transformGridScore" in results.get(c["path"], {}))
    genuine = scores(lambda c: c["expect"] == "genuine")
    lossy = scores(lambda c: c["expect"] == "lossyOrigin")
    lines = []
    if genuine:
        lines.append(f"Transform grid score, genuine files searched: {len(genuine)}, highest {genuine[-1]:.4f}.")
    if lossy:
        lines.append(f"Transform grid score, lossy files searched: {len(lossy)}, lowest {lossy[0]:.4f}, "
                     f"{sum(score >= 0.03 for score in lossy)} at 0.03 or more.")
    return [""] + lines if lines else []


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--per-case", type=int, default=60, help="files of each kind (default 60)")
    parser.add_argument("--cli", default=os.environ.get("ZORVMUSIC_CLI", "build/src/cli/zorvmusic-cli"))
    parser.add_argument("--seed", type=int)
    parser.add_argument("--out", help="also write the table to this file")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()
    rng = random.Random(options.seed)

    with tempfile.TemporaryDirectory(prefix="authenticity-accuracy-") as folder:
        makers = [(maker, i, random.Random(rng.random())) for maker in (padded, upsampled, lossy, genuine, genuine_cd_rate)
                  for i in range(options.per_case)]
        with ThreadPoolExecutor(options.jobs) as pool:
            cases = list(pool.map(lambda job: job[0](folder, job[1], job[2]), makers))

        def analyse(chunk):
            out = subprocess.run([options.cli, "authenticity", "--json", *[c["path"] for c in chunk]],
                                 capture_output=True, text=True).stdout
            return [json.loads(line) for line in out.splitlines() if line.strip()]

        chunks = [cases[i::options.jobs] for i in range(options.jobs)]
        with ThreadPoolExecutor(options.jobs) as pool:
            results = {r["path"]: r for chunk in pool.map(analyse, chunks) for r in chunk}

    rows = {}
    misses = []
    for case in cases:
        result = results.get(case["path"], {})
        right = judged_right(case, result)
        total, good = rows.get(case["case"], (0, 0))
        rows[case["case"]] = (total + 1, good + right)
        if not right:
            misses.append((case, result))

    lines = ["| Files | Judged right | Share |", "|---|---:|---:|"]
    for name, (total, good) in rows.items():
        lines.append(f"| {name} | {good} of {total} | {100.0 * good / total:.1f} % |")
    for genuine_case in ("genuine 96 kHz/24-bit", "genuine 44.1/48 kHz/16-bit"):
        flagged = sum(1 for case in cases if case["case"] == genuine_case
                      and results.get(case["path"], {}).get("findings"))
        total = rows.get(genuine_case, (0, 0))[0]
        if total:
            lines.append(f"| {genuine_case} flagged (false alarms) | {flagged} of {total} | {100.0 * flagged / total:.1f} % |")
    lossy_total = sum(total for name, (total, _) in rows.items() if " kbps into FLAC" in name)
    lossy_good = sum(good for name, (_, good) in rows.items() if " kbps into FLAC" in name)
    if lossy_total:
        lines.append(f"| all lossy into FLAC | {lossy_good} of {lossy_total} | {100.0 * lossy_good / lossy_total:.1f} % |")
    lines.append("")
    lines.append(f"Materials: {', '.join(MATERIALS)}; {SECONDS} s each.")
    lines.extend(grid_scores(cases, results))
    if misses:
        lines.append("")
        lines.append("Misjudged:")
        for case, result in misses:
            lines.append(f"- {case['case']} ({case['material']}, {case.get('detail', '')}): "
                         f"{result.get('verdict', result.get('error', 'no result'))}, "
                         f"bandwidth {result.get('bandwidthHz', 0):.0f} Hz (half power {result.get('halfPowerHz', 0):.0f} Hz), source {result.get('likelySourceRate', '-')}, "
                         f"shelf {result.get('shelfHeightDb', 0):.0f} dB, {result.get('steepnessDbPerKHz', 0):.0f} dB/kHz, "
                         f"flares {100 * result.get('flareShare', 0):.2f} %, grid score {result.get('transformGridScore', '-')}")
    table = "\n".join(lines)
    print(table)
    if options.out:
        with open(options.out, "w") as out:
            out.write(table + "\n")


if __name__ == "__main__":
    sys.exit(main())
