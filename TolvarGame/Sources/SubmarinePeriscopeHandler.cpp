#include "SubmarinePeriscopeHandler.h"

#include "MBot.h"
#include "NavigatorShipAttack.h"
#include "mship.h"

#include <cmath>

namespace NavigatorBot
{

namespace
{

// Role slots of a unit: 0 command, 1 steering.
constexpr int kCommandRole = 0;
constexpr int kSteeringRole = 1;

bool HumanHolds(const MShip& ship, int role)
{
    const int owner = static_cast<int>(ship.mRoleOwner[role]);
    return owner != SGameEntity::PLAYER_NONE && !(MBot::IsPlayerAI != nullptr && MBot::IsPlayerAI(owner));
}

} // namespace

void SubmarinePeriscopeHandler::Set(int state) const
{
    const SubmarineLink& link = SNS_AttackSubState::sLink;
    if (link.periscopeState == nullptr || link.setPeriscopeState == nullptr)
        return;
    if (link.periscopeState(*mSubmarine) != 2)
        link.setPeriscopeState(*mSubmarine, state);
}

void SubmarinePeriscopeHandler::move(const NavigatorState* active)
{
    if (mSubmarine == nullptr)
        return;
    const SubmarineLink& link = SNS_AttackSubState::sLink;
    const int depthLevel = link.targetDepthLevel != nullptr ? link.targetDepthLevel(*mSubmarine) : 0;
    const float level = link.periscopeLevel != nullptr ? link.periscopeLevel(*mSubmarine) : 0.0f;
    if (depthLevel != 1 || !(std::fabs(mSubmarine->ValidateWorld().GetRow(3).y - level) <= 2.5f))
    {
        Set(0);
        return;
    }
    if (HumanHolds(*mSubmarine, kSteeringRole))
        return;
    if (active != nullptr && active->isAttackState())
    {
        Set(1);
        return;
    }
    if (!HumanHolds(*mSubmarine, kCommandRole))
        Set(0);
}

} // namespace NavigatorBot
