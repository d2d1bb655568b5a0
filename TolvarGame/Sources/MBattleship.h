#pragma once
// The type of battleships; a battlecruiser only changes its icons.

#include "MShipClass.h"
#include "mship.h"

class MBattleshipClass : public MShipClass
{
public:
    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "MBattleship"; }
    bool IsA(EntityTypes type) const override { return type == ET_BATTLESHIP || MShipClass::IsA(type); }
    EntityTypes GetType() const override { return ET_BATTLESHIP; }
    int GetUnitCategory() const override { return UC_BATTLESHIP; }
    SGameEntity* Generate(unsigned short id) override;

    bool Battlecruiser = false;
};

class MBattleship : public MShip, public UnitCategory
{
public:
    explicit MBattleship(unsigned short id)
        : MShip(id)
    {
        mType = ET_BATTLESHIP;
    }
    bool IsA(EntityTypes type) const override { return type == ET_BATTLESHIP || MShip::IsA(type); }
    int GetUnitCategory() const override { return UC_BATTLESHIP; }
};
