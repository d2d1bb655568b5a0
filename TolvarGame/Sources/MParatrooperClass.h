#pragma once
// The type of a paratrooper ("Type" "Paratrooper"): the drag of the closed and the open
// parachute, what a landed one does to a command building, and the background soldier that
// stands in for it after landing. Missing numbers read as 0.

#include "MBombClass.h"

class MParatrooperClass : public MBombClass
{
public:
    MParatrooperClass();
    ~MParatrooperClass() override;

    bool IsA(EntityTypes type) const override;
    const char* GetTypeStr() const override { return "MParatrooper"; }
    bool ProcessParams(Orn::cLua::cVariable& entry) override;
    MBulletBase* Generate(unsigned short netId, int party, const Orn::cVector3& pos, const Orn::cVector3& dir,
                          bool tracers, bool travelEfx2, GenerateParam* param) override;
    // An empty paratrooper of this type with the id.
    virtual SEntity* Generate(unsigned short netId);

    float CapturePower = 0.0f;
    float SlowFactorClosed = 0.0f;
    float SlowFactorOpened = 0.0f;
    float OpenDuration = 0.0f;
    float CloseDuration = 0.0f;
    // The background soldier's class name (looked up by the soldier cache) and animation.
    Orn::tString<char> SoldierClass;
    Orn::tString<char> SoldierAnim;
    float CaptureDuration = 0.0f;
    float Damage = 0.0f;
};
