#pragma once

#include "support/EnvironmentOverride.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// ALSA PCMs made of alsa-lib's own plugins, defined in a private configuration for the lifetime of the
// object (ALSA_CONFIG_PATH names the system's alsa.conf and ours; HOME's .asoundrc is not read). Each
// device writes every byte it is given into a file under captureFolder(), one file per open stream,
// named "<device>-<rate>-<bits>-<channels>.raw" (a second stream of the same rate, bits and channels
// gets ".0001", …): nothing is resampled or converted on the way. No sound card is needed.
//
//   zm_any     takes every rate and format;
//   zm_48k_s32 takes 48 kHz in S32_LE only (a plug layer that must not convert, over a file);
//   zm_s24_le  takes S24_LE only, at any rate;
//   zm_mixer   takes every rate and format, and has a control device of the same name whose "Master"
//              playback volume is the volume of the sound server's default sink (alsa-plugins' pulse).
class TestAlsaDevices {
public:
    TestAlsaDevices();

    QString captureFolder() const { return m_folder.filePath(QStringLiteral("captured")); }
    // The capture files one device wrote, sorted by name.
    QStringList capturedFiles(const QString& device) const;
    // The bytes of the one file a device wrote; fails the test unless there is exactly one.
    QByteArray onlyCapture(const QString& device) const;
    // `expected` lies in `captured` whole and once, on a frame boundary, with nothing but silence
    // around it: what a device writes before a stream's first samples and after its last.
    static testing::AssertionResult holdsExactly(const QByteArray& captured, const QByteArray& expected, int frameBytes);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<EnvironmentOverride> m_configPath;
};
