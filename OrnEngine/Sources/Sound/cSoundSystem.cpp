#include "Sound/cSoundSystem.h"

#include <cctype>

namespace Orn
{

int cSoundSystem::LoadSample(const tString<char>& name)
{
    if (name.GetLength() == 0)
        return 0;
    std::string key(name.GetText(), name.GetLength());
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = m_Samples.find(key);
    if (found != m_Samples.end())
        return found->second;
    const int handle = static_cast<int>(m_Samples.size()) + 1;
    m_Samples.emplace(key, handle);
    return handle;
}

void cSoundSystem::Update(const cMatrix4x4& listener, cVector3 velocity)
{
    m_Listener = listener;
    m_Velocity = velocity;
    ++m_Updates;
}

} // namespace Orn
