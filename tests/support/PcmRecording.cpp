/*
 * Loads a whole WAV file into memory and walks its RIFF chunks until the data chunk has been
 * decoded. The format chunk has to come before the data, because its bit depth decides how samples
 * are cut and sign-extended. Each failure is reported through gtest and returns the recording as
 * filled so far, so callers may get one without samples.
 */
#include "support/PcmRecording.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr int kPcmFormatTag = 1;
constexpr int kExtensibleFormatTag = 0xFFFE;
constexpr qsizetype kRiffHeaderBytes = 12;
constexpr qsizetype kChunkHeaderBytes = 8;

// The caller must make sure that offset + width lies within the array. The cast to unsigned char
// keeps a byte such as 0xff from spreading its sign into the higher bits.
std::uint32_t littleEndian(const QByteArray& bytes, qsizetype offset, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

// Flipping the sign bit and subtracting it again extends the sign: for 24 bits, 0xffffff becomes
// 0x7fffff - 0x800000 = -1, while 5 stays 5.
std::int32_t signExtend(std::uint32_t value, int bits)
{
    const std::uint32_t signBit = 1u << (bits - 1);
    return static_cast<std::int32_t>((value ^ signBit) - signBit);
}

} // namespace

PcmRecording PcmRecording::readWav(const QString& path)
{
    PcmRecording recording;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read the recording " << path.toStdString();
        return recording;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < kRiffHeaderBytes || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        ADD_FAILURE() << path.toStdString() << " is not a WAV file";
        return recording;
    }
    qsizetype offset = kRiffHeaderBytes;
    while (offset + kChunkHeaderBytes <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const qsizetype available = bytes.size() - offset - kChunkHeaderBytes;
        const qsizetype declared = littleEndian(bytes, offset + 4, 4);
        // A recorder stopped before it finished the header leaves the size 0: the data runs to the end.
        const qsizetype size = declared == 0 || declared > available ? available : declared;
        const qsizetype body = offset + kChunkHeaderBytes;
        // The last field read ends at byte 16 of the body, so a shorter chunk is passed over.
        if (id == "fmt " && size >= 16) {
            const int tag = static_cast<int>(littleEndian(bytes, body, 2));
            recording.channelCount = static_cast<int>(littleEndian(bytes, body + 2, 2));
            recording.sampleRate = static_cast<int>(littleEndian(bytes, body + 4, 4));
            recording.bits = static_cast<int>(littleEndian(bytes, body + 14, 2));
            if (tag != kPcmFormatTag && tag != kExtensibleFormatTag) {
                ADD_FAILURE() << path.toStdString() << " is not integer PCM (format " << tag << ")";
                return recording;
            }
        } else if (id == "data") {
            // Also catches a data chunk that comes before any format chunk, as bits is still 0
            // then.
            if (recording.bits != 16 && recording.bits != 24) {
                ADD_FAILURE() << path.toStdString() << ": unexpected sample size " << recording.bits;
                return recording;
            }
            const int width = recording.bits / 8;
            recording.samples.reserve(size / width);
            // An incomplete sample at the end is dropped.
            for (qsizetype at = body; at + width <= body + size; at += width)
                recording.samples.push_back(signExtend(littleEndian(bytes, at, width), recording.bits));
            return recording;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes up 6.
        offset = body + size + (size & 1);
    }
    ADD_FAILURE() << path.toStdString() << " has no data chunk";
    return recording;
}
