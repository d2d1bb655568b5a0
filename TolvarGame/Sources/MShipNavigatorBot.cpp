#include "MShipNavigatorBot.h"

#include "AvoidZoneMath.h"
#include "MAvoidZoneLayer.h"
#include "GGame.h"
#include "MCommand.h"
#include "MFormation.h"
#include "MGameUnit.h"
#include "MRecon.h"
#include "MShipClass.h"
#include "MShipGameUnit.h"
#include "NavigatorAttackMove.h"
#include "NavigatorAttackMoveDirector.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MWeaponDirector.h"
#include "NavigatorKamikaze.h"
#include "NavigatorShipAttack.h"
#include "SubmarinePeriscopeHandler.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "TvExtrapolated.h"
#include "mship.h"

#include "System/OrnRandom.h"
#include "System/cCriticalSection.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

constexpr float kNavTick = 0.05f;
// A stopped ship: below this speed braking is over.
constexpr float kStoppedSpeed = 0.4f;
// Arrival counts within this distance of the path's end (squared metres).
constexpr float kArrivalRangeSq = 6400.0f;


// The torpedo reaction of a skill level; the defaults without a "NavigatorBot" table.
Controller::TorpedoSkill NavTorpedoSkill(MSkillLevel skill)
{
    Controller::TorpedoSkill k;
    const auto* type = static_cast<const MNavigatorBotClass*>(NavigatorBotClass);
    if (type == nullptr || skill < 0 || skill >= MBotClass::kLevelCount)
        return k;
    const MNavigatorBotClass::Level& l = type->mLevels[skill];
    k.predict[0] = l.torpedoPredictLow;
    k.predict[1] = l.torpedoPredictHigh;
    k.predictReferenceLength = l.torpedoPredictReferenceLength;
    k.observation[0] = l.torpedoObservationLow;
    k.observation[1] = l.torpedoObservationHigh;
    k.observationSubAddon = l.torpedoObservationSubAddon;
    k.spdErr[0] = l.torpedoSpdErrLow;
    k.spdErr[1] = l.torpedoSpdErrHigh;
    return k;
}

// A diving submarine is out of sight unless reconnaissance finds it; everything else on the
// sea or in the air is seen.
bool SubmergedTarget(MNetEntity* unit)
{
    const auto submerged = AttackMoveDirector::s_Link.isSubmerged;
    return unit->IsA(ET_SUBMARINE) && submerged != nullptr && submerged(unit);
}

// The speed factor of a follower a side offset from a leader turning at `turn` rad/s at
// speed v: the ratio of its turn radius to the leader's.
float FollowTurnFactor(float turn, float v, float side)
{
    if (std::fabs(turn) <= 0.0001f || std::fabs(v) <= 1.0f)
        return 1.0f;
    const float r = std::fabs(v / turn);
    return turn > 0.0f ? (r - side) / r : (r + side) / r;
}

} // namespace

// ---- parameter class --------------------------------------------------------------------

void MNavigatorBotClass::LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill)
{
    if (skill < 0 || skill >= kLevelCount)
        return;
    Level& l = mLevels[skill];
    const Orn::cLua::cVariable predict = level.GetVariable("TorpedoPredict");
    const Orn::cLua::cVariable observe = level.GetVariable("TorpedoObservation");
    const Orn::cLua::cVariable error = level.GetVariable("TorpedoSpdErr");
    l.subAttackDistMultiplier = ReadKey(level, "SubAttackDistMultiplier", 0.0f);
    l.torpedoPredictLow = ReadKey(predict, 1, 0.0f);
    l.torpedoPredictHigh = ReadKey(predict, 2, 0.0f);
    l.torpedoPredictReferenceLength = ReadKey(level, "TorpedoPredictReferenceLength", 100.0f);
    l.torpedoObservationLow = ReadKey(observe, 1, 1.0f);
    l.torpedoObservationHigh = ReadKey(observe, 2, 4.0f);
    l.torpedoObservationSubAddon = ReadKey(level, "TorpedoObservationSubAddon", 2.0f);
    l.torpedoSpdErrLow = ReadKey(error, 1, 0.0f);
    l.torpedoSpdErrHigh = ReadKey(error, 2, 0.0f);
}

