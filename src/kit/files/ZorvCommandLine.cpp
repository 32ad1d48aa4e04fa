#include "kit/files/ZorvCommandLine.h"

#include <QUtf8StringView>

namespace {

constexpr char16_t escapedByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0 when its first byte does not start one.
qsizetype validSequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const qsizetype length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                         : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // The validator rejects overlong forms, surrogates and code points past U+10FFFF.
    return QUtf8StringView(bytes.sliced(at, length)).isValidUtf8() ? length : 0;
}

} // namespace

QStringList ZorvCommandLine::arguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(decode(QByteArrayView(argv[index])));
    return arguments;
}

QString ZorvCommandLine::decode(QByteArrayView argument)
{
    if (QUtf8StringView(argument).isValidUtf8())
        return QString::fromUtf8(argument);
    QString text;
    text.reserve(argument.size());
    for (qsizetype at = 0; at < argument.size();) {
        if (const qsizetype length = validSequenceLength(argument, at)) {
            text.append(QString::fromUtf8(argument.sliced(at, length)));
            at += length;
        } else {
            text.append(QChar(char16_t(escapedByteBase + static_cast<unsigned char>(argument[at]))));
            ++at;
        }
    }
    return text;
}

QByteArray ZorvCommandLine::encode(const QString& argument)
{
    QByteArray bytes;
    bytes.reserve(argument.size());
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < argument.size(); ++at) {
        const char16_t unit = argument[at].unicode();
        // A low surrogate right after a high one is half of a character beyond U+FFFF, not a byte.
        const bool escapedByte = unit >= escapedByteBase + 0x80 && unit <= escapedByteBase + 0xFF
                              && !(at > 0 && argument[at - 1].isHighSurrogate());
        if (!escapedByte)
            continue;
        bytes.append(QStringView(argument).sliced(runStart, at - runStart).toUtf8());
        bytes.append(char(unit - escapedByteBase));
        runStart = at + 1;
    }
    bytes.append(QStringView(argument).sliced(runStart).toUtf8());
    return bytes;
}
