/*
 * Keeps one OpenSSL digest context per hasher, from setup through updates to the hexadecimal
 * result. Copying duplicates the running state into a new context, so the two hashers then advance
 * separately.
 */
#include "kit/checksum/ZorvSha256Hasher.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

void ZorvSha256Hasher::ContextFree::operator()(EVP_MD_CTX* context) const
{
    EVP_MD_CTX_free(context);
}

ZorvSha256Hasher::ZorvSha256Hasher() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

ZorvSha256Hasher::ZorvSha256Hasher(const ZorvSha256Hasher& other) : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_MD_CTX_copy_ex(m_context.get(), other.m_context.get()) != 1)
        throw std::runtime_error("SHA-256 state cannot be copied");
}

ZorvSha256Hasher& ZorvSha256Hasher::operator=(const ZorvSha256Hasher& other)
{
    // The copy is made first and then moved in, so a copy that throws leaves this hasher's state
    // as it was.
    if (this != &other)
        *this = ZorvSha256Hasher(other);
    return *this;
}

void ZorvSha256Hasher::update(const void* data, std::size_t size)
{
    EVP_DigestUpdate(m_context.get(), data, size);
}

QString ZorvSha256Hasher::finishHex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // SHA-256 fills 32 of the buffer's 64 bytes; length cuts off the rest, giving 64 digits.
    EVP_DigestFinal_ex(m_context.get(), digest.data(), &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<int>(length)).toHex());
}
