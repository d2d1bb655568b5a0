#pragma once
// Helpers of the pilot tests: a flying plane of its own squadron with an order the test sets, a
// pilot bot on it, fake commands that record what the bot asks of them, and a save writer that
// records the keys in writing order.

#include "MBotClasses.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "PlanesTestSupport.h"

#include "System/SaveInterface.h"

#include <string>
#include <vector>

namespace PilotTest
{

// A unit whose current order the test sets.
class OrderUnit : public MGameUnit
{
public:
    OrderUnit() : MGameUnit(nullptr) {}
    void CheckCommandsReady() override {}
    void Order(const MCommand* cmd, const CmdTarget& target = CmdTarget());
};

// A networked entity answering IsA for the kinds it is given (and the network kinds).
class KindEntity : public MNetEntity
{
public:
    explicit KindEntity(std::vector<EntityTypes> kinds) : MNetEntity(0), mKinds(std::move(kinds)) {}
    bool IsA(EntityTypes type) const override;
    Orn::cVector3 GetVelocity() const override { return mVelocity; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

    std::vector<EntityTypes> mKinds;
    Orn::cVector3 mVelocity{0.0f, 0.0f, 0.0f};
};

// A command that logs "<name>:<call>" and answers as set.
class FakeCmd : public MPilotBotCmd
{
public:
    FakeCmd(MPilotBot* bot, std::vector<std::string>* log, const char* name, const MCommand* order = nullptr,
            bool temporary = false);
    ~FakeCmd() override;

    bool IsTemporary() const override { return mTemporary; }
    bool IsReplacable() const override { return mReplaceable; }
    const MCommand* GetUnitCommand() const override { return mOrder; }
    std::optional<Orn::cVector3> GetTrgPos() const override { return mTrgPos; }
    int WantedBayDoorState() const override { return mBay; }
    bool HandleNeedBombing() override;
    bool IsAirMode() const override { return mAirMode; }
    void Enter() override;
    void Leave() override;
    void Process(float dt) override;

    std::vector<std::string>* mLog;
    std::string mName;
    const MCommand* mOrder;
    bool mTemporary;
    bool mReplaceable = true;
    bool mAirMode = true;
    bool mTakesDrop = false;
    int mBay = 1;
    std::optional<Orn::cVector3> mTrgPos;
    // Ends itself in this many steps (0: never).
    int mFinishAfter = 0;
    int mProcessed = 0;
    float mLastDt = 0.0f;
};

// Records the keys of a save in writing order, sub-tables as "name{" and "}".
class KeyRecorder : public SaveInterface
{
public:
    void PushTable(const ScriptKey& key) override;
    void ExitTable() override { mKeys.push_back("}"); }
    using SaveInterface::SaveValue;
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override;

    std::vector<std::string> mKeys;
};

class PilotFixture : public PlanesTest::PlaneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fighter flying level at the height, heading +z at the speed, leading its own squadron
    // with a pilot bot.
    MPlane* FlyingPlane(float height = 500.0f, float speed = 60.0f, const std::string& keys = "");
    // Places the plane at the position with a nose along the heading (x, z), banked by roll.
    static void Place(MPlane* plane, const Orn::cVector3& pos, float heading, float pitch, float roll);

    MPilotBotClass mSkills;
    MPlane* plane = nullptr;
    MPlaneSquadron* squadron = nullptr;
    OrderUnit* unit = nullptr;
    MPilotBot* bot = nullptr;
    std::vector<std::string> log;
};

// Keys a plane type needs for the steering laws.
extern const char* const kSteeringKeys;

} // namespace PilotTest
