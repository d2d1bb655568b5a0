#pragma once
// The helpers shared by the pilot commands:
//  - PilotData: per-command data (plane, type, squadron, bot, skill block, the bound command's
//    decision and shooters); PilotProxy: the steering operations of a command's states, which
//    only write wishes (heading, pitch) into the decision; PilotState: the base of a pilot
//    command's states, with the go-away heading of the attack runs.
//  - TargetLock: the aim point on one target, shifted by an error and led by its motion.
//  - PilotShooter and RocketShooter: fine aiming, aim error, fire decision and burst rhythm of
//    the guns; chance, range, angle and salvo of the rockets.
//  - CirclingAltManager: keeps circling planes apart in altitude (one for the game, own lock).
//  - BombingHelper: releases a stick of bombs at random intervals.
// Nothing here reports errors; dead or missing entities end a step quietly.

#include "AIStates.h"
#include "MEntityPtr.h"
#include "Receiver.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/tSingleton.h"

#include <vector>

class LoadInterfaceSubTable;
class MNetEntity;
class MPilotBot;
class MPilotBotCmd;
class MPilotBotDecision;
class MPlane;
class MPlaneClass;
class MPlaneSquadron;
class MRocket;
class MShip;
class MVehicle;
class SaveInterfaceSubTable;
class SEntity;
class Sender;
struct MPilotSkill;

namespace Orn
{
class cCriticalSection;
}

namespace AI
{

// a / b, or the fallback when b is zero or the quotient is not finite: degenerate tuning picks
// a fixed value instead of dividing by zero.
float SafeDiv(float a, float b, float fallback);
// -1, 0 or +1.
float Sign(float v);

class PilotShooter;
class RocketShooter;

class PilotData
{
public:
    // `refSpeed` is the command's "ReferenceSpeed" (9999 makes the speed ratio 1).
    PilotData(MPlane* plane, float refSpeed);
    virtual ~PilotData();

    void setCommand(MPilotBotCmd* cmd);
    // The world position the command works against; zero for the base.
    virtual Orn::cVector3 getTargetPos() const;
    // Registers the plane as circling at an altitude in [0, 3000); unregisters otherwise.
    void setCircleAltManage(float alt, const Orn::cVector3& centre);

    MPlane* mPlane = nullptr;
    MPlaneClass* mPlaneClass = nullptr;
    MPlaneSquadron* mSquadron = nullptr;
    MPilotBot* mBot = nullptr;
    const MPilotSkill* mSkill = nullptr;
    MPilotBotDecision* mDecision = nullptr;
    PilotShooter* mGunShooter = nullptr;
    RocketShooter* mRocketShooter = nullptr;
    float mSpeedRatio = 1.0f;
    float mCircleAltFactor = -1.0f;
};

class PilotProxy
{
public:
    explicit PilotProxy(PilotData* data) : mData(data) {}

    void SetTrgPos(const Orn::cVector3& p);
    void SetTrgPos(const Orn::cVector2& p);
    void SetTrgFlightAngle(float dAlt, float dist);
    float pitchForTrgAlt(float alt);
    void SetTrgAlt(float alt, float strength);
    void SetMaxTrgAlt(float alt, float refDist, float dist, float strength);
    // Steers onto and along a circle; the distance of the plane from the circle.
    float handleMoveCircle(const Orn::cVector2& centre, float radius, bool rightHand, Orn::cVector2* aimPoint);

    PilotData* mData = nullptr;
};

class PilotState : public State, public PilotProxy
{
public:
    explicit PilotState(PilotData* data) : PilotProxy(data) {}
    ~PilotState() override;

    virtual bool IsFollowState() const;

    // The heading away from the target after an attack run, turned off by the distance term
    // s = (b - a) x c, pushed away from hostile flak and back into the mission area.
    float CalcGoAwayHeading(const Orn::cVector3& target, MPlane* plane, float a, float& turnSign, float b, float c);

    int mShipCheckCountdown = 0;
    std::vector<MEntityPtr<MShip>> mNearShips;
};

class TargetLock : public Receiver
{
public:
    explicit TargetLock(SEntity* entity);
    explicit TargetLock(LoadInterfaceSubTable l);
    ~TargetLock() override;

    void save(SaveInterfaceSubTable s) const;
    void set(MNetEntity* entity);
    void internalSet(MNetEntity* entity);
    void CalcLocalPosition();
    void clearLocalPosition();
    void setLocalError(const Orn::cVector3& error);
    Orn::cVector3 getVelocity() const;
    void move(float dt);
    void EntityKilled(Sender* sender) override;

