#include "MShipLuaAccess.h"

#include "MShipNavigatorBot.h"

#include "MShipGameUnit.h"
#include "MShipMsgs.h"
#include "ShipPhysics.h"
#include "mship.h"

#include <algorithm>
#include <cmath>

MShipLuaAccess& MShipLuaAccess::Instance()
{
    static MShipLuaAccess s_Access;
    return s_Access;
}

MShip* MShipLuaAccess::AsShip(SGameEntity* entity)
{
    return dynamic_cast<MShip*>(entity);
}

float MShipLuaAccess::GetMaxSpeed(SGameEntity* entity)
{
    const MShip* ship = AsShip(entity);
    return ship != nullptr ? ship->GetMaxSpeed() : 0.0f;
}

void MShipLuaAccess::SetMaxSpeed(SGameEntity* entity, float speed)
{
    // The frame passes finite numbers only; a negative top speed means nothing.
    if (MShip* ship = AsShip(entity))
        ship->ShipMaxSpeed = std::max(speed, 0.0f);
}

void MShipLuaAccess::SetScriptSpeed(SGameEntity* entity, float speed, float time)
{
    if (MShip* ship = AsShip(entity))
        NavigatorBot::SetScriptSpeed(*ship, speed, time);
}

void MShipLuaAccess::EnableEngineSound(SGameEntity* entity, bool on)
{
    if (MShip* ship = AsShip(entity))
        ship->SoundEnabled = on;
}

void MShipLuaAccess::DisablePhysics(SGameEntity* entity)
{
    MShip* ship = AsShip(entity);
    if (ship != nullptr && ship->GetPhysics() != nullptr)
        ship->GetPhysics()->DisablePhysics();
}

void MShipLuaAccess::BreakShip(SGameEntity* entity)
{
    MShip* ship = AsShip(entity);
    const ShipPhysics* hull = ship != nullptr ? ship->GetPhysics() : nullptr;
    // Only a hull with both wreck halves can break.
    if (hull == nullptr || hull->GetFrontPart() == nullptr || hull->GetBackPart() == nullptr)
        return;
    ship->DoCmd(MShip::MWreckCmdMsg(), 7);
}

float MShipLuaAccess::Buoyancy(SGameEntity* ship)
{
    return m_Others != nullptr ? m_Others->Buoyancy(ship) : 0.0f;
}

void MShipLuaAccess::LeakCells(SGameEntity* ship, bool rates, float cells[6])
{
    if (m_Others != nullptr)
        m_Others->LeakCells(ship, rates, cells);
}

void MShipLuaAccess::Sink(SGameEntity* entity, const Orn::cVector3& point)
{
    if (MShip* ship = AsShip(entity))
        ship->Sink(point);
}

void MShipLuaAccess::SendLeak(SGameEntity* entity, uint32_t tens, const Orn::cVector3& point)
{
    MShip* ship = AsShip(entity);
    if (ship == nullptr)
        return;
    MShip::MShipLeakMsg msg;
    msg.mTens = std::min<uint32_t>(tens, MShip::MShipLeakMsg::kMaxTens);
    msg.mLocalPos = point;
    ship->DoCmd(msg, 7);
}

float MShipLuaAccess::Draught(SGameEntity* entity)
{
    const MShip* ship = AsShip(entity);
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    float draught = 0.0f;
    if (type != nullptr)
        for (const PressurePoint& p : type->PressurePoints)
            draught = std::max(draught, p.Draught);
    return draught;
}

void MShipLuaAccess::HullSize(SGameEntity* entity, float& length, float& width)
{
    const MShip* ship = AsShip(entity);
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    length = type != nullptr ? type->m_Length : 0.0f;
    width = type != nullptr ? type->m_Width : 0.0f;
}

bool MShipLuaAccess::FireFake(SGameEntity* shooter, int deviceClass, SGameEntity* target, const Orn::cVector3& from,
                              const Orn::cVector3& to, float speed, bool effect)
{
    return m_Others != nullptr && m_Others->FireFake(shooter, deviceClass, target, from, to, speed, effect);
}

void MShipLuaAccess::SetForceSellableUnits(bool on)
{
    if (m_Others != nullptr)
        m_Others->SetForceSellableUnits(on);
}

float MShipLuaAccess::GetAir(SGameEntity* submarine)
{
    return m_Others != nullptr ? m_Others->GetAir(submarine) : 1.0f;
}

