#include "host/HostAudioStream.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstdlib>
#include <deque>

namespace Host {

namespace {

// The device and context are opened once and kept for the process.
struct Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool tried = false;
};

bool EnsureDevice()
{
    static Device s_device;
    if (!s_device.tried) {
        s_device.tried = true;
        s_device.device = alcOpenDevice(nullptr);
        if (s_device.device) {
            // Streams are owned by their players and gone by process exit; then the device closes.
            std::atexit([] {
                alcMakeContextCurrent(nullptr);
                if (s_device.context)
                    alcDestroyContext(s_device.context);
                if (s_device.device)
                    alcCloseDevice(s_device.device);
            });
            s_device.context = alcCreateContext(s_device.device, nullptr);
            if (!s_device.context || !alcMakeContextCurrent(s_device.context)) {
                if (s_device.context)
                    alcDestroyContext(s_device.context);
                alcCloseDevice(s_device.device);
                s_device = Device{nullptr, nullptr, true};
            }
        }
    }
    return s_device.context != nullptr;
}

} // namespace

struct HostAudioStream::Impl {
    struct Block {
        ALuint buffer;
        uint32_t frames;
    };

    ALuint source = 0;
    uint32_t rate = 0;
    ALenum format = AL_FORMAT_STEREO16;
    uint32_t channels = 2;
    uint64_t totalFrames = 0;
    // Blocks in the source's queue, oldest first.
    std::deque<Block> blocks;
    // Frames of blocks that played and left the queue.
    uint64_t playedFrames = 0;
    // Played since the blocks now queued were last started: a stopped source then has played
    // them all, else (queued while stopped) none yet.
    bool started = false;

    ALint State() const
    {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    uint64_t QueuedFrames() const
    {
        uint64_t frames = 0;
        for (const Block& block : blocks)
            frames += block.frames;
        return frames;
    }

    // Frames played of the blocks still queued. The offset is read before the state, so that a
    // source stopping in between counts as having played everything.
    uint64_t PlayedInQueue() const
    {
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        const ALint state = State();
        if (state == AL_PLAYING || state == AL_PAUSED)
            return offset > 0 ? uint64_t(offset) : 0;
        return state == AL_STOPPED && started ? QueuedFrames() : 0;
    }

    uint32_t ProcessedBlocks() const
    {
        const ALint state = State();
        if (state == AL_INITIAL || (state == AL_STOPPED && !started))
            return 0;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        return processed > 0 ? uint32_t(processed) : 0;
    }

    // Takes the played blocks off the queue and frees them.
    void Reclaim()
    {
        const bool ranDry = State() == AL_STOPPED && started;
        for (uint32_t processed = ProcessedBlocks(); processed > 0 && !blocks.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            playedFrames += blocks.front().frames;
            alDeleteBuffers(1, &blocks.front().buffer);
            blocks.pop_front();
        }
        if (ranDry)
            started = false;
    }
};

std::unique_ptr<HostAudioStream> HostAudioStream::Create(uint32_t sampleRate, uint32_t channels)
{
    if ((channels != 1 && channels != 2) || sampleRate == 0 || sampleRate > uint32_t(INT32_MAX) ||
        !EnsureDevice())
        return nullptr;
    auto* impl = new Impl;
    // The error flag is sticky: clear what earlier calls left so that only this one is judged.
    alGetError();
    alGenSources(1, &impl->source);
    if (alGetError() != AL_NO_ERROR) {
        delete impl;
        return nullptr;
    }
    impl->rate = sampleRate;
    impl->channels = channels;
    impl->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    return std::unique_ptr<HostAudioStream>(new HostAudioStream(impl));
}

HostAudioStream::~HostAudioStream()
{
    Stop();
    alDeleteSources(1, &m_impl->source);
    delete m_impl;
}

bool HostAudioStream::Queue(const int16_t* samples, uint32_t frames)
{
    const uint64_t bytes = uint64_t(frames) * m_impl->channels * sizeof(int16_t);
    if (!samples || !frames || bytes > uint64_t(INT32_MAX))
        return false;
    m_impl->Reclaim();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alBufferData(buffer, m_impl->format, samples, ALsizei(bytes), ALsizei(m_impl->rate));
    if (alGetError() == AL_NO_ERROR)
        alSourceQueueBuffers(m_impl->source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return false;
    }
    m_impl->blocks.push_back({buffer, frames});
    m_impl->totalFrames += frames;
    return true;
}

uint64_t HostAudioStream::GetTotalQueuedFrames() const
{
    return m_impl->totalFrames;
}

uint64_t HostAudioStream::GetPlayedFrames() const
{
    return m_impl->playedFrames + m_impl->PlayedInQueue();
}

void HostAudioStream::Play()
{
    if (m_impl->State() == AL_PLAYING)
        return;
    // A source that ran dry would start its played blocks again: drop them first.
    m_impl->Reclaim();
    if (m_impl->blocks.empty())
        return;
    alSourcePlay(m_impl->source);
    m_impl->started = true;
}

void HostAudioStream::Pause()
{
    alSourcePause(m_impl->source);
}

void HostAudioStream::Stop()
{
    m_impl->playedFrames += m_impl->PlayedInQueue();
    alSourceStop(m_impl->source);
    // Stopped, every queued block counts as processed and can be taken off.
    for (const Impl::Block& block : m_impl->blocks) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_impl->source, 1, &buffer);
        alDeleteBuffers(1, &block.buffer);
    }
    m_impl->blocks.clear();
    m_impl->started = false;
}

void HostAudioStream::SetGain(float gain)
{
    alSourcef(m_impl->source, AL_GAIN, gain);
}

float HostAudioStream::GetGain() const
{
    ALfloat gain = 0.0f;
    alGetSourcef(m_impl->source, AL_GAIN, &gain);
    return gain;
}

bool HostAudioStream::IsPlaying() const
{
    return m_impl->State() == AL_PLAYING;
}

bool HostAudioStream::IsPaused() const
{
    return m_impl->State() == AL_PAUSED;
}

uint32_t HostAudioStream::GetQueuedBuffers() const
{
    ALint queued = 0;
    alGetSourcei(m_impl->source, AL_BUFFERS_QUEUED, &queued);
    return uint32_t(queued);
}

uint32_t HostAudioStream::GetPendingBuffers() const
{
    const uint32_t processed = m_impl->ProcessedBlocks();
    const uint32_t queued = uint32_t(m_impl->blocks.size());
    return processed < queued ? queued - processed : 0;
}

} // namespace Host
