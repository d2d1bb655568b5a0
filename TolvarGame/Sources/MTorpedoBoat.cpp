#include "MTorpedoBoat.h"

#include "GGame.h"
#include "MShipGameUnit.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"

#include <algorithm>

bool MTorpedoBoatClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    TurboTime = table.GetVariable("TurboTime").GetFloat(10.0f);
    TurboStrength = table.GetVariable("TurboStrength").GetFloat(3.0f);
    TurboRechargingTime = table.GetVariable("TurboRechargingTime").GetFloat(10.0f);
    const ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().GetAvoidZoneDepths();
    SetAvoidDepths(d.TBoat);
    return true;
}

SGameEntity* MTorpedoBoatClass::Generate(unsigned short id)
{
    // A type whose model is no ship model makes no units.
    if (IsModelRefused())
        return nullptr;
    auto* unit = new MTorpedoBoat(id);
    unit->SetClass(this);
    return unit;
}

MTorpedoBoat::MTorpedoBoat(unsigned short id)
    : MShip(id)
{
    mType = ET_TORPEDOBOAT;
}

void MTorpedoBoat::CreatePhysics()
{
    if (m_Physics)
        return;
    m_Physics = std::make_unique<TorpedoBoatPhysics>(this);
    AttachHullBody();
}

void MTorpedoBoat::Init()
{
    MShip::Init();
    const auto* type = static_cast<const MTorpedoBoatClass*>(GetShipClass());
    TurboTimeLeft = type != nullptr ? type->TurboTime : 0.0f;
    TurboActive = false;
    // A mission may keep its boats out of formations: the order interface offers formation
    // orders only while bit 4 is set.
    if (Game != nullptr && Game->m_DisableBoatFormations)
        if (MGameUnit* unit = GetShipGameUnit())
            unit->SetPlayerCommandsEnabled(unit->mPlayerCommandsEnabled & ~4u);
}

bool MTorpedoBoat::SmallAndFast()
{
    return GetVelocityMagnitude() > 3.0f;
}

float MTorpedoBoat::TurboTargetSpeed(float target, float dt)
{
    const auto* type = static_cast<const MTorpedoBoatClass*>(GetShipClass());
    if (type == nullptr)
        return target;
    TurboActive = m_Control.Boost;
    if (TurboActive)
    {
        if (TurboTimeLeft <= 0.0f)
            return target;
        TurboTimeLeft -= dt;
        // Neither thrust nor a stopped engine enters a turbo tick.
        return type->TurboStrength * ShipMaxSpeed * PowerupMultiplier(4);
    }
    // A zero recharge time refills at once rather than dividing by zero.
    const float refill = type->TurboRechargingTime > 0.0f ? dt * type->TurboTime / type->TurboRechargingTime
                                                          : type->TurboTime;
    TurboTimeLeft = std::min(TurboTimeLeft + refill, type->TurboTime);
    return target;
}