MBotClass* CreateNavigatorBotClass()
{
    auto* botClass = new MNavigatorBotClass;
    botClass->SetName("NavigatorBot");
    NavigatorBotClass = botClass;
    return botClass;
}

// ---- data -------------------------------------------------------------------------------

bool NavigatorData::sAvoidAllShipCollisions = true;

NavigatorData::NavigatorData(MShip* s)
    : controller(s)
    , ship(s)
    , shipClass(s != nullptr ? s->GetShipClass() : nullptr)
    , submarine(s != nullptr && s->IsA(ET_SUBMARINE) ? s : nullptr)
    , gameUnit(s != nullptr ? s->GetShipGameUnit() : nullptr)
{
    const ShipGlobals& g = ShipGlobals::Instance();
    // Ships scan out of step with each other.
    torpedoScan.mFreq = Orn::ThreadRandom::GetInRange(1, g.TorpedoAvoidanceCollectTimer[0], g.TorpedoAvoidanceCollectTimer[1]);
    torpedoScan.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    shipScan.mFreq = Orn::ThreadRandom::GetInRange(1, g.ShipAvoidanceCollectTimer[0], g.ShipAvoidanceCollectTimer[1]);
    shipScan.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    targetCheck.mFreq = 2.0f;
    targetCheck.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 2.0f);
    scanLock = std::make_unique<Orn::cCriticalSection>();
    if (submarine != nullptr)
        periscope = std::make_unique<SubmarinePeriscopeHandler>(submarine);
}

NavigatorData::~NavigatorData() = default;

bool NavigatorData::TargetSeen() const
{
    if (targetUnit == nullptr || ship == nullptr || targetUnit->mParty == ship->mParty)
        return true;
    if (const MRecon* recon = MRecon::Existing(ship->mParty))
    {
        for (const MRecon::MReconRec* rec : recon->mAllList)
            if (rec->mEntity == targetUnit)
                return true;
    }
    return !SubmergedTarget(targetUnit);
}

void NavigatorData::ScanTorpedos()
{
    SScene* scene = SScene::GameScene;
    if (scene == nullptr || ship == nullptr)
        return;
    const Controller& c = controller;
    const Controller::TorpedoSkill& k = c.torpedoSkill;
    const float look = 3.0f + torpedoScan.mFreq + k.predict[1] + k.observation[1];
    const cVector2 p = FlatPos(ship);
    const Orn::cVector3 own = ship->GetVelocity();
    const float reach = 0.6f * c.length;
    for (auto* node = scene->TypeList(ET_TORPEDO).GetHead(); node != nullptr; node = node->m_Next)
    {
        auto* t = dynamic_cast<MTorpedo*>(node->m_Item);
        if (t == nullptr)
            continue;
        if (!t->IsFlying() || t->UnderWaterMode() == MBulletBase::UW_OVER || t->mDeadMeat ||
            t->m_LaunchLink.Get() == ship)
            continue;
        const cVector2 d = p - FlatPos(t);
        const Orn::cVector3 tv = t->GetVelocity();
        const cVector2 r(tv.x - own.x, tv.z - own.z);
        const float rl = r.LengthSq() > 1e-10f ? std::sqrt(r.LengthSq()) : 0.0f;
        if (d.LengthSq() < reach * reach || (d.LengthSq() < rl * look * rl * look && r.Dot(d) > 0.0f))
            controller.AddTorpedo(t);
    }
}

