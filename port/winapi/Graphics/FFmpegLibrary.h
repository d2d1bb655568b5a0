#pragma once
// The FFmpeg calls the movie player makes, resolved from FFmpeg's shared libraries when the
// first movie opens. Programs that never play a movie (the tools, a server, nearly every test
// program) then never map FFmpeg and the hundred libraries it depends on at start-up.
// FFmpeg's headers come with this one: include it only where the calls are made. The libraries
// are opened by the major versions of those headers, so the layouts the player reads match.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Every call the player makes, with the library that holds it.
#define SUNDERA_FFMPEG_CALLS(X)                                                                  \
    X(kUtil, av_frame_alloc)                                                                    \
    X(kUtil, av_frame_free)                                                                     \
    X(kUtil, av_rescale_q)                                                                      \
    X(kResample, swr_alloc_set_opts2)                                                           \
    X(kResample, swr_init)                                                                      \
    X(kResample, swr_free)                                                                      \
    X(kResample, swr_get_out_samples)                                                           \
    X(kResample, swr_convert)                                                                   \
    X(kScale, sws_getCachedContext)                                                             \
    X(kScale, sws_freeContext)                                                                  \
    X(kScale, sws_scale)                                                                        \
    X(kCodec, avcodec_find_decoder)                                                             \
    X(kCodec, avcodec_alloc_context3)                                                           \
    X(kCodec, avcodec_parameters_to_context)                                                    \
    X(kCodec, avcodec_open2)                                                                    \
    X(kCodec, avcodec_free_context)                                                             \
    X(kCodec, avcodec_send_packet)                                                              \
    X(kCodec, avcodec_receive_frame)                                                            \
    X(kCodec, avcodec_flush_buffers)                                                            \
    X(kCodec, av_packet_alloc)                                                                  \
    X(kCodec, av_packet_free)                                                                   \
    X(kCodec, av_packet_unref)                                                                  \
    X(kFormat, avformat_open_input)                                                             \
    X(kFormat, avformat_find_stream_info)                                                       \
    X(kFormat, avformat_close_input)                                                            \
    X(kFormat, av_find_best_stream)                                                             \
    X(kFormat, av_read_frame)                                                                   \
    X(kFormat, av_seek_frame)

namespace Carapace {

class FFmpegLibrary {
public:
    // In the order they are opened, each after the ones it depends on.
    enum Part { kUtil, kResample, kScale, kCodec, kFormat, kPartCount };

    // The calls, once every library opened and every call resolved; null when FFmpeg is not
    // available, which is reported once on the error stream. Loaded on the first call.
    static const FFmpegLibrary* Get();
    // The file names of FFmpeg's libraries, one per Part, by the major versions built against.
    static const char* const* OwnFileNames();
    // Tests: the next Get opens these file names, one per Part (null: FFmpeg's own).
    static void SetFileNames(const char* const* names);

    // Opens the libraries and resolves every call, releasing those of an earlier load; false
    // with the reason, everything released, when a library or a call is missing.
    bool Load(const char* const names[kPartCount], std::string& error);

#define SUNDERA_FFMPEG_MEMBER(part, name) decltype(&::name) name = nullptr;
    SUNDERA_FFMPEG_CALLS(SUNDERA_FFMPEG_MEMBER)
#undef SUNDERA_FFMPEG_MEMBER

private:
    // Closes the libraries and clears the calls.
    void Release();

    void* m_handles[kPartCount] = {};
};

} // namespace Carapace
