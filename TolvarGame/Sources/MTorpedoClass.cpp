#include "MTorpedoClass.h"

#include "GenerateParam.h"
#include "MTorpedo.h"

#include <cmath>

MTorpedoClass::MTorpedoClass()
{
    ClassType = BCT_TORPEDO;
}

MTorpedoClass::~MTorpedoClass() = default;

bool MTorpedoClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_TORPEDO;
}

bool MTorpedoClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    m_MaxWaterHitVel = entry.GetVariable("MaxWaterHitVel").GetFloat();
    m_MaxFall = entry.GetVariable("MaxFall").GetFloat();
    m_WaterTravelSpeed = entry.GetVariable("WaterTravelSpeed").GetFloat();
    m_HeadingTurn = entry.GetVariable("HeadingTurn").GetFloat();
    Orn::tRefPtr<TvEfxDef> splash = ReadEffect(entry, "WaterSplashEfx");
    m_WaterSplashEfx = splash;
    m_HomingHorzTurnSpeed = entry.GetVariable("HomingHorzTurnSpeed").GetFloat(0.0f);
    m_HomingVertTurnSpeed = entry.GetVariable("HomingVertTurnSpeed").GetFloat(0.0f);
    if (m_MaxFall < 0.0f)
    {
        Orn::cLua::Log("Bullets: torpedo %s has a negative MaxFall, refused", Name.GetText());
        return false;
    }
    return read;
}

bool MTorpedoClass::Check()
{
    const bool base = MBombClass::Check();
    MaxRange = 0.6f * m_WaterTravelSpeed * FlyTime;
    m_MaxEntrySinkSpeed = std::sqrt(19.62f * std::max(m_MaxFall, 0.0f));
    return base && m_MaxEntrySinkSpeed > 0.0f;
}

MBulletBase* MTorpedoClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                     const Orn::cVector3& dir, bool, bool, GenerateParam* param)
{
    auto* torpedo = new MTorpedo(netId);
    MBulletBase* part = PlaceGenerated(torpedo, party, pos, dir);
    if (auto* p = dynamic_cast<TorpedoGenerateParam*>(param))
    {
        torpedo->m_Heading = p->m_Heading;
        torpedo->m_LaunchLink = p->m_Owner.Get();
        torpedo->m_SwimDepth = p->m_SwimDepth;
    }
    torpedo->ValidateWorld();
    return part;
}
