#include "host/HostAudioStream.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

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
    ALuint source = 0;
    uint32_t rate = 0;
    ALenum format = AL_FORMAT_STEREO16;
    uint32_t channels = 2;
    uint64_t totalFrames = 0;

    void Reclaim()
    {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            alDeleteBuffers(1, &buffer);
        }
    }
};

std::unique_ptr<HostAudioStream> HostAudioStream::Create(uint32_t sampleRate, uint32_t channels)
{
    if ((channels != 1 && channels != 2) || !EnsureDevice())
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

void HostAudioStream::Queue(const int16_t* samples, uint32_t frames)
{
    if (!samples || !frames)
        return;
    m_impl->Reclaim();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, m_impl->format, samples, ALsizei(frames * m_impl->channels * sizeof(int16_t)),
                 ALsizei(m_impl->rate));
    alSourceQueueBuffers(m_impl->source, 1, &buffer);
    m_impl->totalFrames += frames;
}

uint64_t HostAudioStream::GetTotalQueuedFrames() const
{
    return m_impl->totalFrames;
}

void HostAudioStream::Play()
{
    ALint state = 0;
    alGetSourcei(m_impl->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(m_impl->source);
}

void HostAudioStream::Pause()
{
    alSourcePause(m_impl->source);
}

void HostAudioStream::Stop()
{
    alSourceStop(m_impl->source);
    ALint queued = 0;
    alGetSourcei(m_impl->source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_impl->source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
    }
}

void HostAudioStream::SetGain(float gain)
{
    alSourcef(m_impl->source, AL_GAIN, gain);
}

uint32_t HostAudioStream::GetQueuedBuffers() const
{
    ALint queued = 0;
    alGetSourcei(m_impl->source, AL_BUFFERS_QUEUED, &queued);
    return uint32_t(queued);
}

} // namespace Host
