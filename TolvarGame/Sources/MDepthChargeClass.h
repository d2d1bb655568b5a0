#pragma once
// The type of a depth charge ("Type" "DepthCharge"): the launch speed spread, the sinking speed
// in the water, the range of dive depths its fuse is set to, and the limits of a soft water
// entry. A "DiveSpeed" of 0 or less, or a negative "MaxFall", refuses the row.

#include "MBombClass.h"

class MDepthChargeClass : public MBombClass
{
public:
    MDepthChargeClass();
    ~MDepthChargeClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MDepthCharge"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;

    float m_V0RandomFactor = 0.0f;
    float m_DiveSpeed = 0.0f;
    float m_DiveMinDepth = 3.4028235e38f;
    float m_DiveMaxDepth = 3.4028235e38f;
    Orn::tRefPtr<TvEfxDef> m_WaterSplashEfx;
    float m_MaxWaterHitVel = 0.0f;
    float m_MaxEntrySinkSpeed = 0.0f;
    float m_MaxFall = 0.0f;
};
