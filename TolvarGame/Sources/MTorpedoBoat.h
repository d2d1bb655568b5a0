#pragma once
// The type of torpedo boats, with a timed turbo.

#include "MShipClass.h"
#include "mship.h"

class MTorpedoBoatClass : public MShipClass
{
public:
    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "MTorpedoBoat"; }
    bool IsA(EntityTypes type) const override { return type == ET_TORPEDOBOAT || MShipClass::IsA(type); }
    EntityTypes GetType() const override { return ET_TORPEDOBOAT; }
    int GetUnitCategory() const override { return UC_TORPEDOBOAT; }
    SGameEntity* Generate(unsigned short id) override;

    float TurboTime = 10.0f;            // seconds of turbo when full
    float TurboStrength = 3.0f;         // thrust factor in turbo
    float TurboRechargingTime = 10.0f;  // seconds from empty to full
};

// A torpedo boat: its own hull, and a turbo that drains while asked for and refills while not.
class MTorpedoBoat : public MShip, public UnitCategory
{
public:
    explicit MTorpedoBoat(unsigned short id);

    bool IsA(EntityTypes type) const override { return type == ET_TORPEDOBOAT || MShip::IsA(type); }
    int GetUnitCategory() const override { return UC_TORPEDOBOAT; }
    void Init() override;
    bool SmallAndFast() override;
    void CreatePhysics() override;

    float TurboTimeLeft = 0.0f;
    bool TurboActive = false;

protected:
    float TurboTargetSpeed(float target, float dt) override;
    void OnSyncBoost(bool boost) override { TurboActive = boost; }
};
