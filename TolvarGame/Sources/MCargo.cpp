#include "MCargo.h"

#include "MCommand.h"
#include "MShipGameUnit.h"
#include "ShipGlobals.h"
#include "System/OrnString.h"

bool MCargoClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    SetAvoidDepths(ShipGlobals::Instance().GetAvoidZoneDepths().CargoShip);
    Junk = false;
    TroopTransport = false;
    const Orn::cLua::cVariable subType = table.GetVariable("SubType");
    if (subType.IsString())
    {
        Junk = Orn::StringCompareNoCase(subType.GetString(), "Junk") == 0;
        TroopTransport = Orn::StringCompareNoCase(subType.GetString(), "TroopTransport") == 0;
    }
    return true;
}

SGameEntity* MCargoClass::Generate(unsigned short id)
{
    // A type whose model is no ship model makes no units.
    if (IsModelRefused())
        return nullptr;
    auto* unit = new MCargo(id);
    unit->SetClass(this);
    return unit;
}

void MCargo::Move(float dt)
{
    MShip::Move(dt);
    if (!mInitialised || mDeadMeat || mKilled)
        return;
    const MShipGameUnit* unit = GetShipGameUnit();
    const MCommand* order = unit != nullptr ? unit->GetCurrentCommand() : nullptr;
    // Checked every frame between one and two seconds after a restart; a find restarts it.
    if (m_CaptureCheckTimer > 1.0f && order != nullptr && !order->HasTarget() && s_CapturableBuildingNear != nullptr &&
        s_CapturableBuildingNear(*this))
    {
        if (s_ReportShipCapture != nullptr)
            s_ReportShipCapture(*this);
        m_CaptureCheckTimer = 0.0f;
    }
    else
        m_CaptureCheckTimer += dt;
    if (m_CaptureCheckTimer > 2.0f)
        m_CaptureCheckTimer = 0.0f;
}