    MVehicle* mVehicle = nullptr;
    MNetEntity* mTarget = nullptr;
    Orn::cVector3 mWorldAim{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mLocalAim{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mLocalError{0.0f, 0.0f, 0.0f};
    bool mHasTarget = false;
    bool mLocalDirty = true;
    float mProjTime = 0.0f;
    Orn::cVector3 mPrecision{0.9f, 0.5f, 0.9f};
    Orn::cVector3 mBulletPos{0.0f, 0.0f, 0.0f};
    float mRecheckTimer = 0.0f;
    float mTargetableParams[4] = {-1.0f, 1.0f, 1.0f, 1.0f};

private:
    Orn::cVector3 TargetablePoint() const;
    Orn::cVector3 AimToWorld() const;
};

class PilotShooter
{
public:
    explicit PilotShooter(MPilotBotCmd* cmd);

    void setAimDistort(float changeSpeed, float angle, float innerAngle, float dontShootArea);
    void setIdealHeadingPitch(float heading, float pitch);
    void aim(const Orn::cVector2& v, float dt);
    void move(float dt);

    MPilotBotCmd* mCmd = nullptr;
    float mDistortSpeed = 0.5f;
    float mDistortAngle = 0.02f;
    float mDistortMinRatio = 0.0f;
    Orn::cVector2 mDistortPos{0.0f, 0.0f};
    Orn::cVector2 mDistortVel{0.0f, 0.0f};
    Orn::cVector2 mDistortOffset{0.0f, 0.0f};
    float mAimRequest = -1.0f;
    float mMinAutoCone = 0.0f;
    float mMaxTargetDist = 0.0f;
    float mShootDist = 0.0f;
    float mFireCone = 0.0f;
    float mDontShootArea = 0.0f;
    float mAimCone = 0.0f;
    float mAimDist = 999999.0f;
    bool mFire = false;
    bool mAimed = false;
    bool mHasPrevAim = false;
    bool mInBurst = false;
    float mFreeFireTime = 0.0f;
    float mBurstTimer = 0.0f;
    Orn::cVector2 mPrevAim{0.0f, 0.0f};
    Orn::cVector3 mAimPoint{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mIdealDir{0.0f, 0.0f, 0.0f};
    MNetEntity* mAutoTarget = nullptr;

private:
    void RandomDistort();
};

class RocketShooter
{
public:
    explicit RocketShooter(MPilotBotCmd* cmd);

    void move(float dt);
    // 0 small plane, 1 large plane, 2 mothership or battleship, 3 cargo or cruiser, 4 other
    // ship, 5 anything else.
    static int GetRocketerTargetType(MNetEntity* target);
    // The salvo's share of the lateral miss: 1 with a full salvo, down to 0.66 for its last.
    static float LateralFactor(int rocketsLeft, float numRockets);

    int mCategory = -1;
    MPilotBotCmd* mCmd = nullptr;
    MPlane* mPlane = nullptr;
    int mRocketsLeft = 0;
    float mCheckTimer = -1.0f;
    float mDelayTimer = -1.0f;
    Orn::cVector3 mTargetOffset{0.0f, 0.0f, 0.0f};
    MEntityPtr<MNetEntity> mTarget;
    bool mRocketSelect = false;
    const MPilotSkill* mSkill = nullptr;
    MEntityPtr<MRocket> mRocket;
};

class CirclingAltManager : public Orn::tSingleton<CirclingAltManager>
{
public:
    // Serialises the manager's operations.
    class Locker : public Orn::tSingleton<Locker>
    {
    public:
        Locker();
        ~Locker() override;
        Orn::cCriticalSection* Section() { return mSection; }

    private:
        Orn::cCriticalSection* mSection = nullptr;
    };

    struct Entry
    {
        MEntityPtr<MPlane> plane;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    CirclingAltManager();
    ~CirclingAltManager() override;

    void AddPlane(MPlane* plane, const Orn::cVector3& centre);
    void RemovePlane(MPlane* plane);
    float GetSafeAlt(MPlane* plane, const Orn::cVector3& wish, float ratio);
    // Forgets every record (scene end).
    void Clear();

    std::vector<Entry> mEntries;
};

class BombingHelper
{
public:
    void Move(float dt);

    MPlane* mPlane = nullptr;
    float mMinInterval = 0.0f;
    float mMaxInterval = 0.0f;
    bool mActive = false;
    bool mEmpty = false;
    float mTimer = 0.0f;
};

}  // namespace AI
