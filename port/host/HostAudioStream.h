#pragma once

// A streamed sound: 16-bit interleaved samples queued to one OpenAL source on the default
// device. Made only when a device opens (the null driver counts); used on the main thread.

#include <cstdint>
#include <memory>

namespace Host {

class HostAudioStream {
public:
    // Null when no sound device can be opened.
    static std::unique_ptr<HostAudioStream> Create(uint32_t sampleRate, uint32_t channels);
    ~HostAudioStream();

    void Queue(const int16_t* samples, uint32_t frames);
    void Play();
    void Pause();
    void Stop();
    void SetGain(float gain);
    uint32_t GetQueuedBuffers() const;
    // Sample frames queued since the stream was made.
    uint64_t GetTotalQueuedFrames() const;

    struct Impl;

private:
    explicit HostAudioStream(Impl* impl) : m_impl(impl) {}
    Impl* m_impl;
};

} // namespace Host
