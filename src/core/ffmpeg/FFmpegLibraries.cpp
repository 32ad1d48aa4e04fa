/*
 * Stands in for the FFmpeg functions it defines, so calls written against FFmpeg's headers reach
 * libraries opened at run time. A forwarding function asks ffmpeg() for a table of pointers; the
 * first such call builds the table by opening four libraries and looking up each name in one macro
 * list, and later calls only read it. A failed open or lookup ends the process, so a finished
 * table has no null pointer. The headers supply types, signatures and version numbers only. The
 * shared state is that table and one flag, which areLoaded() reads without causing a load.
 */
#include "core/ffmpeg/FFmpegLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version_major.h>
#include <libavformat/avformat.h>
#include <libavformat/version_major.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswresample/version_major.h>
}

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Two steps are needed because # does not expand its argument. The outer macro expands the version
// macro first, so a major version of 7 gives "libavutil.so.7"; with the inner macro alone the name
// would end in the text LIBAVUTIL_VERSION_MAJOR.
#define ZORV_STRINGIFY_VALUE(value) #value
#define ZORV_STRINGIFY(value) ZORV_STRINGIFY_VALUE(value)

// The sonames of the versions our headers describe.
constexpr const char* avutilName = "libavutil.so." ZORV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
// The constants' names matter: ZORV_RESOLVE builds them by joining a library's name from the
// function list with "Name", so avcodec in the list needs avcodecName here.
constexpr const char* avcodecName = "libavcodec.so." ZORV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* avformatName = "libavformat.so." ZORV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* swresampleName = "libswresample.so." ZORV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);

// Set as the last step of building the table, so true means that all pointers are filled in, and
// it never goes back to false. It is atomic because one thread may ask while another is still
// loading.
std::atomic<bool> loaded = false;

// Does not return, so the code after a failed check can rely on a valid handle or pointer.
// Throwing instead would leave the static table unbuilt and send the exception out through
// functions declared with C linkage.
[[noreturn]] void cannotLoad(const std::string& what)
{
    std::fprintf(stderr, "ZorvMusic cannot load FFmpeg: %s\n", what.c_str());
    std::abort();
}

void* openLibrary(const char* name)
{
    // RTLD_NOW makes an unresolved function in the library or its dependencies fail here, not in
    // the middle of decoding. RTLD_LOCAL keeps the library's symbols from being offered to
    // libraries loaded later.
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // The text from dlerror() describes the latest failure and is cleared by reading it, so no
    // other dl call may come between the failed dlopen() and this one.
    if (!handle)
        cannotLoad(::dlerror());
    return handle;
}

// Takes the pointer by reference and deduces its function type from it, so the cast below always
// fits the member being filled and no signature is written by hand.
template <typename Function>
void resolve(Function*& function, void* library, const char* name, const char* libraryName)
{
    function = reinterpret_cast<Function*>(::dlsym(library, name));
    if (!function)
        cannotLoad(std::string(name) + " is missing from " + libraryName);
}

