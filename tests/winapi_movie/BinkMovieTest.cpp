// The movie calls on a short movie the test writes with FFmpeg, played frame by frame on a
// pinned clock.

#include "host/HostAudioStream.h"
#include "winapi/Graphics/BinkMovie.h"
#include "winapi/Graphics/FFmpegLibrary.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Carapace;

namespace {

constexpr int kWidth = 8, kHeight = 4, kFrames = 5, kRate = 10;
// The sound track: 8 kHz mono, one tenth of a second per video frame.
constexpr int kSoundRate = 8000, kSoundPerFrame = kSoundRate / kRate;

uint32_t g_ticks = 0;
uint32_t PinnedTicks()
{
    return g_ticks;
}

// Pixel (x, y) of frame k in blue, green, red, alpha order.
void Expected(int k, int x, int y, uint8_t out[4])
{
    out[0] = uint8_t(20 * k + 5);
    out[1] = uint8_t(10 * x);
    out[2] = uint8_t(30 * y);
    out[3] = 255;
}

// Writes kFrames lossless frames and a sound track; false (and a reason) when this FFmpeg
// cannot.
bool WriteMovie(const std::string& path, std::string& why)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    AVFormatContext* out = nullptr;
    if (!codec || !pcm || avformat_alloc_output_context2(&out, nullptr, "nut", path.c_str()) < 0 || !out) {
        why = "no raw video or PCM encoder, or no nut muxer";
        return false;
    }
    bool ok = false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVStream* soundStream = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    AVCodecContext* soundEnc = avcodec_alloc_context3(pcm);
    AVFrame* frame = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (stream && soundStream && enc && soundEnc && frame && sound && packet) {
        enc->width = kWidth;
        enc->height = kHeight;
        enc->pix_fmt = AV_PIX_FMT_BGRA;
        enc->time_base = AVRational{1, kRate};
        stream->time_base = enc->time_base;
        soundEnc->sample_fmt = AV_SAMPLE_FMT_S16;
        soundEnc->sample_rate = kSoundRate;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&soundEnc->ch_layout, &mono);
        soundEnc->time_base = AVRational{1, kSoundRate};
        soundStream->time_base = soundEnc->time_base;
        if (avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_open2(soundEnc, pcm, nullptr) >= 0 &&
            avcodec_parameters_from_context(stream->codecpar, enc) >= 0 &&
            avcodec_parameters_from_context(soundStream->codecpar, soundEnc) >= 0 &&
            avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0) {
            frame->format = AV_PIX_FMT_BGRA;
            frame->width = kWidth;
            frame->height = kHeight;
            sound->format = AV_SAMPLE_FMT_S16;
            sound->nb_samples = kSoundPerFrame;
            av_channel_layout_copy(&sound->ch_layout, &mono);
            sound->sample_rate = kSoundRate;
            ok = av_frame_get_buffer(frame, 0) >= 0 && av_frame_get_buffer(sound, 0) >= 0;
            auto drain = [&](AVCodecContext* e, AVStream* s) {
                while (avcodec_receive_packet(e, packet) == 0) {
                    av_packet_rescale_ts(packet, e->time_base, s->time_base);
                    packet->stream_index = s->index;
                    av_interleaved_write_frame(out, packet);
                }
            };
            for (int k = 0; ok && k < kFrames; ++k) {
                ok = av_frame_make_writable(frame) >= 0 && av_frame_make_writable(sound) >= 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        Expected(k, x, y, frame->data[0] + y * frame->linesize[0] + 4 * x);
                int16_t* samples = reinterpret_cast<int16_t*>(sound->data[0]);
                for (int i = 0; i < kSoundPerFrame; ++i)
                    samples[i] = int16_t((i % 40) * 500 - 10000); // a 200 Hz sawtooth
                frame->pts = k;
                sound->pts = int64_t(k) * kSoundPerFrame;
                ok = ok && avcodec_send_frame(enc, frame) >= 0 && avcodec_send_frame(soundEnc, sound) >= 0;
                drain(enc, stream);
                drain(soundEnc, soundStream);
            }
            avcodec_send_frame(enc, nullptr);
            avcodec_send_frame(soundEnc, nullptr);
            drain(enc, stream);
            drain(soundEnc, soundStream);
            av_write_trailer(out);
            avio_closep(&out->pb);
        } else {
            why = "the encoders or the muxer refused the streams";
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&sound);
    avcodec_free_context(&enc);
    avcodec_free_context(&soundEnc);
    avformat_free_context(out);
    return ok;
}

class BinkMovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OpenAL's null driver unless the environment chose one (read when the device opens).
        setenv("ALSOFT_DRIVERS", "null", 0);
        m_path = testing::TempDir() + "bink_movie_" + std::to_string(getpid()) + ".nut";
        std::string why;
        if (!WriteMovie(m_path, why))
            GTEST_SKIP() << "cannot write a test movie: " << why;
        g_ticks = 1000;
        BinkSetTickSource(&PinnedTicks);
    }
    void TearDown() override
    {
        BinkSetTickSource(nullptr);
        std::remove(m_path.c_str());
    }
    // Copies the held frame and checks it is frame k.
    void ExpectFrame(HBINK movie, int k)
    {
        std::vector<uint8_t> buffer(kWidth * 4 * kHeight, 0);
        ASSERT_EQ(BinkCopyToBuffer(movie, buffer.data(), kWidth * 4, kHeight, 0, 0, 0), 1) << "frame " << k;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t want[4];
                Expected(k, x, y, want);
                const uint8_t* got = buffer.data() + y * kWidth * 4 + x * 4;
                ASSERT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4))
                    << "frame " << k << " pixel " << x << "," << y;
            }
    }
    std::string m_path;
};

} // namespace

TEST_F(BinkMovieTest, OpensWithSizeCountAndRate)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Width, uint32_t(kWidth));
    EXPECT_EQ(movie->Height, uint32_t(kHeight));
    // One count per sample plus the final "no more" answer; rate = count / duration.
    EXPECT_EQ(movie->Frames, uint32_t(kFrames + 1));
    EXPECT_EQ(movie->FrameRate, uint32_t((kFrames + 1) * kRate / kFrames));
    EXPECT_EQ(movie->FrameNum, 0u);
    BinkWait(movie);
    EXPECT_EQ(movie->FrameNum, 1u) << "a movie never started reports frame 1";
    BinkClose(movie);
}

TEST_F(BinkMovieTest, MissingAndUnreadableFilesEndAtOnce)
{
    EXPECT_EQ(BinkOpen((m_path + ".missing").c_str(), 0), nullptr);
    const std::string junk = m_path + ".junk";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a movie at all", f);
    std::fclose(f);
    EXPECT_EQ(BinkOpen(junk.c_str(), 0), nullptr);
    std::remove(junk.c_str());
}

TEST_F(BinkMovieTest, WithoutFFmpegEveryMovieEndsAtOnce)
{
    const char* const missing[FFmpegLibrary::kPartCount] = {"libsundera-missing.so.1", "", "", "", ""};
    FFmpegLibrary::SetFileNames(missing);
    testing::internal::CaptureStderr();
    EXPECT_EQ(BinkOpen(m_path.c_str(), 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("movies not available"), std::string::npos);
    FFmpegLibrary::SetFileNames(nullptr);
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    EXPECT_NE(movie, nullptr) << "FFmpeg found again";
    BinkClose(movie);
}

TEST_F(BinkMovieTest, PlaysFrameByFrameOnTheClock)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    std::vector<uint8_t> buffer(kWidth * 4 * kHeight);
    for (int k = 0; k < kFrames; ++k) {
        BinkDoFrame(movie);
        ExpectFrame(movie, k);
        EXPECT_EQ(BinkCopyToBuffer(movie, buffer.data(), kWidth * 4, kHeight, 0, 0, 0), 0)
            << "no second copy of one frame";
        BinkWait(movie);
        EXPECT_EQ(movie->FrameNum, uint32_t(k * 6 * int(movie->FrameRate) / 60));
        g_ticks += 60 / kRate;
        BinkNextFrame(movie);
        if (k + 1 < kFrames)
            continue;
    }
    BinkWait(movie);
    EXPECT_EQ(movie->FrameNum, movie->Frames) << "a finished movie reports its frame count";
    // Back to the start: the first frame plays again.
    EXPECT_EQ(BinkGoto(movie, 0, 0), 1);
    BinkDoFrame(movie);
    ExpectFrame(movie, 0);
    BinkClose(movie);
}

