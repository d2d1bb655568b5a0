#pragma once

// The voice device layer. No voice engine exists on this platform: Initialize never finds the
// engine's event and fails, capture yields nothing and playback drops what it gets; mute,
// priority and unregister calls answer a general failure.

#include <cstdint>
#include <vector>

class CXHVVoiceManager
{
public:
    static constexpr int32_t kFailure = static_cast<int32_t>(0x80000008u);
    static constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x80000002u);
    static constexpr int kTalkers = 16;
    static constexpr int kUsers = 16;

    struct Talker
    {
        uint64_t m_Id = 0;
        int32_t m_Values[3] = {-1, 0, 0};
    };

    ~CXHVVoiceManager() { Shutdown(); }

    // validProfile, signedIn, voicePrivilege: the profile's state as the system manager tells it.
    int32_t Initialize(bool validProfile = true, bool signedIn = false, bool voicePrivilege = true);
    int32_t Shutdown();
    int32_t GetVoiceData(void* buffer, uint32_t size, uint32_t* count);
    int32_t SubmitVoiceData(const void* packet, uint32_t size, uint64_t talker);
    int32_t IsTalking() const { return 1; }
    int32_t IsTalking(uint64_t, uint8_t) const { return 0; }
    int32_t RegisterRemoteTalker(uint64_t id);
    int32_t UnregisterRemoteTalker(uint64_t) { return kFailure; }
    int32_t SetRemoteTalkerPriority(uint64_t, uint8_t, int32_t) { return kFailure; }
    int32_t SetMute(uint64_t, uint8_t, bool) { return kFailure; }
    int32_t SetRemoteMute(uint64_t, uint8_t, bool) { return kFailure; }
    void SetVoiceThroughSpeakers(uint8_t user, bool on);
    int32_t ProcessVoice();

    bool m_Changed = false;
    int32_t m_DeviceValue = 0;
    int32_t m_Calls = 0;
    uint32_t m_StartTick = 0;
    std::vector<Talker> m_Talkers;
    int32_t m_Speakers[kUsers] = {};
    bool m_Initialised = false;
    int32_t m_PreviousUser = -100;
    int32_t m_CurrentUser = 0;
    // The voice engine's event; never created here.
    void* m_Event = nullptr;
};
