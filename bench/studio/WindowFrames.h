#pragma once

#include <QQuickWindow>

#include <functional>
#include <vector>

// What the studio window benchmarks share: waiting in the event loop and timing the frames a window shows.

// Runs the event loop, sleeping between looks so that the program's own threads have the machine, until
// `condition` holds or `timeoutMs` has passed.
void waitFor(const std::function<bool()>& condition, int timeoutMs = 60000);

// Makes `change`, then waits for the next frame the window shows; its duration in milliseconds, from
// the change.
double nextFrame(QQuickWindow& window, const std::function<void()>& change);

// One figure as a line "name value unit" on standard output.
void report(const char* name, double value, const char* unit);

// "<label>-frames N" (N named `countName`), then "<label>-frame-p50", "-p95" and "-max" in ms; nothing
// more for no frames.
void reportFrameTimes(const char* label, const char* countName, std::vector<double> frames);