void NavigatorData::ScanShips()
{
    const SScene* scene = SScene::GameScene;
    if (scene == nullptr || ship == nullptr)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const Orn::cVector3 p = ship->ValidateWorld().GetRow(3);
    const float ownSpeed = shipClass != nullptr ? shipClass->MaxSpeed : 0.0f;
    for (SEntity* e = scene->Entities().mFirst; e != nullptr; e = e->mNextInScene)
    {
        if (e == ship || !e->IsA(ET_SHIP))
            continue;
        auto* other = static_cast<MShip*>(e);
        const Orn::cVector3 q = other->ValidateWorld().GetRow(3);
        if (!(std::fabs(q.y - p.y) < 15.0f))
            continue;
        const MShipClass* type = other->GetShipClass();
        const float speeds = ownSpeed + (type != nullptr ? type->MaxSpeed : 0.0f);
        const float r = std::max(speeds * g.CollectHitTime, g.CollectDist) + (ship->HullLength + other->HullLength) * 0.5f;
        const float dx = q.x - p.x, dz = q.z - p.z;
        if (dx * dx + dz * dz < r * r)
            controller.AddShip(other);
    }
}

void NavigatorData::move(float t)
{
    thrustLimit = 1.0f;
    freeOfFormationLimits = false;
    controller.cmd.followMode = false;
    if (gameUnit != nullptr)
    {
        CmdTarget target = gameUnit->GetCurrentTarget();
        targetEntity = target.Resolve();
        targetUnit = dynamic_cast<MNetEntity*>(targetEntity);
        if (targetCheck.advance(t))
            targetKnown = TargetSeen();
        // An unseen target keeps the position it was last seen at.
        if (target.IsSet() && (targetKnown || lastKnownTargetPos.LengthSq() < 1.0f))
            lastKnownTargetPos = target.Where();
    }
    const bool torpedoDue = torpedoScan.advance(t);
    const bool shipsDue = shipScan.advance(t);
    if (torpedoDue || shipsDue)
    {
        Orn::cCriticalSectionLocker lock(scanLock.get());
        if (torpedoDue)
            ScanTorpedos();
        if (shipsDue)
            ScanShips();
    }
    if (periscope != nullptr)
        periscope->move(activeState);
    controller.torpedoAvoidance = true;
    controller.landAvoidance = true;
    controller.avoidedParties = sAvoidAllShipCollisions ? 3 : -1;
    controller.manualHelm = false;
}

void NavigatorData::moveWarnings(float) {}

void NavigatorData::apply(float dt)
{
    controller.steerLimit = 1.0f;
    if (!freeOfFormationLimits)
    {
        controller.thrustLimit = std::min(controller.thrustLimit, thrustLimit);
        ApplyFormationLimits();
    }
    controller.Apply(dt);
}

void NavigatorData::ApplyFormationLimits()
{
    MFormation* formation = ship != nullptr ? ship->mFormation : nullptr;
    if (formation == nullptr || shipClass == nullptr)
        return;
    Controller& c = controller;
    const float top = ship->GetMaxSpeed();
    const float own = shipClass->GetTurnCircle();
    const float followers = formation->GetFollowersTurnCircle();
    if (ship->IsFormationLeader())
    {
        // The leader keeps to the formation's speed and to what its slowest follower can hold,
        // and turns no tighter than its followers can follow.
        if (top > 0.0f)
        {
            const float limit = std::min(formation->GetMaxSpeed(), formation->GetEnabledLeaderMaxSpd()) / top;
            c.thrustLimit = std::min(c.thrustLimit, limit);
        }
        if (followers > 0.0f)
            c.steerLimit = std::clamp(own / (followers * 1.2f), 0.75f, 1.0f);
        return;
    }
    if (!ship->IsFormationFollower())
        return;
    if (ship->m_WeaponDirector != nullptr)
        ship->m_WeaponDirector->SetTargetTorpedoEnabled(true);
    // A follower may run a little faster than the formation to regain its station.
    const float spare = top > 0.0f ? std::clamp((formation->GetMaxSpeed() + 6.7042103f) / top, 1.0f, 1.25f) : 1.0f;
    if (c.cmd.followMode)
    {
        const float f = c.cmd.followThrust;
        c.thrustLimit = std::min(std::fabs(f), spare);
        c.followAstern = (f < 0.0f && c.moveDir == 1) || (f > 0.0f && c.moveDir != 1);
    }
    const float ratio = own > 0.0f ? 1.25f * followers / own : 1.25f;
    c.steerLimit = std::clamp(std::min(own * 0.005f, ratio), 1.0f, 1.25f);
}

