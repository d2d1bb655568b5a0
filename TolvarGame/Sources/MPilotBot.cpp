#include "MPilotBot.h"

#include "CmdTarget.h"
#include "EntityTypes.h"
#include "MBotClasses.h"
#include "MBulletClass.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPilotBotCmd.h"
#include "MPilotBotCmdManeuver.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MSquadGameUnit.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "mship.h"

#include "LuaAPI/cLua.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <algorithm>

MPilotBot::CmdFactories MPilotBot::s_CmdFactories;
MPilotBot::Link MPilotBot::s_Link;

namespace
{

// A pilot steps only every 0.09 s of gathered time: every second 0.05 s tick.
constexpr float kDecisionStep = 0.09f;
// The inputs move at most this much per second.
constexpr float kInputRate = 4.0f;

bool PilotLive(const SEntity* e)
{
    return e != nullptr && !e->mKilled && !e->mDeadMeat;
}

// The plane's guns are the pilot's own: its answer, else the squadron unit's; a gun when neither
// knows.
bool HasPilotGun(MPlane* plane)
{
    if (MPilotBot::s_Link.hasPilotGun != nullptr)
        return MPilotBot::s_Link.hasPilotGun(plane);
    const auto squadGun = MSquadGameUnit::s_SquadLink.hasPilotGun;
    MPlaneSquadron* squadron = plane->GetSquadron();
    return squadGun == nullptr || squadron == nullptr || squadGun(squadron);
}

// One log line per order kind whose creator is missing, for the whole run.
void LogMissingFactory(const MCommand* order)
{
    static std::vector<const MCommand*> s_Logged;
    if (std::find(s_Logged.begin(), s_Logged.end(), order) != s_Logged.end())
        return;
    s_Logged.push_back(order);
    Orn::cLua::Log("pilot bot: no command creator for order \"%s\"; the order is not flown",
                   order != nullptr ? order->CommandName() : "none");
}

}  // namespace

MPilotBot::MPilotBot()
{
    mBotClass = PilotBotClass;
    mSkillLevel = SKILL_NORMAL_SP;
}

MPilotBot::~MPilotBot()
{
    // Queued commands were never left; trashed ones are left as EmptyTrash would.
    for (MPilotBotCmd* cmd : mCommands)
        delete cmd;
    mCommands.clear();
    EmptyTrash();
}

void MPilotBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    mTargetRecords[0].mAIControlTime = 256.0f;
    mTargetRecords[1].mAIControlTime = 256.0f;
}

MPlane* MPilotBot::GetPlane() const
{
    return mEntity != nullptr && mEntity->IsA(ET_PLANE) ? static_cast<MPlane*>(static_cast<SEntity*>(mEntity))
                                                        : nullptr;
}

void MPilotBot::Move(float dt)
{
    MPlane* plane = GetPlane();
    if (!PilotLive(plane) || plane->mMovieControlled)
        return;
    MPlaneSquadron* squadron = plane->GetSquadron();
    if (squadron != nullptr && squadron->mMovieControlled)
        return;
    mStepTime += dt;
    if (mStepTime < kDecisionStep)
    {
        mTargetRecords[TvExtrapolated::DataWriteIndex & 1] = mTargetRecords[TvExtrapolated::DataReadIndex & 1];
        return;
    }
    const float tick = mStepTime;
    mStepTime = 0.0f;
    Decide(tick);
}

