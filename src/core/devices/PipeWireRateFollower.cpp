#include "core/devices/PipeWireRateFollower.h"

#include <cmath>

namespace {

// pw-metadata answers at once when PipeWire runs; this only bounds a hung one.
constexpr int pwMetadataTimeoutMs = 10'000;
// The guardian: ignore the terminal's signals, wait for the pipe to close, then restore $0.
constexpr const char* guardianScript =
    "trap '' INT TERM HUP QUIT; while read -r _; do :; done; exec pw-metadata -n settings 0 clock.force-rate \"$0\"";

bool runPwMetadata(const QStringList& arguments, QString* out = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pw-metadata"), arguments);
    if (!process.waitForFinished(pwMetadataTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool forceRate(const QString& rate)
{
    return runPwMetadata({QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"),
                          QStringLiteral("clock.force-rate"), rate});
}

} // namespace

PipeWireRateFollower::~PipeWireRateFollower()
{
    restore();
}

QString PipeWireRateFollower::forcedRate()
{
    QString out;
    if (!runPwMetadata({QStringLiteral("-n"), QStringLiteral("settings")}, &out))
        return {};
    // "update: id:0 key:'clock.force-rate' value:'96000' type:''"
    for (const QString& line : out.split(u'\n')) {
        if (line.contains(QStringLiteral("key:'clock.force-rate'")))
            return line.section(QStringLiteral("value:'"), 1).section(u'\'', 0, 0);
    }
    return {};
}

bool PipeWireRateFollower::follow(double rateHz)
{
    if (!(std::isfinite(rateHz) && rateHz >= 1 && rateHz == std::round(rateHz)))
        return false;
    if (m_guardian && rateHz == m_followed)
        return true;
    if (!m_guardian) {
        m_previous = forcedRate();
        if (m_previous.isEmpty())
            m_previous = QStringLiteral("0");
        auto guardian = std::make_unique<QProcess>();
        // Not our output channels: once we are gone, a pipe there may have no reader left, and a write to
        // it would kill the guardian before it restores.
        guardian->setStandardOutputFile(QProcess::nullDevice());
        guardian->setStandardErrorFile(QProcess::nullDevice());
        guardian->start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(guardianScript), m_previous});
        if (!guardian->waitForStarted())
            return false;
        m_guardian = std::move(guardian);
    }
    m_followed = rateHz;
    return forceRate(QString::number(static_cast<qint64>(rateHz)));
}

void PipeWireRateFollower::restore()
{
    if (!m_guardian)
        return;
    // The guardian restores once its pipe closes; if it is gone already, we restore ourselves.
    m_guardian->closeWriteChannel();
    if (!m_guardian->waitForFinished(pwMetadataTimeoutMs) || m_guardian->exitStatus() != QProcess::NormalExit
        || m_guardian->exitCode() != 0)
        forceRate(m_previous);
    m_guardian.reset();
    m_followed = 0;
}
