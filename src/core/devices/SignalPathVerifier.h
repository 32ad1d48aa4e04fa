#pragma once

#include "core/config/EQConfiguration.h"
#include "core/devices/KernelStreamParameters.h"
#include "core/devices/SignalPathVerification.h"
#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <optional>
#include <vector>

// Proves what reaches an output: plays a stretch of a file the way the player would (its volume and
// equaliser) and compares what the device got with the file's own decoded samples.
//
// Through the sound server, the sink's monitor is recorded while the stretch plays; the recording is
// aligned with the decoded samples and must hold them exactly. Through a direct output, the device is
// opened as playback would open it and the hardware's parameters (the kernel's hw_params of the open
// stream) are compared with the file: format, rate and channels. When they differ, the stages that
// changed the samples are named as far as the setup tells them.
//
// Threads: blocks for the stretch's length plus about a second; needs a running Qt event loop's
// thread (the player's callbacks arrive there), so call it from the main thread of a command-line
// tool, or a thread that runs its own event loop. Throws AudioDeviceError, AudioOutputError or
// AudioFile::OpenError with a readable description when the check cannot be made at all.
class SignalPathVerifier {
public:
    static constexpr double stretchSeconds = 2;
    static constexpr const char* defaultProcAsoundRoot = "/proc/asound";

    struct Setup {
        double volume = 1;
        std::optional<EQConfiguration> equaliser; // none: off
        QString procAsoundRoot = QString::fromLatin1(defaultProcAsoundRoot);
    };

    // `sinkName` empty: the default sink.
    static SignalPathVerification throughSoundServer(const ZorvFilePath& file, const QString& sinkName, const Setup& setup);
    static SignalPathVerification throughDirectOutput(const ZorvFilePath& file, const QString& pcmName, const Setup& setup);

    // The verdict on a direct stream from what the hardware runs at: bit-perfect when the rate and
    // channels are the file's, the format carries its bits, and neither volume nor equaliser scale.
    static SignalPathVerification judgeDirectStream(double fileRateHz, int fileBits, int fileChannels,
                                                    const KernelStreamParameters& running, const Setup& setup);

    struct Comparison {
        bool holdsReference = false; // the reference appears in the recording, sample for sample
        qint64 comparedFrames = 0;
    };
    // Finds `reference` (interleaved, `channels` wide) in `recorded` by its first frame that is not
    // silent, and compares from there to the end of whichever ends first. The recording must reach at
    // least nine tenths of the way through the reference.
    static Comparison compare(const std::vector<double>& reference, const std::vector<double>& recorded, int channels);
};