void MPilotBot::Decide(float tick)
{
    MPlane* plane = GetPlane();
    if (plane == nullptr)
        return;
    MPlaneSquadron* squadron = plane->GetSquadron();
    mAIControlTime += tick;
    EmptyTrash();

    const bool manual = s_Link.manualControl != nullptr && s_Link.manualControl(plane);
    if (!mCommands.empty() && manual && plane->IsLeader() && mCommands.front()->IsReplacable())
    {
        InsertCmd(PilotBotCmd::Maneuver::CreateLeaveAloneCmd(this, new AIControlNeeded(plane)));
        mCommands.front()->Enter();
        mDecisionDelay = -1.0f;
    }

    const int owner = static_cast<int>(plane->mRoleOwner[1]);
    const bool humanPilot = owner >= 0 && owner < 8 && !(MBot::IsPlayerAI != nullptr && MBot::IsPlayerAI(owner));
    const MPlane::PlaneStates state = plane->GetState();
    const bool acting = state == MPlane::PLANE_RUNWAY || state == MPlane::PLANE_RUNWAY_ON_PATH ||
                        state == MPlane::PLANE_WATER || state == MPlane::PLANE_FLYING;
    if (humanPilot)
    {
        ClearTemporaries();
        plane->SetWingsUnfolded();
    }
    else if (acting)
    {
        MPilotBotCmd* before = GetActiveCmd();
        ManageQueue();
        MPilotBotCmd* cmd = GetActiveCmd();
        if (cmd != before)
        {
            if (squadron != nullptr)
                squadron->HandleBotCommandChange();
            if (cmd != nullptr)
                cmd->Enter();
            mDecisionDelay = -1.0f;
        }
        if (cmd != nullptr)
            StepCommand(*cmd, tick);
    }

    PilotTargetRecord& rec = mTargetRecords[TvExtrapolated::DataWriteIndex & 1];
    rec.mAttacking = mCommands.empty() ? nullptr : mCommands.front()->GetAttackingTarget();
    rec.mAIControlTime = mAIControlTime;
}

void MPilotBot::StepCommand(MPilotBotCmd& cmd, float tick)
{
    MPlane* plane = GetPlane();
    const int read = TvExtrapolated::DataReadIndex;
    MPlane* leader = cmd.mLeader;
    if (leader != nullptr && !leader->GetFrameData(read).FormationLocked)
        mDecisionDelay = -1.0f;
    mDecisionDelay -= tick;
    if (mDecisionDelay > 0.0f)
        return;

    const bool skip = cmd.mMoveMode == 2 && leader != nullptr && leader->GetFrameData(read).FormationLocked;
    if (!skip)
    {
        cmd.Init();
        if (cmd.IsDummyBot())
        {
            cmd.mAvoidFlags = 0;
            cmd.Process(tick);
        }
        else
        {
            if (cmd.mAttackRunTimer.advance(tick))
                cmd.checkDecideAttackRun();
            cmd.mAvoidFlags = 0xFF;
            cmd.Process(tick);
            if (HasPilotGun(plane))
                cmd.mGunShooter.move(tick);
            cmd.mRocketShooter.move(tick);
        }
        cmd.ProcessAvoid(tick);
        cmd.Apply(tick);
    }

    if (plane->GetFrameData(read).FormationLocked)
    {
        mDecisionDelay = 3.0f;
        return;
    }
    if (plane->m_ForcedDrop > 0)
    {
        if (plane->IsFlying() && plane->mActive && plane->HasOrdnance(false))
        {
            for (MPilotBotCmd* c : mCommands)
            {
                if (c->HandleNeedBombing())
                {
                    --plane->m_ForcedDrop;
                    break;
                }
            }
        }
        else
            plane->m_ForcedDrop = 0;
    }

    int doors = 1;
    for (MPilotBotCmd* c : mCommands)
    {
        const int want = c->WantedBayDoorState();
        if (want != 1)
        {
            doors = want;
            break;
        }
    }
    plane->m_AiBayDoorState = doors;
    bool open = doors == 2;
    if (doors == 1)
    {
        MPlaneSquadron* squadron = plane->GetSquadron();
        MPlane* lead = squadron != nullptr ? squadron->GetLeader() : nullptr;
        open = lead != nullptr && lead != plane && lead->GetFrameData(read).BayDoorOpen;
    }
    plane->SetBayDoorOpen(open);

    sControl ctrl;
    ctrl.yaw = ctrl.pitch = ctrl.roll = 0.0f;
    ctrl.power = 1.0f;
    ctrl.airBrake = 0.0f;
    ctrl.turbo = ctrl.wingManTurbo = ctrl.fire = 0;
    cmd.GetBotControls(ctrl, kInputRate, tick);
    cmd.ModifyWithAvoidCtrl(ctrl);
    plane->SetPlayerControls(ctrl);

    const MPlane::PlaneStates state = plane->GetState();
    if (!plane->IsFlying() && cmd.IsReplacable() &&
        (state == MPlane::PLANE_RUNWAY || state == MPlane::PLANE_RUNWAY_ON_PATH || state == MPlane::PLANE_WATER) &&
        cmd.IsAirMode() && s_CmdFactories.takeoff != nullptr)
        InsertCmd(s_CmdFactories.takeoff(this, false));
}

