#include "winapi/Graphics/BinkMovie.h"

#include "host/HostAudioStream.h"
#include "host/HostEventLoop.h"

#include "winapi/Graphics/FFmpegLibrary.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Carapace {

uint32_t gActivateSoundTracks[10] = {};
uint32_t gNumSoundtracks = 0;

namespace {

constexpr int kSoundRate = 44100;

uint32_t (*g_tickSource)() = nullptr;

uint32_t NowTicks()
{
    if (g_tickSource)
        return g_tickSource();
    return uint32_t(Host::HostEventLoop::NowMicroseconds() * 60 / 1000000);
}

std::list<BinkMovie*>& OpenBinks()
{
    static auto* s_list = new std::list<BinkMovie*>;
    return *s_list;
}

} // namespace

// Decoder state of one movie: the demuxer, the video (and sound) decoders, the playing clock
// and the image slot.
struct BinkMovieState {
    explicit BinkMovieState(const FFmpegLibrary& calls) : ff(calls) {}

    const FFmpegLibrary& ff;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    std::unique_ptr<Host::HostAudioStream> sound;

    uint32_t startTick = 0;
    bool started = false;
    bool paused = false;
    bool demuxEnded = false;
    bool decoderDrained = false;
    bool framePending = false; // frame holds a decoded frame not yet due
    double pendingTime = 0;
    // Movie time (seconds) at the clock anchor; the movie clock runs while playing.
    double movieTime = 0;
    uint32_t anchorTick = 0;

    std::vector<uint8_t> image;
    uint32_t imageRowBytes = 0;
    bool hasImage = false;
    bool newImage = false;
    double duration = 0;
    int volume = 256;
    uint32_t soundTrackCount = 0;

    ~BinkMovieState()
    {
        ff.sws_freeContext(scaler);
        ff.swr_free(&resampler);
        ff.av_frame_free(&frame);
        ff.av_frame_free(&audioFrame);
        ff.av_packet_free(&packet);
        ff.avcodec_free_context(&video);
        ff.avcodec_free_context(&audio);
        ff.avformat_close_input(&format);
    }

    bool Open(const std::string& path)
    {
        if (ff.avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
            return false;
        if (ff.avformat_find_stream_info(format, nullptr) < 0)
            return false;
        videoStream = ff.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoStream < 0)
            return false;
        auto openCodec = [&](int index, AVCodecContext*& ctx) {
            const AVCodecParameters* par = format->streams[index]->codecpar;
            const AVCodec* codec = ff.avcodec_find_decoder(par->codec_id);
            if (!codec)
                return false;
            ctx = ff.avcodec_alloc_context3(codec);
            return ctx && ff.avcodec_parameters_to_context(ctx, par) >= 0 && ff.avcodec_open2(ctx, codec, nullptr) >= 0;
        };
        if (!openCodec(videoStream, video))
            return false;
        audioStream = ff.av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
        if (audioStream >= 0 && !openCodec(audioStream, audio)) {
            ff.avcodec_free_context(&audio);
            audioStream = -1;
        }
        packet = ff.av_packet_alloc();
        frame = ff.av_frame_alloc();
        audioFrame = ff.av_frame_alloc();
        return packet && frame && audioFrame;
    }

    double TimeOf(const AVFrame* f) const
    {
        const int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (pts == AV_NOPTS_VALUE)
            return 0;
        return double(pts) * av_q2d(format->streams[videoStream]->time_base);
    }

    // Decodes the next video frame into frame; false at the end of the movie.
    bool DecodeNext()
    {
        while (true) {
            const int got = ff.avcodec_receive_frame(video, frame);
            if (got == 0)
                return true;
            if (got == AVERROR_EOF) {
                decoderDrained = true;
                return false;
            }
            if (demuxEnded) {
                ff.avcodec_send_packet(video, nullptr);
                continue;
            }
            if (ff.av_read_frame(format, packet) < 0) {
                demuxEnded = true;
                ff.avcodec_send_packet(video, nullptr);
                continue;
            }
            if (packet->stream_index == videoStream)
                ff.avcodec_send_packet(video, packet);
            else if (packet->stream_index == audioStream)
                PlayAudio();
            ff.av_packet_unref(packet);
        }
    }

    void PlayAudio()
    {
        if (!audio || ff.avcodec_send_packet(audio, packet) < 0)
            return;
        while (ff.avcodec_receive_frame(audio, audioFrame) == 0) {
            if (!sound)
                sound = Host::HostAudioStream::Create(kSoundRate, 2);
            if (!sound)
                continue;
            if (!resampler) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                if (ff.swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &audioFrame->ch_layout,
                                        AVSampleFormat(audioFrame->format), audioFrame->sample_rate, 0,
                                        nullptr) < 0 ||
                    ff.swr_init(resampler) < 0) {
                    ff.swr_free(&resampler);
                    continue;
                }
            }
            const int capacity = ff.swr_get_out_samples(resampler, audioFrame->nb_samples);
            if (capacity <= 0)
                continue;
            std::vector<int16_t> pcm(size_t(capacity) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(pcm.data());
            const int frames = ff.swr_convert(resampler, &out, capacity,
                                           const_cast<const uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
            if (frames > 0)
                sound->Queue(pcm.data(), uint32_t(frames));
        }
        if (sound && started && !paused)
            sound->Play();
    }