// Every FFmpeg function the core calls, resolved in one go.
struct Functions {
// The list is expanded twice, once to declare the pointers and once to fill them, so the two
// cannot drift apart. The first column picks the library to search. A new function needs a row
// here and a forwarding definition below; a definition without its row does not compile, because
// the table has no such member.
#define ZORV_FFMPEG_FUNCTIONS(X)                                                                                        \
    X(avutil, av_dict_free)                                                                                            \
    X(avutil, av_dict_get)                                                                                             \
    X(avutil, av_dict_set)                                                                                             \
    X(avutil, av_frame_alloc)                                                                                          \
    X(avutil, av_frame_free)                                                                                           \
    X(avutil, av_get_bytes_per_sample)                                                                                 \
    X(avutil, av_get_packed_sample_fmt)                                                                                \
    X(avutil, av_log_set_level)                                                                                        \
    X(avutil, av_rescale)                                                                                              \
    X(avutil, av_rescale_q)                                                                                            \
    X(avutil, av_sample_fmt_is_planar)                                                                                 \
    X(avutil, av_strerror)                                                                                             \
    X(avcodec, av_packet_alloc)                                                                                        \
    X(avcodec, av_packet_free)                                                                                         \
    X(avcodec, av_packet_unref)                                                                                        \
    X(avcodec, avcodec_alloc_context3)                                                                                 \
    X(avcodec, avcodec_descriptor_get)                                                                                 \
    X(avcodec, avcodec_find_decoder)                                                                                   \
    X(avcodec, avcodec_flush_buffers)                                                                                  \
    X(avcodec, avcodec_free_context)                                                                                   \
    X(avcodec, avcodec_get_name)                                                                                       \
    X(avcodec, avcodec_open2)                                                                                          \
    X(avcodec, avcodec_parameters_to_context)                                                                          \
    X(avcodec, avcodec_receive_frame)                                                                                  \
    X(avcodec, avcodec_send_packet)                                                                                    \
    X(avformat, av_find_best_stream)                                                                                   \
    X(avformat, av_read_frame)                                                                                         \
    X(avformat, av_seek_frame)                                                                                         \
    X(avformat, avformat_close_input)                                                                                  \
    X(avformat, avformat_find_stream_info)                                                                             \
    X(avformat, avformat_open_input)                                                                                   \
    X(avformat, avformat_seek_file)                                                                                    \
    X(swresample, swr_alloc_set_opts2)                                                                                 \
    X(swresample, swr_convert)                                                                                         \
    X(swresample, swr_free)                                                                                            \
    X(swresample, swr_get_out_samples)                                                                                 \
    X(swresample, swr_init)

// The leading :: is required, since the member has the same name as the global function whose type
// it takes. decltype does not evaluate its operand, so this creates no call or link dependency.
#define ZORV_DECLARE_POINTER(library, name) decltype(::name)* name = nullptr;
    ZORV_FFMPEG_FUNCTIONS(ZORV_DECLARE_POINTER)
#undef ZORV_DECLARE_POINTER

    Functions()
    {
        // Each library opens the ones it needs itself; these handles stay open for the process's life.
        void* avutil = openLibrary(avutilName);
        // The local names must match the first column of the list, which the macro below uses as
        // the handle. A soname that an earlier open already brought in yields the same loaded
        // instance, not a second copy.
        void* avcodec = openLibrary(avcodecName);
        void* avformat = openLibrary(avformatName);
        void* swresample = openLibrary(swresampleName);
// For the row (avutil, av_dict_free) this becomes resolve(av_dict_free, avutil, "av_dict_free",
// avutilName). Inside the constructor the bare name means the member, which hides the global
// function of that name.
#define ZORV_RESOLVE(library, name) resolve(name, library, #name, library##Name);
        ZORV_FFMPEG_FUNCTIONS(ZORV_RESOLVE)
#undef ZORV_RESOLVE
        loaded = true;
    }
};

// A static local is built by the first caller while other threads wait for it, so no one sees a
// half-filled table. The constructor must not call a forwarding function: that would enter this
// initialisation again from within itself.
const Functions& ffmpeg()
{
    static const Functions functions;
    return functions;
}

} // namespace

// Reads the flag and not the table, because asking through ffmpeg() would itself open the
// libraries. While another thread is still loading, the answer is false.
bool FFmpegLibraries::areLoaded()
{
    return loaded;
}

// The forwarding definitions. Their signatures must match FFmpeg's headers, which the compiler checks:
// a C function declared twice with different parameters does not compile. The translation unit is built
// with hidden visibility, so the libraries' own calls never land here.
extern "C" {

// The member access selects the pointer in the table, so a forwarder does not call itself.
// Arguments and results pass through unchanged, and so do ownership and null handling.
void av_dict_free(AVDictionary** m) { ffmpeg().av_dict_free(m); }
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags)
{
    return ffmpeg().av_dict_get(m, key, prev, flags);
}
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    return ffmpeg().av_dict_set(pm, key, value, flags);
}
AVFrame* av_frame_alloc() { return ffmpeg().av_frame_alloc(); }
void av_frame_free(AVFrame** frame) { ffmpeg().av_frame_free(frame); }
int av_get_bytes_per_sample(enum AVSampleFormat format) { return ffmpeg().av_get_bytes_per_sample(format); }
enum AVSampleFormat av_get_packed_sample_fmt(enum AVSampleFormat format) { return ffmpeg().av_get_packed_sample_fmt(format); }
// Setting the log level counts as a first use too: it opens all four libraries, even if nothing is
// decoded afterwards.
void av_log_set_level(int level) { ffmpeg().av_log_set_level(level); }
int64_t av_rescale(int64_t a, int64_t b, int64_t c) { return ffmpeg().av_rescale(a, b, c); }
// Even pure arithmetic goes to the library. For example, 1000 in units of 1/1000 second becomes
// 44100 in units of 1/44100 second.
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) { return ffmpeg().av_rescale_q(a, bq, cq); }
int av_sample_fmt_is_planar(enum AVSampleFormat format) { return ffmpeg().av_sample_fmt_is_planar(format); }
int av_strerror(int errnum, char* errbuf, size_t errbuf_size) { return ffmpeg().av_strerror(errnum, errbuf, errbuf_size); }

