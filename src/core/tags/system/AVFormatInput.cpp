#include "core/tags/system/AVFormatInput.h"

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

AVFormatInput::AVFormatInput(const ZorvFilePath& path)
{
    // FFmpeg would print its own complaints about damaged files on stderr; our callers report a
    // failure once, in their own words.
    static std::once_flag quietLog;
    std::call_once(quietLog, [] { av_log_set_level(AV_LOG_QUIET); });
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix keeps a colon in the file name from being read as a protocol.
    const QByteArray url = "file:" + path.native();
    if (avformat_open_input(&m_context, url.constData(), nullptr, &options) < 0)
        m_context = nullptr; // avformat_open_input frees the context it allocated on failure
    av_dict_free(&options);
}

AVFormatInput::~AVFormatInput()
{
    if (m_context)
        avformat_close_input(&m_context);
}
