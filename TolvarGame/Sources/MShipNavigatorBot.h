#pragma once
// The ship navigator: the bot that turns a ship's current order into steering. Each tick it
// picks the state serving the order, lets the state decide at the state's period (0.1 s for
// cruise, 0.25 s for the others, at once after an order change or when the controller asks),
// and runs the steering controller every tick. States only fill the controller's requests;
// the controller alone writes the ship's rudder and thrust.

#include "AIStates.h"
#include "MBot.h"
#include "MBotClasses.h"
#include "NavigatorController.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <memory>
#include <vector>

namespace Orn
{
class cCriticalSection;
}

class MCommand;
class MGun;
class MNetEntity;
class MShip;
class MShipClass;
class MShipGameUnit;
class SGameEntity;

namespace NavigatorBot
{

class Navigator;
class NS_AttackMove;
class NavigatorState;
class SNS_Kamikaze;
class SubmarinePeriscopeHandler;
class SNS_ShipAttack;

// The navigator's per-level tuning ("NavigatorBot" of the "Robots" table).
class MNavigatorBotClass : public MBotClass
{
public:
    struct Level
    {
        float subAttackDistMultiplier = 0.0f;
        float torpedoPredictLow = 0.0f;
        float torpedoPredictHigh = 0.0f;
        float torpedoPredictReferenceLength = 100.0f;
        float torpedoObservationLow = 1.0f;
        float torpedoObservationHigh = 4.0f;
        float torpedoObservationSubAddon = 2.0f;
        float torpedoSpdErrLow = 0.0f;
        float torpedoSpdErrHigh = 0.0f;
    };
    void LoadParam(const Orn::cLua::cVariable& level, MSkillLevel skill) override;
    bool Check() override { return true; }
    Level mLevels[kLevelCount];
};

MBotClass* CreateNavigatorBotClass();

// The data every state of one navigator shares.
class NavigatorData
{
public:
    explicit NavigatorData(MShip* ship);
    virtual ~NavigatorData();

    // The decision step's own update: order target, the timed torpedo and ship scans,
    // avoidance switches re-armed.
    void move(float t);
    // Offers the controller the torpedoes closing on the ship and the ships near it.
    void ScanTorpedos();
    void ScanShips();
    // The target check: whether the ship's party sees the target unit now.
    bool TargetSeen() const;
    void moveWarnings(float dt);
    // Navigator limits on the controller, then the controller's actuation.
    void apply(float dt);
    // The formation's speed and rudder limits on a leader or a follower.
    void ApplyFormationLimits();

    // The ship's torpedo guns, sorted once into those pointing forward and back; tubes added
    // later are not seen, destroyed ones stop counting as they no longer operate.
    void collectTorpTubes();
    // The first forward tube, else the first back one; null without torpedo guns.
    MGun* getTorpedoGun();
    // Operating tubes of one end with a barrel loaded within the look-ahead (seconds).
    int getNumLoadedForwardTorpedoTubes(float lookAhead);
    int getNumLoadedBackTorpedoTubes(float lookAhead);
    // The end's shortest reload among its operating tubes; 3600 without any.
    float getTorpedoReloadTimeForward();
    float getTorpedoReloadTimeBack();
    // The slowest water speed of the tubes' torpedoes; the largest float without tubes.
    float getSlowestTorpedoSpeed();

    Controller controller;
    MShip* ship;
    MShipClass* shipClass;
    MShip* submarine;
    MShipGameUnit* gameUnit;
    float wait = 0.0f;
    float elapsed = 0.0f;
    float thrustLimit = 1.0f;
    bool freeOfFormationLimits = false;
    SGameEntity* targetEntity = nullptr;
    // The target when it is a networked unit, else null.
    MNetEntity* targetUnit = nullptr;
    // Whether the ship's party sees the target, asked every 2 s: an other party's unit must
    // be in the party's reconnaissance lists or on the surface.
    bool targetKnown = true;
    AI::Timer targetCheck;
    Orn::cVector3 lastKnownTargetPos{0.0f, 0.0f, 0.0f};
    // The speed a script wished (m/s) and the logic time it was set at; -1: none in force.
    float scriptSpeed = 0.0f;
    float scriptSpeedTime = -1.0f;
    bool allowMaxDepth = true;
    // Made for submarines only.
    std::unique_ptr<SubmarinePeriscopeHandler> periscope;
    // The navigator's active state, for the periscope.
    const NavigatorState* activeState = nullptr;
    AI::Timer torpedoScan;
    AI::Timer shipScan;
    // Re-entrant: a scan may be asked for again while one runs.
    std::unique_ptr<Orn::cCriticalSection> scanLock;
    bool tubesCollected = false;
    std::vector<MGun*> forwardTubes;
    std::vector<MGun*> backTubes;
    float slowestTorpedoSpeed = 0.0f;

