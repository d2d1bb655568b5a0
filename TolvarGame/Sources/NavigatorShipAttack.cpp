#include "NavigatorShipAttack.h"

#include "AvoidZoneMath.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MShipClass.h"
#include "mship.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

constexpr float kAttackPi = 3.14159265f;
// Without a torpedo gunner: start firing runs within, give them up beyond, run band.
constexpr float kNoGunnerFireStart = 650.0f;
constexpr float kNoGunnerFireEnd = 900.0f;
constexpr float kNoGunnerFireDist = 500.0f;

cVector2 AttackPlane(const Orn::cVector3& v)
{
    return cVector2(v.x, v.z);
}

cVector2 AttackPos(const SEntity* e)
{
    return AttackPlane(e->ValidateWorld().GetRow(3));
}

} // namespace

SubmarineLink SNS_AttackSubState::sLink;

// ---- shared steps -----------------------------------------------------------------------

const MCommand* SNS_AttackSubState::unitCommand() const
{
    return &Command_AttackMove;
}

float SNS_AttackSubState::FireDist() const
{
    const SGameEntity* target = mData->targetEntity;
    if (sLink.fireDist == nullptr || mData->ship == nullptr || target == nullptr)
        return -1.0f;
    return sLink.fireDist(*mData->ship, *target);
}

float SNS_AttackSubState::SurfaceDist() const
{
    const SGameEntity* target = mData->targetEntity;
    const MShip* ship = mData->ship;
    if (target == nullptr || ship == nullptr)
        return 0.0f;
    float d = AvoidMath::Length(AttackPos(target) - AttackPos(ship));
    if (mData->shipClass != nullptr)
        d -= 0.5f * mData->shipClass->m_Length;
    if (target->IsA(ET_SHIP))
        d -= 0.5f * static_cast<const MShip*>(target)->HullLength;
    return std::max(d, 0.0f);
}

int SNS_AttackSubState::Loaded(bool forward, float lookAhead) const
{
    if (sLink.loadedTubes != nullptr && mData->ship != nullptr)
        return sLink.loadedTubes(*mData->ship, forward, lookAhead);
    return forward ? mData->getNumLoadedForwardTorpedoTubes(lookAhead) : mData->getNumLoadedBackTorpedoTubes(lookAhead);
}

float SNS_AttackSubState::ReloadTime(bool forward) const
{
    if (sLink.reloadTime != nullptr && mData->ship != nullptr)
        return sLink.reloadTime(*mData->ship, forward);
    return forward ? mData->getTorpedoReloadTimeForward() : mData->getTorpedoReloadTimeBack();
}

void SNS_AttackSubState::SetDepthLevel(int level) const
{
    if (sLink.setDepthLevel != nullptr && mData->ship != nullptr)
        sLink.setDepthLevel(*mData->ship, level);
}

void SNS_AttackSubState::SteerHeading(float heading) const
{
    // Steering by heading keeps the thrust mode; the attack sets it right after.
    Controller& c = mData->controller;
    const bool autoThrust = c.cmd.autoThrust;
    const float thrust = c.cmd.thrustCmd;
    c.HoldHeading(heading);
    c.cmd.autoThrust = autoThrust;
    c.cmd.thrustCmd = thrust;
}

void SNS_AttackSubState::DirectThrust(float thrust) const
{
    Controller::Commands& cmd = mData->controller.cmd;
    cmd.autoThrust = false;
    cmd.wantedMoveDir = 0;
    cmd.thrustCmd = std::clamp(thrust, -1.0f, 1.0f);
}

// ---- approach ---------------------------------------------------------------------------

void SNS_AttackSubState_Approach::move(float)
{
    SetDepthLevel(2);
    const SGameEntity* target = mData->targetEntity;
    if (target == nullptr)
    {
        if (mData->ship != nullptr)
            SteerHeading(mData->ship->GetHeading());
        DirectThrust(0.0f);
        return;
    }
    mDist = SurfaceDist();
    mData->controller.SetMovePosition(AttackPos(target), false, true);
}

// ---- fire -------------------------------------------------------------------------------

void SNS_AttackSubState_Fire::DrawDistances()
{
    const float fd = FireDist();
    mOuter = (fd >= 0.0f ? fd : kNoGunnerFireDist) * Orn::ThreadRandom::GetInRange(1, 0.8f, 1.0f);
    mInner = Orn::ThreadRandom::GetInRange(1, 0.3f, 0.5f) * mOuter;
}

void SNS_AttackSubState_Fire::enter()
{
    mForwardLoaded = Loaded(true, 10.0f);
    mBackLoaded = Loaded(false, 10.0f);
    mLoadedTotal = mForwardLoaded + mBackLoaded;
    mForwardReload = ReloadTime(true);
    mBackReload = ReloadTime(false);
    mSinceShot = 100.0f;
    mUseBow = mClosing = true;
    mTooClose = 0;
    mLookAhead = 10.0f;
    mSwapPeriod = Orn::ThreadRandom::GetInRange(1, 30.0f, 50.0f);
    mTurnHold = -1.0f;
    mPrevThrust = 0.0f;
    mThrustCounter = 0;
    DrawDistances();
}