    // Puts the decoded frame into the image slot as 32-bit blue, green, red, alpha rows.
    void Deliver(uint32_t width, uint32_t height)
    {
        if (hasImage)
            return; // a frame arriving while one is held is dropped
        scaler = ff.sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format), int(width),
                                      int(height), AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler)
            return;
        imageRowBytes = (width * 4 + 15) / 16 * 16;
        image.assign(size_t(imageRowBytes) * height, 0);
        uint8_t* planes[4] = {image.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(imageRowBytes), 0, 0, 0};
        ff.sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        hasImage = true;
        newImage = true;
    }

    double Clock() const
    {
        if (!started || paused)
            return movieTime;
        return movieTime + double(NowTicks() - anchorTick) / 60.0;
    }

    // Decodes and delivers every frame that is due by the movie clock.
    void Task(uint32_t width, uint32_t height)
    {
        const double now = Clock();
        while (!decoderDrained) {
            if (!framePending) {
                if (!DecodeNext())
                    break;
                framePending = true;
                pendingTime = TimeOf(frame);
            }
            if (pendingTime > now + 1e-9)
                break;
            framePending = false;
            Deliver(width, height);
        }
    }

    // Done once every frame is out and the movie clock has reached the movie's end.
    bool IsDone() const { return decoderDrained && !framePending && Clock() + 1e-9 >= duration; }

    void Rewind()
    {
        ff.av_seek_frame(format, videoStream, 0, AVSEEK_FLAG_BACKWARD);
        ff.avcodec_flush_buffers(video);
        if (audio)
            ff.avcodec_flush_buffers(audio);
        if (sound)
            sound->Stop();
        demuxEnded = decoderDrained = framePending = false;
    }
};

