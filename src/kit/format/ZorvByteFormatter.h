#pragma once

#include <QString>

#include <cstdint>

// Short display texts for sizes and durations; stateless, callable from any thread.
class ZorvByteFormatter {
public:
    // Decimal units (1 KB = 1000 bytes); negative sizes count as 0.
    static QString format(std::int64_t bytes);
    // "mm:ss" below an hour, "h:mm:ss" from an hour on; negative durations count as 0.
    static QString formatDuration(double seconds);
};
