/*
 * The string naming an output kind is turned into an output by createAudioOutput(), and these
 * tests fix which one results, what warning comes with it and when it throws. Cases without a
 * server point PULSE_SERVER at a socket that does not exist before making the call.
 */
#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "support/EnvironmentOverride.h"
#include "support/SoundServerTest.h"

namespace {

constexpr const char* kMissingServer = "unix:/nonexistent/zorv-test/native";

class AudioOutputFactoryTest : public SoundServerTest {};

} // namespace

TEST_F(AudioOutputFactoryTest, createsTheNamedOutput)
{
    struct Case {
        const char* kind;
        const char* name;
    };
    const Case cases[] = { { "pulse", "pulse" }, { "null", "null" }, { "auto", "pulse" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts out filled, so the test fails if a successful call leaves an old warning
        // standing.
        QString warning = QStringLiteral("stale");
        const auto output = createAudioOutput(QString::fromLatin1(c.kind), &warning);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(warning, QString());
    }
}

TEST_F(AudioOutputFactoryTest, autoPlaysSilentlyWithAWarningWhenNoServerCanBeReached)
{
    EnvironmentOverride server("PULSE_SERVER", kMissingServer);
    QString warning;
    const auto output = createAudioOutput(QStringLiteral("auto"), &warning);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->name(), QStringLiteral("null"));
    EXPECT_EQ(warning, QStringLiteral("The sound server cannot be reached: Connection refused; playing silently."));
    // The warning pointer may be null: the fallback has to work even when nobody collects its
    // message.
    EXPECT_NO_THROW(createAudioOutput(QStringLiteral("auto"), nullptr));
}

TEST_F(AudioOutputFactoryTest, pulseWithoutAServerAndUnknownKindsAreErrors)
{
    EnvironmentOverride server("PULSE_SERVER", kMissingServer);
    // Asking for pulse by name gets no silent fallback, unlike auto under the same conditions.
    EXPECT_THROW(createAudioOutput(QStringLiteral("pulse")), AudioOutputError);
    try {
        // The bare word without a device is not a valid kind; the message shows the form
        // alsa:DEVICE.
        createAudioOutput(QStringLiteral("alsa"));
        ADD_FAILURE() << "created an output that does not exist";
    } catch (const AudioOutputError& error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("There is no audio output called \"alsa\"; the outputs are auto, pulse, null and alsa:DEVICE."));
    }
}