namespace {

// Reads the whole file once to count its video samples and find its duration.
bool CountFrames(const FFmpegLibrary& ff, const std::string& path, uint32_t& samples, double& seconds)
{
    AVFormatContext* format = nullptr;
    if (ff.avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    bool ok = ff.avformat_find_stream_info(format, nullptr) >= 0;
    const int stream = ok ? ff.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    samples = 0;
    seconds = 0;
    if (stream >= 0) {
        AVPacket* packet = ff.av_packet_alloc();
        const AVStream* s = format->streams[stream];
        // A sample without a stored duration lasts one frame of the stream's rate.
        const AVRational rate = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
        const int64_t oneFrame = rate.num ? ff.av_rescale_q(1, av_inv_q(rate), s->time_base) : 0;
        int64_t lastEnd = 0;
        while (packet && ff.av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) {
                ++samples;
                if (packet->pts != AV_NOPTS_VALUE)
                    lastEnd = std::max(lastEnd, packet->pts + (packet->duration > 0 ? packet->duration : oneFrame));
            }
            ff.av_packet_unref(packet);
        }
        ff.av_packet_free(&packet);
        seconds = double(lastEnd) * av_q2d(s->time_base);
        if (seconds <= 0 && format->duration > 0)
            seconds = double(format->duration) / AV_TIME_BASE;
    }
    ff.avformat_close_input(&format);
    return ok && stream >= 0;
}

std::string MovieHostPath(const char* name)
{
    std::string path = name ? name : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

HBINK BinkOpen(const char* name, unsigned long)
{
    const std::string path = MovieHostPath(name);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr; // a missing movie ends at once
    const FFmpegLibrary* ff = FFmpegLibrary::Get();
    if (!ff)
        return nullptr; // without FFmpeg every movie ends at once
    auto movie = std::make_unique<BinkMovie>();
    *movie = BinkMovie{};
    auto state = std::make_unique<BinkMovieState>(*ff);
    uint32_t samples = 0;
    double seconds = 0;
    if (!CountFrames(*ff, path, samples, seconds) || !state->Open(path))
        return nullptr;
    const AVCodecParameters* par = state->format->streams[state->videoStream]->codecpar;
    movie->Width = uint32_t(std::max(0, par->width));
    movie->Height = uint32_t(std::max(0, par->height));
    // Counting asks once per sample and once more for the answer that there is none.
    movie->Frames = samples + 1;
    movie->FrameNum = 0;
    const float rate = seconds > 0 ? float(movie->Frames) / float(seconds) : 0.0f;
    movie->FrameRate = rate > 0 ? uint32_t(rate) : 0;
    movie->FrameRateDiv = 1;
    state->duration = seconds;
    movie->state = state.release();
    return movie.release();
}

namespace {

void Start(HBINK movie)
{
    BinkMovieState& s = *movie->state;
    if (s.started)
        return;
    s.started = true;
    s.paused = false;
    s.startTick = NowTicks();
    s.anchorTick = s.startTick;
    if (s.sound)
        s.sound->Play();
}

} // namespace

int BinkDoFrame(HBINK movie)
{
    if (!movie)
        return 0;
    Start(movie);
    movie->state->Task(movie->Width, movie->Height);
    return 0;
}

void BinkNextFrame(HBINK movie)
{
    BinkDoFrame(movie);
}

namespace {

uint32_t CurrentFrame(HBINK movie)
{
    const BinkMovieState& s = *movie->state;
    if (s.IsDone())
        return movie->Frames;
    if (s.started)
        return (NowTicks() - s.startTick) * movie->FrameRate / 60; // wraps as 32-bit arithmetic does
    return 1;
}

} // namespace

int BinkWait(HBINK movie)
{
    if (movie)
        movie->FrameNum = CurrentFrame(movie);
    return 0;
}

uint32_t BinkGetRealtime(HBINK movie, BINKREALTIME* realtime, unsigned int)
{
    if (!movie)
        return 0;
    if (realtime) {
        realtime->FrameNum = CurrentFrame(movie);
        realtime->FrameRate = movie->FrameRate;
        realtime->FrameRateDiv = 1;
    }
    return movie->FrameRate;
}

int BinkCopyToBuffer(HBINK movie, void* dest, long destPitch, unsigned long destHeight, unsigned long destX,
                     unsigned long destY, unsigned long flags)
{
    return BinkCopyToBufferRect(movie, dest, destPitch, destHeight, destX, destY, 0, 0, movie ? movie->Width : 0,
                                movie ? movie->Height : 0, flags);
}

int BinkCopyToBufferRect(HBINK movie, void* dest, long destPitch, unsigned long destHeight, unsigned long,
                         unsigned long destY, unsigned long, unsigned long, unsigned long, unsigned long,
                         unsigned long)
{
    if (!movie || !dest || destPitch <= 0)
        return 0;
    BinkMovieState& s = *movie->state;
    if (!s.hasImage || !s.newImage)
        return 0;
    // Rows are clamped to the destination's height, bytes to its pitch.
    const size_t rowBytes = std::min<size_t>(size_t(destPitch), s.imageRowBytes);
    uint8_t* out = static_cast<uint8_t*>(dest);
    const uint32_t rows = uint32_t(int16_t(uint16_t(movie->Height)) > 0 ? movie->Height : 0);
    for (uint32_t row = 0; row < rows; ++row) {
        if (destY + row >= destHeight)
            break;
        std::memcpy(out + (destY + row) * size_t(destPitch), s.image.data() + size_t(row) * s.imageRowBytes, rowBytes);
    }
    s.newImage = false;
    s.hasImage = false;
    s.image.clear();
    return 1;
}

int BinkGoto(HBINK movie, unsigned long frame, long)
{
    if (!movie)
        return 1;
    BinkMovieState& s = *movie->state;
    s.Rewind();
    s.movieTime = 0;
    s.anchorTick = NowTicks();
    // Steps through the samples, the first step taking the start itself: the movie resumes
    // at the time of the last sample reached, which is delivered next.
    for (unsigned long stepped = 0; frame > 1 && stepped < frame && s.DecodeNext(); ++stepped) {
        s.framePending = true;
        s.pendingTime = s.TimeOf(s.frame);
        s.movieTime = s.pendingTime;
    }
    return 1;
}

int BinkPause(HBINK movie, long pause)
{
    if (!movie)
        return 0;
    BinkMovieState& s = *movie->state;
    if (pause) {
        if (!s.paused) {
            s.movieTime = s.Clock();
            s.paused = true;
            if (s.sound)
                s.sound->Pause();
        }
    } else if (s.paused) {
        s.anchorTick = NowTicks();
        s.paused = false;
        if (s.sound)
            s.sound->Play();
    }
    return 0;
}

void BinkClose(HBINK movie)
{
    if (!movie)
        return;
    OpenBinks().remove(movie);
    delete movie->state;
    delete movie;
}

void BinkSetVolume(HBINK movie, unsigned long, long volume)
{
    if (!movie)
        return;
    movie->state->volume = int(volume / 128);
    if (movie->state->sound)
        movie->state->sound->SetGain(std::max(0.0f, float(movie->state->volume) / 256.0f));
}

int BinkGetVolume(HBINK movie)
{
    return movie ? movie->state->volume : 0;
}

uint64_t BinkGetSoundFrames(HBINK movie)
{
    return movie && movie->state->sound ? movie->state->sound->GetTotalQueuedFrames() : 0;
}

void BinkSetSoundTrack(unsigned long count, unsigned long* tracks)
{
    gNumSoundtracks = uint32_t(count);
    for (uint32_t i = 0; i < 10; ++i)
        gActivateSoundTracks[i] = (i < count && tracks) ? uint32_t(tracks[i]) : 0;
}

int BinkSoundUseDirectSound(const void*)
{
    return 1;
}

void BinkSetTickSource(uint32_t (*source)())
{
    g_tickSource = source;
}

} // namespace Carapace
