#pragma once
// The two suicide commands.
//
// Kamikaze: a computer pilot flies its own plane into a target. It approaches with its
// squadron, gets onto a glide line toward the target, turns away and back when it is too close
// to turn onto a target steeply below, and at the end steers the nose straight at a chosen
// point of the target, rocking its wings and lighting its boost for the last seconds. A
// rocket-like suicide plane (one without a pilot gun) never leaves the final dive; any other
// plane falls back to its squadron when the target dies. Not saved.
//
// DropKamikaze: the planes of a squadron that carry a suicide weapon fly an attack run at the
// release altitude and let the weapon go inside the release distance (or when the squadron
// forces a release, levelled within 15 degrees of roll and pitch); then the leader turns away
// and the wingmen keep formation. Saved: "avoidFlags", "targetLock", "startDist", "attackDist",
// "targetDist", "targetHdg", "currentAvoidFlag", "insideAttackRange", "_state_moveTo",
// "stateIndex"; restored floats that are not finite take their creation values.
//
// A plane without a squadron does nothing and answers 2 to the order check.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>

class LoadInterface;
class MNetEntity;
class MPilotBot;
class SaveInterface;

namespace PilotBotCmd
{
namespace Kamikaze
{

class KamikazeData : public AI::PilotData
{
public:
    KamikazeData(MPilotBot* bot, MNetEntity* target);
    ~KamikazeData() override;

    Orn::cVector3 getTargetPos() const override;
    // The per-tick update: lock, range and time to target.
    void update(float dt);
    // A new attack distance and attack altitude.
    void drawAttack();

    float cruisingAlt = 0.0f;
    float dropDist = 0.0f;
    float attackRange = 0.0f;
    float attackAlt = 0.0f;
    float turboRange = 0.0f;
    float turboAngle = 0.0f;
    float referenceSpeed = 0.0f;
    float attackDist = 0.0f;
    float attackAltitude = 0.0f;
    float targetDist = 0.0f;
    int currentAvoidFlag = 1;
    bool insideAttackRange = false;
    bool rocketLike = false;
    bool pilotGun = false;
    float timeToTarget = 0.0f;
    AI::TargetLock lock;
};

namespace CmdState
{

class KamikazeBase : public AI::PilotState
{
public:
    explicit KamikazeBase(AI::PilotData* data) : AI::PilotState(data) {}

protected:
    KamikazeData& data() const { return *static_cast<KamikazeData*>(mData); }
};

class GoTowards : public KamikazeBase
{
public:
    using KamikazeBase::KamikazeBase;
    void enter() override;
    void move(float dt) override;
    void renderDebugInfo() override;

    float dist = 2000.0f;
    bool aligned = false;
    bool turnAway = false;
    float losPitch = 0.0f;
};

class Aim : public KamikazeBase
{
public:
    using KamikazeBase::KamikazeBase;
    void enter() override;
    void move(float dt) override;
    void renderDebugInfo() override;

    bool terminal = false;
    bool bankSign = false;
    float lockTimer = 0.0f;
    float precisionTimer = 0.0f;
    float precisionMul = 1.0f;
};

} // namespace CmdState

class KamikazeBase : public KamikazeData, public AI::StateCtr
{
public:
    KamikazeBase(MPilotBot* bot, MNetEntity* target);
    ~KamikazeBase() override;

    CmdState::GoTowards goTowardsState;
    CmdState::Aim aimState;
    MoveTo::CmdState::FollowLeader followState;
    MoveTo::CmdState::FollowLeader prepareState;
    MoveTo::CmdState::MoveTowards moveState;
};

class KamikazeCmd : public MPilotBotCmd, public KamikazeBase
{
public:
    KamikazeCmd(MPilotBot* bot, MNetEntity* target);
    ~KamikazeCmd() override;

    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    void Enter() override;
    void Process(float dt) override;

private:
    AI::State* fallbackState();
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);

} // namespace Kamikaze

namespace DropKamikaze
{

class DropKamikazeData : public AI::PilotData
{
public:
    DropKamikazeData(MPilotBot* bot, MNetEntity* target);
    DropKamikazeData(MPilotBot* bot, LoadInterface& l);
    ~DropKamikazeData() override;

    Orn::cVector3 getTargetPos() const override;
    void move(float dt);

    int pendingDrops = 0;
    AI::TargetLock targetLock;
    float releaseAlt = 1200.0f;
    float startDist = 0.0f;
    float attackDist = 0.0f;
    float targetDist = 99999.0f;
    float targetHdg = 0.0f;
    int currentAvoidFlag = 255;
    bool insideAttackRange = false;
    bool hasWeapon = true;
};

namespace CmdState
{

class DropKamikazeBase : public AI::PilotState
{
public:
    explicit DropKamikazeBase(AI::PilotData* data) : AI::PilotState(data) {}

protected:
    DropKamikazeData& data() const { return *static_cast<DropKamikazeData*>(mData); }
};

class MoveToAttack : public DropKamikazeBase
{
public:
    using DropKamikazeBase::DropKamikazeBase;
    void enter() override;
    void move(float dt) override;
};

class Release : public DropKamikazeBase
{
public:
    using DropKamikazeBase::DropKamikazeBase;
    void enter() override;
    void move(float dt) override;

    bool triggered = false;
    float releaseTimer = 0.0f;
    float releaseSpeed = 0.0f;
};

class GoAway : public DropKamikazeBase
{
public:
    using DropKamikazeBase::DropKamikazeBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool reattack = false;
    float side = 1.0f;
};

class Prepare : public MoveTo::CmdState::FollowLeader
{
public:
    explicit Prepare(AI::PilotData* data) : MoveTo::CmdState::FollowLeader(data, 100.0f) {}
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool releaseNow = false;
    float releaseTimer = -1.0f;
    float releaseSpeed = 0.0f;

private:
    DropKamikazeData& data() const { return *static_cast<DropKamikazeData*>(mData); }
};

} // namespace CmdState

class DropKamikazeCmdBase : public DropKamikazeData, public AI::StateCtr
{
public:
    DropKamikazeCmdBase(MPilotBot* bot, MNetEntity* target);
    DropKamikazeCmdBase(MPilotBot* bot, LoadInterface& l);
    ~DropKamikazeCmdBase() override;

    void addStates();

    MoveTo::CmdState::MoveTowards moveState;
    MoveTo::CmdState::FollowLeader followState;
    CmdState::Prepare doneState;
    CmdState::GoAway goAwayState;
    CmdState::MoveToAttack attackRunState;
    CmdState::Prepare prepareState;
    CmdState::Release releaseState;
};

class DropKamikazeCmdCreator;

class DropKamikazeCmd : public MPilotBotCmd, public DropKamikazeCmdBase
{
public:
    DropKamikazeCmd(MPilotBot* bot, MNetEntity* target);
    DropKamikazeCmd(MPilotBot* bot, LoadInterface& l);
    ~DropKamikazeCmd() override;

    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool SafeToFinishAttack() override;
    bool HandleNeedBombing() override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    void moveStateChange(float dt);

private:
    AI::State* fallbackState();
    AI::State* afterRelease();
    AI::State* selectAttackState();
    bool isAttackState(const AI::State* state) const;
};

class DropKamikazeCmdCreator : public MPilotBotCmdCreator
{
public:
    DropKamikazeCmdCreator() : MPilotBotCmdCreator("DropKamikaze") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static DropKamikazeCmdCreator* msCreator;
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);

} // namespace DropKamikaze

namespace Kamikaze
{
// Registers both suicide commands (the carried weapon's creator too) with the pilot bot.
void Register();
} // namespace Kamikaze

} // namespace PilotBotCmd
