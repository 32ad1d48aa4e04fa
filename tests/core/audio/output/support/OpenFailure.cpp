/*
 * Checks a refused open() in two steps, first the error's text and then the state the output is
 * left in.
 */
#include "support/OpenFailure.h"

#include "core/audio/output/AudioOutputError.h"

#include <gtest/gtest.h>

void expectOpenFails(AudioOutput& output, AudioRenderSource& source, const AudioStreamFormat& format,
                     const QString& descriptionStart)
{
    SCOPED_TRACE(testing::Message() << "open " << format.sampleRate << " Hz, " << format.channelCount << " channels");
    try {
        output.open(format, source);
        // Does not end the function, so the state checks below still run after an unexpected
        // success.
        ADD_FAILURE() << "opened";
    } catch (const AudioOutputError& error) {
        EXPECT_TRUE(error.description().startsWith(descriptionStart)) << error.description().toStdString();
    }
    EXPECT_FALSE(output.isOpen());
    EXPECT_THROW(output.start(), AudioOutputError);
}
