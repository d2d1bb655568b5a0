#pragma once
// The type of destroyers.

#include "MShipClass.h"
#include "mship.h"

class MDestroyerClass : public MShipClass
{
public:
    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "MDestroyer"; }
    bool IsA(EntityTypes type) const override { return type == ET_DESTROYER || MShipClass::IsA(type); }
    EntityTypes GetType() const override { return ET_DESTROYER; }
    int GetUnitCategory() const override { return UC_DESTROYER; }
    SGameEntity* Generate(unsigned short id) override;

};

class MDestroyer : public MShip, public UnitCategory
{
public:
    explicit MDestroyer(unsigned short id)
        : MShip(id)
    {
        mType = ET_DESTROYER;
    }
    bool IsA(EntityTypes type) const override { return type == ET_DESTROYER || MShip::IsA(type); }
    int GetUnitCategory() const override { return UC_DESTROYER; }
};
