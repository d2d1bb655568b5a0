#include "NavigatorKamikaze.h"

#include "AvoidZoneMath.h"
#include "MCommand.h"
#include "mship.h"

#include <algorithm>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

// The final run starts inside this distance and ends beyond the second one.
constexpr float kFinalRunStart = 250.0f;
constexpr float kFinalRunEnd = 300.0f;

cVector2 KamikazePlane(const Orn::cVector3& v)
{
    return cVector2(v.x, v.z);
}

} // namespace

const MCommand* SNS_Kamikaze::unitCommand() const
{
    return &Command_AttackMove;
}

void SNS_Kamikaze::enter()
{
    // A moving target is re-planned for once the aim point has drifted 35 m.
    for (PathFinder& p : mData->controller.pathFinders)
        p.targetMoveSq = 1225.0f;
    mFinalRun = false;
}

void SNS_Kamikaze::move(float)
{
    MShip* ship = mData->ship;
    Controller& c = mData->controller;
    const SGameEntity* target = mData->targetEntity;
    if (ship == nullptr)
        return;
    if (target == nullptr)
    {
        c.HoldHeading(ship->GetHeading());
        mData->thrustLimit = 1.0f;
        return;
    }
    const cVector2 s = KamikazePlane(ship->ValidateWorld().GetRow(3));
    const cVector2 t = KamikazePlane(target->ValidateWorld().GetRow(3));
    const float d = AvoidMath::Length(t - s);
    const cVector2 u = d > 0.0f ? (t - s) * (1.0f / d) : cVector2(0.0f, 0.0f);
    if (mFinalRun && d > kFinalRunEnd)
        mFinalRun = false;
    const cVector2 tv = KamikazePlane(target->GetVelocity());
    const float closing = (KamikazePlane(ship->GetVelocity()) - tv).Dot(u);
    const float lead = std::clamp(d / std::max(closing, 0.4f) - 2.0f, 0.0f, 12.0f);
    const cVector2 aim = t + tv * lead;
    c.avoidedParties = static_cast<int>(ship->mParty);
    if (!mFinalRun)
    {
        c.landAvoidance = true;
        c.SetMovePosition(aim, false, false);
        if (c.finalApproach && d < kFinalRunStart)
            mFinalRun = true;
        return;
    }
    c.landAvoidance = false;
    // Straight at it; the thrust stays as automatic as the pursuit left it.
    const bool autoThrust = c.cmd.autoThrust;
    c.HoldHeading(AvoidMath::Heading(aim - s));
    c.cmd.autoThrust = autoThrust;
    mData->thrustLimit = 1.0f;
}

} // namespace NavigatorBot
