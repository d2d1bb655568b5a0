#pragma once
// The cargo ship: an ordinary ship of its own entity type and unit category, steering by the
// cargo rows of the avoid-zone depth tables. Idling under an order without a target, it looks
// about once a second for a command building its party could capture within range and, when
// there is one, reports it for its owner's capture warning. Command buildings and warnings
// are reached through hooks; unset, none is ever in range.

#include "MShipClass.h"
#include "mship.h"

class MCargoClass : public MShipClass
{
public:
    bool ProcessParams(Orn::cLua::cVariable& table) override;
    const char* GetTypeStr() const override { return "MCargo"; }
    bool IsA(EntityTypes type) const override { return type == ET_CARGO || MShipClass::IsA(type); }
    EntityTypes GetType() const override { return ET_CARGO; }
    int GetUnitCategory() const override { return UC_CARGO; }
    SGameEntity* Generate(unsigned short id) override;

    // "SubType": "Junk" ships stay off the tactical map's list; "TroopTransport" carries troops.
    bool Junk = false;
    bool TroopTransport = false;
};

class MCargo : public MShip, public UnitCategory
{
public:
    explicit MCargo(unsigned short id)
        : MShip(id)
    {
        mType = ET_CARGO;
    }
    bool IsA(EntityTypes type) const override { return type == ET_CARGO || MShip::IsA(type); }
    int GetUnitCategory() const override { return UC_CARGO; }
    void Move(float dt) override;

    // Whether a command building the ship's party may capture lies within capture range of
    // the ship; unset, none does.
    static inline bool (*s_CapturableBuildingNear)(const MCargo& ship) = nullptr;
    // Tells the warning manager that the ship may capture a building.
    static inline void (*s_ReportShipCapture)(MCargo& ship) = nullptr;

    // Seconds since the capture check last restarted.
    float m_CaptureCheckTimer = 0.0f;
};