void MPilotBot::Kill()
{
    TvExtrapolatedProcess::Kill();
    for (MPilotBotCmd* cmd : mCommands)
        mTrash.push_back(cmd);
    mCommands.clear();
    EmptyTrash();
}

float MPilotBot::GetBulletThrowSkillMul() const
{
    auto* cls = dynamic_cast<MPilotBotClass*>(PilotBotClass);
    return cls != nullptr ? cls->GetLevel(mSkillLevel).AimBulletThrowMul : 1.0f;
}

float MPilotBot::GetBombThrowSkillMul(MBulletClass* bullet) const
{
    auto* cls = dynamic_cast<MPilotBotClass*>(PilotBotClass);
    if (bullet == nullptr || cls == nullptr)
        return 1.0f;
    const MPilotSkill& s = cls->GetLevel(mSkillLevel);
    switch (bullet->ClassType)
    {
    case BCT_TORPEDO:
        return s.TorpThrowMul;
    case BCT_DEPTHCHARGE:
        return s.DepthChargeThrowMul;
    case BCT_ROCKET:
        return s.StrikeThrowMul;
    default:
        break;
    }
    const MPlane* plane = GetPlane();
    return plane != nullptr && plane->IsA(ET_LEVELBOMBER) ? s.LevelBombThrowMul : s.DiveBombThrowMul;
}

SGameEntity* MPilotBot::GetTarget()
{
    return mCommands.empty() ? nullptr : mCommands.front()->GetTarget();
}

void MPilotBot::InsertCmd(MPilotBotCmd* cmd)
{
    if (cmd != nullptr)
        mCommands.insert(mCommands.begin(), cmd);
}

void MPilotBot::SetTakeoff()
{
    if (s_CmdFactories.takeoff != nullptr)
        InsertCmd(s_CmdFactories.takeoff(this, true));
}

void MPilotBot::EndCmd(MPilotBotCmd* cmd)
{
    TrashCmd(cmd);
}

void MPilotBot::TrashCmd(MPilotBotCmd* cmd)
{
    auto it = std::find(mCommands.begin(), mCommands.end(), cmd);
    if (it == mCommands.end())
        return;
    mTrash.push_back(cmd);
    mCommands.erase(it);
}

void MPilotBot::EmptyTrash()
{
    // A command's Leave may end other commands; take the list first.
    while (!mTrash.empty())
    {
        std::vector<MPilotBotCmd*> trash;
        trash.swap(mTrash);
        for (MPilotBotCmd* cmd : trash)
        {
            cmd->Leave();
            delete cmd;
        }
    }
}

void MPilotBot::ClearTemporaries()
{
    while (!mCommands.empty() && mCommands.front()->IsTemporary())
        TrashCmd(mCommands.front());
}

bool MPilotBot::IsFirstCmdInvalid()
{
    if (mCommands.empty())
        return false;
    MPilotBotCmd* front = mCommands.front();
    if (!front->IsReplacable() || front->IsTemporary())
        return false;
    return mCommands.size() > 1 || front->CheckUnitCommand() != 1;
}