TEST_F(BinkMovieTest, GotoResumesAtTheChosenSample)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    BinkDoFrame(movie);
    ExpectFrame(movie, 0);
    BinkGoto(movie, 3, 0);
    BinkDoFrame(movie);
    ExpectFrame(movie, 2);
    BinkClose(movie);
}

TEST_F(BinkMovieTest, PauseStopsTheMovieClock)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    BinkDoFrame(movie);
    ExpectFrame(movie, 0);
    BinkPause(movie, 1);
    g_ticks += 60;
    BinkDoFrame(movie);
    std::vector<uint8_t> buffer(kWidth * 4 * kHeight);
    EXPECT_EQ(BinkCopyToBuffer(movie, buffer.data(), kWidth * 4, kHeight, 0, 0, 0), 0);
    BinkPause(movie, 0);
    g_ticks += 60 / kRate;
    BinkDoFrame(movie);
    ExpectFrame(movie, 1);
    BinkClose(movie);
}

TEST_F(BinkMovieTest, FrameCopyIsClampedToTheDestination)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    struct Case { long pitch; unsigned long height, y; int rowsWritten; int bytesPerRow; };
    const Case cases[] = {{kWidth * 4, 2, 0, 2, kWidth * 4}, {kWidth * 4, 3, 1, 2, kWidth * 4},
                          {12, 4, 0, 4, 12}, {kWidth * 4, 4, 4, 0, 0}};
    for (const Case& c : cases) {
        BinkGoto(movie, 0, 0);
        BinkDoFrame(movie);
        // A guard area after the destination shows any write past its end.
        std::vector<uint8_t> buffer(size_t(c.pitch) * c.height + 64, 0xEE);
        ASSERT_EQ(BinkCopyToBuffer(movie, buffer.data(), c.pitch, c.height, 0, c.y, 0), 1);
        int touchedRows = 0;
        for (unsigned long row = 0; row < c.height; ++row) {
            const uint8_t* p = buffer.data() + row * c.pitch;
            int written = 0;
            for (long i = 0; i < c.pitch; ++i)
                written += p[i] != 0xEE;
            if (written) {
                ++touchedRows;
                EXPECT_LE(written, c.bytesPerRow);
            }
        }
        EXPECT_EQ(touchedRows, c.rowsWritten) << "pitch " << c.pitch << " height " << c.height;
        for (size_t i = size_t(c.pitch) * c.height; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "byte " << i << " past the destination";
    }
    BinkClose(movie);
}

TEST_F(BinkMovieTest, SoundPlaysThroughTheSoundDevice)
{
    if (!Host::HostAudioStream::Create(44100, 2))
        GTEST_SKIP() << "no sound device (set ALSOFT_DRIVERS=null)";
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    for (int k = 0; k <= kFrames; ++k) {
        BinkDoFrame(movie);
        std::vector<uint8_t> buffer(kWidth * 4 * kHeight);
        BinkCopyToBuffer(movie, buffer.data(), kWidth * 4, kHeight, 0, 0, 0);
        g_ticks += 60 / kRate;
    }
    // Half a second of sound resampled to 44.1 kHz; the resampler may hold back a few frames.
    const uint64_t expected = uint64_t(kFrames) * kSoundPerFrame * 44100 / kSoundRate;
    EXPECT_GE(BinkGetSoundFrames(movie), expected * 9 / 10);
    EXPECT_LE(BinkGetSoundFrames(movie), expected + 64);
    BinkClose(movie);
}

TEST_F(BinkMovieTest, VolumeAndSoundTrackSelection)
{
    HBINK movie = BinkOpen(m_path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    struct Case { long volume; int expected; };
    for (const Case& c : {Case{32768, 256}, Case{16384, 128}, Case{128, 1}, Case{-128, -1}, Case{127, 0}}) {
        BinkSetVolume(movie, 0, c.volume);
        EXPECT_EQ(BinkGetVolume(movie), c.expected) << c.volume;
    }
    BinkClose(movie);
    unsigned long tracks[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BinkSetSoundTrack(12, tracks);
    EXPECT_EQ(gNumSoundtracks, 12u);
    EXPECT_EQ(gActivateSoundTracks[9], 10u);
    BinkSetSoundTrack(2, tracks);
    EXPECT_EQ(gActivateSoundTracks[1], 2u);
    EXPECT_EQ(gActivateSoundTracks[2], 0u);
}
