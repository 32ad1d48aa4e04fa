/*
 * Turns the kernel's text listings of a sound card into sample rate ranges. read() picks the
 * source for a card, loads it through readSmallFile() and hands the text to the USB or the
 * HD-Audio parser. Both parsers walk the lines while remembering which section they are in,
 * because the same kind of rates line also appears in sections that do not matter here. Ranges
 * come back in file order and may repeat.
 */
#include "core/devices/AlsaCardRates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The kernel's files are a few kilobytes; anything far larger is not one of them.
constexpr qint64 maxFileBytes = 1 << 20;

// An unreadable or oversized file gives an empty string, in which the parsers find no rates.
QString readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files under /proc report a size of 0, so read until the end rather than by size.
    QByteArray bytes;
    for (;;) {
        // Asks for up to one byte beyond the limit, so a file of exactly the limit is accepted and
        // a longer one is noticed without reading it all.
        const QByteArray chunk = file.read(maxFileBytes + 1 - bytes.size());
        if (chunk.isEmpty())
            return QString::fromUtf8(bytes);
        bytes += chunk;
        if (bytes.size() > maxFileBytes)
            return {};
    }
}

// A single rate becomes a range with equal ends. Text that is not a positive number is skipped.
void appendRate(std::vector<SampleRateRange>& ranges, QStringView text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (ok && rate > 0)
        ranges.push_back({rate, rate});
}

bool isSectionHeader(QStringView line)
{
    // Indentation tells headers from content: "Playback:" at the start of a line is a header, an
    // indented line is not.
    return !line.isEmpty() && !line.front().isSpace() && line.trimmed().endsWith(u':');
}

} // namespace

std::vector<SampleRateRange> AlsaCardRates::fromUsbStream(QStringView streamText)
{
    // Matches "8000 - 96000 (continuous)" as 8000 and 96000. A list such as "44100, 48000" has no
    // dash after its first number and falls through to the split at commas.
    static const QRegularExpression continuous(QStringLiteral(R"(^\s*(\d+)\s*-\s*(\d+))"));
    std::vector<SampleRateRange> ranges;
    bool inPlayback = false;
    for (QStringView line : streamText.split(u'\n')) {
        if (isSectionHeader(line)) {
            // Any other header, such as "Capture:", ends the playback section, so recording rates
            // are not collected.
            inPlayback = line.trimmed() == u"Playback:";
            continue;
        }
        const QStringView trimmed = line.trimmed();
        if (!inPlayback || !trimmed.startsWith(u"Rates:"))
            continue;
        const QStringView rates = trimmed.mid(QStringView(u"Rates:").size());
        const QRegularExpressionMatch range = continuous.match(rates);
        if (range.hasMatch()) {
            ranges.push_back({range.capturedView(1).toDouble(), range.capturedView(2).toDouble()});
            continue;
        }
        for (QStringView rate : rates.split(u','))
            appendRate(ranges, rate);
    }
    return ranges;
}

std::vector<SampleRateRange> AlsaCardRates::fromHdaCodec(QStringView codecText, bool digitalOutputs)
{
    // "Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out", "… wcaps 0x611: Stereo Digital"
    static const QRegularExpression nodeHeader(QStringLiteral(R"(^Node 0x[0-9a-fA-F]+ \[([^\]]+)\][^:]*:(.*)$)"));
    static const QRegularExpression ratesLine(QStringLiteral(R"(^\s*rates \[0x[0-9a-fA-F]+\]:(.*)$)"));
    enum class Block { preamble, defaultPcm, matchingOutput, otherNode };
    Block block = Block::preamble;
    bool hasMatchingOutput = false;
    std::vector<SampleRateRange> defaults;
    std::vector<SampleRateRange> outputs;
    for (QStringView line : codecText.split(u'\n')) {
        const QRegularExpressionMatch node = nodeHeader.match(line);
        if (node.hasMatch()) {
            const bool isOutput = node.capturedView(1) == u"Audio Output";
            const bool isDigital = node.capturedView(2).contains(u"Digital");
            // A node stays current until the next node line. Inputs, and outputs of the other
            // kind, become otherNode, and their rates are ignored.
            block = isOutput && isDigital == digitalOutputs ? Block::matchingOutput : Block::otherNode;
            hasMatchingOutput = hasMatchingOutput || block == Block::matchingOutput;
            continue;
        }
        if (isSectionHeader(line)) {
            // Headers count only before the first node; after that, an unindented line ending in a
            // colon must not end the current node's block.
            if (block == Block::preamble || block == Block::defaultPcm)
                block = line.trimmed() == u"Default PCM:" ? Block::defaultPcm : Block::preamble;
            continue;
        }
        const QRegularExpressionMatch rates = ratesLine.match(line);
        if (!rates.hasMatch() || (block != Block::defaultPcm && block != Block::matchingOutput))
            continue;
        std::vector<SampleRateRange>& target = block == Block::defaultPcm ? defaults : outputs;
        // "rates [0x…]: 44100 48000" adds two single-rate ranges.
        for (QStringView rate : rates.capturedView(1).split(u' ', Qt::SkipEmptyParts))
            appendRate(target, rate);
    }
    // Checked before the defaults are considered: an analog-only codec asked for digital outputs
    // must not answer with its default PCM rates.
    if (!hasMatchingOutput)
        return {};
    return outputs.empty() ? defaults : outputs;
}

std::vector<SampleRateRange> AlsaCardRates::read(const QString& procAsoundRoot, int card, int device,
                                                 bool digitalOutputs)
{
    const QDir cardFolder(QStringLiteral("%1/card%2").arg(procAsoundRoot).arg(card));
    const QString streamPath = cardFolder.filePath(QStringLiteral("stream%1").arg(device));
    // The stream file decides by existing, even when it yields no rates; the codecs are then not
    // consulted.
    if (QFile::exists(streamPath))
        return fromUsbStream(readSmallFile(streamPath));
    std::vector<SampleRateRange> ranges;
    // A card can have several codecs, and their ranges are joined without being matched to the PCM
    // device number.
    for (const QString& codec : cardFolder.entryList({QStringLiteral("codec#*")}, QDir::Files, QDir::Name)) {
        const std::vector<SampleRateRange> found = fromHdaCodec(readSmallFile(cardFolder.filePath(codec)), digitalOutputs);
        ranges.insert(ranges.end(), found.begin(), found.end());
    }
    return ranges;
}