void NavigatorData::collectTorpTubes()
{
    if (tubesCollected)
        return;
    tubesCollected = true;
    slowestTorpedoSpeed = AvoidMath::kFar;
    if (ship == nullptr)
        return;
    const Orn::cVector3 bow = ship->ValidateWorld().GetRow(2);
    for (SEntity* child = ship->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
    {
        auto* gun = dynamic_cast<MGun*>(child);
        if (gun == nullptr || gun->gunClass == nullptr || gun->gunClass->gunFunction != MGunClass::TORPEDO)
            continue;
        const auto* mode = gun->curFireModeClass;
        const auto* torpedo = mode != nullptr ? dynamic_cast<const MTorpedoClass*>(mode->bulletClass.Get()) : nullptr;
        if (torpedo != nullptr)
            slowestTorpedoSpeed = std::min(slowestTorpedoSpeed, torpedo->m_WaterTravelSpeed);
        const Orn::cVector3 aim = gun->ValidateWorld().GetRow(2);
        (aim.x * bow.x + aim.y * bow.y + aim.z * bow.z > 0.0f ? forwardTubes : backTubes).push_back(gun);
    }
}

MGun* NavigatorData::getTorpedoGun()
{
    collectTorpTubes();
    return !forwardTubes.empty() ? forwardTubes.front() : !backTubes.empty() ? backTubes.front() : nullptr;
}

namespace
{

int TubesLoadedWithin(const std::vector<MGun*>& tubes, float lookAhead)
{
    int loaded = 0;
    for (const MGun* gun : tubes)
        if (gun->Operate() && gun->IsAnyBarrelLoaded(lookAhead))
            ++loaded;
    return loaded;
}

float TubesShortestReload(const std::vector<MGun*>& tubes)
{
    float shortest = 3600.0f;
    for (const MGun* gun : tubes)
        if (gun->Operate())
            shortest = std::min(shortest, gun->MinReloadTime());
    return shortest;
}

} // namespace

int NavigatorData::getNumLoadedForwardTorpedoTubes(float lookAhead)
{
    collectTorpTubes();
    return TubesLoadedWithin(forwardTubes, lookAhead);
}

int NavigatorData::getNumLoadedBackTorpedoTubes(float lookAhead)
{
    collectTorpTubes();
    return TubesLoadedWithin(backTubes, lookAhead);
}

float NavigatorData::getTorpedoReloadTimeForward()
{
    collectTorpTubes();
    return TubesShortestReload(forwardTubes);
}

float NavigatorData::getTorpedoReloadTimeBack()
{
    collectTorpTubes();
    return TubesShortestReload(backTubes);
}

float NavigatorData::getSlowestTorpedoSpeed()
{
    collectTorpTubes();
    return slowestTorpedoSpeed;
}

// ---- states -----------------------------------------------------------------------------

void NavigatorState::HoldCurrentHeading()
{
    if (mData->ship != nullptr)
        mData->controller.HoldHeading(mData->ship->GetHeading());
}

cVector2 NavigatorState::ShipPos() const
{
    return mData->ship != nullptr ? FlatPos(mData->ship) : cVector2(0.0f, 0.0f);
}

bool NavigatorState::NearCommandBuilding(const MCommand*) const
{
    // Capture ranges come with the command buildings; until then only arrival finishes.
    return false;
}

bool NS_NavigateBase::IsFinalPosReached(cVector2& pos)
{
    Controller& c = mData->controller;
    if (!c.arrived)
        return false;
    const PathPosition* end = c.ActivePathFinder().GetEnd();
    if (end != nullptr && (pos - end->pos).LengthSq() < kArrivalRangeSq)
        return true;
    c.arrived = false;
    return false;
}

const MCommand* NS_Cruise::unitCommand() const
{
    return &Command_Cruise;
}

void NS_Cruise::move(float)
{
    MShip* ship = mData->ship;
    Controller& c = mData->controller;
    if (ship == nullptr || mData->gameUnit == nullptr)
        return;
    if (ship->IsPlayerControlled())
    {
        c.torpedoAvoidance = false;
        c.avoidedParties = -1;
        c.landAvoidance = false;
        c.manualHelm = true;
        mData->freeOfFormationLimits = true;
        mData->scriptSpeedTime = -1.0f;
        mCapturedThrust = mCapturedSteer = -99.0f;
        // The human's helm becomes the cruise the computer goes on with when he leaves.
        const MShip::MShipControlManager& helm = ship->GetControlManager();
        if (c.cmd.wayMode != 0)
        {
            c.HoldHeading(ship->GetHeading());
            c.cmd.wayMode = 0;
        }
        c.cmd.steerCmd = std::clamp(helm.LastSteer, -1.0f, 1.0f);
        c.cmd.autoThrust = false;
        c.cmd.wantedMoveDir = 0;
        c.cmd.thrustCmd = std::clamp(helm.LastThrust, -1.0f, 1.0f);
        MShipGameUnit& cruise = *mData->gameUnit;
        cruise.mCruiseThrust = helm.LastThrust;
        cruise.mCruiseSteerOrHeading = cruise.mCruiseIsHeading ? ship->GetHeading() : helm.LastSteer;
        return;
    }
    const MShipGameUnit& unit = *mData->gameUnit;
    float thrust = unit.mCruiseThrust;
    if (mData->scriptSpeedTime >= 0.0f && ship->GetMaxSpeed() > 0.0f)
        thrust = mData->scriptSpeed / ship->GetMaxSpeed();
    c.torpedoAvoidance = true;
    c.avoidedParties = 3;
    c.landAvoidance = true;
    if (!unit.mCruiseIsHeading)
    {
        if (c.cmd.wayMode != 0)
        {
            c.HoldHeading(ship->GetHeading());
            c.cmd.wayMode = 0;
        }
        c.cmd.steerCmd = std::clamp(unit.mCruiseSteerOrHeading, -1.0f, 1.0f);
    }
    else if (std::fabs(thrust) > 0.05f || std::fabs(ShipForwardSpeed(ship)) > 1.0f)
        c.HoldHeading(unit.mCruiseSteerOrHeading);
    else
    {
        c.HoldHeading(ship->GetHeading());
        c.cmd.wayMode = 0;
        c.cmd.steerCmd = 0.0f;
    }
    c.cmd.autoThrust = false;
    c.cmd.wantedMoveDir = 0;
    c.cmd.thrustCmd = std::clamp(thrust, -1.0f, 1.0f);
}

const MCommand* NS_Stop::unitCommand() const
{
    return &Command_Stop;
}

void NS_Stop::move(float)
{
    const cVector2 p = ShipPos();
    const bool inside = Game == nullptr || (Game->m_BorderNW.x <= p.x && p.x <= Game->m_BorderSE.x &&
                                            Game->m_BorderSE.z <= p.y && p.y <= Game->m_BorderNW.z);
    Controller& c = mData->controller;
    if (!inside)
    {
        c.SetMovePosition(cVector2(0.0f, 0.0f), false, true);
        return;
    }
    HoldCurrentHeading();
    if (mBraking && std::fabs(ShipForwardSpeed(mData->ship)) < kStoppedSpeed)
        mBraking = false;
    c.torpedoAvoidance = true;
    c.avoidedParties = mBraking ? 3 : -1;
    c.landAvoidance = mBraking;
}

const MCommand* NS_MoveToPos::unitCommand() const
{
    return &Command_MoveTo;
}

void NS_MoveToPos::move(float)
{
    cVector2 goal(mData->lastKnownTargetPos.x, mData->lastKnownTargetPos.z);
    MGameUnitPathCursor* cursor = mData->gameUnit != nullptr ? mData->gameUnit->GetPathCursor(0) : nullptr;
    const bool atEnd = cursor == nullptr || cursor->AtEnd();
    mData->controller.SetMovePosition(goal, false, atEnd);
    const bool finished = (IsFinalPosReached(goal) && atEnd) || NearCommandBuilding(&Command_MoveTo);
    if (!finished)
        return;
    mData->gameUnit->SetCommandReady(&Command_MoveTo, true);
    HoldCurrentHeading();
}

const MCommand* NS_MoveOnPath::unitCommand() const
{
    return &Command_MoveOnPath;
}

void NS_MoveOnPath::move(float)
{
    MGameUnitPathCursor* cursor = mData->gameUnit != nullptr ? mData->gameUnit->GetPathCursor(0) : nullptr;
    if (cursor == nullptr)
        return;
    if (finished || cursor->EmptyPath())
    {
        if (cursor->AtEnd())
        {
            HoldCurrentHeading();
            return;
        }
        finished = false;
    }
    const Orn::cVector3 p = cursor->GetPos(-1);
    cVector2 goal(p.x, p.z);
    const bool atEnd = cursor->AtEnd();
    mData->controller.SetMovePosition(goal, false, atEnd);
    if (!((IsFinalPosReached(goal) && atEnd) || NearCommandBuilding(&Command_MoveOnPath)))
        return;
    finished = true;
    mData->gameUnit->SetCommandReady(&Command_MoveOnPath, true);
    HoldCurrentHeading();
}

const MCommand* NS_FollowBase::unitCommand() const
{
    return &Command_Follow;
}

bool NS_FollowBase::updateFollowPos()
{
    MShip* ship = mData->ship;
    MFormation* formation = ship != nullptr ? ship->mFormation : nullptr;
    MNetEntity* leader = formation != nullptr ? formation->mLeader : nullptr;
    if (leader == nullptr || leader == ship || !leader->IsA(ET_SHIP))
        return false;
    const MShip* lead = static_cast<const MShip*>(leader);
    MFormation::FollowerPosition at;
    formation->GetFollowerPosition(ship, at, 1.0f, 1.0f);
    slotPos = cVector2(at.mX, at.mZ);
    leaderDir = cVector2(at.mDirX, at.mDirZ);
    halfLength = 0.5f * mData->controller.length;
    const float v = ShipForwardSpeed(lead);
    followPoint = leaderForward ? slotPos + leaderDir * halfLength : slotPos - leaderDir * halfLength;
    const float lagged = FollowTurnFactor(at.mTurnRate, v, at.mLateral);

    // The station and the way ahead of it stay off the land.
    if (const MAvoidZoneLayer* layer = ship->GetAvoidZone())
    {
        followPoint = layer->GetOutsidePos(followPoint, 20.0f, true);
        const float reach = 1.5f * (mData->shipClass != nullptr ? mData->shipClass->GetTurnCircle() : 0.0f);
        const cVector2 probe = leaderForward ? followPoint + leaderDir * reach : followPoint - leaderDir * reach;
        const cVector2 moved = layer->GetOutsidePos(probe, 20.0f, true);
        if ((moved - probe).LengthSq() > 1.0f)
        {
            const cVector2 d = leaderForward ? moved - followPoint : followPoint - moved;
            const float len = std::sqrt(d.LengthSq());
            leaderDir = len > 0.0f ? d * (1.0f / len) : cVector2(0.0f, 0.0f);
        }
    }
    leaderHeading = AvoidMath::Heading(leaderDir);

    // Outside the leader's turn the follower runs faster, inside slower; the turn its slot
    // lags behind counts more the longer the lag.
    const float now = FollowTurnFactor(lead->CalcRelRotSpeed(), v, at.mLateral);
    const float k = std::clamp(now + (lagged - now) * at.mAlong * 0.0025f, std::min(lagged, now), std::max(lagged, now));
    leaderSpeed = k * v;
    formation->LimitLeaderMaxSpd(ship, ship->GetMaxSpeed() * 1.25f / std::max(k, 0.25f));
    return true;
}

void NS_FollowBase::move(float)
{
    MShip* ship = mData->ship;
    MFormation* formation = ship != nullptr ? ship->mFormation : nullptr;
    MNetEntity* leader = formation != nullptr ? formation->mLeader : nullptr;
    if (leader == nullptr || !leader->IsA(ET_SHIP))
        return;
    const float v = ShipForwardSpeed(static_cast<const MShip*>(leader));
    if (leaderForward ? v <= -1.0f : v >= 0.0f)
        leaderForward = !leaderForward;
    if (!updateFollowPos())
        return;
    Controller& c = mData->controller;
    const cVector2 s = ShipPos();
    const float d2 = (followPoint - s).LengthSq();
    const float turnCircle = mData->shipClass != nullptr ? mData->shipClass->GetTurnCircle() : 0.0f;
    const float r = 2.5f * turnCircle;
    if (catchingUp ? d2 < r * r : d2 > 2.0f * r * r)
        catchingUp = !catchingUp;
    cVector2 target = followPoint;
    if (catchingUp)
    {
        const float p = (followPoint - s).Dot(leaderDir);
        if (p < 0.0f)
        {
            const float o = 1.5f * std::min(-p, turnCircle);
            const cVector2 n(-leaderDir.y, leaderDir.x);
            target = (followPoint - s).Dot(n) >= 0.0f ? target - n * o : target + n * o;
        }
    }
    c.SetMovePosition(target, false, true);
    Controller::Commands& f = c.cmd;
    f.formationDir = catchingUp ? cVector2(0.0f, 0.0f) : leaderDir;
    f.formationHeading = catchingUp ? 0.0f : leaderHeading;
    f.formationSpeed = catchingUp ? 0.0f : leaderSpeed;
    f.followOffset = catchingUp ? 0.0f : 1.25f * halfLength;
    f.followAhead = catchingUp ? true : leaderForward;
    f.followMode = true;
    f.followFree = catchingUp;
}

// ---- navigator --------------------------------------------------------------------------

Navigator::Navigator(MShip* ship)
    : mData(ship)
    , mCruise(&mData)
    , mStop(&mData)
    , mFollow(&mData)
    , mLand(&mData, &Command_Land, false)
    , mMoveToPos(&mData)
    , mMoveOnPath(&mData)
    , mAttackMove(std::make_unique<NS_AttackMove>(&mData))
    , mSubAttack(std::make_unique<SNS_ShipAttack>(&mData))
    , mKamikaze(std::make_unique<SNS_Kamikaze>(&mData))
{
    mStates.add("cruise", &mCruise)
        .add("stop", &mStop)
        .add("follow", &mFollow)
        .add("land", &mLand)
        .add("movetopos", &mMoveToPos)
        .add("moveonpath", &mMoveOnPath)
        .add("attackmove", mAttackMove.get())
        .add("sub_attack", mSubAttack.get())
        .add("kamikaze_attack", mKamikaze.get());
    mFsm.changeState(&mCruise);
}

Navigator::~Navigator()
{
    mFsm.changeState(nullptr);
}

const char* Navigator::getStateName()
{
    return mFsm.mCurrent != nullptr ? mStates.getNiceStateName(mFsm.mCurrent) : "";
}

bool Navigator::IsFinalPosReached(cVector2& pos)
{
    NavigatorState* state = GetState();
    return state != nullptr && state->IsFinalPosReached(pos);
}

NavigatorState* Navigator::FindState(const char* name)
{
    NavigatorState* all[] = {&mCruise,     &mStop,       &mFollow,     &mLand,    &mMoveToPos,
                             &mMoveOnPath, mAttackMove.get(), mSubAttack.get(), mKamikaze.get()};
    for (NavigatorState* s : all)
        if (std::string_view(mStates.getStateName(s) != nullptr ? mStates.getStateName(s) : "") == name)
            return s;
    return nullptr;
}

NavigatorState* Navigator::ChooseState(const MCommand* order)
{
    if (order == &Command_MoveTo)
        return &mMoveToPos;
    if (order == &Command_Land)
        return &mLand;
    if (order == &Command_Stop)
        return &mStop;
    if (order == &Command_MoveOnPath)
        return &mMoveOnPath;
    if (order == &Command_Follow)
        return &mFollow;
    if (order == &Command_ArtilleryAttack || order == &Command_AttackMove)
    {
        if (mData.submarine == nullptr)
            return mAttackMove.get();
        const MShipClass* type = mData.shipClass;
        const bool kamikaze = type != nullptr && (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f);
        return kamikaze ? static_cast<NavigatorState*>(mKamikaze.get()) : mSubAttack.get();
    }
    if (order == &Command_Cruise)
        return &mCruise;
    return &mStop;
}

void Navigator::Move(float dt)
{
    MShip* ship = mData.ship;
    if (ship == nullptr || ship->mDeadMeat || ship->mMovieControlled)
        return;
    const MCommand* order = mData.gameUnit != nullptr ? mData.gameUnit->GetCurrentCommand() : nullptr;
    if (ship->IsPlayerControlled())
        order = &Command_Cruise;
    if (order != nullptr && (GetState() == nullptr || order != GetState()->unitCommand()))
    {
        mFsm.changeState(ChooseState(order));
        mData.wait = 0.0f;
    }
    Controller& c = mData.controller;
    mData.elapsed += dt;
    const bool run = mData.elapsed >= mData.wait;
    c.Init(run);
    if (run)
    {
        mData.activeState = GetState();
        c.torpedoSkill = NavTorpedoSkill(mSkillLevel);
        mData.move(mData.elapsed);
        if (NavigatorState* state = GetState())
        {
            state->move(mData.elapsed);
            mData.wait = state->GetDTLevel() * kNavTick;
        }
        mData.elapsed = 0.0f;
        c.SaveCommands();
    }
    else
        c.RestoreCommands();
    c.UpdateAvoidZoneDepths(dt);
    c.CollectNearbyLandObstacles(dt);
    c.CollectNearbyShips(dt);
    c.CollectNearbyTorpedos(dt);
    c.FillHitDetectors();
    if (c.ProcessControls(dt))
        mData.wait = 0.0f;
    c.CheckWayIsClear(dt);
    mData.moveWarnings(dt);
    mData.apply(dt);
}

Navigator* Create(MShip* ship)
{
    auto* navigator = new Navigator(ship);
    if (ship != nullptr)
        navigator->MBot::Init(ship->GetExtrapolated());
    navigator->mData.wait = navigator->mData.elapsed = 0.0f;
    return navigator;
}

Navigator* Of(MShip& ship)
{
    return static_cast<Navigator*>(ship.GetNavigatorBot());
}

void SetScriptSpeed(MShip& ship, float speed, float time)
{
    if (Navigator* nav = Of(ship))
    {
        nav->mData.scriptSpeed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
        nav->mData.scriptSpeedTime = time;
    }
}

void SetAllowMaxDepth(MShip& ship, bool allow)
{
    if (Navigator* nav = Of(ship))
        nav->mData.allowMaxDepth = allow;
}

void SetStopShortNearShips(MShip& ship, bool on)
{
    if (Navigator* nav = Of(ship))
        nav->mData.controller.checkShipsAtTarget = on;
}

void EnableNavigator(MShip& ship, bool on)
{
    if (Navigator* nav = Of(ship))
        nav->mEnabled = on;
}

void SetAvoidAllShipCollisions(bool on)
{
    NavigatorData::sAvoidAllShipCollisions = on;
}

void SetDontStopFiring(bool on)
{
    Controller::sDontStopFiring = on ? 1 : 0;
}

void Install()
{
    MShip::s_ShipLink.createNavigator = [](MShip& ship) -> MBot* { return Create(&ship); };
    // A receiver of side messages already wired (a test's recorder) is kept.
    if (MShip::s_ShipLink.setAvoidSide == nullptr)
        MShip::s_ShipLink.setAvoidSide = [](MShip& ship, MShip* other, int side) {
            if (Navigator* nav = Of(ship))
                nav->SetAndCheckAvoidSide(other, side);
        };
    MBotClass::CreateNavigatorBotClass = &CreateNavigatorBotClass;
}

} // namespace NavigatorBot
