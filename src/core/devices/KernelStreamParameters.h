#pragma once

#include <QString>

#include <optional>

// What the kernel says an open ALSA stream runs at, from its hw_params file under /proc/asound
// (cardN/pcmDp/subS/hw_params): the hardware's own view, after every plugin. Pure parsing plus one
// function that reads the file; callable from any thread.
struct KernelStreamParameters {
    QString format;  // "S24_3LE", as ALSA names it
    double rate = 0; // Hz
    int channels = 0;

    bool operator==(const KernelStreamParameters&) const = default;

    // None for "closed" (no stream open) and for text that is not such a file.
    static std::optional<KernelStreamParameters> parse(QStringView text);
    // The file of card `card`, device `device`, subdevice `subdevice` under `procAsoundRoot`.
    static QString path(const QString& procAsoundRoot, int card, int device, int subdevice);
    static std::optional<KernelStreamParameters> read(const QString& path);
};
