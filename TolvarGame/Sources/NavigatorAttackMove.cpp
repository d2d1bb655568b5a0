#include "NavigatorAttackMove.h"

#include "AvoidZoneMath.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MAvoidZoneLayer.h"
#include "MCommand.h"
#include "MFormation.h"
#include "MGunClass.h"
#include "MShipClass.h"
#include "MShipGameUnit.h"
#include "MSingleTurningGun.h"
#include "MWeaponDirector.h"
#include "ShipGlobals.h"
#include "TvCompatibility.h"
#include "geom2d.h"
#include "ShipPhysics.h"
#include "mship.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using Orn::cVector2;
using Orn::cVector3;

namespace NavigatorBot
{

namespace
{

constexpr float kSubPi = 3.14159265f;
// Kamikaze runs start within this squared distance of the target (2000 m).
constexpr float kKamikazeStartSq = 4000000.0f;


float AmFlatHeading(const cVector2& v)
{
    return v.LengthSq() > 1e-10f ? AngleSub(AvoidMath::Heading(v), 0.0f) : 0.0f;
}

// Keeps a steering point 10 m inside the playing area.
cVector2 AmInsideArea(cVector2 p)
{
    if (Game == nullptr)
        return p;
    const float x0 = std::min(Game->m_BorderNW.x, Game->m_BorderSE.x) + 10.0f;
    const float x1 = std::max(Game->m_BorderNW.x, Game->m_BorderSE.x) - 10.0f;
    const float z0 = std::min(Game->m_BorderNW.z, Game->m_BorderSE.z) + 10.0f;
    const float z1 = std::max(Game->m_BorderNW.z, Game->m_BorderSE.z) - 10.0f;
    if (x0 <= x1)
        p.x = std::clamp(p.x, x0, x1);
    if (z0 <= z1)
        p.y = std::clamp(p.y, z0, z1);
    return p;
}

bool AmSubmerged(SGameEntity* e)
{
    const auto fn = AttackMoveDirector::s_Link.isSubmerged;
    return fn != nullptr && fn(e);
}

float AmShipSpeed(const MShip* ship)
{
    const ShipPhysics* physics = ship->GetPhysics();
    const float v = physics != nullptr ? physics->GetSpd() : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// ---- sub-state helpers ------------------------------------------------------------------

const MCommand* NS_AttackMoveSubState::unitCommand() const
{
    return &Command_AttackMove;
}

void NS_AttackMoveSubState::HoldCourse()
{
    Controller& c = mData->controller;
    if (mData->ship != nullptr)
        c.HoldHeading(mData->ship->GetHeading());
    c.pathRebuild = false;
    c.cmd.autoThrust = false;
    c.cmd.thrustCmd = 0.0f;
}

void NS_AttackMoveSubState::SteerToHeading(float h)
{
    Controller& c = mData->controller;
    const bool autoThrust = c.cmd.autoThrust;
    const float thrust = c.cmd.thrustCmd;
    c.HoldHeading(h);
    c.pathRebuild = false;
    c.cmd.autoThrust = autoThrust;
    c.cmd.thrustCmd = thrust;
}

void NS_AttackMoveSubState::ReportDone()
{
    if (mData->gameUnit != nullptr)
        mData->gameUnit->SetCommandReady(&Command_AttackMove, true);
}

// ---- move -------------------------------------------------------------------------------

NS_AttackMoveSubState_Move::NS_AttackMoveSubState_Move(NavigatorData* data)
    : NS_AttackMoveSubState(data)
    , director(data)
{
}

void NS_AttackMoveSubState_Move::enter()
{
    director.ResetEntries();
    director.nearbyEnemies.clear();
    director.enemyScanTimer = -1.0f;
    if (mData->ship == nullptr)
        return;
    director.SetParams(0.0f);
    director.aimComputed = false;
    director.aimTimer = 0.0f;
    director.rocketShip = mData->ship->IsRocketerShip();
    director.bestDir = director.steerHeading = director.heading;
    landingCheckTimer = 1.0f;
}

void NS_AttackMoveSubState_Move::leave()
{
    if (mData->ship != nullptr)
        if (MWeaponDirector* weapons = mData->ship->m_WeaponDirector)
            weapons->SetTargetTorpedoEnabled(true);
}

void NS_AttackMoveSubState_Move::move(float dt)
{
    SGameEntity* target = mData->targetEntity;
    if (mData->ship == nullptr || target == nullptr || target->mKilled)
    {
        HoldCourse();
        return;
    }
    MShip* ship = mData->ship;
    AttackMoveDirector& d = director;
    d.SetParams(dt);
    d.ClearDamage();
    d.ScoreDamage();
    d.CalcIdealDist();
    d.CalcNearbyEnemiesDamage(dt);
    d.ScoreHeadings(dt);
    d.SetBestMoveDir(dt);
    d.SetThrust();

    // Near the target a path that changes its corner side costs more.
    const float penalty = std::clamp(2.0f * (500.0f + ship->GetWeaponRange() - d.targetDist), 0.0f, 1000.0f);
    Controller& c = mData->controller;
    for (PathFinder& p : c.pathFinders)
        p.sidePenalty = penalty;

    c.SetMovePosition(cVector2(d.aimPoint.x, d.aimPoint.z), true, false);
    if (c.cmd.wayMode != 3)
        c.gearTimer = c.moveDirTimer = 0.0f;
    float h = std::fmod(d.steerHeading, AvoidMath::kTwoPi);
    if (h <= -kSubPi)
        h += AvoidMath::kTwoPi;
    else if (h > kSubPi)
        h -= AvoidMath::kTwoPi;
    c.cmd.commandHeading = h;
    c.cmd.wantedMoveDir = 0;
    c.cmd.wayMode = 3;

    landingCheckTimer -= dt;
    if (target->IsA(ET_COMMANDBUILDING) && target->mParty != ship->mParty && landingCheckTimer < 0.0f)
    {
        landingCheckTimer = 1.0f;
        const auto start = AttackMoveDirector::s_Link.startLanding;
        const auto landing = AttackMoveDirector::s_Link.isLanding;
        const MShipClass* type = mData->shipClass;
        if (start != nullptr && type != nullptr && type->CapableOfLanding() && ship->GetMaxSpeed() > 0.0f &&
            AmShipSpeed(ship) / ship->GetMaxSpeed() < 0.4f && (landing == nullptr || !landing(*ship)))
        {
            const cVector2 gap = FlatPos(target) - FlatPos(ship);
            const float range = AttackMoveDirector::s_Link.landingRange != nullptr
                                    ? static_cast<float>(AttackMoveDirector::s_Link.landingRange(target))
                                    : 500.0f;
            if (gap.LengthSq() < range * range)
                start(target, *ship);
        }
    }

    c.cmd.autoThrust = false;
    c.cmd.wantedMoveDir = 0;
    c.cmd.thrustCmd = std::clamp(d.thrust, -1.0f, 1.0f);
}

// ---- kamikaze ---------------------------------------------------------------------------

void NS_AttackMoveSubState_Kamikaze::enter()
{
    // A moving target renews the path sooner.
    for (PathFinder& p : mData->controller.pathFinders)
        p.targetMoveSq = 1225.0f;
    finalRun = false;
}

void NS_AttackMoveSubState_Kamikaze::move(float)
{
    SGameEntity* target = mData->targetEntity;
    MShip* ship = mData->ship;
    if (ship == nullptr || target == nullptr)
    {
        HoldCourse();
        return;
    }
    const cVector2 p = FlatPos(ship);
    const cVector2 q = FlatPos(target);
    const float d = std::sqrt((q - p).LengthSq());
    if (finalRun && d > 300.0f)
        finalRun = false;
    const cVector3 vs = ship->GetVelocity();
    const cVector3 vt = target->GetVelocity();
    const cVector2 targetVel(vt.x, vt.z);
    cVector2 aim = q;
    if (d > 0.0f)
    {
        const cVector2 u = (q - p) * (1.0f / d);
        const float closing = (cVector2(vs.x, vs.z) - targetVel).Dot(u);
        const float t = std::clamp(d / std::max(closing, 0.4f) - 2.0f, 0.0f, 12.0f);
        aim = q + targetVel * t;
    }
    Controller& c = mData->controller;
    // The boat avoids only ships of its own side.
    c.avoidedParties = ship->mParty;
    if (!finalRun)
    {
        c.landAvoidance = true;
        c.SetMovePosition(aim, false, false);
        if (c.finalApproach && d < 250.0f)
            finalRun = true;
        return;
    }
    c.landAvoidance = false;
    SteerToHeading(AmFlatHeading(aim - p));
    c.cmd.wantedMoveDir = 0;
    mData->thrustLimit = 1.0f;
}

// ---- submerged target -------------------------------------------------------------------

void NS_AttackMoveSubState_TargetSubmerged::enter()
{
    turnedAngle = 0.0f;
    attackRun = true;
    rangeFactor = 2.5f;
}

void NS_AttackMoveSubState_TargetSubmerged::move(float dt)
{
    SGameEntity* target = mData->targetEntity;
    MShip* ship = mData->ship;
    if (ship == nullptr || target == nullptr)
    {
        HoldCourse();
        return;
    }
    const cVector2 p = FlatPos(ship);
    const cVector3 s = target->ValidateWorld().GetRow(3);
    const cVector3 v = target->GetVelocity();
    const float lead = std::max(-0.1f * s.y, 3.0f);
    const cVector2 aim = AmInsideArea(cVector2(s.x + lead * v.x, s.z + lead * v.z));
    const cVector2 d = aim - p;
    const float b = AmFlatHeading(d);
    const float heading = ship->GetHeading();
    const MShipClass* type = mData->shipClass;
    const float turnCircle = type != nullptr ? type->GetTurnCircle() : 0.0f;
    const float runRadius = std::max(1.5f * turnCircle, 300.0f);
    const float off = AngleSub(b, heading);
    const float e = std::fabs(off);
    const float radius = attackRun && e < 1.5f ? runRadius : 200.0f;
    const float dist = std::sqrt(d.LengthSq());
    Controller& c = mData->controller;
    if (dist > radius || (!attackRun && e > 1.5f))
    {
        c.cmd.autoThrust = true;
        c.SetMovePosition(aim, false, false);
    }
    else
    {
        const float h = off > 1.0f ? heading + 1.0f : off < -1.0f ? heading - 1.0f : b;
        SteerToHeading(h);
        c.cmd.wantedMoveDir = 0;
        mData->thrustLimit = attackRun ? std::clamp(1.0f - (e - 0.17453294f) * 0.5729578f, 0.5f, 1.0f) : 1.0f;
    }
    if (attackRun)
    {
        if (type != nullptr)
            turnedAngle += std::fabs(type->CalcRelRotSpeed(ship->GetControlManager().ToTurn, std::fabs(AmShipSpeed(ship)), 1.0f) * dt);
        // A full turn since the run began: the ship has passed over and come back.
        if (turnedAngle > 2.0f * kSubPi)
            attackRun = false;
        return;
    }
    if (dist > turnCircle * rangeFactor)
    {
        turnedAngle = 0.0f;
        attackRun = true;
        rangeFactor *= 1.5f;
    }
}

// ---- wander -----------------------------------------------------------------------------

void NS_AttackMoveSubState_Wander::DropDepthCharges()
{
    MShip* ship = mData->ship;
    for (SEntity* child = ship->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
    {
        if (child->mDeadMeat || !child->IsA(ET_ST_GUN))
            continue;
        auto* gun = static_cast<MSingle_Turning_Gun*>(child);
        if (gun->gunClass != nullptr && gun->gunClass->gunFunction == MGunClass::DEPTHCHARGE)
            gun->SingleFire();
    }
}

void NS_AttackMoveSubState_Wander::enter()
{
    MShip* ship = mData->ship;
    const cVector2 last(mData->lastKnownTargetPos.x, mData->lastKnownTargetPos.z);
    startDist = ship != nullptr ? std::sqrt((last - FlatPos(ship)).LengthSq()) : 0.0f;
    if (ship != nullptr && startDist < 200.0f)
        DropDepthCharges();
    const float r = Orn::ThreadRandom::GetInRange(1, 30.0f, 40.0f);
    depthChargeTime = r * (1.0f - std::clamp((startDist - 500.0f) * 0.002f, 0.0f, 1.0f));
    searchTime = 0.0f;
}

void NS_AttackMoveSubState_Wander::leave()
{
    searchTime = 0.0f;
}

void NS_AttackMoveSubState_Wander::move(float dt)
{
    searchTime += dt;
    MShip* ship = mData->ship;
    if (ship == nullptr || mData->targetEntity == nullptr)
    {
        HoldCourse();
        return;
    }
    const float lost = ShipGlobals::Instance().SubmarineLostTime;
    if (searchTime > lost && mData->gameUnit != nullptr)
    {
        // A primary order gets five seconds more than a temporary one.
        const bool temporary = mData->gameUnit->mCmdMode == 2;
        if (temporary || searchTime > lost + 5.0f)
            ReportDone();
    }
    const cVector2 last(mData->lastKnownTargetPos.x, mData->lastKnownTargetPos.z);
    const MShipClass* type = mData->shipClass;
    const float turnCircle = type != nullptr ? type->GetTurnCircle() : 0.0f;
    const float radius = Orn::ThreadRandom::GetInRange(1, 1.2f, 1.5f) * std::max(turnCircle, 500.0f);
    const cVector2 p = FlatPos(ship);
    const cVector2 w = AmInsideArea(PointOnCircle(MCircle2{last, radius}, p, std::min(radius, 300.0f), true));
    const float length = type != nullptr ? type->m_Length : 0.0f;
    Controller& c = mData->controller;
    if ((w - p).LengthSq() <= std::min(2.25f * length * length, 80000.0f))
    {
        SteerToHeading((w - p).LengthSq() > 1.0f ? AmFlatHeading(w - p) : ship->GetHeading());
        mData->thrustLimit = 0.5f;
    }
    else
    {
        c.cmd.autoThrust = true;
        c.SetMovePosition(w, false, false);
        mData->thrustLimit = 1.0f;
    }
    if (depthChargeTime >= 0.0f)
    {
        const float a = std::sqrt((last - p).LengthSq());
        if (a > startDist + 30.0f || a < 200.0f)
        {
            depthChargeTime -= dt;
            DropDepthCharges();
        }
    }
}

// ---- the state --------------------------------------------------------------------------

NS_AttackMove::NS_AttackMove(NavigatorData* data)
    : NavigatorState(data)
    , moveSubState(data)
    , kamikazeSubState(data)
    , submergedSubState(data)
    , wanderSubState(data)
    , emptySubState(data)
{
    subStateTimer.mFreq = 1.0f;
    subStateTimer.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    subStateMachine.changeState(&emptySubState);
}

NS_AttackMove::~NS_AttackMove()
{
    subStateMachine.changeState(nullptr);
}

const MCommand* NS_AttackMove::unitCommand() const
{
    return &Command_AttackMove;
}

void NS_AttackMove::enter()
{
    subStateTimer.mTime = 0.0f;
    if (State* s = subStateMachine.mCurrent)
        s->enter();
}

void NS_AttackMove::leave()
{
    if (State* s = subStateMachine.mCurrent)
        s->leave();
}

bool NS_AttackMove::EscortedOrNoCarrier() const
{
    MShip* ship = mData->ship;
    if (ship == nullptr || !ship->IsA(ET_MOTHERSHIP))
        return true;
    const MFormation* formation = ship->mFormation;
    if (formation == nullptr || formation->mCount < 1)
        return false;
    for (int i = 0; i < formation->mCount; ++i)
    {
        const MNetEntity* unit = formation->GetUnit(i);
        if (unit != nullptr && unit != ship && unit->IsA(ET_MOTHERSHIP))
            return true;
    }
    return false;
}

void NS_AttackMove::Switch(NS_AttackMoveSubState* to)
{
    subStateMachine.changeState(to);
}

void NS_AttackMove::ChooseSubState()
{
    SGameEntity* target = mData->targetEntity;
    NS_AttackMoveSubState* active = activeSubState();
    const bool moving = active == &moveSubState || active == &kamikazeSubState;
    if (target == nullptr)
        Switch(&moveSubState);
    else if (target->IsA(ET_SUBMARINE) && AmSubmerged(target))
        Switch(mData->targetKnown ? static_cast<NS_AttackMoveSubState*>(&submergedSubState) : &wanderSubState);
    else if (target->IsA(ET_SUBMARINE))
        Switch(active == &kamikazeSubState ? active : &moveSubState);
    else if (target->IsA(ET_COMMANDBUILDING))
        Switch(&moveSubState);
    else if (!moving)
        Switch(&moveSubState);
}

void NS_AttackMove::move(float dt)
{
    if (!EscortedOrNoCarrier())
    {
        if (mData->gameUnit != nullptr)
            mData->gameUnit->SetCommandReady(&Command_AttackMove, true);
        return;
    }
    if (subStateTimer.advance(dt))
    {
        ChooseSubState();
        const MShipClass* type = mData->shipClass;
        MShip* ship = mData->ship;
        if (activeSubState() == &moveSubState && ship != nullptr && type != nullptr &&
            (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f))
        {
            const cVector2 last(mData->lastKnownTargetPos.x, mData->lastKnownTargetPos.z);
            MAvoidZoneLayer* wall = type->GetWallZone();
            const bool onLand = wall != nullptr && wall->IsInside(last) != nullptr;
            if (!onLand && (last - FlatPos(ship)).LengthSq() < kKamikazeStartSq)
                Switch(&kamikazeSubState);
        }
    }
    if (State* s = subStateMachine.mCurrent)
        s->move(dt);
}

void NS_AttackMove::renderDebug(int x, int y) const
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%s", activeSubState() != nullptr ? activeSubState()->debugWord() : "",
                  mData->targetKnown ? "" : " (target lost)");
    if (Game != nullptr)
        Game->Screen_Print_xy(x, y, "%s", text);
    if (mData->targetKnown && mData->ship != nullptr)
        DebugLines::AddArrow(mData->ship->ValidateWorld().GetRow(3), mData->lastKnownTargetPos, Orn::COL_ORANGE());
}

} // namespace NavigatorBot
