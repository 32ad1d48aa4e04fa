#include "kit/checksum/ZorvChecksum.h"

#include "kit/files/ZorvFileError.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

// One SHA-256 computation over OpenSSL's EVP interface.
class Sha256Hasher {
public:
    Sha256Hasher() : m_context(EVP_MD_CTX_new())
    {
        if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }

    void update(const void* data, std::size_t size) { EVP_DigestUpdate(m_context.get(), data, size); }

    QString finishHex()
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &length);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), length).toHex());
    }

private:
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> m_context;
};

void openForReading(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ZorvFileError::cannotOpen(file.fileName(), file.errorString());
}

// Feeds up to maxBytes from the current position; returns the number of bytes fed.
std::int64_t feed(Sha256Hasher& hasher, QFile& file, QByteArray& buffer, std::int64_t maxBytes)
{
    const qint64 read = file.read(buffer.data(), std::min<std::int64_t>(maxBytes, buffer.size()));
    if (read < 0)
        throw ZorvFileError::cannotRead(file.fileName(), file.errorString());
    hasher.update(buffer.constData(), static_cast<std::size_t>(read));
    return read;
}

} // namespace

QString ZorvChecksum::sha256(const QString& path, std::int64_t chunkSize)
{
    QFile file(path);
    openForReading(file);
    Sha256Hasher hasher;
    QByteArray buffer(static_cast<qsizetype>(std::max<std::int64_t>(chunkSize, 1)), Qt::Uninitialized);
    while (feed(hasher, file, buffer, buffer.size()) > 0) {
    }
    return hasher.finishHex();
}

QString ZorvChecksum::partialFingerprint(const QString& path, std::int64_t sampleBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ZorvFileError::cannotOpen(path, QStringLiteral("No such file or directory"));
    const std::int64_t size = info.size();

    QFile file(path);
    openForReading(file);
    Sha256Hasher hasher;
    std::array<unsigned char, 8> sizeBytes{};
    for (std::size_t i = 0; i < sizeBytes.size(); ++i)
        sizeBytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(size) >> (8 * i));
    hasher.update(sizeBytes.data(), sizeBytes.size());

    const std::int64_t sample = std::max<std::int64_t>(sampleBytes, 0);
    QByteArray buffer(static_cast<qsizetype>(std::max<std::int64_t>(sample, 1)), Qt::Uninitialized);
    feed(hasher, file, buffer, sample);
    if (sample < size) {
        if (!file.seek(size - sample))
            throw ZorvFileError::cannotRead(path, file.errorString());
        feed(hasher, file, buffer, sample);
    }
    return hasher.finishHex();
}
