#include "MPilotBotCmdCloseToShip.h"

#include "CmdTarget.h"
#include "GameHelpers.h"
#include "MBombPlatform.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "mship.h"
#include "PilotFlightCommon.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cFileSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace PilotBotCmd
{
namespace CloseToShip
{
namespace
{
const char* const kShipStateNames[3] = {"moveto (CloseToShip)", "follow (CloseToShip)", "stayclose (CloseToShip)"};

float AttackAlt(const MPlaneSquadron* squadron)
{
    return squadron != nullptr ? squadron->pilotSettings.maxattackalt : 0.0f;
}

// The saved ship; an entity that is no ship reads as none.
MShip* LoadedShip(LoadInterface& l)
{
    SEntity* e = nullptr;
    l.LoadEntity("shipName", e);
    return e != nullptr && e->IsA(ET_SHIP) ? static_cast<MShip*>(e) : nullptr;
}

// A finite float of the record, else the fallback.
float LoadedFloat(LoadInterface& l, const char* key, float fallback)
{
    float v = fallback;
    if (!l.LoadValue(key, v) || !std::isfinite(v))
        return fallback;
    return v;
}

// Every bomb platform back to its full load.
void ReloadPlatforms(MPlane* plane)
{
    for (int i = 0; i < plane->m_NumBombPlatforms; ++i)
        if (plane->m_BombPlatforms[i] != nullptr)
            plane->m_BombPlatforms[i]->Reload();
}
}  // namespace

CloseToShipData::CloseToShipData(MPlane* plane, MShip* target, float begin)
    : AI::PilotData(plane, PilotFlightCommon::Tuning().CloseToShip.ReferenceSpeed)
{
    ship = target;
    dropOrdnance = false;
    targetAlt = AttackAlt(mSquadron);
    beginDist = std::isfinite(begin) && begin >= 0.0f ? begin : 1500.0f * mSpeedRatio;
}

CloseToShipData::~CloseToShipData() = default;

Orn::cVector3 CloseToShipData::getTargetPos() const
{
    if (ship.Get() != nullptr)
        return ship->WPosition();
    return mPlane != nullptr ? mPlane->WPosition() : Orn::cVector3(0.0f, 0.0f, 0.0f);
}

namespace CmdState
{

StayClose::StayClose(AI::PilotData* data)
    : AI::PilotState(data)
    , dropDelay(PilotFlightCommon::Random(1.0f, 2.0f))
{
}

void StayClose::move(float dt)
{
    CloseToShipData* d = static_cast<CloseToShipData*>(mData);
    MPlane* plane = d->mPlane;
    if (plane == nullptr || d->mSquadron == nullptr || d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const Orn::cVector3 p = plane->WPosition();
    const float err = std::fabs(p.y - d->targetAlt);
    SetTrgAlt(d->targetAlt, std::clamp((err - 20.0f) * 0.008f + 0.2f, 0.2f, 1.0f));
    PilotFlightCommon::SetSpeed(dec, 1.2f * d->mPlaneClass->GetLevelFlightSpd());
    MShip* s = d->ship.Get();
    if (s != nullptr)
    {
        const Orn::cVector3 sp = s->WPosition();
        const float dx = sp.x - p.x, dz = sp.z - p.z;
        const float sq = dx * dx + dz * dz;
        const float dist = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
        float bearing = std::atan2(dx, dz);
        if (bearing < 0.0f)
            bearing += 6.28318531f;
        const float headingErr = std::fabs(AngleSub(plane->GetHeading(), bearing));
        bool station = true;
        if (d->dropOrdnance)
        {
            if (dropInProgress)
            {
                if (plane->HasOrdnance(false))
                    station = false;
                else
                {
                    d->dropOrdnance = false;
                    ReloadPlatforms(plane);
                    dropInProgress = false;
                }
            }
            else if (dropDelay > 0.0f)
            {
                dropDelay -= dt;
                station = false;
            }
            else if (dist < 450.0f || std::fabs(AngleSub(bearing, plane->GetHeading())) < 1.04719755f)
            {
                plane->BombTrigger();
                dropInProgress = true;
                dropDelay = PilotFlightCommon::Random(1.0f, 2.0f);
                station = false;
            }
        }
        if (station)
        {
            const float turnBack = headingErr >= 0.87266469f ? 500.0f : 350.0f;
            if (dist >= turnBack)
            {
                const Orn::cVector2 aim = dist > 0.0f
                                              ? Orn::cVector2(sp.x + 50.0f * dz / dist, sp.z + 50.0f * dx / dist)
                                              : Orn::cVector2(sp.x, sp.z);
                SetTrgPos(aim);
                return;
            }
        }
    }
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
}

}  // namespace CmdState

CloseToShipBase::CloseToShipBase(MPlane* plane, MShip* target, float begin)
    : CloseToShipData(plane, target, begin)
    , moveState(this, ship.Get(), targetAlt, targetAlt, beginDist)
    , followState(this, 100.0f)
    , stayState(this)
{
}

void CloseToShipCmd::registerStates()
{
    add(kShipStateNames[0], &moveState).add(kShipStateNames[1], &followState).add(kShipStateNames[2], &stayState);
}

CloseToShipCmd::CloseToShipCmd(MPilotBot* bot, MShip* target)
    : MPilotBotCmd(bot, CMD_CLOSETOSHIP)
    , CloseToShipBase(MPilotBotDecision::mPlane, target, -1.0f)
{
    registerStates();
    dropStarted = -1.0f;
    MPlane* plane = CloseToShipData::mPlane;
    if (plane != nullptr && plane->IsLeader())
        mFSM.changeState(&moveState);
    else
        mFSM.changeState(&followState);
    setCommand(this);
}

CloseToShipCmd::CloseToShipCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_CLOSETOSHIP)
    , CloseToShipBase(MPilotBotDecision::mPlane, LoadedShip(l), LoadedFloat(l, "beginDist", -1.0f))
{
    l.LoadValue("dropOrdnance", dropOrdnance);
    registerStates();
    int index = -1;
    l.LoadValue("stateIndex", index);
    if (index < 0 || index >= static_cast<int>(std::size(kShipStateNames)))
    {
        Orn::cFileSystem::Log("CloseToShip: saved state %d is not a state of the command; starting afresh", index);
        MPlane* plane = CloseToShipData::mPlane;
        mFSM.changeState(plane != nullptr && plane->IsLeader() ? static_cast<AI::State*>(&moveState) : &followState);
    }
    else
    {
        loadState(mFSM, l);
    }
    // A record without the key reads as no drop under way.
    dropStarted = LoadedFloat(l, "dropStarted", -1.0f);
    setCommand(this);
}

CloseToShipCmd::~CloseToShipCmd()
{
    PilotFlightCommon::LeaveActiveState(mFSM);
}

std::optional<Orn::cVector3> CloseToShipCmd::GetTrgPos() const
{
    return getTargetPos();
}

int CloseToShipCmd::Doing2() const
{
    return 3;
}

const char* CloseToShipCmd::Doing() const
{
    return "closetoship";
}

bool CloseToShipCmd::IsAirMode() const
{
    return true;
}

const MCommand* CloseToShipCmd::GetUnitCommand() const
{
    return &Command_CloseToShip;
}

int CloseToShipCmd::CheckUnitCommand() const
{
    MPlaneSquadron* squadron = CloseToShipData::mSquadron;
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    if (unit == nullptr || unit->GetCurrentCommand() == nullptr)
        return 2;
    if (unit->GetCurrentCommand() != &Command_CloseToShip)
        return 0;
    CmdTarget target = unit->GetCurrentTarget();
    SEntity* e = target.mHasEntity ? target.Resolve() : nullptr;
    return e == static_cast<SEntity*>(ship.Get()) ? 1 : 0;
}

float CloseToShipCmd::GetWingmanLag() const
{
    return mFSM.mCurrent == &followState ? followState.getWingmanLag() : -1.0f;
}

int CloseToShipCmd::WantedBayDoorState() const
{
    if (mFSM.mCurrent != &moveState && mFSM.mCurrent != &followState && dropOrdnance)
        return 2;
    return 0;
}

void CloseToShipCmd::Enter()
{
    MPilotBotCmd::Enter();
    MPlane* plane = CloseToShipData::mPlane;
    MPlaneSquadron* squadron = CloseToShipData::mSquadron;
    if (plane == nullptr || squadron == nullptr || !plane->IsLeader())
        return;
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    PilotFlightCommon::OfferTravelAlt(squadron->pilotSettings, g.CloseToShip.CruisingAlt);
    PilotFlightCommon::OfferAttackAlt(squadron->pilotSettings, g.CloseToShip.DropAlt);
}

void CloseToShipCmd::Process(float dt)
{
    MPlaneSquadron* squadron = CloseToShipData::mSquadron;
    MPlane* plane = CloseToShipData::mPlane;
    if (squadron == nullptr || plane == nullptr)
        return;
    targetAlt = AttackAlt(squadron);
    moveState.setAlts(targetAlt, targetAlt, beginDist);
    if (dropStarted > 0.0f)
    {
        if (!dropOrdnance)
        {
            dropStarted -= dt;
            if (!(dropStarted > 0.0f))
                squadron->attackRun = 0;
        }
    }
    else if (squadron->attackRun == 2)
    {
        dropOrdnance = true;
        dropStarted = 2.0f;
    }
    MShip* s = ship.Get();
    if (s == nullptr)
    {
        mFSM.changeState(plane->IsLeader() ? static_cast<AI::State*>(&moveState) : &followState);
    }
    else if (mFSM.mCurrent == &moveState || mFSM.mCurrent == &followState)
    {
        if (PilotFlightCommon::FlatDist(plane->WPosition(), s->WPosition()) < 1500.0f)
            mFSM.changeState(&stayState);
    }
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
}

void CloseToShipCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveEntity("shipName", static_cast<SEntity*>(ship.Get()));
    s.SaveValue("dropOrdnance", dropOrdnance);
    s.SaveValue("beginDist", beginDist);
    saveState(mFSM, s);
    s.SaveValue("dropStarted", dropStarted);
}

CloseToShipCreator* CloseToShipCreator::msCreator = nullptr;

MPilotBotCmdCreator* CloseToShipCmd::getCreator() const
{
    return CloseToShipCreator::msCreator;
}

MPilotBotCmd* CloseToShipCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new CloseToShipCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MShip* ship)
{
    return new CloseToShipCmd(bot, ship);
}

}  // namespace CloseToShip
}  // namespace PilotBotCmd