void SNS_AttackSubState_Fire::move(float dt)
{
    const SGameEntity* target = mData->targetEntity;
    MShip* ship = mData->ship;
    if (target == nullptr || ship == nullptr)
        return;
    // 1. Tubes; a drop in the loaded count means a torpedo has just left.
    mForwardLoaded = Loaded(true, mLookAhead);
    mBackLoaded = Loaded(false, mLookAhead);
    mForwardReload = ReloadTime(true);
    mBackReload = ReloadTime(false);
    if (mLoadedTotal > mForwardLoaded + mBackLoaded)
        mSinceShot = 0.0f;
    mLoadedTotal = mForwardLoaded + mBackLoaded;
    mSinceShot += dt;

    // 2, 3. Where the run stands.
    const float d = SurfaceDist();
    const float band = mOuter - mInner;
    const float p = band != 0.0f ? std::clamp((d - mInner) / band, 0.0f, 1.0f) : 0.0f;
    if (mTooClose != 0 ? d > 80.0f : d < 50.0f)
        mTooClose = mTooClose != 0 ? 0 : 1;

    const cVector2 own = AttackPos(ship);
    const cVector2 at = AttackPos(target);
    const float heading = ship->GetHeading();
    const float endHeading = mUseBow ? heading : AngleAdd(heading, kAttackPi);
    const float off = (at - own).LengthSq() > 1.0f ? std::fabs(AngleSub(AvoidMath::Heading(at - own), endHeading)) : 0.0f;
    const float offBow = (at - own).LengthSq() > 0.0f ? std::fabs(AngleSub(AvoidMath::Heading(at - own), heading)) : 0.0f;

    // 4. Which end points at the target, at most once per 5 s.
    bool forceSwitch = false;
    mToggleTimer += dt;
    if (mToggleTimer > 5.0f)
    {
        bool toggle;
        if (mTooClose != 0)
            toggle = mToggleTimer > 0.6f * mSwapPeriod && off > 2.35619f && (at - own).LengthSq() > 1.0f;
        else if (mUseBow)
            toggle = (mForwardLoaded == 0 && mSinceShot > 3.0f && mBackReload < mForwardReload) ||
                     (mBackLoaded > 0 && offBow > 2.0944f);
        else
            toggle = (mBackLoaded == 0 && mSinceShot > 3.0f && mBackReload > mForwardReload) ||
                     (mForwardLoaded > 0 && offBow < 1.0472f);
        if (toggle)
        {
            mToggleTimer = 0.0f;
            mUseBow = !mUseBow;
            // A fresh shot leaves the run as it is only when the run already suits the new end.
            forceSwitch = mSinceShot < 5.0f && ((!mUseBow && mClosing) || (mUseBow && !mClosing));
        }
    }

    // 5. Run in to the inner distance, out to the outer one.
    if (mClosing ? (d < mInner || forceSwitch) : (d > mOuter || forceSwitch))
    {
        mClosing = !mClosing;
        DrawDistances();
    }

    // 6. Aim at where the target will be when a torpedo gets there.
    const Orn::cVector3 tv3 = target->GetVelocity();
    const cVector2 tv(tv3.x, tv3.z);
    cVector2 aim = at;
    if (d > 50.0f)
    {
        const float slowest =
            sLink.slowestTorpedoSpeed != nullptr ? sLink.slowestTorpedoSpeed(*ship) : mData->getSlowestTorpedoSpeed();
        aim = aim + tv * std::min((d - 50.0f) / slowest, 12.0f);
    }
    const cVector2 u = AvoidMath::Unit(aim - own);
    float a = AvoidMath::Heading(u);
    if (!mUseBow)
        a = AngleSub(a, kAttackPi);
    const float diff = AngleSub(heading, a);

    // 7. Thrust along the run, helped by the target's own motion along the line of sight.
    float T;
    if (mClosing)
        T = band != 0.0f ? std::clamp(0.25f + 2.75f * (d - mInner) / band, 0.25f, 3.0f) : 0.25f;
    else
        T = band != 0.0f ? std::clamp(-0.25f - 2.75f * (d - mOuter) / (mInner - mOuter), -3.0f, -0.25f) : -0.25f;
    const float maxSpeed = mData->shipClass != nullptr ? mData->shipClass->MaxSpeed : 0.0f;
    if (maxSpeed > 0.0f)
        T += std::clamp(u.Dot(tv) / maxSpeed, -2.0f, 2.0f);
    if (!mUseBow)
        T = -T;
    if (T >= 0.0f)
        T = std::clamp(T, 0.25f, 1.0f);
    else
    {
        T = std::clamp(T, -0.5f, -0.25f);
        a = AngleSub(a, kAttackPi);
    }

    // 8. Full power up to 25 degrees off, half from 60.
    const float f = std::clamp(1.0f - (std::fabs(diff) - 0.436332f) * 0.818511f, 0.5f, 1.0f);

    // 9. A target far off the end in use that the run would carry farther: back round.
    const bool yturn = std::fabs(diff) > 1.6f &&
                       (mUseBow ? ((T > 0.0f && p > 0.8f - T) || (T <= 0.0f && p < 0.1f - T))
                                : ((T > 0.0f && p < T + 0.1f) || (T <= 0.0f && p > T + 0.8f)));
    if (yturn)
        mTurnHold = 3.0f;
    else
        mTurnHold -= dt;
    if (mTurnHold > 0.0f)
    {
        T = T <= 0.0f ? 0.5f : -0.5f;
        a = AngleSub(a, kAttackPi);
    }

    // 10-13. A reversal of the thrust is taken only on its third step in a row.
    T = std::clamp(T, -f, f);
    SteerHeading(a);
    if (T * mPrevThrust >= 0.0f)
        mThrustCounter = 3;
    else if (--mThrustCounter > 0)
        T = mPrevThrust;
    DirectThrust(T);
    mPrevThrust = mData->controller.cmd.thrustCmd;

    DecideDepth(diff);
}

