#pragma once
// The flak projectile type ("Flak" in "Bullets"): a bullet type with the distance the shell
// flies before it may burst near a target.

#include "MBulletClass.h"

class MFlakBulletClass : public MBulletClass
{
public:
    const char* GetTypeStr() const override { return "MFlakBullet"; }
    // Then arms after minRange / V0 seconds; a V0 of 0 arms at once.
    bool Check() override;
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos,
                          const Orn::cVector3& dir, bool tracers, bool travelEfx2,
                          GenerateParam* param) override;

    float minRange = 0.0f;
    float armTime = 0.0f;
};