namespace
{

const MCommand* CurrentOrder(MPlane* plane)
{
    MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    return unit != nullptr ? unit->GetCurrentCommand() : nullptr;
}

// The squadron's retreat order, and for Land the base it names; through the squadron unit's
// answer when the pilot has none of its own.
const MCommand* RetreatOrder(MPlaneSquadron* squadron, SGameEntity*& base)
{
    if (MPilotBot::s_Link.retreatCommand != nullptr)
        return MPilotBot::s_Link.retreatCommand(squadron, base);
    const auto unitRetreat = MSquadGameUnit::s_SquadLink.retreatCommand;
    const MCommand* order = nullptr;
    CmdTarget target;
    if (unitRetreat == nullptr || !unitRetreat(squadron, &order, &target))
        return nullptr;
    base = target.mHasEntity ? target.Resolve() : nullptr;
    return order;
}

}  // namespace

void MPilotBot::ManageQueue()
{
    if (CurrentOrder(GetPlane()) == &Command_Stop)
        ClearTemporaries();
    while (IsFirstCmdInvalid())
        TrashCmd(mCommands.front());
    if (mCommands.empty())
        SetUnitCommand();
}

void MPilotBot::ForceUpdate()
{
    ManageQueue();
}

MPilotBotCmd* MPilotBot::CreateOrderCmd(const MCommand* order, CmdTarget& target, SGameEntity* retreatBase)
{
    const CmdFactories& f = s_CmdFactories;
    MPlane* plane = GetPlane();
    MPlaneSquadron* squadron = plane->GetSquadron();
    SGameEntity* entity = target.mHasEntity ? target.Resolve() : nullptr;
    const bool net = entity != nullptr && entity->IsA(ET_NETENTITY);
    MNetEntity* netEntity = net ? static_cast<MNetEntity*>(entity) : nullptr;
    auto missing = [order](bool present) {
        if (!present)
            LogMissingFactory(order);
        return present;
    };

    if (order == nullptr)
        return missing(f.attackMove != nullptr) ? f.attackMove(this, target) : nullptr;
    if (order == &Command_MoveTo)
        return missing(f.moveTo != nullptr) ? f.moveTo(this, target) : nullptr;
    if (order == &Command_MoveOnPath)
        return missing(f.moveOnPath != nullptr) ? f.moveOnPath(this) : nullptr;
    if (order == &Command_DiveBombAttack)
        return net && missing(f.precisionBomb != nullptr) ? f.precisionBomb(this, netEntity) : nullptr;
    if (order == &Command_LevelBombAttack)
        return net && missing(f.levelBomb != nullptr) ? f.levelBomb(this, netEntity) : nullptr;
    if (order == &Command_DropKamikazeAttack)
        return net && missing(f.dropKamikaze != nullptr) ? f.dropKamikaze(this, netEntity) : nullptr;
    if (order == &Command_TorpedoAttack)
        return entity != nullptr && entity->IsA(ET_SHIP) && missing(f.torpedo != nullptr)
                   ? f.torpedo(this, static_cast<MNetEntity*>(entity))
                   : nullptr;
    if (order == &Command_StrafeAttack)
        return entity != nullptr && missing(f.strafe != nullptr) ? f.strafe(this, entity) : nullptr;
    if (order == &Command_RocketAttack)
        return net && !entity->IsA(ET_PLANESQUADRON) && missing(f.strike != nullptr) ? f.strike(this, netEntity)
                                                                                     : nullptr;
    if (order == &Command_KamikazeAttack)
        return net && missing(f.kamikaze != nullptr) ? f.kamikaze(this, netEntity) : nullptr;
    if (order == &Command_DogfightAttack)
        return net && missing(f.dogfight != nullptr) ? f.dogfight(this, entity) : nullptr;
    if (order == &Command_Land)
    {
        SGameEntity* baseEntity = retreatBase != nullptr ? retreatBase : entity;
        MAirBase* base = baseEntity != nullptr && s_Link.findAirBase != nullptr
                             ? s_Link.findAirBase(baseEntity, squadron)
                             : nullptr;
        return base != nullptr && missing(f.land != nullptr) ? f.land(this, base) : nullptr;
    }
    if (order == &Command_CloseToShip)
        return entity != nullptr && entity->IsA(ET_SHIP) && missing(f.closeToShip != nullptr)
                   ? f.closeToShip(this, dynamic_cast<MShip*>(static_cast<SEntity*>(entity)))
                   : nullptr;
    // No submarine class of its own yet: the submarine's entity travels as the pointer.
    if (order == &Command_DepthChargeAttack)
        return entity != nullptr && entity->IsA(ET_SUBMARINE) && missing(f.depthCharge != nullptr)
                   ? f.depthCharge(this, reinterpret_cast<MSubmarine*>(static_cast<SEntity*>(entity)))
                   : nullptr;
    if (order == &Command_Retreat)
        return missing(f.retreat != nullptr) ? f.retreat(this) : nullptr;
    if (order == &Command_Stop)
        return PilotBotCmd::Maneuver::CreateStopCmd(this);
    return nullptr;
}

