/*
 * Builds one fixed release record in code, so a release can be shown without reading a log. Fields
 * are assigned over the record's defaults; gitCommit and both translation maps stay empty.
 */
#include "kit/version/ZorvMusicFallbackRelease.h"

ZorvReleaseLogRecord zorvMusicFallbackRelease()
{
    ZorvReleaseLogRecord record;
    record.timestamp = QStringLiteral("2026-11-22T14:00:00Z");
    record.app = QStringLiteral("ZorvMusic");
    // The two versions and two builds equal the record's own defaults; spelling them out keeps
    // this release the same if those defaults change.
    record.fromVersion = QStringLiteral("0.0.0");
    record.toVersion = QStringLiteral("1.0.0");
    record.fromBuild = 0;
    record.toBuild = 100;
    // Set explicitly because the default is "patch", while 0.0.0 to 1.0.0 is a major step.
    record.bumpKind = QStringLiteral("major");
    record.section = QStringLiteral("Added");
    record.summary = QStringLiteral("Initial production release of ZorvMusic for Linux (Deep Emerald Glass Audiophile "
                                    "Studio).");
    // With no entries in detailsI18n, localizedDetails returns this English list for every
    // language, as localizedSummary does with the summary.
    record.details = {
        QStringLiteral("Hi-Res gapless player on its own audio graph, decoding with FFmpeg and playing through "
                       "PulseAudio or PipeWire, with a 10-band parametric EQ (32 Hz – 16 kHz) and 7 audiophile "
                       "presets supporting FLAC, ALAC, WAV, AIFF, MP3, and AAC/M4A."),
        QStringLiteral("Real-time 32-band FFTW spectrum visualizer and a PulseAudio output-device signal-path "
                       "inspector with one-click sample-rate matching through PipeWire."),
        QStringLiteral("Atomic binary metadata editor for MP3 (ID3v2.3 + APIC cover art) and FLAC (VORBIS_COMMENT + "
                       "PICTURE) that rewrites files whole and copies the audio byte for byte, plus filename ↔ tag "
                       "automation."),
        QStringLiteral("Synced .lrc lyrics engine with click-to-seek, SHA-256 + fuzzy (±3s) Duplicate Finder "
                       "preferring Hi-Res/Lossless copies, Smart Playlists, and M3U/M3U8 import & export."),
        QStringLiteral("System-tray mini player, zorvmusic:// URL scheme, media keys through MPRIS on D-Bus, "
                       "ZorvSuiteCommandBus (.musicTogglePlayPause), and ZorvSuiteTelemetryBus live tiles."),
    };
    return record;
}
