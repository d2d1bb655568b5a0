#include "CXHVVoiceManager.h"

#include <cstddef>

int32_t CXHVVoiceManager::Initialize(bool validProfile, bool signedIn, bool voicePrivilege)
{
    if (!validProfile || (signedIn && !voicePrivilege))
        return 0;
    m_Changed = false;
    m_DeviceValue = 0;
    m_Speakers[0] = 0;
    m_StartTick = 0;
    if (m_Event == nullptr)
    {
        Shutdown();
        return kOutOfMemory;
    }
    m_Talkers.clear();
    m_Talkers.reserve(kTalkers);
    m_Calls = 0;
    m_Initialised = true;
    return 0;
}

int32_t CXHVVoiceManager::Shutdown()
{
    m_Talkers.clear();
    m_Initialised = false;
    return 0;
}

int32_t CXHVVoiceManager::GetVoiceData(void*, uint32_t, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    return 0;
}

int32_t CXHVVoiceManager::SubmitVoiceData(const void*, uint32_t, uint64_t)
{
    return 0;
}

int32_t CXHVVoiceManager::RegisterRemoteTalker(uint64_t id)
{
    // The table holds 16 talkers; further ones are ignored.
    if (m_Talkers.size() < static_cast<size_t>(kTalkers))
        m_Talkers.push_back(Talker{id, {-1, 0, 0}});
    return 0;
}

void CXHVVoiceManager::SetVoiceThroughSpeakers(uint8_t user, bool on)
{
    if (user < kUsers)
        m_Speakers[user] = on ? 1 : 0;
}

int32_t CXHVVoiceManager::ProcessVoice()
{
    ++m_Calls;
    return 1;
}
