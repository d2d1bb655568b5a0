#pragma once
// The type of a torpedo ("Type" "Torpedo"): the limits of a survivable water entry, the running
// speed, the turn rate towards the commanded heading, the splash and the homing turn speeds
// (a positive horizontal one makes a homing torpedo). A negative "MaxFall" refuses the row.

#include "MBombClass.h"

class MTorpedoClass : public MBombClass
{
public:
    MTorpedoClass();
    ~MTorpedoClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MTorpedo"; }
    bool Check() override;
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    float GetMaxWaterSpeed() const override { return 1.5f * m_WaterTravelSpeed; }
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;

    Orn::tRefPtr<TvEfxDef> m_WaterSplashEfx;
    float m_MaxWaterHitVel = 0.0f;
    float m_MaxFall = 0.0f;
    float m_WaterTravelSpeed = 0.0f;
    float m_HeadingTurn = 0.0f;  // degrees per second
    float m_MaxEntrySinkSpeed = 0.0f;
    float m_HomingHorzTurnSpeed = 0.0f;
    float m_HomingVertTurnSpeed = 0.0f;
};