void MShipLuaAccess::SetAir(SGameEntity* submarine, float air)
{
    if (m_Others != nullptr)
        m_Others->SetAir(submarine, air);
}

void MShipLuaAccess::SetUnlimitedAir(SGameEntity* submarine, bool on)
{
    if (m_Others != nullptr)
        m_Others->SetUnlimitedAir(submarine, on);
}

void MShipLuaAccess::ForcePeriscope(SGameEntity* submarine, bool on)
{
    if (m_Others != nullptr)
        m_Others->ForcePeriscope(submarine, on);
}

bool MShipLuaAccess::HasWorkingPeriscope(SGameEntity* submarine)
{
    return m_Others != nullptr && m_Others->HasWorkingPeriscope(submarine);
}

void MShipLuaAccess::SetDepthLevel(SGameEntity* submarine, int level)
{
    if (m_Others != nullptr)
        m_Others->SetDepthLevel(submarine, level);
}

int MShipLuaAccess::GetReportedDepthLevel(SGameEntity* submarine)
{
    return m_Others != nullptr ? m_Others->GetReportedDepthLevel(submarine) : 0;
}

bool MShipLuaAccess::IsOnSurface(SGameEntity* submarine)
{
    return m_Others == nullptr || m_Others->IsOnSurface(submarine);
}

float MShipLuaAccess::GetClassMaxSpeed(SGameEntity* entity)
{
    const MShip* ship = AsShip(entity);
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    return type != nullptr ? type->MaxSpeed : 0.0f;
}

void MShipLuaAccess::SetAllowMaxDepth(SGameEntity* entity, bool allow)
{
    if (MShip* ship = AsShip(entity))
        NavigatorBot::SetAllowMaxDepth(*ship, allow);
}

void MShipLuaAccess::SetStopShortNearShips(SGameEntity* entity, bool on)
{
    if (MShip* ship = AsShip(entity))
        NavigatorBot::SetStopShortNearShips(*ship, on);
}

void MShipLuaAccess::SetShipCollisionAvoidance(SGameEntity* entity, bool on)
{
    MShip* ship = AsShip(entity);
    if (ship != nullptr && ship->GetShipGameUnit() != nullptr)
        ship->GetShipGameUnit()->mShipCollisionAvoidance = on;
}

void MShipLuaAccess::SetLandCollisionAvoidance(SGameEntity* entity, bool on)
{
    MShip* ship = AsShip(entity);
    if (ship != nullptr && ship->GetShipGameUnit() != nullptr)
        ship->GetShipGameUnit()->mLandCollisionAvoidance = on;
    // The hull's avoid-zone collision goes with it.
    if (m_Others != nullptr)
        m_Others->SetLandCollisionAvoidance(entity, on);
}

void MShipLuaAccess::SetTorpedoAvoidance(SGameEntity* entity, bool on)
{
    MShip* ship = AsShip(entity);
    if (ship != nullptr && ship->GetShipGameUnit() != nullptr)
        ship->GetShipGameUnit()->mTorpedoAvoidance = on;
}

void MShipLuaAccess::SetAvoidAllShipCollisions(bool on)
{
    NavigatorBot::SetAvoidAllShipCollisions(on);
}

void MShipLuaAccess::SetDontStopFiring(bool on)
{
    NavigatorBot::SetDontStopFiring(on);
}

void MShipLuaAccess::EnableNavigator(SGameEntity* entity, bool on)
{
    if (MShip* ship = AsShip(entity))
        NavigatorBot::EnableNavigator(*ship, on);
}

bool MShipLuaAccess::ForceFireTorpedoTube(SEntity* child)
{
    return m_Others != nullptr && m_Others->ForceFireTorpedoTube(child);
}

void MShipLuaAccess::GetFirepower(SGameEntity* entity, float out[5])
{
    MShip* ship = AsShip(entity);
    if (ship == nullptr)
        return;
    ship->UpdateFirepowers();
    for (int g = 0; g < MShip::GG_COUNT; ++g)
        out[g] = ship->FirePowerRatio[g];
    out[MShip::GG_COUNT] = ship->Manoeuvrability;
}

void MShipLuaAccess::SetTorpedoStock(SGameEntity* entity, int total)
{
    if (MShip* ship = AsShip(entity))
        ship->SetTorpedoStock(std::max(total, 0));
}
