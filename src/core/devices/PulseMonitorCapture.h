#pragma once

#include "core/audio/output/pulse/PulseContext.h"
#include "core/audio/output/pulse/PulseMainLoop.h"
#include "core/audio/output/pulse/PulseStream.h"

#include <pulse/sample.h>

#include <QString>

#include <vector>

// Records what a sink plays, from its monitor source, in the sink's own sample format, into memory:
// what the server really sent to the device after mixing, resampling and volume.
//
// Threads: made and used on one thread; libpulse's main-loop thread appends to the recording under
// the main loop's lock, which samples() takes too. Throws AudioDeviceError when the server cannot be
// reached or refuses the recording.
class PulseMonitorCapture {
public:
    // Starts recording the monitor of sink `sinkName` in `spec` (the sink's own).
    PulseMonitorCapture(const QString& sinkName, const pa_sample_spec& spec);
    ~PulseMonitorCapture();
    PulseMonitorCapture(const PulseMonitorCapture&) = delete;
    PulseMonitorCapture& operator=(const PulseMonitorCapture&) = delete;

    // What was recorded so far, each sample as a value in −1…1 (integers scaled by 2^(bits−1),
    // floats as they are), interleaved.
    std::vector<double> samples();
    std::size_t frameCount();

private:
    void start(const QString& sinkName);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    static void onStreamState(pa_stream* stream, void* self);

    pa_sample_spec m_spec;
    PulseMainLoop m_mainLoop; // declared first: outlives the context and the stream
    PulseContext m_context;
    PulseStream m_stream;
    std::vector<unsigned char> m_recorded; // guarded by the main loop's lock
};
