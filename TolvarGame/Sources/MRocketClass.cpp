#include "MRocketClass.h"

#include "MRocket.h"

MRocketClass::MRocketClass()
{
    ClassType = BCT_ROCKET;
}

MRocketClass::~MRocketClass() = default;

bool MRocketClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_ROCKET;
}

bool MRocketClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    m_VMax = entry.GetVariable("VMax").GetFloat();
    m_Acceleration = entry.GetVariable("Acceleration").GetFloat();
    m_IgnitionDelay = entry.GetVariable("IgnitionDelay").GetFloat(0.0f);
    m_AntiAir = entry.GetVariable("AntiAir").GetBool(false);
    return read;
}

MBulletBase* MRocketClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                                    bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MRocket(netId), party, pos, dir);
}
