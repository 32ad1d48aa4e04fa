#pragma once

// Rates a device offers, in Hz: one rate when minimum and maximum agree, else every rate between them.
struct SampleRateRange {
    double minimum = 0;
    double maximum = 0;

    bool operator==(const SampleRateRange&) const = default;
};
