/*
 * Checks the verdicts of the authenticity analyzer on audio whose history is known, because each
 * test makes it on the spot with sox, FFmpeg or the fixture's own encoders. A test builds a table
 * of files, runs the analyzer on each and compares the verdict with the way the file was made,
 * along with the measurements behind it, such as bandwidth, bit depth, flares and frame grid.
 * Genuine or merely converted files stand beside the altered ones, so a false alarm fails as well
 * as a miss. The last tests cover material that allows no verdict, the reading of long tracks in
 * windows, and broken files.
 */
#include "core/analysis/AudioAuthenticityAnalyzer.h"

#include "AuthenticityFixtures.h"
#include "support/ExternalTool.h"

#include <QFile>

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Material = AuthenticityFixtures::Material;

class AudioAuthenticityAnalyzerTest : public ::testing::Test {
protected:
    // Uses a new analyzer with the default options each time, so nothing is carried over from one
    // file to the next.
    AudioAuthenticityReport analyze(const QString& path) { return AudioAuthenticityAnalyzer().analyze(path); }

    AuthenticityFixtures m_fixtures;
};

// The bit depth sox's stats effect finds in use over all channels ("Bit-depth 16/24": 16 of 24 bits).
int soxBitDepth(const QString& path)
{
    // The -n output throws the audio away, so sox only measures. It writes the statistics to the
    // error stream, which is why run.err is read.
    const ExternalToolRun run = runExternalTool(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stats")});
    for (const QString& line : run.err.split(u'\n')) {
        // For a line such as "Bit-depth 16/24 16/24 16/24" the second word is the overall column,
        // 16/24, and the part before the slash gives 16. Empty parts are skipped because the
        // columns are padded with several spaces.
        if (line.startsWith(QLatin1StringView("Bit-depth")))
            return line.split(u' ', Qt::SkipEmptyParts).value(1).section(u'/', 0, 0).toInt();
    }
    return -1;
}

// Puts all measurements into one line for failure messages, so that a wrong verdict can be
// understood from the test log. An effective bit depth that is not known is shown as -1.
std::string describe(const AudioAuthenticityReport& report)
{
    // QString::arg fills the marker with the lowest number first, not the leftmost one. So the
    // half power frequency, marker %10, stands early in the text but has to be the last argument.
    return QStringLiteral("%1 (%2): bandwidth %3 Hz (half power %10 Hz), floor %4 dB, shelf %5 dB, %6 dB/kHz, bits %7/%8, %9")
        .arg(report.verdict.rawValue())
        .arg(report.confidence)
        .arg(report.bandwidthHz)
        .arg(report.noiseFloorDb)
        .arg(report.shelfHeightDb)
        .arg(report.steepnessDbPerKHz)
        .arg(report.effectiveBitDepth.value_or(-1))
        .arg(report.storedBitDepth)
        .arg(report.reason)
        .arg(report.halfPowerHz)
        .toStdString();
}

TEST_F(AudioAuthenticityAnalyzerTest, sixteenBitContentPaddedToTwentyFourIsFound)
{
    for (const Material material : {Material::pinkNoise, Material::sawtoothChord, Material::speechBursts, Material::quietPassage}) {
        SCOPED_TRACE(AuthenticityFixtures::materialName(material).toStdString());
        // The sample rate stays at 44,100 Hz and only the container grows from 16 to 24 bits, so
        // the eight added bits carry nothing.
        const QString padded = m_fixtures.soxConvert(m_fixtures.make(material, 44100, 16), 44100, 24);
        const AudioAuthenticityReport report = analyze(padded);
        EXPECT_EQ(report.verdict, AuthenticityVerdict::paddedBitDepth) << describe(report);
        EXPECT_EQ(report.storedBitDepth, 24);
        EXPECT_EQ(report.effectiveBitDepth, 16);
        EXPECT_LE(soxBitDepth(padded), 16); // sox counts from the highest bit in use to the lowest
        EXPECT_GE(report.confidence, 0.9);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, thirtyTwoBitContainersAreJudgedByTheBitsTheyUse)
{
    // The decoder hands out float, which carries 24 bits exactly: deeper files are judged at 24 bits.
    const QString source = m_fixtures.make(Material::pinkNoise, 44100, 16);
    // All three files come from the same 16-bit noise. The first two only change the container and
    // stay at 16 bits in use; the third is scaled, so its samples no longer sit on 16-bit steps.
    const struct {
        const char* name;
        QStringList conversion;
        std::optional<int> effective;
        AuthenticityVerdict verdict;
    } cases[] = {
        {"float.wav", {QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"), QStringLiteral("32")}, 16,
         AuthenticityVerdict::paddedBitDepth},
        {"integer.wav", {QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32")}, 16,
         AuthenticityVerdict::paddedBitDepth},
        // Turned down in floating point: values between the 16-bit steps, a float file's own content.
        {"scaled-float.wav", {QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("vol"), QStringLiteral("0.9")},
         32, AuthenticityVerdict::genuine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_fixtures.path(QLatin1StringView(c.name));
        QStringList arguments = {source};
        // The first four words describe the output format, and sox wants them before the output
        // path; effects have to follow it. The third case becomes: source, -e floating-point -b
        // 32, path, vol 0.9. For the other two, mid(4) is empty and nothing follows the path.
        arguments << c.conversion.mid(0, 4) << path << c.conversion.mid(4);
        ASSERT_EQ(runExternalTool(QStringLiteral("sox"), arguments).exitCode, 0);
        const AudioAuthenticityReport report = analyze(path);
        EXPECT_EQ(report.storedBitDepth, 32);
        EXPECT_EQ(report.effectiveBitDepth, c.effective) << describe(report);
        EXPECT_EQ(report.verdict, c.verdict) << describe(report);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, upsampledContentIsFoundWithItsSourceRate)
{
    // The flag switches between the two resamplers, so the result does not depend on the filter of
    // one program. The ratios range from exactly 2, as in 44,100 to 88,200, to uneven ones such as
    // 44,100 to 96,000.
    const struct {
        Material material;
        int sourceRate;
        int fileRate;
        bool withFFmpeg;
    } cases[] = {
        {Material::pinkNoise, 44100, 96000, false},
        {Material::sawtoothChord, 44100, 88200, true},
        {Material::speechBursts, 44100, 192000, false},
        {Material::brownNoise, 48000, 96000, true},
        {Material::pinkNoise, 48000, 192000, false},
        {Material::quietPassage, 48000, 96000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 → %3").arg(AuthenticityFixtures::materialName(c.material)).arg(c.sourceRate).arg(c.fileRate).toStdString());
        const QString source = m_fixtures.make(c.material, c.sourceRate, 16);
        const QString upsampled = c.withFFmpeg ? m_fixtures.ffmpegResample(source, c.fileRate) : m_fixtures.soxConvert(source, c.fileRate, 24);
        const AudioAuthenticityReport report = analyze(upsampled);
        // The sox files also go from 16 to 24 bits, but resampling computes new sample values that
        // fill the lower bits. That is why upsampled is expected here and not padded bit depth.
        EXPECT_EQ(report.verdict, AuthenticityVerdict::upsampled) << describe(report);
        EXPECT_EQ(report.likelySourceRate, c.sourceRate) << describe(report);
        EXPECT_EQ(report.sampleRate, c.fileRate);
        // The content should end near half the source rate, with a tolerance of 6 %: for 44,100 Hz
        // that is 22,050 Hz give or take 1,323 Hz.
        EXPECT_NEAR(report.halfPowerHz, c.sourceRate / 2.0, c.sourceRate / 2.0 * 0.06);
        EXPECT_GE(report.confidence, 0.5);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, lossyEncodesDecodedIntoFlacAreFound)
{
    // The rates run from 128 to 320 kbps and cover both encoders, each at 44.1 and 48 kHz. The
    // decoded result is analysed, so the file itself no longer says that it was ever lossy.
    const struct {
        Material material;
        int sampleRate;
        const char* encoder;
        int kbps;
    } cases[] = {
        {Material::pinkNoise, 44100, "mp3", 128},
        {Material::sawtoothChord, 44100, "mp3", 192},
        {Material::speechBursts, 48000, "mp3", 320},
        {Material::brownNoise, 44100, "aac", 128},
        {Material::pinkNoise, 48000, "aac", 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 through %3 %4k").arg(AuthenticityFixtures::materialName(c.material)).arg(c.sampleRate).arg(QLatin1StringView(c.encoder)).arg(c.kbps).toStdString());
        const QString source = m_fixtures.make(c.material, c.sampleRate, 16);
        // Both sides are wrapped in string views so that the text is compared; a plain == on two
        // const char pointers would compare addresses.
        const QString decoded = QLatin1StringView(c.encoder) == QLatin1StringView("mp3") ? m_fixtures.throughMp3(source, c.kbps)
                                                                                         : m_fixtures.throughAac(source, c.kbps);
        const AudioAuthenticityReport report = analyze(decoded);
        EXPECT_EQ(report.verdict, AuthenticityVerdict::lossyOrigin) << describe(report);
        // For these files the edge must lie between 12,000 and 20,800 Hz, with a drop of at least
        // 20 dB behind it. Encodes with an edge above that range have a test of their own below.
        EXPECT_GE(report.halfPowerHz, 12000);
        EXPECT_LE(report.halfPowerHz, 20800);
        EXPECT_GE(report.shelfHeightDb, 20);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, anEdgeNearTheTopOfA48kHzFileIsAnEncodersWhenTheBandAboveFlaresOrFades)
{
    // At 192 and 256 kbps and 48 kHz the AAC encoder keeps the band up to 21–22 kHz, where a 44.1 kHz
    // recording converted to 48 kHz ends as well. Above its edge the encoder's band is empty but for the
    // frames in which it codes a band after all, or holds coarse scraps fading upwards; a converter's
    // stopband stays steady at the rounding noise.
    const auto tones = [&] {
        // Six seconds of stereo with a 1,000 Hz sine in one channel and a 1,500 Hz sine in the
        // other. With almost no spectrum to measure, even a real AAC encode of it must end as
        // inconclusive.
        const QString path = m_fixtures.path(QStringLiteral("tones-48k.flac"));
        // EXPECT_EQ is used because the lambda returns a path, and a fatal assertion can't be used
        // in a function that returns a value.
        EXPECT_EQ(runExternalTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-b"),
                                                          QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                                                          QStringLiteral("6"), QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("sine"),
                                                          QStringLiteral("1500")})
                      .exitCode,
                  0);
        return path;
    };
    // Noise-shaped dither raises the floor above the edge as an encoder's scraps do, but rising, not fading.
    const auto shapedDither = [&] {
        const QString path = m_fixtures.path(QStringLiteral("shaped-48k.flac"));
        // The effect dither -s makes sox shape the dither noise while it brings the converted
        // audio back to 16 bits.
        EXPECT_EQ(runExternalTool(QStringLiteral("sox"), {m_fixtures.make(Material::pinkNoise, 44100, 16), QStringLiteral("-r"), QStringLiteral("48000"),
                                                          QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("dither"), QStringLiteral("-s")})
                      .exitCode,
                  0);
        return path;
    };
    // The lossy cases are told apart by their evidence: three show flares, while the chord is
    // recognised by the fading scraps alone. The converted files have an edge in much the same
    // place and must still be genuine.
    const struct {
        const char* name;
        QString path;
        AuthenticityVerdict verdict;
        // Together with the next field this gives three states: flares found, flares counted but
        // too few, and flares not counted at all because there was no edge to look above.
        bool flares;         // flareShare at least 0.1 %
        bool flaresMeasured; // a band edge was found, so the flares were counted
        // Given for the lossy cases only, where the reason has to name the evidence that led to
        // the verdict.
        const char* reasonSays = "";
    } cases[] = {
        {"pink noise through AAC 256k", m_fixtures.throughAac(m_fixtures.make(Material::pinkNoise, 48000, 16), 256),
         AuthenticityVerdict::lossyOrigin, true, true, "flare"},
        {"brown noise through AAC 256k", m_fixtures.throughAac(m_fixtures.make(Material::brownNoise, 48000, 16), 256),
         AuthenticityVerdict::lossyOrigin, true, true, "flare"},
        {"speech-like bursts through AAC 256k", m_fixtures.throughAac(m_fixtures.make(Material::speechBursts, 48000, 16), 256),
         AuthenticityVerdict::lossyOrigin, true, true, "flare"},
        {"sawtooth chord through AAC 192k", m_fixtures.throughAac(m_fixtures.make(Material::sawtoothChord, 48000, 16), 192),
         AuthenticityVerdict::lossyOrigin, false, true, "scraps"},
        {"pink noise converted from 44.1 kHz by sox", m_fixtures.soxConvert(m_fixtures.make(Material::pinkNoise, 44100, 16), 48000, 16),
         AuthenticityVerdict::genuine, false, true},
        {"pink noise converted from 44.1 kHz by sox with noise-shaped dither", shapedDither(), AuthenticityVerdict::genuine, false, true},
        {"chord converted from 44.1 kHz by sox", m_fixtures.soxConvert(m_fixtures.make(Material::sawtoothChord, 44100, 16), 48000, 16),
         AuthenticityVerdict::genuine, false, true},
        {"pink noise made at 44.1 kHz", m_fixtures.make(Material::pinkNoise, 44100, 16), AuthenticityVerdict::genuine, false, false},
        {"two tones through AAC 256k", m_fixtures.throughAac(tones(), 256), AuthenticityVerdict::inconclusive, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioAuthenticityReport report = analyze(c.path);
        EXPECT_EQ(report.verdict, c.verdict) << describe(report) << ", flares " << report.flareShare.value_or(-1);
        // The optional itself is part of the result: it holds a value only if the flares were
        // counted, even when the count comes to almost nothing.
        EXPECT_EQ(report.flareShare.has_value(), c.flaresMeasured);
        // The limit 0.001 is the 0.1 % named above. A share that was not measured counts as 0 and
        // so as no flares.
        EXPECT_EQ(report.flareShare.value_or(0) >= 0.001, c.flares) << report.flareShare.value_or(-1);
        EXPECT_TRUE(report.reason.contains(QLatin1StringView(c.reasonSays))) << report.reason.toStdString();
        if (c.verdict == AuthenticityVerdict::lossyOrigin) {
            // The edge lies above the range accepted in the previous test, which shows that these
            // verdicts could not rest on a low edge alone.
            EXPECT_GT(report.halfPowerHz, 20800);
        }
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, anEncoderThatKeepsTheWholeBandIsFoundByItsTransformGrid)
{
    // At 256 kbps and 44.1 kHz the AAC encoder keeps the band to the top: no edge, no flares. Its frame
    // grid remains: on it, many upper-band coefficients hold only the rounding noise (long frames for
    // noise, short ones for the chord's sharp edges). Converted and genuine material has no such grid.
    const QString chord44 = m_fixtures.make(Material::sawtoothChord, 44100, 16);
    // The same chord is used encoded, untouched and converted by sox, so the verdicts for it can
    // differ only through what was done to it.
    const struct {
        const char* name;
        QString path;
        AuthenticityVerdict verdict;
        // The two values are AAC's transform lengths, 1024 for long blocks and 128 for short ones.
        // Compared for the lossy cases only; the 0 of the other rows is a placeholder.
        int gridLength; // of a found grid
    } cases[] = {
        {"brown noise through AAC 256k", m_fixtures.throughAac(m_fixtures.make(Material::brownNoise, 44100, 16), 256),
         AuthenticityVerdict::lossyOrigin, 1024},
        {"speech-like bursts through AAC 256k", m_fixtures.throughAac(m_fixtures.make(Material::speechBursts, 44100, 16), 256),
         AuthenticityVerdict::lossyOrigin, 1024},
        {"sawtooth chord through AAC 256k", m_fixtures.throughAac(chord44, 256), AuthenticityVerdict::lossyOrigin, 128},
        {"sawtooth chord made at 44.1 kHz", chord44, AuthenticityVerdict::genuine, 0},
        {"pink noise made at 48 kHz", m_fixtures.make(Material::pinkNoise, 48000, 16), AuthenticityVerdict::genuine, 0},
        {"chord converted from 44.1 kHz by sox", m_fixtures.soxConvert(chord44, 48000, 16), AuthenticityVerdict::genuine, 0},
        {"brown noise converted from 44.1 kHz by FFmpeg", m_fixtures.ffmpegResample(m_fixtures.make(Material::brownNoise, 44100, 16), 48000),
         AuthenticityVerdict::genuine, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioAuthenticityReport report = analyze(c.path);
        EXPECT_EQ(report.verdict, c.verdict) << describe(report) << ", grid score " << report.transformGridScore.value_or(-1);
        // Fatal, because the score is dereferenced in both branches below.
        ASSERT_TRUE(report.transformGridScore.has_value()) << "searched in every file that seems whole";
        if (c.verdict == AuthenticityVerdict::lossyOrigin) {
            // A found grid must score at least 0.1, while the other branch demands less than
            // 0.015. A score between the two fails either way, so the test also keeps the two
            // groups well apart.
            EXPECT_GE(*report.transformGridScore, 0.1);
            EXPECT_EQ(report.transformGridLength, c.gridLength);
            // The verdict has to be the leading entry in the list of findings.
            EXPECT_EQ(report.findings.first(), AuthenticityVerdict::lossyOrigin);
            EXPECT_TRUE(report.reason.contains(QLatin1StringView("frame grid"))) << report.reason.toStdString();
        } else {
            EXPECT_LT(*report.transformGridScore, 0.015);
            // Genuine files must have no findings at all, not just a verdict that outweighs them.
            EXPECT_TRUE(report.findings.isEmpty());
        }
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, genuineWideBandContentIsGenuine)
{
    // The list includes a 44.1 kHz file, so full use of the band is judged against each file's own
    // rate and not against a fixed frequency.
    const struct {
        Material material;
        int sampleRate;
    } cases[] = {
        {Material::pinkNoise, 96000},
        {Material::brownNoise, 96000},
        {Material::sawtoothChord, 96000},
        {Material::speechBursts, 192000},
        {Material::pinkNoise, 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(AuthenticityFixtures::materialName(c.material)).arg(c.sampleRate).toStdString());
        const QString path = m_fixtures.make(c.material, c.sampleRate, 24);
        const AudioAuthenticityReport report = analyze(path);
        EXPECT_EQ(report.verdict, AuthenticityVerdict::genuine) << describe(report);
        EXPECT_TRUE(report.findings.isEmpty());
        EXPECT_EQ(report.effectiveBitDepth, 24);
        // Asks sox, independently of the analyzer, whether the made file really uses more than 16
        // bits. Otherwise the fixture and not the analyzer would be at fault.
        EXPECT_GT(soxBitDepth(path), 16);
        // At least nine tenths of the possible band must be in use: 43,200 Hz for a 96,000 Hz
        // file, 19,845 Hz for one at 44,100 Hz.
        EXPECT_GE(report.bandwidthHz, c.sampleRate / 2.0 * 0.9);
        EXPECT_FALSE(report.fakeStereo);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, identicalChannelsAreFakeStereo)
{
    const QString mono = m_fixtures.path(QStringLiteral("mono.flac"));
    const QString doubled = m_fixtures.path(QStringLiteral("doubled.flac"));
    // Both files come from the same single-channel noise source. With two channels asked for,
    // FFmpeg copies that one signal into both, which makes them identical.
    for (const auto& [path, channels] : {std::pair{mono, QStringLiteral("1")}, std::pair{doubled, QStringLiteral("2")}}) {
        ASSERT_EQ(runExternalTool(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("anoisesrc=color=pink:sample_rate=96000:amplitude=0.5:duration=4"), QStringLiteral("-ac"),
                                   channels, QStringLiteral("-sample_fmt"), QStringLiteral("s32"), path})
                      .exitCode,
                  0);
    }

    const AudioAuthenticityReport fake = analyze(doubled);
    EXPECT_TRUE(fake.fakeStereo);
    // Fake stereo is reported beside the verdict and does not change it: the noise itself still
    // fills the band and counts as genuine.
    EXPECT_EQ(fake.verdict, AuthenticityVerdict::genuine) << describe(fake);
    // The counterpart: ordinary two-channel material from the fixture must not be flagged.
    EXPECT_FALSE(analyze(m_fixtures.make(Material::pinkNoise, 96000, 24)).fakeStereo);
    EXPECT_FALSE(analyze(mono).fakeStereo); // one channel is not stereo at all
}

TEST_F(AudioAuthenticityAnalyzerTest, materialThatCannotBeJudgedIsInconclusive)
{
    // Makes a stereo file of 24 bits at 96 kHz from no input at all. The effects come after the
    // output path, as sox requires, and decide what the file holds.
    const auto synth = [&](const QString& name, const QStringList& effects) {
        const QString path = m_fixtures.path(name);
        const QStringList arguments = QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("96000"), QStringLiteral("-b"),
                                                  QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2"), path}
                                      + effects;
        EXPECT_EQ(runExternalTool(QStringLiteral("sox"), arguments).exitCode, 0);
        return path;
    };
    // A dull, quiet recording: its content sinks into the rounding noise of 16 bits long before 22 kHz.
    const QString dull = m_fixtures.path(QStringLiteral("dull.flac"));
    // Brown noise already falls towards high frequencies; the low amplitude of 0.003 and the
    // low-pass at 3,000 Hz take away what is left at the top before the file is stored with 16
    // bits.
    EXPECT_EQ(runExternalTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                         QStringLiteral("-i"), QStringLiteral("anoisesrc=color=brown:sample_rate=44100:amplitude=0.003:duration=4"),
                                                         QStringLiteral("-af"), QStringLiteral("lowpass=f=3000"), QStringLiteral("-ac"), QStringLiteral("2"),
                                                         QStringLiteral("-sample_fmt"), QStringLiteral("s16"), dull})
                  .exitCode,
              0);
    // Each file lacks something else: level at the top of the band, length with only 0.4 s, level
    // altogether, or spread over the spectrum. The volume factor 0.00005 lowers the noise by about
    // 86 dB, and trim without a generator gives four seconds of silence.
    const struct {
        QString path;
        const char* reasonStart;
    } cases[] = {
        {dull, "Too quiet at the top of the band"},
        {synth(QStringLiteral("short.flac"), {QStringLiteral("synth"), QStringLiteral("0.4"), QStringLiteral("pinknoise"), QStringLiteral("pinknoise")}),
         "Too short"},
        {synth(QStringLiteral("faint.flac"), {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("pinknoise"), QStringLiteral("pinknoise"),
                                              QStringLiteral("vol"), QStringLiteral("0.00005")}),
         "Too quiet"},
        {synth(QStringLiteral("silence.flac"), {QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("4")}), "Too quiet"},
        {synth(QStringLiteral("tones.flac"), {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"), QStringLiteral("1000"),
                                              QStringLiteral("sine"), QStringLiteral("1500")}),
         "Too few frequencies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const AudioAuthenticityReport report = analyze(c.path);
        EXPECT_EQ(report.verdict, AuthenticityVerdict::inconclusive) << describe(report);
        // The start of the reason is checked too, since the verdict is the same for all of these
        // files and would not show which limit was met.
        EXPECT_TRUE(report.reason.startsWith(QLatin1StringView(c.reasonStart))) << report.reason.toStdString();
        // An inconclusive report must not claim any certainty, so its confidence is exactly 0.
        EXPECT_EQ(report.confidence, 0);
    }
}

TEST_F(AudioAuthenticityAnalyzerTest, longTracksAreReadInWindowsSpreadOverThem)
{
    // Two minutes: only the windows are decoded, unless the windows would cover the whole track anyway.
    const QString track = m_fixtures.make(Material::pinkNoise, 96000, 24, 120);
    const AudioAuthenticityReport report = analyze(track);
    const AudioAuthenticityAnalyzer::Options options;
    // The expected length is taken from the default options, so the test still holds if the
    // defaults change, as long as the windows together stay shorter than the two minutes.
    EXPECT_NEAR(report.analysedSeconds, options.windowCount * options.windowSeconds, 0.01);
    EXPECT_EQ(report.verdict, AuthenticityVerdict::genuine) << describe(report);

    // With these options the windows would add up to 200 s, more than the 120 s there are. The
    // track is then read as a whole, and the analysed time is its real length and not the product.
    const AudioAuthenticityReport whole = AudioAuthenticityAnalyzer({1, 200}).analyze(track);
    EXPECT_NEAR(whole.analysedSeconds, 120, 0.01);
}

TEST_F(AudioAuthenticityAnalyzerTest, unreadableFilesGiveAnErrorAndNoVerdict)
{
    const QString good = m_fixtures.make(Material::pinkNoise, 44100, 16, 20);
    // Copies the good file under a new name and lets the caller damage the copy. The parameter is
    // auto so that each lambda can be passed directly. The QFile is closed when the helper
    // returns, so the changes are on disk before the file is analysed.
    const auto copyWith = [&](const QString& name, auto change) {
        const QString path = m_fixtures.path(name);
        QFile::copy(good, path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        change(file);
        return path;
    };
    const QString empty = copyWith(QStringLiteral("empty.flac"), [](QFile& file) { file.resize(0); });
    // The header at the start survives and still announces the full length, while half of the data
    // is gone.
    const QString truncated = copyWith(QStringLiteral("truncated.flac"), [](QFile& file) { file.resize(file.size() / 2); });
    // Overwrites 4,000 bytes a third of the way in. Size and header stay as they were, so the
    // damage can only be noticed while the audio is being decoded.
    const QString damaged = copyWith(QStringLiteral("damaged.flac"), [](QFile& file) {
        file.seek(file.size() / 3);
        file.write(QByteArray(4000, '\x5a'));
    });
    const QString text = copyWith(QStringLiteral("notes.flac"), [](QFile& file) {
        file.resize(0);
        file.write("not audio at all");
    });
    // Trimming to a length of 0 leaves a well-formed WAV header with no samples behind it, which
    // is a different case from an empty file.
    const QString headerOnly = m_fixtures.path(QStringLiteral("header-only.wav"));
    ASSERT_EQ(runExternalTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"),
                                                      QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), headerOnly,
                                                      QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("0")})
                  .exitCode,
              0);

    // Files that can't be read as audio at all are expected to be named in the error. The others
    // must say what is wrong with them: cut short, damaged, or without audio.
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {empty, "empty.flac"},
        {truncated, "ends early"},
        {damaged, "damaged"},
        {text, "notes.flac"},
        {headerOnly, "holds no audio"},
        {m_fixtures.path(QStringLiteral("missing.flac")), "missing.flac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            // Reaching the next line means that a report was returned, which is a failure whatever
            // its verdict. Only an AnalysisError is caught here, as the error type that the
            // analyzer has to throw.
            const AudioAuthenticityReport report = analyze(c.path);
            ADD_FAILURE() << "a verdict for a broken file: " << describe(report);
        } catch (const AudioAuthenticityAnalyzer::AnalysisError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1StringView(c.says))) << error.description().toStdString();
        }
    }
    // Analysed last as a control: the errors above come from the changes made to the copies, and
    // the original was left as it was.
    EXPECT_EQ(analyze(good).verdict, AuthenticityVerdict::genuine) << "the copies were made from a good file";
}

} // namespace