void MPilotBot::SetUnitCommand()
{
    MPlane* plane = GetPlane();
    MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    if (unit == nullptr || unit->GetCurrentCommand() == nullptr)
        return;
    const MCommand* order = unit->GetCurrentCommand();
    CmdTarget target = unit->GetCurrentTarget();
    SGameEntity* entity = target.mHasEntity ? target.Resolve() : nullptr;
    if (order == &Command_Land && entity == nullptr)
        order = &Command_ReturnToBase;
    if (order == &Command_AttackMove && entity != nullptr)
        order = s_Link.selectAttackCommand != nullptr ? s_Link.selectAttackCommand(squadron, entity) : nullptr;
    SGameEntity* retreatBase = nullptr;
    if (order == &Command_ReturnToBase)
    {
        // The Land row then takes the retreat order's base, so the planes go home.
        order = RetreatOrder(squadron, retreatBase);
        if (order == nullptr)
            return;
    }
    if (MPilotBotCmd* cmd = CreateOrderCmd(order, target, retreatBase))
        mCommands.push_back(cmd);
}

void MPilotBot::HandleHit(const cEntityHit& hit)
{
    for (MPilotBotCmd* cmd : mCommands)
        if (cmd->HandleHit(hit))
            return;
}

float MPilotBot::GetWingmanLag()
{
    for (MPilotBotCmd* cmd : mCommands)
        if (!cmd->IsTemporary())
            return cmd->GetWingmanLag();
    return -1.0f;
}

const MPilotBot::PilotTargetRecord& MPilotBot::GetReadRecord() const
{
    return mTargetRecords[TvExtrapolated::DataReadIndex & 1];
}

// ---------------------------------------------------------------------------------------------

AIControlNeeded::AIControlNeeded(MPlane* plane) : mPlane(plane)
{
}

AIControlNeeded::~AIControlNeeded() = default;

bool AIControlNeeded::Test() const
{
    MPlane* plane = mPlane.Get();
    return plane == nullptr || MPilotBot::s_Link.manualControl == nullptr || !MPilotBot::s_Link.manualControl(plane);
}

void AIControlNeeded::Init(LoadInterface& l)
{
    SEntity* e = nullptr;
    l.LoadEntity("planeID", e);
    mPlane = e != nullptr && e->IsA(ET_PLANE) ? static_cast<MPlane*>(e) : nullptr;
}

void AIControlNeeded::Save(SaveInterface& s)
{
    s.SaveEntity<SEntity>("planeID", mPlane.Get());
}

// ---------------------------------------------------------------------------------------------

namespace
{

MPilotBot* CreatePlanePilot(MPlane* plane)
{
    auto* bot = new MPilotBot;
    bot->Init(plane->GetExtrapolated());
    return bot;
}

void KillPlanePilot(MPilotBot* bot)
{
    // The plane's extrapolated object removes and deletes the killed process.
    bot->Kill();
}

float PlanePilotWingmanLag(MPilotBot* bot)
{
    return bot->GetWingmanLag();
}

}  // namespace

void RegisterPilotBot()
{
    MPlane::s_PlaneLink.createPilotBot = &CreatePlanePilot;
    MPlane::s_PlaneLink.killPilotBot = &KillPlanePilot;
    MPlane::s_PlaneLink.pilotWingmanLag = &PlanePilotWingmanLag;
    PilotBotCmd::Maneuver::RegisterCreators();
}
