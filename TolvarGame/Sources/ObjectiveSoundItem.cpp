#include "ObjectiveSoundItem.h"

bool ObjectiveSoundItem::LoadSound(ObjectiveSound slot, const Orn::tString<char>& name)
{
    if (slot < 0 || slot >= OBJECTIVE_SOUND_COUNT)
        return false;
    m_SoundNames[slot] = name;
    return true;
}

const Orn::tString<char>& ObjectiveSoundItem::GetSoundName(ObjectiveSound slot) const
{
    static const Orn::tString<char> s_None;
    if (slot < 0 || slot >= OBJECTIVE_SOUND_COUNT)
        return s_None;
    return m_SoundNames[slot];
}

void (*ObjectiveSoundItem::s_CreateSound)(const Orn::tString<char>& sample) = nullptr;

bool ObjectiveSoundItem::PlaySoundA(ObjectiveSound slot, float now)
{
    if (slot < 0 || slot >= OBJECTIVE_SOUND_COUNT || m_SoundNames[slot].IsEmpty())
        return false;
    if (!(now > m_LastPlayed + 1.0f))
        return false;
    if (s_CreateSound != nullptr)
        s_CreateSound(m_SoundNames[slot]);
    m_LastPlayed = now;
    return true;
}
