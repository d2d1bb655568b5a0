#pragma once
// The pilot's short manoeuvres: temporary commands pushed in front of the order's command
// (pull-up, tight turn, barrel roll, flick-flak, split-S, Immelmann, gain altitude), the stop
// command of the Stop order and the leave-alone command that stands aside while a player flies
// the plane. Each writes its wishes again in every decision. A condition-ended manoeuvre owns
// its condition and ends in the first decision in which it holds; restored without one, it
// ends at its first decision.

#include "MPilotBotCmd.h"
#include "MPlane.h"

class MCondition;
class SEntity;

namespace PilotBotCmd
{
namespace Maneuver
{

class ConditionedCmd : public MPilotBotCmd
{
public:
    // Owns `condition`.
    ConditionedCmd(MPilotBot* bot, MCondition* condition);
    ConditionedCmd(MPilotBot* bot, LoadInterface& l);
    ~ConditionedCmd() override;

    const char* Doing() const override;
    bool IsTemporary() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    MCondition* mCondition = nullptr;

protected:
    // True when the manoeuvre should end: its condition holds, or it has none.
    bool ConditionMet() const;
};

class PullUpCmd : public ConditionedCmd
{
public:
    PullUpCmd(MPilotBot* bot, MCondition* condition);
    PullUpCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    void save(SaveInterface& s) override;
    virtual float MaxTimeNeeded() const;

    // The pull-up phase: levels the wings and pulls; true once it is over.
    bool HandlePullUp();

    float mRefPitch = 0.0f;
    float mSafePitch = 0.0f;
    bool mStarted = false;
};

class TightTurnCmd : public PullUpCmd
{
public:
    TightTurnCmd(MPilotBot* bot, MCondition* condition, bool left);
    TightTurnCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;
    float MaxTimeNeeded() const override;

    bool mLeft = false;

    class Creator;
    static Creator* msCreator;
};

class BarrelRollCmd : public PullUpCmd
{
public:
    BarrelRollCmd(MPilotBot* bot, MCondition* condition, float rollSpeed);
    BarrelRollCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;
    float MaxTimeNeeded() const override;

    float mBarrelRollSpeed = 0.0f;

    class Creator;
    static Creator* msCreator;
};

class FlikFlakCmd : public ConditionedCmd
{
public:
    FlikFlakCmd(MPilotBot* bot, MCondition* condition);
    FlikFlakCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    float mTimer = 0.0f;
    bool mLeft = false;

    class Creator;
    static Creator* msCreator;
};

class LeaveAloneCmd : public ConditionedCmd
{
public:
    LeaveAloneCmd(MPilotBot* bot, MCondition* condition);
    LeaveAloneCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    std::string Desc() const override;
    bool IsAirMode() const override;
    bool IsTemporary() const override;
    bool IsReplacable() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    sControl mPlayerCtrl;
    int16_t mWingmanSteps = 0;

    class Creator;
    static Creator* msCreator;
};

class SplitSCmd : public MPilotBotCmd
{
public:
    SplitSCmd(MPilotBot* bot, float sign, float spd);
    SplitSCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    bool IsTemporary() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;
    void rollCorrect(bool inverted);

    int mStage = 0;
    float mSign = 1.0f;
    float mSpd = 0.0f;

    class Creator;
    static Creator* msCreator;
};

class ImmelmannCmd : public MPilotBotCmd
{
public:
    explicit ImmelmannCmd(MPilotBot* bot);
    ImmelmannCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    bool IsTemporary() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    int mStage = 0;

    class Creator;
    static Creator* msCreator;
};

class StopCmd : public MPilotBotCmd
{
public:
    explicit StopCmd(MPilotBot* bot);
    StopCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    bool IsAirMode() const override;
    int CheckUnitCommand() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    class Creator;
    static Creator* msCreator;
};

class GainAltitudeCmd : public MPilotBotCmd
{
public:
    GainAltitudeCmd(MPilotBot* bot, SEntity* target, float alt);
    GainAltitudeCmd(MPilotBot* bot, LoadInterface& l);

    const char* Doing() const override;
    int Doing2() const override;
    bool IsTemporary() const override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    // Watched: a removed target lets the climb go on as if it had none.
    MEntityPtr<SEntity> mTarget;
    float mAlt = 0.0f;

    class Creator;
    static Creator* msCreator;
};

// Factories; the caller hands the command to MPilotBot::InsertCmd. Each takes ownership of the
// condition it is given.
MPilotBotCmd* CreateTightTurnCmd(MPilotBot* bot, MCondition* condition, bool left);
MPilotBotCmd* CreateFlikFlakCmd(MPilotBot* bot, MCondition* condition);
MPilotBotCmd* CreateStopCmd(MPilotBot* bot);
MPilotBotCmd* CreateLeaveAloneCmd(MPilotBot* bot, MCondition* condition);
// A roll about the flight path until the plane has flown `dist` metres away from `pos`, or
// `time` seconds at most; the roll input's sign follows the plane's bank (right when level).
MPilotBotCmd* CreateBarrelRollCmd(MPilotBot* bot, const Orn::cVector3& pos, float dist, float time);
MPilotBotCmd* CreateGainAltitudeCmd(MPilotBot* bot, SEntity* target, float alt);
MPilotBotCmd* CreateSplitSCmd(MPilotBot* bot, float sign, float spd);
MPilotBotCmd* CreateImmelmannCmd(MPilotBot* bot);

// Makes the manoeuvres' creators, in the start-up order: "BarrelRollCmd", "SplitSCmd",
// "LeaveAloneCmd", "TightTurnCmd", "FlikFlakCmd", "GainAltitudeCmd", "ImmelmannCmd",
// "StopCmd". A second call changes nothing.
void RegisterCreators();
// Deletes them (the list loses them).
void UnregisterCreators();

}  // namespace Maneuver
}  // namespace PilotBotCmd