    // Ships avoid each other unless a script turns it off for every navigator.
    static bool sAvoidAllShipCollisions;
};

class NavigatorState : public AI::State
{
public:
    explicit NavigatorState(NavigatorData* data)
        : mData(data)
    {
    }
    virtual void renderDebug(int, int) const {}
    virtual bool done() const { return false; }
    virtual bool isAttackState() const { return false; }
    virtual const MCommand* unitCommand() const = 0;
    virtual float GetDTLevel() const { return 5.0f; }
    virtual bool IsFinalPosReached(Orn::cVector2&) { return false; }

protected:
    // Heading hold at the ship's present heading.
    void HoldCurrentHeading();
    Orn::cVector2 ShipPos() const;
    // A movement order finishes near a command building within its capture range.
    bool NearCommandBuilding(const MCommand* order) const;

    NavigatorData* mData;
};

class NS_NavigateBase : public NavigatorState
{
public:
    using NavigatorState::NavigatorState;
    // While the controller reports arrival, true within 80 m of the path's end; farther, the
    // arrival is forgotten.
    bool IsFinalPosReached(Orn::cVector2& pos) override;
};

class NS_Cruise : public NavigatorState
{
public:
    using NavigatorState::NavigatorState;
    void move(float dt) override;
    const MCommand* unitCommand() const override;
    float GetDTLevel() const override { return 2.0f; }
    float mCapturedThrust = -99.0f;
    float mCapturedSteer = -99.0f;
};

class NS_Stop : public NavigatorState
{
public:
    using NavigatorState::NavigatorState;
    void enter() override { mBraking = true; }
    void move(float dt) override;
    const MCommand* unitCommand() const override;
    bool mBraking = false;
};

class NS_FollowBase : public NS_NavigateBase
{
public:
    using NS_NavigateBase::NS_NavigateBase;
    void move(float dt) override;
    const MCommand* unitCommand() const override;
    // The slot, follow point, direction, heading and speed from the formation; false when the
    // ship follows no ship.
    bool updateFollowPos();

    bool catchingUp = false;
    Orn::cVector2 slotPos;
    Orn::cVector2 followPoint;
    Orn::cVector2 leaderDir{0.0f, 1.0f};
    float leaderHeading = 0.0f;
    float leaderSpeed = 0.0f;
    bool leaderForward = true;
    float halfLength = 0.0f;
};

class NS_MoveToPos : public NS_NavigateBase
{
public:
    using NS_NavigateBase::NS_NavigateBase;
    void move(float dt) override;
    const MCommand* unitCommand() const override;
};

class NS_MoveOnPath : public NS_NavigateBase
{
public:
    using NS_NavigateBase::NS_NavigateBase;
    void enter() override { finished = false; }
    void move(float dt) override;
    const MCommand* unitCommand() const override;
    bool finished = false;
};

// A state whose steering belongs to another subsystem: it holds the ship's heading.
class NS_HeadingHold : public NavigatorState
{
public:
    NS_HeadingHold(NavigatorData* data, const MCommand* command, bool attack)
        : NavigatorState(data)
        , mCommand(command)
        , mAttack(attack)
    {
    }
    void move(float) override { HoldCurrentHeading(); }
    const MCommand* unitCommand() const override { return mCommand; }
    bool isAttackState() const override { return mAttack; }

private:
    const MCommand* mCommand;
    bool mAttack;
};

class Navigator : public MBot
{
public:
    explicit Navigator(MShip* ship);
    ~Navigator() override;

    void Move(float dt) override;
    const char* getStateName() override;
    bool IsFinalPosReached(Orn::cVector2& pos);
    MAvoidZone* GetDeepestNotContainerAvoidZone() override { return nullptr; }
    // Carries out a side message: the entry for the other ship takes the side, or gives way.
    void SetAndCheckAvoidSide(MShip* other, int side) override;

    NavigatorState* GetState() const { return static_cast<NavigatorState*>(mFsm.mCurrent); }
    NavigatorState* FindState(const char* name);

    NavigatorData mData;
    AI::StateCtr mStates;
    NS_Cruise mCruise;
    NS_Stop mStop;
    NS_FollowBase mFollow;
    NS_HeadingHold mLand;
    NS_MoveToPos mMoveToPos;
    NS_MoveOnPath mMoveOnPath;
    std::unique_ptr<NS_AttackMove> mAttackMove;
    std::unique_ptr<SNS_ShipAttack> mSubAttack;
    std::unique_ptr<SNS_Kamikaze> mKamikaze;
    AI::FSM mFsm;

private:
    NavigatorState* ChooseState(const MCommand* order);
};

Navigator* Create(MShip* ship);
// The navigator of a ship, null for a ship without one.
Navigator* Of(MShip& ship);
// What scripts set on navigators; a ship without a navigator ignores them.
void SetScriptSpeed(MShip& ship, float speed, float time);
void SetAllowMaxDepth(MShip& ship, bool allow);
void SetStopShortNearShips(MShip& ship, bool on);
void EnableNavigator(MShip& ship, bool on);
void SetAvoidAllShipCollisions(bool on);
void SetDontStopFiring(bool on);
// Wires the navigator into the ships and the bot classes of the game.
void Install();

} // namespace NavigatorBot
