#pragma once
// The command unit of a ship: the order queue and stances of every unit, plus the values the
// ship's navigator cruises by and three avoidance switches. A ship keeps nothing behind a
// "land" or "follow" order that waits behind others, and only attack orders behind an attack.
//
// Orders are done when the ship's own rules say so; until the ship's order logic lands here,
// an order stays current until something replaces or clears it.

#include "MGameUnit.h"
#include "MGameUnitMsg.h"

class MShip;

// What only a ship unit holds, and its creation message carries: the three avoidance switches
// and the values the navigator cruises by.
struct ShipUnitSteering
{
    bool mTorpedoAvoidance = true;
    bool mShipCollisionAvoidance = true;
    bool mLandCollisionAvoidance = true;
    bool mCruiseIsHeading = false;
    float mCruiseSteerOrHeading = 0.0f;
    float mCruiseThrust = 0.0f;
};

// The ship unit's part of a ship's creation message: the base record, the four weapon switches
// and the ship's steering.
class MShipGameUnitCreateMsg : public MGameUnitCreateMsg, public ShipUnitSteering
{
public:
    MShipGameUnitCreateMsg() = default;
    explicit MShipGameUnitCreateMsg(const class MShipGameUnit* unit);

    void Send(OutputBuffer& out) const override;
    bool Receive(InputBuffer& in) override;

    bool mArtilleryEnabled = true;
    bool mAAEnabled = true;
    bool mTorpedoEnabled = true;
    bool mDepthChargeEnabled = true;
};

class MShipGameUnit : public MGameUnit, public ShipUnitSteering
{
public:
    // Command-unit kinds IsA answers: any unit, artillery unit, ship unit.
    static constexpr int kAnyUnit = 0;
    static constexpr int kArtilleryUnit = 2;
    static constexpr int kShipUnit = 3;

    explicit MShipGameUnit(MShip* ship);
    ~MShipGameUnit() override;

    bool CanAddCommand(const MCommand* command) override;
    bool IsA(MGameUnitType type) const override;
    void OnCreateMsg(const MGameUnitCreateMsg& msg) override;
    void CheckCommandsReady() override;

    MShip* GetShip() const { return mShip; }

    MShip* mShip;
};
