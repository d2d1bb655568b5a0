#pragma once
// A rapid-fire turret: fires continuously while its bot or player holds fire, and turns
// without slowing down near its target. Clients learn its continuous fire by message 175.

#include "MGunClass.h"
#include "MTurningGun.h"

class MRapid_Turning_Gun : public M_Turning_Gun
{
public:
    explicit MRapid_Turning_Gun(unsigned short id);
    ~MRapid_Turning_Gun() override;

    bool IsA(EntityTypes type) const override;
    bool DoCmdSwitch(const MNetEntMsg& msg) override;
};

class MRapid_Turning_GunClass : public MGunClass
{
public:
    const char* GetTypeStr() const override { return "MRTGun"; }
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override { return ET_RT_GUN; }
    SEntity* Generate(unsigned short id) override;
};
