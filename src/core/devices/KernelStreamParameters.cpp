#include "core/devices/KernelStreamParameters.h"

#include <QFile>

namespace {

// The kernel's file is a few hundred bytes.
constexpr qint64 maxFileBytes = 64 * 1024;

} // namespace

std::optional<KernelStreamParameters> KernelStreamParameters::parse(QStringView text)
{
    KernelStreamParameters parameters;
    for (QStringView line : text.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = line.first(colon).trimmed();
        const QStringView value = line.sliced(colon + 1).trimmed();
        if (key == u"format") {
            parameters.format = value.toString();
        } else if (key == u"channels") {
            parameters.channels = value.toInt();
        } else if (key == u"rate") {
            // "96000 (96000/1)": the rate, then the exact fraction.
            parameters.rate = value.split(u' ').front().toDouble();
        }
    }
    if (parameters.format.isEmpty() || parameters.rate <= 0 || parameters.channels <= 0)
        return std::nullopt;
    return parameters;
}

QString KernelStreamParameters::path(const QString& procAsoundRoot, int card, int device, int subdevice)
{
    return QStringLiteral("%1/card%2/pcm%3p/sub%4/hw_params").arg(procAsoundRoot).arg(card).arg(device).arg(subdevice);
}

std::optional<KernelStreamParameters> KernelStreamParameters::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc report a size of 0, so read up to the limit rather than by size.
    return parse(QString::fromUtf8(file.read(maxFileBytes)));
}
