#pragma once

#include <QString>

#include <openssl/types.h>

#include <cstddef>
#include <memory>

// One SHA-256 computation over OpenSSL's EVP interface. A copy continues from the same state, so a
// digest over a shared beginning is computed once and then carried on separately for each ending.
// Not thread-safe; copies are independent.
class ZorvSha256Hasher {
public:
    ZorvSha256Hasher();
    ZorvSha256Hasher(const ZorvSha256Hasher& other);
    ZorvSha256Hasher& operator=(const ZorvSha256Hasher& other);
    ZorvSha256Hasher(ZorvSha256Hasher&&) noexcept = default;
    ZorvSha256Hasher& operator=(ZorvSha256Hasher&&) noexcept = default;
    ~ZorvSha256Hasher() = default;

    void update(const void* data, std::size_t size);

    // The digest as 64 lower-case hexadecimal digits; the hasher is spent afterwards.
    QString finishHex();

private:
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const;
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> m_context;
};