void SNS_AttackSubState_Fire::DecideDepth(float diff)
{
    MShip& ship = *mData->ship;
    const SGameEntity& target = *mData->targetEntity;
    const bool subTarget = target.IsA(ET_SUBMARINE);
    const int periscope = sLink.periscopeState != nullptr ? sLink.periscopeState(ship) : 0;
    auto setPeriscope = [&](int state) {
        // A damaged periscope is the boat's own business until repaired.
        if (periscope != 2 && sLink.setPeriscopeState != nullptr)
            sLink.setPeriscopeState(ship, state);
    };
    const float ownY = ship.ValidateWorld().GetRow(3).y;
    if (mTooClose != 0)
    {
        if (subTarget && !(target.ValidateWorld().GetRow(3).y > ownY))
            SetDepthLevel(1);
        else
            SetDepthLevel(mData->allowMaxDepth ? 3 : 2);
        setPeriscope(0);
        return;
    }
    const int loaded = mUseBow ? mForwardLoaded : mBackLoaded;
    if (loaded == 0 || std::fabs(diff) >= 1.2f)
    {
        SetDepthLevel(2);
        return;
    }
    const bool works = periscope != 2 && sLink.hasPeriscope != nullptr && sLink.hasPeriscope(ship);
    SetDepthLevel(works || subTarget ? 1 : 0);
    const int depthLevel = sLink.targetDepthLevel != nullptr ? sLink.targetDepthLevel(ship) : 0;
    const float level = sLink.periscopeLevel != nullptr ? sLink.periscopeLevel(ship) : 0.0f;
    const bool up = (depthLevel == 1 || ship.mLocal.GetRow(3).y > -4.0f) && ownY > level - 2.0f && !subTarget;
    setPeriscope(up ? 1 : 0);
}

// ---- the attack -------------------------------------------------------------------------

SNS_ShipAttack::SNS_ShipAttack(NavigatorData* data)
    : SNS_AttackSubState(data)
    , mApproach(data)
    , mFire(data)
{
    add("approach", &mApproach).add("fire", &mFire);
    mCheck.mFreq = 1.0f;
    mCheck.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    mFsm.changeState(&mApproach);
}

const char* SNS_ShipAttack::subStateName() const
{
    return getNiceStateName(mFsm.mCurrent);
}

void SNS_ShipAttack::move(float dt)
{
    if (mData->targetEntity == nullptr)
        return;
    if (mCheck.advance(dt))
    {
        const float fd = FireDist();
        if (mFsm.mCurrent == &mApproach)
        {
            const float start = fd >= 0.0f ? fd + 150.0f : kNoGunnerFireStart;
            if (SurfaceDist() < start)
                mFsm.changeState(&mFire);
        }
        else if (mFsm.mCurrent == &mFire)
        {
            const float end = fd >= 0.0f ? fd + 400.0f : kNoGunnerFireEnd;
            if (SurfaceDist() > end)
                mFsm.changeState(&mApproach);
        }
    }
    if (mFsm.mCurrent != nullptr)
        mFsm.mCurrent->move(dt);
}

void SNS_ShipAttack::renderDebug(int x, int y) const
{
    if (Game == nullptr)
        return;
    const int forward = Loaded(true, 0.0f);
    const int back = Loaded(false, 0.0f);
    if (mFsm.mCurrent == &mFire)
        Game->Screen_Print_xy(static_cast<float>(x), static_cast<float>(y), "%s %d/%d, fwdt:%d, close:%d, Yturn:%d",
                              subStateName(), forward, back, mFire.mUseBow ? 1 : 0, mFire.mClosing ? 1 : 0,
                              mFire.mTurnHold > 0.0f ? 1 : 0);
    else
        Game->Screen_Print_xy(static_cast<float>(x), static_cast<float>(y), "%s %d/%d", subStateName(), forward, back);
}

} // namespace NavigatorBot
