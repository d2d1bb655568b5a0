// The roles a player may take on a unit's guns: handing the guns of a role to him and back to
// the computer, and whether the local player may take a role at all.
#include "MVehicle.h"

#include "GameHelpers.h"
#include "GenerateParam.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MNetEntityMsgs.h"
#include "MPlatform.h"
#include "MTorpedo.h"
#include "MTurningGun.h"
#include "MVehicleMsgs.h"
#include "MWeaponDirector.h"

#include <cmath>

namespace
{

// A submarine this deep has no deck crew.
constexpr float kRoleSubmergedDepth = -3.0f;
// A tube fires once it points within this of the ordered traverse.
constexpr float kTubeFireAngle = 0.08726647f;

template <class Visit>
void ForEachRoleGun(const MVehicle& unit, Visit visit)
{
    for (SEntity* c = unit.mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_GUN) && static_cast<MGun*>(c)->gunClass != nullptr)
            visit(*static_cast<MGun*>(c));
}

bool RoleTaken(const MNetEntMsg& msg)
{
    return static_cast<const MRoleOwnerCmdMsg&>(msg).mTake == 1;
}

int RolePlayer(const MNetEntMsg& msg)
{
    return static_cast<int>(static_cast<const MRoleOwnerCmdMsg&>(msg).mPlayer);
}

bool IsAAFunction(int f)
{
    return f == MGunClass::AAMACHINEGUN || f == MGunClass::FLAK || f == MGunClass::LIGHTARTILLERYFLAK;
}

// Taking hands every gun of the set's groups to the player; releasing hands them back and
// stops their fire.
void HandGroupGuns(MVehicle& unit, const int* functions, const MNetEntMsg& msg)
{
    const bool take = RoleTaken(msg);
    const int player = RolePlayer(msg);
    unit.ForEachGroupGun(functions, [&](MGun& gun) {
        gun.SetRoleOwner(0, take ? player : SGameEntity::PLAYER_NONE);
        if (!take)
            gun.SetContFiring(false);
    });
}

} // namespace

void MVehicle::CmdAAInitTerm(const MNetEntMsg& msg)
{
    // Anti-aircraft guns are taken one by one as the player aims them.
    if (RoleTaken(msg))
        return;
    // A dual-purpose gun stays with a player who still holds the artillery.
    const bool keepsArtillery = mRoleOwner[4] == RolePlayer(msg);
    ForEachRoleGun(*this, [&](MGun& gun) {
        const int f = gun.gunClass->gunFunction;
        if (IsAAFunction(f) && !(keepsArtillery && MGunClass::IsArtilleryFunction(f)))
            gun.SetAIControl();
    });
}

void MVehicle::CmdArtilleryInitTerm(const MNetEntMsg& msg)
{
    const bool take = RoleTaken(msg);
    const int player = RolePlayer(msg);
    ForEachRoleGun(*this, [&](MGun& gun) {
        const int f = gun.gunClass->gunFunction;
        if (!MGunClass::IsArtilleryFunction(f))
            return;
        if (!take)
        {
            gun.SetAIControl();
            return;
        }
        gun.SetRoleOwner(0, player);
        // A dual-purpose gun fires shells for the artillery.
        if (f == MGunClass::LIGHTARTILLERYFLAK)
            gun.SetFireMode(0, false);
    });
}

void MVehicle::CmdTorpedoInitTerm(const MNetEntMsg& msg)
{
    HandGroupGuns(*this, MWeaponDirector::TorpedoGunFunctions, msg);
}

void MVehicle::CmdDepthChargeInitTerm(const MNetEntMsg& msg)
{
    HandGroupGuns(*this, MWeaponDirector::DCGunFunctions, msg);
}

bool MVehicle::IsRoleOwnerable(VehicleRoleState state)
{
    const int local = LocalPlayerIndex();
    const auto open = [&](int slot) { return mRoleAvailable[slot] == PLAYER_ANY || mRoleAvailable[slot] == local; };
    const auto hasGun = [&](VehicleRoleState served) {
        bool found = false;
        ForEachRoleGun(*this, [&](MGun& gun) { found = found || IsFunctionInState(gun.gunClass->gunFunction, served); });
        return found;
    };
    const bool submerged = IsA(ET_SUBMARINE) && ValidateWorld().GetTranslation().y < kRoleSubmergedDepth;
    switch (state)
    {
    case VRS_LOOK:
        return true;
    case VRS_AAFLAKROLE:
        // Either anti-aircraft slot opens the role, which mans every anti-aircraft gun.
        return (open(3) || open(2)) && !submerged && hasGun(VRS_AAROLE);
    case VRS_ARTILLERYROLE:
        return open(4) && !submerged && hasGun(VRS_ARTILLERYROLE);
    case VRS_TORPEDOROLE:
        return open(5) && (!IsA(ET_SUBMARINE) || CanTorpedoFire()) && hasGun(VRS_TORPEDOROLE);
    case VRS_DEPTHCHARGEROLE:
        return open(7) && hasGun(VRS_DEPTHCHARGEROLE);
    default:
        return false;
    }
}

void MVehicle::GunControl(const MNetEntMsg& msg)
{
    const auto& control = static_cast<const MGunControlMsg&>(msg);
    const bool client = NetworkMode() == 2;
    if (control.mRoleState == VRS_TORPEDOROLE)
    {
        const Orn::cVector3 forward = ValidateWorld().GetRow(2);
        const float bearing = -AngleSub(control.mHeading, std::atan2(forward.x, forward.z));
        // Boats that aim with their hull launch one torpedo per press from the first tube.
        const bool single = IsA(ET_SUBMARINE) || IsA(ET_TORPEDOBOAT);
        for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        {
            if (!c->IsA(ET_T_GUN) || !IsGunInState(VRS_TORPEDOROLE, static_cast<MGun*>(c)))
                continue;
            auto* tube = static_cast<M_Turning_Gun*>(c);
            const float r = tube->CanTurnToHorzInterval(bearing, MTorpedo::sTorpedoTurnMax);
            const bool fits = r != MPlatform::kNoDirection;
            const auto arm = [&]() {
                delete tube->genParam;
                tube->genParam = new TorpedoGenerateParam(control.mHeading, tube->GetTorpedoSwimDepth(), this);
            };
            if (single)
            {
                if (!client && fits && control.mFirePressed && tube->CanFire(true))
                {
                    arm();
                    tube->Fire();
                    return;
                }
                continue;
            }
            if (fits)
                tube->TurnTo(r, 0.0f);
            if (client)
                continue;
            if (!fits || !control.mFireHeld)
                tube->SetContFiring(false);
            else if (std::fabs(AngleSub(tube->horzAngle, r)) < kTubeFireAngle)
            {
                arm();
                tube->SetContFiring(true);
            }
        }
        return;
    }
    // Racks drop while the fire input is held; throwers wait for their aiming solution.
    if (control.mRoleState == VRS_DEPTHCHARGEROLE && !client)
        for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
            if (c->IsA(ET_GUN) && IsGunInState(VRS_DEPTHCHARGEROLE, static_cast<MGun*>(c)) &&
                static_cast<MGun*>(c)->gunClass->gunFunction == MGunClass::DEPTHCHARGE)
                static_cast<MGun*>(c)->SetContFiring(control.mFireHeld);
}
