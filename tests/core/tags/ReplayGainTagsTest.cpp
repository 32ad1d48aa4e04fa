/*
 * Checks how loudness entries become a ReplayGainTags and whether they outlast a tag write. The
 * first test feeds key and value pairs straight to take(), with no file involved, so parsing and
 * precedence are pinned down apart from any container. The second makes real audio files with
 * outside encoders, reads them through AudioTagEditorEngine, rewrites those the engine can write
 * directly with a new title, and reads them again. A separate Python process then lists the
 * rewritten tags, so that a mistake shared by the engine's reader and writer would still show.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/io/ReplayGainTags.h"

#include "support/AudioFixtureTools.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

namespace {

// How the entries other programs write are read: gains with or without their unit and sign, peaks,
// R128's fixed-point gains to −23 LUFS, which Opus asks players to prefer, in either order.
TEST(ReplayGainTagsTest, readsGainsPeaksAndR128GainsAsOtherProgramsWriteThem)
{
    // R128 values are whole 1/256 dB steps, and moving from -23 LUFS to ReplayGain's -18 LUFS
    // level adds 5 dB: -512 / 256 + 5 = 3, 256 / 256 + 5 = 6, and 0 gives 5 rather than "no gain".
    // In the last case "-1.5" is no whole number and "nan" is no usable peak, so every field must
    // stay unset.
    const struct {
        const char* what;
        QList<std::pair<QString, QString>> entries;
        ReplayGainTags expected;
    } cases[] = {
        {"gain with its unit", {{QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-6.54 dB")}}, {.trackGain = -6.54}},
        {"plus sign, lower case key", {{QStringLiteral("replaygain_album_gain"), QStringLiteral("+1.20 dB")}}, {.albumGain = 1.2}},
        {"gain without a unit", {{QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral(" -3")}}, {.trackGain = -3}},
        {"peaks", {{QStringLiteral("REPLAYGAIN_TRACK_PEAK"), QStringLiteral("0.988")}, {QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), QStringLiteral("1.02")}},
         {.trackPeak = 0.988, .albumPeak = 1.02}},
        {"R128 gains: Q7.8 dB to -23 LUFS", {{QStringLiteral("R128_TRACK_GAIN"), QStringLiteral("-512")}, {QStringLiteral("R128_ALBUM_GAIN"), QStringLiteral("256")}},
         {.trackGain = 3, .albumGain = 6}},
        {"R128 after ReplayGain wins", {{QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-9 dB")}, {QStringLiteral("R128_TRACK_GAIN"), QStringLiteral("0")}},
         {.trackGain = 5}},
        {"R128 before ReplayGain wins", {{QStringLiteral("R128_TRACK_GAIN"), QStringLiteral("0")}, {QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-9 dB")}},
         {.trackGain = 5}},
        {"not numbers", {{QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("loud")}, {QStringLiteral("R128_TRACK_GAIN"), QStringLiteral("-1.5")},
                         {QStringLiteral("REPLAYGAIN_TRACK_PEAK"), QStringLiteral("nan")}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, since take() accumulates what it is given.
        ReplayGainTags tags;
        // Entries go in as listed, which is what tells the two R128 precedence cases apart. The
        // result says that the key was recognised, not that the value was usable: "loud" must
        // still return true.
        for (const auto& [key, value] : c.entries)
            EXPECT_TRUE(tags.take(key, value)) << key.toStdString();
        // Compared without a tolerance; a field the case doesn't name must still equal its
        // default.
        EXPECT_EQ(tags.trackGain, c.expected.trackGain);
        EXPECT_EQ(tags.trackPeak, c.expected.trackPeak);
        EXPECT_EQ(tags.albumGain, c.expected.albumGain);
        EXPECT_EQ(tags.albumPeak, c.expected.albumPeak);
    }
    // An unrelated key is refused even when its value looks like a gain, and leaves nothing
    // behind.
    ReplayGainTags other;
    EXPECT_FALSE(other.take(QStringLiteral("TITLE"), QStringLiteral("-6 dB")));
    EXPECT_TRUE(other.isEmpty());
}

// Each format's place for them (a Vorbis comment, an ID3v2 TXXX frame, an APEv2 item, an MP4 atom, an
// Opus R128 comment) is read; a tag write keeps them, as an independent reader (mutagen) sees.
TEST(ReplayGainTagsTest, everyFormatsLoudnessTagsAreReadAndKeptByATagWrite)
{
    const TemporaryHome home;
    const QString wave = home.filePath(QStringLiteral("source.wav"));
    makeWave(wave);
    // Encodes the shared wave and returns the new path, so it can be called inside the table
    // below. An ASSERT can't be used in a lambda that returns a value, so a failed encode is
    // reported and the case still runs.
    const auto ffmpeg = [&](const QString& name, const QStringList& arguments) {
        const QString path = home.filePath(name);
        const ToolRun made = run(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                                       QStringLiteral("-i"), wave} + arguments + QStringList{path});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return path;
    };
    const QString flac = home.filePath(QStringLiteral("a.flac"));
    makeFlac(flac, {QStringLiteral("-T"), QStringLiteral("REPLAYGAIN_TRACK_GAIN=-6.54 dB"), QStringLiteral("-T"),
                    QStringLiteral("REPLAYGAIN_TRACK_PEAK=0.988")});
    const QString mp3 = home.filePath(QStringLiteral("a.mp3"));
    makeMp3(mp3);
    // The frame is added after encoding, as description:value. Without it the MP3 case would have
    // nothing to read, hence the ASSERT.
    ASSERT_EQ(run(QStringLiteral("id3v2"), {QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_TRACK_GAIN:-3.21 dB"), mp3}).exitCode, 0);
    const struct {
        QString path;
        ReplayGainTags expected;
        const char* keptKey; // the entry a tag write must keep
    } cases[] = {
        {flac, {.trackGain = -6.54, .trackPeak = 0.988}, "REPLAYGAIN_TRACK_GAIN"},
        {mp3, {.trackGain = -3.21}, "REPLAYGAIN_TRACK_GAIN"},
        {ffmpeg(QStringLiteral("a.opus"), {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-metadata"), QStringLiteral("R128_TRACK_GAIN=-512")}),
         {.trackGain = 3}, "R128_TRACK_GAIN"},
        {ffmpeg(QStringLiteral("a.ogg"), {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-metadata"), QStringLiteral("REPLAYGAIN_ALBUM_GAIN=-2.50 dB")}),
         {.albumGain = -2.5}, "REPLAYGAIN_ALBUM_GAIN"},
        {ffmpeg(QStringLiteral("a.wv"), {QStringLiteral("-c:a"), QStringLiteral("wavpack"), QStringLiteral("-metadata"), QStringLiteral("REPLAYGAIN_ALBUM_PEAK=0.5")}),
         {.albumPeak = 0.5}, "REPLAYGAIN_ALBUM_PEAK"},
        {ffmpeg(QStringLiteral("a.m4a"), {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("use_metadata_tags"),
                                           QStringLiteral("-metadata"), QStringLiteral("replaygain_track_gain=-4.5 dB")}),
         {.trackGain = -4.5}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const AudioTagMetadata read = AudioTagEditorEngine::readMetadata(c.path);
        EXPECT_EQ(read.replayGain, c.expected);
        // The M4A case has no key to look for and ends after the read check, as does any format
        // the engine can't write directly.
        if (!c.keptKey || !AudioTagEditorEngine::supportsDirectBinaryWrite(c.path))
            continue;
        // Starting from what was read, only the title differs, so a lost gain can be blamed on the
        // write.
        AudioTagMetadata changed = read;
        changed.title = QStringLiteral("Changed");
        AudioTagEditorEngine::writeMetadata(changed, c.path);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(c.path).replayGain, c.expected);
        // mutagen's keys and values, one "key=value" a line (ID3 user text frames as TXXX:description),
        // from Debian's own interpreter, where python3-mutagen is.
        const ToolRun listed = run(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("import mutagen, sys\n"
                                                   "for key, value in mutagen.File(sys.argv[1]).tags.items(): print(f'{key}={value}')"),
                                    c.path});
        ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        // Upper case makes the search independent of how a format spells its keys, and is why the
        // new title is looked for as "CHANGED".
        const QString tags = QString::fromUtf8(listed.out).toUpper();
        // Only the key's presence is checked here; the value was compared above through the
        // engine's own reader.
        EXPECT_TRUE(tags.contains(QString::fromLatin1(c.keptKey))) << tags.toStdString();
        EXPECT_TRUE(tags.contains(QStringLiteral("CHANGED"))) << tags.toStdString();
    }
}

} // namespace
