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
