#include "MDepthChargeClass.h"

#include "MDepthCharge.h"

#include <cmath>

MDepthChargeClass::MDepthChargeClass()
{
    ClassType = BCT_DEPTHCHARGE;
}

MDepthChargeClass::~MDepthChargeClass() = default;

bool MDepthChargeClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_DEPTHCHARGE;
}

bool MDepthChargeClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    m_MaxWaterHitVel = entry.GetVariable("MaxWaterHitVel").GetFloat();
    m_MaxFall = entry.GetVariable("MaxFall").GetFloat();
    m_V0RandomFactor = entry.GetVariable("V0RandomFactor").GetFloat();
    m_DiveSpeed = entry.GetVariable("DiveSpeed").GetFloat();
    m_DiveMinDepth = entry.GetVariable("DiveMinDepth").GetFloat(3.4028235e38f);
    m_DiveMaxDepth = entry.GetVariable("DiveMaxDepth").GetFloat(3.4028235e38f);
    Orn::tRefPtr<TvEfxDef> splash = ReadEffect(entry, "WaterSplashEfx");
    m_WaterSplashEfx = splash;
    m_MaxEntrySinkSpeed = std::sqrt(19.62f * std::max(m_MaxFall, 0.0f));
    // The sinking drag is 9.81 / "DiveSpeed": a speed of 0 or less has no meaning.
    if (!(m_DiveSpeed > 0.0f) || m_MaxFall < 0.0f)
    {
        Orn::cLua::Log("Bullets: depth charge %s needs DiveSpeed above 0 and MaxFall of 0 or more, refused",
                       Name.GetText());
        return false;
    }
    return read;
}

MBulletBase* MDepthChargeClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                         const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MDepthCharge(netId), party, pos, dir);
}
