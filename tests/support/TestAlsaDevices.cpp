/*
 * Writes an ALSA configuration whose devices store what they are played in files, then checks
 * those files. The constructor puts the configuration in a temporary folder and points
 * ALSA_CONFIG_PATH at it, so it must run before the code under test opens a device. Afterwards
 * capturedFiles() finds a device's files by name, onlyCapture() reads the single one expected, and
 * holdsExactly() compares its bytes with what was played.
 */
#include "support/TestAlsaDevices.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Debian's location of alsa-lib's own configuration, which defines the plugin types.
constexpr const char* systemConfiguration = "/usr/share/alsa/alsa.conf";

// QString::arg() replaces just the numbered markers, so %r, %b and %c stay in the text for ALSA's
// file plugin to fill in. The null slave discards the audio once it has been written.
QString fileDevice(const QString& name, const QString& folder)
{
    return QStringLiteral("pcm.%1 {\n"
                          "    type file\n"
                          "    slave.pcm \"null\"\n"
                          "    file \"%2/%3-%r-%b-%c.raw\"\n"
                          "    format \"raw\"\n"
                          "    truncate false\n"
                          "}\n")
        .arg(name, folder, name);
}

// The restriction applies to the slave, behind the plug layer. A stream in another format is
// therefore converted rather than refused, and the captured bytes then differ from those played.
QString fixedDevice(const QString& name, const QString& slave, const QString& restriction)
{
    return QStringLiteral("pcm.%1 {\n    type plug\n    slave { pcm \"%2\" %3 }\n}\n").arg(name, slave, restriction);
}

} // namespace

TestAlsaDevices::TestAlsaDevices()
{
    EXPECT_TRUE(QFile::exists(QString::fromLatin1(systemConfiguration))) << "alsa-lib's configuration is missing";
    // The capture folder has to exist before a stream opens its file there.
    QDir().mkpath(captureFolder());
    const QString configuration = fileDevice(QStringLiteral("zm_any"), captureFolder())
        + fileDevice(QStringLiteral("zm_48k_s32_file"), captureFolder())
        + fixedDevice(QStringLiteral("zm_48k_s32"), QStringLiteral("zm_48k_s32_file"),
                      QStringLiteral("rate 48000 format S32_LE"))
        + fileDevice(QStringLiteral("zm_s24_le_file"), captureFolder())
        + fixedDevice(QStringLiteral("zm_s24_le"), QStringLiteral("zm_s24_le_file"), QStringLiteral("format S24_LE"))
        + fileDevice(QStringLiteral("zm_mixer"), captureFolder())
        // Its volume control is the sound server's default sink's (alsa-plugins' pulse control), so that
        // turning it shows in the server's sink volume.
        + QStringLiteral("ctl.zm_mixer {\n    type pulse\n}\n");
    const QString path = m_folder.filePath(QStringLiteral("asound.conf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(configuration.toUtf8());
    file.close();
    // The system file comes first because it defines what ours builds on. This member is declared
    // after the temporary folder and so destroyed before it: the variable is restored while the
    // file it names still exists.
    m_configPath = std::make_unique<EnvironmentOverride>(
        "ALSA_CONFIG_PATH", QByteArray(systemConfiguration) + ':' + QFile::encodeName(path));
}

QStringList TestAlsaDevices::capturedFiles(const QString& device) const
{
    // The plugin gives the file of a device's own name and format the suffix .0001, .0002, … when one
    // is already there; a device is listed with its "_file" stage.
    QDir folder(captureFolder());
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        // The device name ends at the first dash, so names in the configuration must not contain
        // one: "zm_48k_s32_file-48000-32-2.raw" gives "zm_48k_s32_file".
        const QString stem = name.section(u'-', 0, 0);
        if (stem == device || stem == device + QStringLiteral("_file"))
            files << folder.filePath(name);
    }
    return files;
}

QByteArray TestAlsaDevices::onlyCapture(const QString& device) const
{
    const QStringList files = capturedFiles(device);
    // A wrong count is recorded as a failure but does not stop here. No file gives empty bytes,
    // and several give the first by name.
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    if (files.isEmpty())
        return {};
    QFile file(files.front());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

testing::AssertionResult TestAlsaDevices::holdsExactly(const QByteArray& captured, const QByteArray& expected, int frameBytes)
{
    // An empty array would be found at offset 0 of anything, so a test that produced no audio
    // could pass.
    if (expected.isEmpty())
        return testing::AssertionFailure() << "nothing to look for";
    const qsizetype at = captured.indexOf(expected);
    if (at < 0)
        return testing::AssertionFailure() << "the " << expected.size() << " bytes are not in the " << captured.size()
                                           << " captured ones as they are";
    // With 8-byte frames a match at byte 16 is accepted, while one at byte 12 means the samples
    // sit in the wrong channels.
    if (at % frameBytes != 0)
        return testing::AssertionFailure() << "found off a frame boundary, at byte " << at;
    // An empty stretch counts as silent, so the expected bytes may touch either end of the
    // capture. A second copy of a non-silent stream fails here, as it lies in the part after the
    // first.
    const auto silent = [](QByteArrayView bytes) { return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; }); };
    if (!silent(QByteArrayView(captured).first(at)) || !silent(QByteArrayView(captured).sliced(at + expected.size())))
        return testing::AssertionFailure() << "something other than silence around them";
    return testing::AssertionSuccess();
}
