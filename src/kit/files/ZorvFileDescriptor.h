/*
 * Holds one POSIX descriptor, with any negative value standing for none, and closes it on
 * destruction; copying is disabled so that a copy cannot close it a second time.
 */
#pragma once

#include <unistd.h>

#include <utility>

// Owns one POSIX file descriptor and closes it.
class ZorvFileDescriptor {
public:
    explicit ZorvFileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~ZorvFileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // The source is left with −1, so its destructor closes nothing.
    ZorvFileDescriptor(ZorvFileDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    ZorvFileDescriptor& operator=(ZorvFileDescriptor&& other) noexcept
    {
        // The descriptor held here until now passes to `other` and is closed when that one is
        // destroyed, not at once.
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ZorvFileDescriptor(const ZorvFileDescriptor&) = delete;
    ZorvFileDescriptor& operator=(const ZorvFileDescriptor&) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};
