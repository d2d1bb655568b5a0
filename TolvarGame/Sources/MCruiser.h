#pragma once
// The type of cruisers; heavy cruisers keep to the heavy cruisers' depths.

#include "MShipClass.h"
#include "mship.h"

class MCruiserClass : public MShipClass
{
public:
    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "MCruiser"; }
    bool IsA(EntityTypes type) const override { return type == ET_CRUISER || MShipClass::IsA(type); }
    EntityTypes GetType() const override { return ET_CRUISER; }
    int GetUnitCategory() const override { return UC_CRUISER; }
    SGameEntity* Generate(unsigned short id) override;

    bool HeavyCruiser = false;
};

class MCruiser : public MShip, public UnitCategory
{
public:
    explicit MCruiser(unsigned short id)
        : MShip(id)
    {
        mType = ET_CRUISER;
    }
    bool IsA(EntityTypes type) const override { return type == ET_CRUISER || MShip::IsA(type); }
    int GetUnitCategory() const override { return UC_CRUISER; }
};
