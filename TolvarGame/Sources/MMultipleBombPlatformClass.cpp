#include "MMultipleBombPlatformClass.h"

#include "MMultipleBombPlatform.h"

namespace
{

MDeviceClass* MakeMultipleBombPlatformClass()
{
    return new MMultipleBombPlatformClass();
}

} // namespace

MMultipleBombPlatformClass::~MMultipleBombPlatformClass() = default;

bool MMultipleBombPlatformClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const bool read = MBombPlatformClass::ProcessParams(table);
    m_PlatformCount = 0;
    const Orn::cLua::cVariable list = table.GetVariable("Platforms");
    if (!list.IsTable())
        return read;
    for (int i = 1;; ++i)
    {
        const Orn::cLua::cVariable entry = list.GetVariable(i);
        if (entry.IsNil())
            break;
        if (m_PlatformCount == kMaxSlots)
        {
            Orn::cLua::Log("DeviceClass: rack %s lists more than %d platforms, the rest left out", m_Name != nullptr ? m_Name : "?",
                           kMaxSlots);
            break;
        }
        m_PlatformIds[m_PlatformCount++] = entry.IsTable() ? entry.GetVariable("platform").GetInt() : 0;
    }
    return read;
}

SEntity* MMultipleBombPlatformClass::Generate(unsigned short id)
{
    auto* rack = new MMultipleBombPlatform(id);
    SetupGun(rack, ET_MULTIBOMBPLATFORM);
    rack->mType = ET_MULTIBOMBPLATFORM;
    rack->gunClass = this;
    rack->m_FragileClass = this;
    return rack;
}

bool MMultipleBombPlatformClass::IsA(EntityTypes type) const
{
    return MBombPlatformClass::IsA(type) || type == ET_MULTIBOMBPLATFORM;
}

void MMultipleBombPlatformClass::RegisterKind()
{
    MDeviceClass::RegisterKind("MultiBombPlatform", &MakeMultipleBombPlatformClass);
}
