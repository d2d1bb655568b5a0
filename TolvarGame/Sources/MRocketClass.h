#pragma once
// The type of a rocket: an ordnance row of "Type" "Rocket" with a motor. The rocket falls for
// "IgnitionDelay" seconds, then accelerates along its nose by "Acceleration" up to "VMax" and
// gives the fall speed back; "AntiAir" arms its burst near enemy planes.

#include "MBombClass.h"

class MRocketClass : public MBombClass
{
public:
    MRocketClass();
    ~MRocketClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MRocket"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;

    // The height lost against straight flight by the fall before ignition and its recovery,
    // metres: 9.81 x delay squared.
    float GetRocketFall() const { return 9.81f * m_IgnitionDelay * m_IgnitionDelay; }

    // True: every rocket type serves against planes and surface targets alike. The game clears
    // it at each scene load and end; a script may set it.
    static inline bool sAirGroundEqual = true;

    float m_VMax = 0.0f;
    float m_Acceleration = 0.0f;
    float m_IgnitionDelay = 0.0f;
    bool m_AntiAir = false;
};
