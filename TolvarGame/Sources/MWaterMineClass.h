#pragma once
// The type of a sea mine ("Type" "WaterMine"): the water drag of its floating (from
// "DiveSpeed"), its floating depth and trigger radius. A "DiveSpeed" of 0 or less refuses the
// row.

#include "MBombClass.h"

class MWaterMineClass : public MBombClass
{
public:
    MWaterMineClass();
    ~MWaterMineClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MWaterMine"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;

    float m_V0RandomFactor = 0.0f;
    float m_DiveSpeed = 0.0f;
    Orn::tRefPtr<TvEfxDef> m_WaterSplashEfx;
    float m_FloatingDepth = -3.0f;
    float m_TriggerRadius = 5.0f;
};
