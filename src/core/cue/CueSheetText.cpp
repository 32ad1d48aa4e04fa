#include "core/cue/CueSheetText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

bool isHighLetter(unsigned char byte) { return byte >= 0xC0; }
bool isAsciiLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

// Cyrillic words in Windows-1251 are runs of bytes at 0xC0 and above; accented Latin letters in
// Windows-1252 mostly stand alone between ASCII letters. The neighbours of the high letters tell them apart.
bool looksCyrillic(QByteArrayView bytes)
{
    qsizetype besideHigh = 0;
    qsizetype besideAscii = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isHighLetter(byte))
            continue;
        const auto before = i > 0 ? static_cast<unsigned char>(bytes[i - 1]) : 0;
        const auto after = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (isHighLetter(before) || isHighLetter(after))
            ++besideHigh;
        else if (isAsciiLetter(before) || isAsciiLetter(after))
            ++besideAscii;
    }
    return besideHigh > besideAscii;
}

// Ğ İ Ş ğ ı ş in Windows-1254 stand where Windows-1252 has Icelandic letters, which such rips rarely hold.
bool holdsTurkishLetters(QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (static_cast<unsigned char>(c)) {
        case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString decodeAs(const char* encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

} // namespace

CueSheetText CueSheetText::decode(QByteArrayView bytes)
{
    if (bytes.startsWith(utf8Mark))
        return {decodeAs("UTF-8", bytes.sliced(utf8Mark.size())), "UTF-8 with BOM"};
    if (bytes.startsWith("\xFF\xFE"))
        return {decodeAs("UTF-16LE", bytes.sliced(2)), "UTF-16LE"};
    if (bytes.startsWith("\xFE\xFF"))
        return {decodeAs("UTF-16BE", bytes.sliced(2)), "UTF-16BE"};
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, "UTF-8"};
    const char* legacy = looksCyrillic(bytes) ? "windows-1251" : holdsTurkishLetters(bytes) ? "windows-1254" : "windows-1252";
    return {decodeAs(legacy, bytes), legacy};
}

QByteArray CueSheetText::encode(const QString& text) const
{
    if (encoding == "UTF-8")
        return text.toUtf8();
    if (encoding == "UTF-8 with BOM" || encoding.isEmpty())
        return utf8Mark + text.toUtf8();
    QStringEncoder encoder(encoding.constData());
    QByteArray bytes = encoder.encode(text);
    if (encoding.startsWith("UTF-16"))
        return (encoding == "UTF-16LE" ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + bytes;
    // A code page substitutes what it cannot hold; the round trip shows whether it did.
    if (encoder.hasError() || decodeAs(encoding.constData(), bytes) != text)
        return utf8Mark + text.toUtf8();
    return bytes;
}
