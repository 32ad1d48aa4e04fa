#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <memory>

struct AVFormatContext;

// Owns an AVFormatContext opened for reading a local file (avformat_open_input … avformat_close_input).
// Only the "file" protocol is allowed, so that a playlist-like file cannot make the demuxer open other
// files or the network. One instance per thread at a time.
class AVFormatInput {
public:
    // Nothing is open when the file cannot be opened or recognised; see isOpen().
    explicit AVFormatInput(const ZorvFilePath& path);
    ~AVFormatInput();
    AVFormatInput(const AVFormatInput&) = delete;
    AVFormatInput& operator=(const AVFormatInput&) = delete;

    bool isOpen() const { return m_context != nullptr; }
    AVFormatContext* get() const { return m_context; }

private:
    AVFormatContext* m_context = nullptr;
};
