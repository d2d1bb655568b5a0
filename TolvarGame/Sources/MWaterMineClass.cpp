#include "MWaterMineClass.h"

#include "MWaterMine.h"

MWaterMineClass::MWaterMineClass()
{
    ClassType = BCT_WATERMINE;
}

MWaterMineClass::~MWaterMineClass() = default;

bool MWaterMineClass::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_BOMB || type == ET_WATERMINE;
}

bool MWaterMineClass::ProcessParams(Orn::cLua::cVariable& entry)
{
    const bool read = MBombClass::ProcessParams(entry);
    m_V0RandomFactor = entry.GetVariable("V0RandomFactor").GetFloat();
    m_DiveSpeed = entry.GetVariable("DiveSpeed").GetFloat();
    Orn::tRefPtr<TvEfxDef> splash = ReadEffect(entry, "WaterSplashEfx");
    m_WaterSplashEfx = splash;
    m_FloatingDepth = entry.GetVariable("FloatingDepth").GetFloat(-3.0f);
    m_TriggerRadius = entry.GetVariable("TriggerRadius").GetFloat(5.0f);
    // The damping is 9.81 / "DiveSpeed": a speed of 0 or less has no meaning.
    if (!(m_DiveSpeed > 0.0f))
    {
        Orn::cLua::Log("Bullets: sea mine %s needs DiveSpeed above 0, refused", Name.GetText());
        return false;
    }
    return read;
}

MBulletBase* MWaterMineClass::Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                                       const Orn::cVector3& dir, bool, bool, GenerateParam*)
{
    return PlaceGenerated(new MWaterMine(netId), party, pos, dir);
}
