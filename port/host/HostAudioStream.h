#pragma once

// A streamed sound: 16-bit interleaved samples queued to one OpenAL source on the default
// device. Made only when a device opens (the null driver counts); used on the main thread.
//
// Blocks queued while the source is stopped wait for Play; a source that ran dry stops, and
// Play after more blocks continues with those, never replaying what has played. Positions are
// counted in sample frames.

#include <cstdint>
#include <memory>

namespace Host {

class HostAudioStream {
public:
    // Null when no sound device can be opened, the rate is 0 or channels is not 1 or 2.
    static std::unique_ptr<HostAudioStream> Create(uint32_t sampleRate, uint32_t channels);
    ~HostAudioStream();

    // Appends a block of frames; false when the block is empty or the device refuses it.
    bool Queue(const int16_t* samples, uint32_t frames);
    // Starts or resumes the blocks not yet played; nothing when none is left.
    void Play();
    void Pause();
    // Ends playing and discards every block queued.
    void Stop();
    void SetGain(float gain);
    float GetGain() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    uint32_t GetQueuedBuffers() const;
    // Blocks queued and not yet played to their end.
    uint32_t GetPendingBuffers() const;
    // Sample frames queued since the stream was made.
    uint64_t GetTotalQueuedFrames() const;
    // Sample frames played since the stream was made (those discarded by Stop unplayed do not
    // count).
    uint64_t GetPlayedFrames() const;

    struct Impl;

private:
    explicit HostAudioStream(Impl* impl) : m_impl(impl) {}
    Impl* m_impl;
};

} // namespace Host
