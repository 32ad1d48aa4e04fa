/*
 * Writes a WAV file in three stages: the constructor opens the file and puts down a header with a
 * zero data size, write() appends converted samples, and finish() goes back to write the real
 * sizes and commits. The header has the same length both times, so the second one exactly covers
 * the first. An object destroyed before finish() cancels the writing.
 */
#include "core/audio/file/WavFileWriter.h"

#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvSaveFile.h"


#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// 12 bytes of RIFF header, 24 for the "fmt " chunk and 8 for the head of the "data" chunk.
constexpr int headerBytes = 44;
constexpr std::uint16_t formatPcm = 1;

// Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00
// 00.
void appendLittleEndian(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

WavFileWriter::WavFileWriter(const QString& path, int sampleRate, int channelCount, int bitsPerSample)
    : m_file(path)
    , m_sampleRate(sampleRate)
    , m_channelCount(channelCount)
    , m_bytesPerSample(bitsPerSample / 8)
{
    // Comes before the file is opened, so a refused format touches nothing on disk.
    if (sampleRate <= 0 || channelCount <= 0 || (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32))
        throw std::invalid_argument("unsupported WAV format");
    if (!zorvOpenForReplacement(m_file))
        throw ZorvFileError::cannotOpen(path, m_file.errorString());
    writeHeader(0); // sizes are filled in by finish()
}

WavFileWriter::~WavFileWriter()
{
    // After commit() the file is closed, and there is nothing left to cancel.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void WavFileWriter::write(std::span<const float* const> channels, qsizetype frameCount)
{
    if (static_cast<int>(channels.size()) != m_channelCount)
        throw std::invalid_argument("channel count differs from the file's");
    // For 16 bits the scale is 32768 and the range -32768 to 32767: 0.5 becomes 16384, while 1.0
    // would be 32768 and is clamped to 32767. Double holds even the 32-bit limits exactly, which
    // float would not.
    const double scale = std::ldexp(1.0, m_bytesPerSample * 8 - 1);
    const double lowest = -scale, highest = scale - 1;
    m_buffer.resize(frameCount * m_channelCount * m_bytesPerSample);
    char* out = m_buffer.data();
    for (qsizetype frame = 0; frame < frameCount; ++frame) {
        for (const float* channel : channels) {
            const double scaled = std::clamp(std::nearbyint(static_cast<double>(channel[frame]) * scale), lowest, highest);
            // Going through the signed type keeps the two's complement bits, so -1 is written as
            // FF FF in 16 bits.
            const auto sample = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
            for (int byte = 0; byte < m_bytesPerSample; ++byte)
                *out++ = static_cast<char>((sample >> (8 * byte)) & 0xFF);
        }
    }
    check(m_file.write(m_buffer) == m_buffer.size());
    m_framesWritten += frameCount;
}

void WavFileWriter::finish()
{
    const std::int64_t dataBytes = m_framesWritten * m_channelCount * m_bytesPerSample;
    // Must precede the cast to 32 bits below, which would silently wrap a larger size.
    if (dataBytes > 0xFFFFFFFFLL - headerBytes)
        throw ZorvFileError(QStringLiteral("The file “%1” is too large for the WAV format.").arg(m_file.fileName()));
    // Three mono 24-bit frames make 9 bytes, so one zero follows. The data size stays 9, but the
    // RIFF size counts the padding: 36 + 9 + 1 = 46. It has to be written before the seek, while
    // the position is still at the end.
    if (dataBytes % 2 == 1)
        check(m_file.write("\0", 1) == 1); // chunks are padded to an even length
    check(m_file.seek(0));
    writeHeader(static_cast<std::uint32_t>(dataBytes));
    check(m_file.commit());
}

void WavFileWriter::writeHeader(std::uint32_t dataBytes)
{
    // Bytes of one frame over all channels: 24-bit stereo gives 6, and at 44100 Hz a byte rate of
    // 264600.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(m_channelCount * m_bytesPerSample);
    QByteArray header;
    header.append("RIFF");
    // The RIFF size leaves out its own 8 bytes, the tag and the size field.
    appendLittleEndian(header, headerBytes - 8 + dataBytes + (dataBytes % 2), 4);
    header.append("WAVEfmt ");
    appendLittleEndian(header, 16, 4);
    appendLittleEndian(header, formatPcm, 2);
    appendLittleEndian(header, static_cast<std::uint32_t>(m_channelCount), 2);
    appendLittleEndian(header, static_cast<std::uint32_t>(m_sampleRate), 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(m_sampleRate) * blockAlign, 4);
    appendLittleEndian(header, blockAlign, 2);
    appendLittleEndian(header, static_cast<std::uint32_t>(m_bytesPerSample * 8), 2);
    header.append("data");
    appendLittleEndian(header, dataBytes, 4);
    check(m_file.write(header) == header.size());
}

void WavFileWriter::check(bool succeeded) const
{
    if (!succeeded)
        throw ZorvFileError::cannotWrite(m_file.fileName(), m_file.errorString());
}
