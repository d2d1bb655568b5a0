#include "MGameUnit.h"

#include "GGame.h"
#include "InnerComm.h"
#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "MNetEntity.h"
#include "PathBaseEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <utility>

namespace
{
// The target read in mode 0 and when no attack order is queued; never changed.
const CmdTarget kNoTarget;

float DistSq(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const Orn::cVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Same resolved entity (both null counts as the same) and points within 1 unit.
bool SameTarget(CmdTarget a, CmdTarget b)
{
    return a.Resolve() == b.Resolve() && DistSq(a.ComparePos(), b.ComparePos()) < 1.0f;
}

bool IsStopLike(const MCommand* c)
{
    return c == &Command_Stop || c == &Command_Cruise || c == &Command_Leave || c == &Command_Disband;
}
} // namespace

// ---- path cursor ----

Orn::cVector3 MGameUnitPathCursor::GetPos(int i) const
{
    const Orn::cVector3 p = MPathCursor::GetPos(i);
    return mCorrig ? p + mCorrigOffset : p;
}

void MGameUnitPathCursor::SetCurrentIndex(int i)
{
    MGameUnitSetCurrentPathIndexMsg msg(i);
    mUnit->DoCmd(msg);
}

void MGameUnitPathCursor::MovePointsCorrig(float)
{
    mCorrigOffset = {0.0f, 0.0f, 0.0f};
}

// ---- path handler ----

MGameUnit::MPathHandler::MPathHandler(MGameUnit* unit)
    : mUnit(unit)
    , mCursor(unit)
{
}

MGameUnit::MPathHandler::~MPathHandler() = default;

bool MGameUnit::MPathHandler::IsUserPathActive() const
{
    return mCursor.GetPath() && mCursor.GetPath()->GetSimplePath() == &mUserPath;
}

int MGameUnit::MPathHandler::GetUserPathCursorIndex() const
{
    if (IsUserPathActive())
        return mCursor.GetCurrentIndex();
    return mUserPath.empty() ? -1 : 0;
}

int MGameUnit::MPathHandler::GetUserPathActiveIndex() const
{
    return IsUserPathActive() ? GetUserPathCursorIndex() : -1;
}

void MGameUnit::MPathHandler::AddUserPathPoint(const Orn::cVector3& point)
{
    MGameUnitAddUserPathPointMsg msg(true, point);
    mUnit->DoCmd(msg);
}

void MGameUnit::MPathHandler::RemoveLastUserPathPoint()
{
    MGameUnitAddUserPathPointMsg msg(false, {0.0f, 0.0f, 0.0f});
    mUnit->DoCmd(msg);
}

void MGameUnit::MPathHandler::CopyFrom(const MPathHandler& other)
{
    if (&other == this)
        return;
    mFollowParams = other.mFollowParams;
    mCursor.CopyFrom(other.mCursor);
    mUserPath = other.mUserPath;
    // A copied user path follows the copy's own points.
    if (other.IsUserPathActive())
    {
        const int index = mCursor.GetCurrentIndex();
        const int mode = mCursor.GetFollowMode();
        mCursor.StartPath(MPathInterface::Create(&mUserPath), {}, 0.0f, mode, 0);
        mCursor.InternalSetCurrentIndex(index);
    }
}

void MGameUnit::MPathHandler::InternalAddUserPathPoint(const Orn::cVector3& point, bool newPath, int slot)
{
    MPathHandler* cursorHandler = mUnit->GetUserPathHandler(slot >= 0 && slot < kMaxCmds ? slot : 0);
    const int cursorIndex = cursorHandler->mCursor.GetCurrentIndex();
    if (newPath)
        mUserPath.clear();
    else if (static_cast<int>(mUserPath.size()) - cursorIndex > 7)
        return;  // at most eight points from the one being approached on
    const Orn::cVector3 first = mUserPath.empty() ? Orn::cVector3{0.0f, 0.0f, 0.0f} : mUserPath.front();
    mUserPath.ClearInvalidPoints();
    const SimplePath::Rect* border = SimplePath::Border;
    if (border == nullptr || border->Contains(point) || mUserPath.size() > 6)
        mUserPath.push_back(point);
    else
    {
        Orn::cVector3 from = first;
        if (!newPath && !mUserPath.empty())
            from = mUserPath.back();
        else if (mUnit->mEntity != nullptr)
            from = mUnit->mEntity->WPosition();
        Orn::cVector3 moved = point;
        Orn::cVector3 exit = point;
        if (MGameUnit::CalcExitPos != nullptr)
            MGameUnit::CalcExitPos(from, moved, exit);
        mUserPath.push_back(moved);
        mUserPath.push_back(exit);
    }
    mUserPath.ClearDuplicatePoints(cursorHandler->mCursor.GetCurrentIndex());
    if (newPath)
        mUnit->InternalAddPrimaryCommand(&Command_MoveOnPath, CmdTarget());
    if (!IsClient() && mUnit->mEntity != nullptr && MGameUnit::ResumeAIControl != nullptr)
        MGameUnit::ResumeAIControl(mUnit->mEntity->GetPilotEntity());
}

// ---- unit ----

MGameUnit::MGameUnit(TvExtrapolated* extrapolated)
    : mCmdMode(0)
    , mEntity(extrapolated != nullptr ? dynamic_cast<SGameEntity*>(extrapolated->mEntity) : nullptr)
    , mExtrapolated(extrapolated)
    , mUnitAI(nullptr)
    , mFreeFire(false)
    , mFreeMove(false)
    , mTempCmdLockTime(-1.0f)
    , mPrimaryCmdValid(false)
    , mPrimaryReadyState(CmdNotReady)
    , mTempCmdValid(false)
    , mTempReadyState(CmdNotReady)
    , mPlayerCommandsEnabled(0x1ff)
    , mArtilleryEnabled(true)
    , mAAEnabled(true)
    , mTorpedoEnabled(true)
    , mDepthChargeEnabled(true)
{
    if (extrapolated != nullptr)
    {
        Init(extrapolated);
        mPriority = 1;
        extrapolated->ReAddProcess(this);
    }
    for (MPathHandler*& h : mPathHandlers)
        h = new MPathHandler(this);
}

MGameUnit::~MGameUnit()
{
    for (MPathHandler*& h : mPathHandlers)
    {
        delete h;
        h = nullptr;
    }
    delete mUnitAI;
}

// ---- queries ----

int MGameUnit::GetNumPrimaryCommands() const
{
    int n = 0;
    while (n < kMaxCmds && mPrimaryCmds[n].mCmd != nullptr)
        ++n;
    return n;
}

const MCommand* MGameUnit::GetCurrentCommand() const
{
    return mCmdMode == 1 ? mPrimaryCmds[0].mCmd : mCmdMode == 2 ? mTempCmd.mCmd : nullptr;
}

const CmdTarget& MGameUnit::GetCurrentTarget() const
{
    return mCmdMode == 1 ? mPrimaryCmds[0].mTarget : mCmdMode == 2 ? mTempCmd.mTarget : kNoTarget;
}

const CmdTarget& MGameUnit::GetAttackTarget() const
{
    if (mCmdMode == 2)
        return mTempCmd.mTarget;
    if (mCmdMode == 1)
        for (int i = GetNumPrimaryCommands() - 1; i >= 0; --i)
            if (MCommand::IsTargetOrAttack(mPrimaryCmds[i].mCmd))
                return mPrimaryCmds[i].mTarget;
    return kNoTarget;
}

bool MGameUnit::CanAddCommand(const MCommand* command)
{
    return command != nullptr && GetNumPrimaryCommands() < kMaxCmds;
}

bool MGameUnit::IsTemporaryCommandEnabled() const
{
    if (mTempCmdLockTime > 0.0f)
        return false;
    const int n = GetNumPrimaryCommands();
    for (int i = 0; i < n; ++i)
        if (MCommand::IsTargetOrAttack(mPrimaryCmds[i].mCmd))
            return false;
    return true;
}

bool MGameUnit::CanInvalidCommandRemove(const MCommand* command, int index)
{
    return MCommand::IsTargetOrAttack(command) && index > 0;
}

bool MGameUnit::IsInitialCommand(const MCommand*, const CmdTarget&)
{
    return false;
}

bool MGameUnit::CheckValidCommand(const MCommand* command, CmdTarget target) const
{
    if (command == nullptr)
        return false;
    SGameEntity* entity = nullptr;
    if (command->HasTarget() && (!target.mHasPoint || MCommand::IsTargetOrAttack(command)))
    {
        entity = target.mHasEntity ? target.Resolve() : nullptr;
        if (entity == nullptr || entity->mDeadMeat)
            return false;
    }
    if (command == &Command_TorpedoAttack)
    {
        entity = target.Resolve();
        if (entity == nullptr || !entity->IsA(ET_SHIP))
            return false;
    }
    // A move on a path entity needs the path part; the path entities come with the path
    // classes, so only a live entity is checked here.
    if (command == &Command_MoveOnPath && target.mHasEntity && target.Resolve() == nullptr)
        return false;
    return true;
}

bool MGameUnit::IsPlayerCommandsEnabled(unsigned int mask, SGameEntity* entity)
{
    MGameUnit* unit = entity != nullptr ? entity->GetGameUnitData() : nullptr;
    return unit == nullptr || (unit->mPlayerCommandsEnabled & mask) != 0;
}

SGameEntity* MGameUnit::FindNearestCB(const Orn::cVector3& p)
{
    SScene* scene = SScene::GameScene;
    if (scene == nullptr)
        return nullptr;
    SGameEntity* best = nullptr;
    float bestSq = 0.0f;
    for (auto* n = scene->TypeList(ET_COMMANDBUILDING).GetHead(); n != nullptr; n = n->m_Next)
    {
        const Orn::cVector3 w = n->m_Item->WPosition();
        const float sq = (w.x - p.x) * (w.x - p.x) + (w.z - p.z) * (w.z - p.z);
        if (best == nullptr || sq < bestSq)
        {
            best = static_cast<SGameEntity*>(n->m_Item);
            bestSq = sq;
        }
    }
    return best;
}

MPathEndPoint MGameUnit::GetPatrolPos() const
{
    if (mPrimaryCmds[0].mCmd == &Command_MoveOnPath)
        return mPathHandlers[0]->mCursor.EndPoint();
    MPathEndPoint out;
    const CmdTarget& t = mPrimaryCmds[0].mTarget;
    if (t.mHasPoint || (t.mHasEntity && t.mEntity != nullptr))
    {
        out.mPos = t.Where();
        out.mValid = true;
    }
    return out;
}

SGameEntity* MGameUnit::GetFireTarget() const
{
    CmdTarget t = GetAttackTarget();
    return t.Resolve();
}

SGameEntity* MGameUnit::GetGuiTarget() const
{
    if (mCmdMode == 0)
        return nullptr;
    CmdTarget t = GetCurrentTarget();
    // What the unit's party has reconnoitred is the recon system's to say; until it is wired
    // every live target shows.
    return t.Resolve();
}

SGameEntity* MGameUnit::GetMapTarget() const
{
    return GetGuiTarget();
}

bool MGameUnit::CanCommandShowOnMap(int index)
{
    if (index < 0 || index >= kMaxCmds)
        return false;
    const MCommand* c = mPrimaryCmds[index].mCmd;
    if (c == nullptr || IsStopLike(c))
        return false;
    if (c == &Command_MoveOnPath)
        return !mPathHandlers[index]->mUserPath.empty();
    return true;
}

bool MGameUnit::StanceIsFreeFire(MFireStance stance)
{
    return stance == StanceFreeFire || stance == StanceFreeAttack;
}

bool MGameUnit::StanceIsFreeMove(MFireStance stance)
{
    return stance == StanceFreeAttack || stance == StanceFreeMove;
}

bool MGameUnit::IsA(MGameUnitType type) const
{
    return type == GameUnitBase;
}

MGameUnit::eBehaviour MGameUnit::GetBehaviour() const
{
    return BehaviourDefault;
}

void MGameUnit::SetBehaviour(eBehaviour)
{
}

void MGameUnit::InternalSetFireTarget(SGameEntity*, bool)
{
}

// ---- senders ----

void MGameUnit::DoCmd(MGameUnitMsg& msg)
{
    const uint16_t id = mEntity != nullptr ? mEntity->mId : 0;
    msg.mEntityId = SGameEntity::WireId(id);
    // In a game the unit's networked entity routes the message (run here through the session's
    // message loop, to the server, to the clients); its command processing brings it back to
    // Dispatch on every machine.
    if (auto* net = dynamic_cast<MNetEntity*>(mEntity); net != nullptr && Game != nullptr)
    {
        net->DoCmd(msg, 7);
        return;
    }
    mPendingCmds.push_back(msg.Clone());
    if (SendRouter != nullptr)
        SendRouter(this, msg);
}

void MGameUnit::ProcessCmds()
{
    // Applying may queue further messages: take the queue first.
    std::vector<std::unique_ptr<MGameUnitMsg>> batch;
    batch.swap(mPendingCmds);
    for (const auto& msg : batch)
        Dispatch(*msg);
}

void MGameUnit::AddPrimaryCommand(const MCommand* command, const CmdTarget& target)
{
    // The high-level AI's check of a group member's order is made by that AI's own hook.
    CheckRemoveLastBeforeAddNew(command, target);
    MGameUnitSetCmdMsg msg(true, command, target);
    DoCmd(msg);
}

void MGameUnit::SetTemporaryCommand(const MCommand* command, const CmdTarget& target)
{
    if (mTempCmdLockTime >= 0.0f)
        return;
    MGameUnitSetCmdMsg msg(false, command, target);
    DoCmd(msg);
}

void MGameUnit::RemoveInvalidCommand(int index)
{
    MGameUnitClearCmdMsg msg(true, index);
    DoCmd(msg);
}

void MGameUnit::ClearAllPrimaryCommands()
{
    MGameUnitClearCmdMsg msg(true, -1);
    DoCmd(msg);
}

void MGameUnit::SetPrimaryCommandReadyState(MCmdReadyState state)
{
    if (state <= mPrimaryReadyState)
        return;
    mPrimaryReadyState = state;
    if (state == CmdDone && !IsClient())
    {
        MGameUnitClearCmdMsg msg(true, 0);
        DoCmd(msg);
    }
}

void MGameUnit::SetTemporaryCommandReadyState(MCmdReadyState state)
{
    if (state <= mTempReadyState)
        return;
    mTempReadyState = state;
    if (state == CmdDone && !IsClient())
    {
        MGameUnitClearCmdMsg msg(false, 0);
        DoCmd(msg);
    }
}

void MGameUnit::SetCommandReady(const MCommand* command, bool done)
{
    const MCmdReadyState state = done ? CmdDone : CmdReady;
    if ((command != nullptr && !MCommand::IsTargetOrAttack(command)) || mCmdMode == 1)
        SetPrimaryCommandReadyState(state);
    else if (mCmdMode == 2)
        SetTemporaryCommandReadyState(state);
    else if (GetNumPrimaryCommands() > 0)
    {
        mCmdMode = 1;
        mPrimaryCmdValid = false;
        mPrimaryReadyState = CmdNotReady;
    }
}

bool MGameUnit::CheckRemoveLastBeforeAddNew(const MCommand* command, const CmdTarget&)
{
    const int n = GetNumPrimaryCommands();
    if (MCommand::IsTargetOrAttack(command) && n > 0 && MCommand::IsTargetOrAttack(mPrimaryCmds[n - 1].mCmd))
    {
        RemoveInvalidCommand(n - 1);
        return true;
    }
    return false;
}

void MGameUnit::SetFireStance(MFireStance stance)
{
    SetFreeFire(StanceIsFreeFire(stance));
    SetFreeMove(StanceIsFreeMove(stance));
}

void MGameUnit::SetFreeFire(bool on)
{
    MGameUnitAttrMsg msg(ATTR_FREEFIRE, on ? 1 : 0);
    DoCmd(msg);
}

void MGameUnit::SetFreeMove(bool on)
{
    MGameUnitAttrMsg msg(ATTR_FREEMOVE, on ? 1 : 0);
    DoCmd(msg);
}

void MGameUnit::SetPlayerCommandsEnabled(unsigned int mask)
{
    MGameUnitAttrMsg msg(ATTR_PLAYERCOMMANDS, mask & 0x1ff);
    DoCmd(msg);
}

void MGameUnit::SetArtilleryEnabled(bool on)
{
    MGameUnitAttrMsg msg(ATTR_ARTILLERY, on ? 1 : 0);
    DoCmd(msg);
}

void MGameUnit::SetAAEnabled(bool on)
{
    MGameUnitAttrMsg msg(ATTR_AA, on ? 1 : 0);
    DoCmd(msg);
}

void MGameUnit::SetTorpedoEnabled(bool on)
{
    MGameUnitAttrMsg msg(ATTR_TORPEDO, on ? 1 : 0);
    DoCmd(msg);
}

void MGameUnit::SetDepthChargeEnabled(bool on)
{
    MGameUnitAttrMsg msg(ATTR_DEPTHCHARGE, on ? 1 : 0);
    DoCmd(msg);
}

// ---- local operations ----

void MGameUnit::Watch(CmdTarget& target)
{
    if (SGameEntity* e = target.Resolve())
        InnerComm::Connect(e, this);
}

void MGameUnit::Unwatch(CmdTarget& target)
{
    if (SGameEntity* e = target.Resolve())
        InnerComm::Disconnect(e, this);
}

int MGameUnit::EntryCost(int index) const
{
    if (mPrimaryCmds[index].mCmd != &Command_MoveOnPath)
        return 1;
    const MPathHandler* h = mPathHandlers[index];
    const int n = h != nullptr && h->AcceptsUserPath() ? static_cast<int>(h->mUserPath.size()) : 0;
    return n >= 1 ? n : 1;
}

bool MGameUnit::InternalAddPrimaryCommand(const MCommand* command, const CmdTarget& target)
{
    int p = 0;
    while (p < kMaxCmds && mPrimaryCmds[p].mCmd != nullptr)
        p += EntryCost(p);
    if (p > kMaxCmds - 1)
        return false;
    const int n = GetNumPrimaryCommands();
    if (n > 0)
    {
        const CmdEntry& last = mPrimaryCmds[n - 1];
        if (last.mCmd == command && SameTarget(last.mTarget, target))
            return false;
    }
    if (!CheckValidCommand(command, target) || (IsInitialCommand(command, target) && n > 0))
        return false;
    CmdEntry& entry = mPrimaryCmds[n];
    entry.mCmd = command;
    entry.mTarget = target;
    Watch(entry.mTarget);
    if (mCmdMode == 0)
        mCmdMode = 1;
    if (MCommand::IsTargetOrAttack(command) && mTempCmd.mCmd != nullptr && !IsClient())
        SetTemporaryCommandReadyState(CmdDone);
    return true;
}

void MGameUnit::InternalSetTemporaryCommand(const MCommand* command, const CmdTarget& target)
{
    if (mCmdMode == 2 && mTempCmd.mCmd == command && SameTarget(mTempCmd.mTarget, target))
        return;
    if (!CheckValidCommand(command, target))
        return;
    const MCommand* front = mPrimaryCmds[0].mCmd;
    if (front == &Command_AttackMove)
    {
        CmdTarget a = target;
        CmdTarget b = mPrimaryCmds[0].mTarget;
        if (a.Resolve() != b.Resolve())
            return;
    }
    else if (MCommand::IsTargetOrAttack(front))
        return;
    Unwatch(mTempCmd.mTarget);
    mTempCmd.mCmd = command;
    mTempCmd.mTarget = target;
    Watch(mTempCmd.mTarget);
    mCmdMode = 2;
    mTempCmdValid = false;
    mTempReadyState = CmdNotReady;
    ActCommandChanged(false);
}

void MGameUnit::InternalClearPrimaryCommand(int index)
{
    if (index < 0 || index >= kMaxCmds)
        return;
    if (mCmdMode == 0)
    {
        if (mTempCmd.mCmd != nullptr)
            mCmdMode = 2;
        else if (mPrimaryCmds[0].mCmd != nullptr)
            mCmdMode = 1;
        else
            return;
    }
    if (index > 0)
    {
        delete mPathHandlers[index];
        for (int i = index; i < kMaxCmds - 1; ++i)
        {
            mPrimaryCmds[i] = mPrimaryCmds[i + 1];
            mPathHandlers[i] = mPathHandlers[i + 1];
        }
        mPrimaryCmds[kMaxCmds - 1] = CmdEntry{};
        mPathHandlers[kMaxCmds - 1] = new MPathHandler(this);
        return;
    }
    if (mCmdMode == 2)
        InternalClearTemporaryCommand();
    mCmdMode = 1;
    const int n = GetNumPrimaryCommands();
    CmdEntry& front = mPrimaryCmds[0];
    SGameEntity* frontEntity = front.mTarget.Resolve();
    if (frontEntity != nullptr)
        InnerComm::Disconnect(frontEntity, this);
    mPrevPrimaryCmd = front;
    if (n <= 1)
    {
        // The last target stays readable (the patrol position) where its entity stood.
        if (frontEntity != nullptr)
            front.mTarget.ToPositionAt(frontEntity);
        front.mCmd = nullptr;
        mCmdMode = 0;
    }
    else
    {
        for (int i = 0; i < n - 1; ++i)
            mPrimaryCmds[i] = mPrimaryCmds[i + 1];
        mPrimaryCmds[n - 1] = CmdEntry{};
    }
    if (n >= 1)
    {
        delete mPathHandlers[0];
        for (int i = 0; i < kMaxCmds - 1; ++i)
            mPathHandlers[i] = mPathHandlers[i + 1];
        mPathHandlers[kMaxCmds - 1] = new MPathHandler(this);
    }
    ActCommandChanged(true);
}

void MGameUnit::InternalClearAllPrimaryCommands()
{
    for (int i = kMaxCmds - 1; i >= 0; --i)
        if (mPrimaryCmds[i].mCmd != nullptr)
            InternalClearPrimaryCommand(i);
}

void MGameUnit::InternalClearTemporaryCommand()
{
    if (mCmdMode != 2 && !mTempCmd.mTarget.mHasEntity && mTempCmd.mCmd == nullptr)
        return;
    mCmdMode = 1;
    if (SGameEntity* e = mTempCmd.mTarget.Resolve())
    {
        mTempCmd.mTarget.ToPositionAt(e);
        InnerComm::Disconnect(e, this);
    }
    mTempCmd.mCmd = nullptr;
    ActCommandChanged(false);
}

void MGameUnit::ActCommandChanged(bool primary)
{
    if (primary)
    {
        mPrimaryCmdValid = false;
        mPrimaryReadyState = CmdNotReady;
    }
    else
    {
        mTempCmdValid = false;
        mTempReadyState = CmdNotReady;
    }
}

void MGameUnit::InternalSetFreeFire(bool on)
{
    mFreeFire = on;
}

void MGameUnit::InternalSetFreeMove(bool on)
{
    mFreeMove = on;
}

void MGameUnit::OnAttrMsg(const MGameUnitAttrMsg& msg)
{
    const bool on = msg.mValue != 0;
    switch (msg.mAttribute)
    {
    case ATTR_FREEFIRE:
        InternalSetFreeFire(on);
        break;
    case ATTR_FREEMOVE:
        InternalSetFreeMove(on);
        break;
    case ATTR_PLAYERCOMMANDS:
        InternalSetPlayerCommandsEnabled(msg.mValue);
        break;
    case ATTR_ARTILLERY:
        mArtilleryEnabled = on;
        break;
    case ATTR_AA:
        mAAEnabled = on;
        break;
    case ATTR_TORPEDO:
        mTorpedoEnabled = on;
        break;
    case ATTR_DEPTHCHARGE:
        mDepthChargeEnabled = on;
        break;
    default:
        break;
    }
}

void MGameUnit::OnCreateMsg(const MGameUnitCreateMsg&)
{
}

void MGameUnit::InternalCopyOrders(MGameUnit* src)
{
    if (src == nullptr || src == this)
        return;
    mFreeFire = src->mFreeFire;
    mFreeMove = src->mFreeMove;
    mPrevPrimaryCmd = src->mPrevPrimaryCmd;
    InternalClearTemporaryCommand();
    for (int i = 0; i < kMaxCmds; ++i)
    {
        CmdEntry& own = mPrimaryCmds[i];
        Unwatch(own.mTarget);
        own = src->mPrimaryCmds[i];
        if (own.mCmd == &Command_Land && mEntity != nullptr && mEntity->IsA(ET_SHIP))
        {
            own.mCmd = &Command_AttackMove;
            own.mTarget.Init(FindNearestCB(own.mTarget.Where()), 0.0f);
        }
        Watch(own.mTarget);
        mPathHandlers[i]->CopyFrom(*src->mPathHandlers[i]);
    }
    mTempCmd = CmdEntry{};
    // The source's mode, except that a copy has no temporary order: mode 2 without one would
    // leave the unit with no current order until a message changes it.
    mCmdMode = src->mCmdMode == 2 ? (mPrimaryCmds[0].mCmd != nullptr ? 1 : 0) : src->mCmdMode;
    mPrimaryCmdValid = false;
    mTempCmdValid = false;
    mPrimaryReadyState = CmdNotReady;
    mTempReadyState = CmdNotReady;
}

void MGameUnit::OnJoinFormation(SGameEntity* leader)
{
    for (int i = kMaxCmds - 1; i >= 0; --i)
        if (mPrimaryCmds[i].mCmd != nullptr)
            InternalClearPrimaryCommand(i);
    CmdTarget t;
    t.Init(leader, 0.0f);
    InternalAddPrimaryCommand(&Command_Follow, t);
}

void MGameUnit::OnLeaveFormation(SGameEntity* member)
{
    // Whether this unit's entity leads a formation is the formation's to say; the member
    // that leaves goes on with this unit's orders.
    if (member == nullptr)
        return;
    if (MGameUnit* unit = member->GetGameUnitData())
        unit->InternalCopyOrders(this);
}

// ---- tick and targets ----

bool MGameUnit::InitCurrentCommand(bool primary)
{
    if (!primary)
    {
        if (mTempCmd.mCmd == nullptr)
        {
            mTempCmdValid = false;
            return true;
        }
        mTempCmdValid = CheckValidCommand(mTempCmd.mCmd, mTempCmd.mTarget);
        return mTempCmdValid;
    }
    CmdEntry& front = mPrimaryCmds[0];
    if (front.mCmd == nullptr)
    {
        mPrimaryCmdValid = false;
        return true;
    }
    SGameEntity* e = front.mTarget.Resolve();
    if (e != nullptr && e->IsA(ET_COMMANDBUILDING) && mEntity != nullptr && e->mParty == mEntity->mParty &&
        MCommand::IsTargetOrAttack(front.mCmd))
        front.mCmd = &Command_MoveTo;  // an attack on one's own building turns into going there
    mPrimaryCmdValid = CheckValidCommand(front.mCmd, front.mTarget);
    if (mPrimaryCmdValid && front.mCmd == &Command_MoveOnPath)
    {
        const Orn::cVector3 pos = mEntity != nullptr ? mEntity->WPosition() : Orn::cVector3{0.0f, 0.0f, 0.0f};
        const float heading = mEntity != nullptr ? mEntity->GetHeading() : 0.0f;
        MPathHandler* h = mPathHandlers[0];
        if (!front.mTarget.mHasEntity)
            h->mCursor.StartPath(MPathInterface::Create(&h->mUserPath), pos, heading, MPathFollowBase::FOLLOW_ONEWAY,
                                 MPathFollowBase::START_NEAREST);
        else if (PathBaseEntity* path = EntityToPath(e))
            h->mCursor.StartPath(MPathInterface::Create(path), pos, heading, h->mFollowParams);
    }
    return mPrimaryCmdValid;
}

void MGameUnit::Move(float dt)
{
    ProcessCmds();
    if (mEntity == nullptr || !mEntity->mActive || mEntity->mDeadMeat || mEntity->mDeadMeatRequested ||
        mEntity->mKilled)
        return;
    mPathHandlers[0]->mCursor.MovePointsCorrig(dt);
    if (mTempCmdLockTime >= 0.0f)
        mTempCmdLockTime -= dt;
    if (mCmdMode == 0 && mPrimaryCmds[0].mCmd != nullptr)
        mCmdMode = 1;
    if (mTempCmd.mCmd != nullptr && !mTempCmdValid && !InitCurrentCommand(false))
        SetTemporaryCommandReadyState(CmdDone);
    if (mPrimaryCmds[0].mCmd != nullptr && !mPrimaryCmdValid && !InitCurrentCommand(true))
        SetPrimaryCommandReadyState(CmdDone);
    if (IsClient())
        return;
    if (mUnitAI != nullptr)
        mUnitAI->Move(dt);
    CheckCommandsReady();
}

void MGameUnit::EntityKilled(Sender* sender)
{
    EntityDeadMeat(sender);
}

void MGameUnit::EntityDeadMeat(Sender* sender)
{
    if (sender == nullptr || (GameState != nullptr && GameState() <= 11))
        return;
    SEntity* dying = sender->Sender2SEntity();
    if (dying == nullptr)
        return;
    if (mTempCmd.mTarget.Resolve() == dying && HandleTargetInvalidation(&mTempCmd.mTarget, false) && !IsClient())
        SetTemporaryCommandReadyState(CmdDone);
    // From the back: the removals are applied later in the order sent, and a removal shifts
    // the entries behind it, so the front's goes last.
    for (int i = kMaxCmds - 1; i >= 0; --i)
    {
        CmdEntry& entry = mPrimaryCmds[i];
        if (entry.mCmd == nullptr || entry.mTarget.Resolve() != dying)
            continue;
        if (!HandleTargetInvalidation(&entry.mTarget, true) || IsClient())
            continue;
        if (i == 0)
            SetPrimaryCommandReadyState(CmdDone);
        else if (CanInvalidCommandRemove(entry.mCmd, i))
            RemoveInvalidCommand(i);
    }
}

bool MGameUnit::HandleTargetInvalidation(CmdTarget* target, bool)
{
    if (!target->mHasEntity)
        return true;
    SGameEntity* old = target->Resolve();
    if (old == nullptr)
        return true;
    SGameEntity* candidate = nullptr;
    if (old->IsA(ET_PLANE) && SquadronPlanes != nullptr)
    {
        SGameEntity* planes[5] = {};
        const int count = SquadronPlanes(old, planes, 5);
        const Orn::cVector3 here = mEntity != nullptr ? mEntity->WPosition() : Orn::cVector3{0.0f, 0.0f, 0.0f};
        float bestSq = 0.0f;
        for (int i = 0; i < count && i < 5; ++i)
        {
            SGameEntity* p = planes[i];
            if (p == nullptr || p == old || p->mDeadMeat)
                continue;
            const float sq = DistSq(p->WPosition(), here);
            if (candidate == nullptr || sq < bestSq)
            {
                candidate = p;
                bestSq = sq;
            }
        }
    }
    InnerComm::Disconnect(old, this);
    if (candidate != nullptr)
    {
        InnerComm::Connect(candidate, this);
        target->Init(candidate, 0.0f);
        return false;
    }
    target->ToPositionAt(old);
    return true;
}

// ---- paths ----

MGameUnit::MPathHandler* MGameUnit::GetUserPathHandler(int i) const
{
    return i >= 0 && i < kMaxCmds ? mPathHandlers[i] : nullptr;
}

MGameUnit::MPathHandler* MGameUnit::GetValidUserPath(int i)
{
    if (i < 0 || i >= kMaxCmds || mPrimaryCmds[i].mCmd != &Command_MoveOnPath)
        return nullptr;
    MPathHandler* h = mPathHandlers[i];
    return h != nullptr && h->AcceptsUserPath() ? h : nullptr;
}

MGameUnitPathCursor* MGameUnit::GetPathCursor(int i)
{
    if (i >= 0 && i < kMaxCmds && mPathHandlers[i] != nullptr)
        return &mPathHandlers[i]->mCursor;
    return &mPathHandlers[0]->mCursor;
}

void MGameUnit::SetPathFollowParams(const MPathFollowParams& params)
{
    const int n = GetNumPrimaryCommands();
    if (n > 0)
        mPathHandlers[n - 1]->mFollowParams = params;
}

void MGameUnit::InternalSetCurrentPathIndex(int index)
{
    MGameUnitPathCursor& c = mPathHandlers[0]->mCursor;
    const int n = c.GetPath() ? c.GetPath()->NumPoints() : 0;
    if (n >= 1 && index >= 0 && index <= n - 1)
        c.InternalSetCurrentIndex(index);
}

bool MGameUnit::CheckStartNewPath()
{
    const int n = GetNumPrimaryCommands();
    if (n == 0 || mPrimaryCmds[n - 1].mCmd != &Command_MoveOnPath)
        return true;
    // A move on a path entity is never extended by a drawn point.
    return mPrimaryCmds[n - 1].mTarget.mHasEntity;
}

void MGameUnit::InternalAddUserPathPoint(const Orn::cVector3& point)
{
    const int n = GetNumPrimaryCommands();
    if (!CheckStartNewPath())
        mPathHandlers[n - 1]->InternalAddUserPathPoint(point, false, n - 1);
    else if (CanAddCommand(&Command_MoveOnPath))
        mPathHandlers[n]->InternalAddUserPathPoint(point, true, n);
}

void MGameUnit::InternalRemoveLastUserPathPoint()
{
    const int n = GetNumPrimaryCommands();
    if (n == 0)
        return;
    SimplePath& path = mPathHandlers[n - 1]->mUserPath;
    if (path.size() > 1)
        path.pop_back();
}

// ---- dispatch ----

void MGameUnit::Dispatch(const MGameUnitMsg& msg)
{
    if (!msg.IsProcessable() || mEntity == nullptr)
        return;
    SGameEntity* pilot = mEntity->GetPilotEntity();
    if (pilot == nullptr || pilot->mKilled)
        return;
    switch (msg.GetType())
    {
    case MMultiMsg::MT_GAMEUNIT_ATTR:
        OnAttrMsg(static_cast<const MGameUnitAttrMsg&>(msg));
        break;
    case MMultiMsg::MT_GAMEUNIT_MOVEONPATH:
    {
        const auto& m = static_cast<const MGameUnitMoveOnPathMsg&>(msg);
        CmdTarget t;
        t.Init(m.mPathId < SGameEntity::kFirstLocalId ? SGameEntity::FromId(m.mPathId) : nullptr, 0.0f);
        InternalAddPrimaryCommand(&Command_MoveOnPath, t);
        MPathFollowParams params;
        params.mFollowMode = m.mFollowMode;
        params.mStartMode = m.mStartMode;
        SetPathFollowParams(params);
        break;
    }
    case MMultiMsg::MT_GAMEUNIT_SETCMD:
    {
        const auto& m = static_cast<const MGameUnitSetCmdMsg&>(msg);
        CmdTarget t = m.mTarget;
        t.mEntity = nullptr;
        if (t.mHasEntity && t.Resolve() == nullptr && IsClient())
            return;  // the target's replica is not here yet
        if (m.mPrimary)
            InternalAddPrimaryCommand(m.GetCommand(), t);
        else
            InternalSetTemporaryCommand(m.GetCommand(), t);
        break;
    }
    case MMultiMsg::MT_GAMEUNIT_CLEARCMD:
    {
        const auto& m = static_cast<const MGameUnitClearCmdMsg&>(msg);
        if (!m.mPrimary)
            InternalClearTemporaryCommand();
        else if (m.mIndex < 0)
            InternalClearAllPrimaryCommands();
        else
            InternalClearPrimaryCommand(m.mIndex);
        break;
    }
    case MMultiMsg::MT_GAMEUNIT_SETFIRETARGET:
    {
        const auto& m = static_cast<const MGameUnitSetFireTargetMsg&>(msg);
        InternalSetFireTarget(m.mTargetId != 0 ? SGameEntity::FromId(m.mTargetId) : nullptr, m.mFlag);
        break;
    }
    case MMultiMsg::MT_GAMEUNIT_SETCURPATHINDEX:
        InternalSetCurrentPathIndex(static_cast<const MGameUnitSetCurrentPathIndexMsg&>(msg).mIndex);
        break;
    case MMultiMsg::MT_GAMEUNIT_ADDUSERPATHPOINT:
    {
        const auto& m = static_cast<const MGameUnitAddUserPathPointMsg&>(msg);
        if (m.mHasPoint)
            InternalAddUserPathPoint(m.mPoint);
        else
            InternalRemoveLastUserPathPoint();
        break;
    }
    default:
        break;
    }
}