AVPacket* av_packet_alloc() { return ffmpeg().av_packet_alloc(); }
void av_packet_free(AVPacket** packet) { ffmpeg().av_packet_free(packet); }
void av_packet_unref(AVPacket* packet) { ffmpeg().av_packet_unref(packet); }
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) { return ffmpeg().avcodec_alloc_context3(codec); }
// The descriptor returned is static data inside libavcodec, as are the decoder and the codec name
// from the functions below. Such pointers stay valid because the library is never closed.
const AVCodecDescriptor* avcodec_descriptor_get(enum AVCodecID id) { return ffmpeg().avcodec_descriptor_get(id); }
const AVCodec* avcodec_find_decoder(enum AVCodecID id) { return ffmpeg().avcodec_find_decoder(id); }
void avcodec_flush_buffers(AVCodecContext* context) { ffmpeg().avcodec_flush_buffers(context); }
void avcodec_free_context(AVCodecContext** context) { ffmpeg().avcodec_free_context(context); }
const char* avcodec_get_name(enum AVCodecID id) { return ffmpeg().avcodec_get_name(id); }
int avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    return ffmpeg().avcodec_open2(context, codec, options);
}
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* parameters)
{
    return ffmpeg().avcodec_parameters_to_context(codec, parameters);
}
// Negative results include the ordinary "needs more input" and "end of stream" codes, so they are
// handed back untouched for the caller to tell apart.
int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) { return ffmpeg().avcodec_receive_frame(context, frame); }
int avcodec_send_packet(AVCodecContext* context, const AVPacket* packet) { return ffmpeg().avcodec_send_packet(context, packet); }

int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec** decoder_ret, int flags)
{
    return ffmpeg().av_find_best_stream(ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}
// The packet comes from libavcodec but is filled by libavformat, which works because both use the
// same loaded libavcodec.
int av_read_frame(AVFormatContext* s, AVPacket* packet) { return ffmpeg().av_read_frame(s, packet); }
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    return ffmpeg().av_seek_frame(s, stream_index, timestamp, flags);
}
void avformat_close_input(AVFormatContext** s) { ffmpeg().avformat_close_input(s); }
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options) { return ffmpeg().avformat_find_stream_info(ic, options); }
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    return ffmpeg().avformat_open_input(ps, url, fmt, options);
}
// The three timestamps share one type, so the compiler would not notice if they were passed on in
// the wrong order; keep minimum, target, maximum.
int avformat_seek_file(AVFormatContext* s, int stream_index, int64_t min_ts, int64_t ts, int64_t max_ts, int flags)
{
    return ffmpeg().avformat_seek_file(s, stream_index, min_ts, ts, max_ts, flags);
}

// Output settings come before input settings, and both sets have the same types. Swapping them
// would still compile but convert in the wrong direction.
int swr_alloc_set_opts2(SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
                        int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt,
                        int in_sample_rate, int log_offset, void* log_ctx)
{
    return ffmpeg().swr_alloc_set_opts2(ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt,
                                        in_sample_rate, log_offset, log_ctx);
}
// A null input with a count of zero is meaningful to the resampler, which then drains what it
// holds, so neither is checked or replaced here.
int swr_convert(SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count)
{
    return ffmpeg().swr_convert(s, out, out_count, in, in_count);
}
void swr_free(SwrContext** s) { ffmpeg().swr_free(s); }
int swr_get_out_samples(SwrContext* s, int in_samples) { return ffmpeg().swr_get_out_samples(s, in_samples); }
int swr_init(SwrContext* s) { return ffmpeg().swr_init(s); }

} // extern "C"
