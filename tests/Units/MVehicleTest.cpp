#include "MVehicle.h"

#include "InnerComm.h"
#include "SScene.h"
#include "System/CPropTree.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

class TestKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "TestKind"; }
};

class TestUnit : public MVehicle
{
public:
    TestUnit(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    void MoveExit(float) override { ++exits; }
    SuperiorInfo GetSuperiorInfo() const override { return superior; }
    int exits = 0;
    SuperiorInfo superior;
};

struct Record
{
    std::vector<int> partGroups;
    std::vector<std::string> failures;
    std::vector<float> visibility;
    int kills = 0;
    bool started = true;
    int multiState = 8;
};
Record* g_Record = nullptr;

class MVehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_Record = &record;
        TvFragile::s_GameLink.createShipPartGroup = [](const Orn::cVector3&, int group) {
            g_Record->partGroups.push_back(group);
        };
        MVehicle::VehicleLink& link = MVehicle::s_VehicleLink;
        link.reportKill = [](MVehicle&) { ++g_Record->kills; };
        link.sceneStarted = [] { return g_Record->started; };
        link.setNodeVisibility = [](MVehicle&, float v) { g_Record->visibility.push_back(v); };
        link.multiState = [] { return g_Record->multiState; };
        link.sendInferiorFailure = [](MVehicle& unit, bool set) {
            g_Record->failures.push_back(set ? "set" : "clear");
            set ? unit.ApplySetInferiorFailure() : unit.ApplyClearInferiorFailure();
        };
        type = new TestKind;
        type->m_HP = 100.0f;
        TvExtrapolated::CalcTimeSum = 10.0f;
    }
    void TearDown() override
    {
        for (MVehicle* u : made)
            delete u;
        type->Release();
        TvFragile::ResetGameLink();
        MVehicle::ResetVehicleLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        TvExtrapolated::CalcTimeSum = 0.0f;
        g_Record = nullptr;
    }
    TestUnit* Make(EntityTypes kind = ET_VEHICLE)
    {
        auto* u = new TestUnit(type);
        u->mType = kind;
        u->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        u->Init();
        u->PostInit();
        made.push_back(u);
        return u;
    }

    Record record;
    TestKind* type = nullptr;
    SScene scene;
    std::vector<MVehicle*> made;
};

TEST_F(MVehicleTest, DefaultsAndFamilies)
{
    TestUnit* u = Make();
    EXPECT_EQ(u->m_LaunchClassId, -1);
    EXPECT_EQ(u->m_LaunchEquipment, -1);
    EXPECT_EQ(u->m_LastLaunchedSlot, -1);
    EXPECT_EQ(u->m_DummyObjectId, -1);
    EXPECT_EQ(u->m_EnablePlayerSteer, 1);
    EXPECT_EQ(u->m_ExitState, 1);
    EXPECT_EQ(u->m_ExitTimer, 60.0f);
    EXPECT_EQ(u->m_LastFireTime, -1.0f);
    EXPECT_EQ(u->GetSkillLevel(), 1);
    EXPECT_FLOAT_EQ(u->GetHP(), 100.0f);
    struct Case { EntityTypes asked; bool answer; };
    const Case kCases[] = {
        {ET_NULL, true}, {ET_GAMEENTITY, true}, {ET_NETENTITY, true}, {ET_FRAGILE, true},
        {ET_VEHICLE, true}, {ET_SCRIPTENTITY, false}, {ET_SHIP, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(u->IsA(c.asked), c.answer) << c.asked;
    TestUnit* ship = Make(ET_SHIP);
    EXPECT_TRUE(ship->IsA(ET_SHIP));
    EXPECT_TRUE(ship->IsA(ET_VEHICLE));
    EXPECT_TRUE(u->IsSelectable());
}

TEST_F(MVehicleTest, OneEntryInEachOfTheFourLists)
{
    TestUnit* u = Make();
    for (EntityTypes list : {ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE, ET_VEHICLE})
        EXPECT_EQ(scene.TypeList(list).GetCount(), 1) << list;
    u->RemoveFromTypeList();
    for (EntityTypes list : {ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE, ET_VEHICLE})
        EXPECT_EQ(scene.TypeList(list).GetCount(), 0) << list;
}

TEST_F(MVehicleTest, TheTypeIsCountedWhileTheUnitLives)
{
    EXPECT_EQ(type->GetRefCount(), 1);
    auto* u = new TestUnit(type);
    EXPECT_EQ(type->GetRefCount(), 2);
    u->SetClass(type);
    EXPECT_EQ(type->GetRefCount(), 2);
    auto* other = new TestKind;
    u->SetClass(other);
    EXPECT_EQ(type->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 2);
    EXPECT_EQ(u->m_FragileClass, other);
    delete u;
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
}

TEST_F(MVehicleTest, LaunchedUnitsFillSlotsInOrderAndClearAtTheirKill)
{
    type->m_LaunchStock = 20;
    TestUnit* carrier = Make();
    EXPECT_EQ(carrier->m_AvailableLaunches, 20);
    carrier->AddLaunchedUnit(nullptr);
    EXPECT_EQ(carrier->m_LastLaunchedSlot, 0);
    EXPECT_EQ(carrier->GetNumLaunchedUnits(), 0);
    std::vector<TestUnit*> planes;
    for (int i = 0; i < 11; ++i)
    {
        planes.push_back(Make());
        carrier->AddLaunchedUnit(planes.back());
    }
    EXPECT_EQ(carrier->GetNumLaunchedUnits(), 10);
    EXPECT_EQ(carrier->m_LastLaunchedSlot, 9);
    EXPECT_EQ(carrier->GetLastLaunched(), planes[9]);
    EXPECT_EQ(carrier->m_AvailableLaunches, 8);
    // A launched unit's kill empties its slot; the next launch fills it.
    InnerComm::EntityKilled(planes[3]);
    EXPECT_EQ(carrier->GetNumLaunchedUnits(), 9);
    carrier->AddLaunchedUnit(planes[10]);
    EXPECT_EQ(carrier->m_LastLaunchedSlot, 3);
    InnerComm::EntityKilled(planes[10]);
    EXPECT_EQ(carrier->GetLastLaunched(), nullptr);
}

TEST_F(MVehicleTest, AvailableLaunchesStayWithinTheStock)
{
    struct Case { int stock; int argument; int available; };
    const Case kCases[] = {
        {0, 5, 0}, {0, -1, 0}, {3, 5, 3}, {3, 2, 2}, {3, -4, 0}, {3, 0, 0},
    };
    for (const Case& c : kCases)
    {
        type->m_LaunchStock = c.stock;
        TestUnit* u = Make();
        u->m_AvailableLaunches = 0;
        u->SetAvailableLaunches(c.argument);
        EXPECT_EQ(u->m_AvailableLaunches, c.available) << c.stock << " " << c.argument;
    }
}

TEST_F(MVehicleTest, DamageEffectStepsFireOnceEach)
{
    type->m_FakeExplEffects = {{0.75f, 1, 0, 0}, {0.5f, 2, 0, 0}, {0.25f, 3, 0, 0}, {0.25f, -1, 0, 0}};
    TestUnit* u = Make();
    u->Move(0.05f);  // whole: nothing fires
    EXPECT_TRUE(record.partGroups.empty());
    u->SetHP(60.0f);
    u->Move(0.3f);
    EXPECT_EQ(record.partGroups, std::vector<int>{1});
    u->SetHP(20.0f);
    u->Move(0.1f);  // the timer has not run out yet
    EXPECT_EQ(record.partGroups, std::vector<int>{1});
    u->Move(0.2f);
    EXPECT_EQ(record.partGroups, (std::vector<int>{1, 2, 3}));
    u->MaxRepair();
    u->Move(0.3f);
    u->SetHP(10.0f);
    u->Move(0.3f);
    EXPECT_EQ(record.partGroups, (std::vector<int>{1, 2, 3}));
}

TEST_F(MVehicleTest, VisibilityFadesAtHalfAUnitPerSecond)
{
    TestUnit* u = Make();
    u->mLocalPlayerVisibility = 0.0f;
    u->mTargetPlayerVisibility = 1.0f;
    for (int i = 0; i < 30; ++i)
        u->Move(0.05f);
    EXPECT_NEAR(u->mLocalPlayerVisibility, 0.75f, 1e-5f);
    for (int i = 0; i < 10; ++i)
        u->Move(0.05f);
    EXPECT_NEAR(u->mLocalPlayerVisibility, 1.0f, 1e-5f);
    u->Move(0.05f);
    EXPECT_EQ(u->mLocalPlayerVisibility, 1.0f);
    u->mTargetPlayerVisibility = 0.3f;
    for (int i = 0; i < 100; ++i)
    {
        u->Move(0.05f);
        ASSERT_GE(u->mLocalPlayerVisibility, 0.3f);
    }
    EXPECT_FLOAT_EQ(u->mLocalPlayerVisibility, 0.3f);
    EXPECT_FLOAT_EQ(record.visibility.back(), 0.3f);
}

TEST_F(MVehicleTest, MultiplayerState9SwitchesVisibilityAtOneHalf)
{
    record.multiState = 9;
    struct Case { float visibility; float shown; };
    const Case kCases[] = {{0.5f, 0.0f}, {0.51f, 1.0f}, {0.2f, 0.0f}};
    for (const Case& c : kCases)
    {
        TestUnit* u = Make();
        u->mLocalPlayerVisibility = c.visibility;
        u->mTargetPlayerVisibility = c.visibility;
        u->Move(0.05f);
        EXPECT_EQ(record.visibility.back(), c.shown) << c.visibility;
    }
    TestUnit* forced = Make();
    forced->mVisibilityForced = true;
    forced->Move(0.05f);
    EXPECT_EQ(record.visibility.back(), 1.0f);
}

TEST_F(MVehicleTest, KillIsReportedOnlyForHarmAfterTheFirstSecondOfAStartedScene)
{
    struct Case { float time; SEntity::KillReason reason; bool started; int kills; };
    const Case kCases[] = {
        {10.0f, SEntity::KR_HARM, true, 1},
        {0.5f, SEntity::KR_HARM, true, 0},
        {10.0f, SEntity::KR_SOFT, true, 0},
        {10.0f, SEntity::KR_HARM, false, 0},
    };
    for (const Case& c : kCases)
    {
        record.kills = 0;
        record.started = c.started;
        TvExtrapolated::CalcTimeSum = c.time;
        TestUnit* u = Make();
        u->mKillReason = c.reason;
        u->m_BotExit = 1;
        u->OnSetDeadMeat();
        EXPECT_EQ(record.kills, c.kills) << c.time << " " << c.reason;
        EXPECT_EQ(u->m_BotExit, 0);
    }
}

TEST_F(MVehicleTest, TickCountsDownAndSkipsTheExitStepOfABotThatSteers)
{
    TestUnit* u = Make();
    u->m_Countdown[0] = 0.12f;
    u->m_Countdown[1] = -1.0f;
    u->mRoleOwner[0] = SGameEntity::PLAYER_NONE;
    u->MoveCalcMovement(0.05f);
    EXPECT_NEAR(u->m_Countdown[0], 0.07f, 1e-6f);
    EXPECT_EQ(u->m_Countdown[1], -1.0f);
    EXPECT_EQ(u->exits, 1);
    u->m_BotExit = 1;
    u->MoveCalcMovement(0.05f);
    EXPECT_EQ(u->exits, 1);
    // A human owner clears the bot's flag.
    u->mRoleOwner[0] = static_cast<SGameEntity::_Players>(0);
    u->MoveCalcMovement(0.05f);
    EXPECT_EQ(u->exits, 2);
    EXPECT_EQ(u->m_BotExit, 0);
}

TEST_F(MVehicleTest, InferiorFailureIsSetOnceAndClearedAtFullHealth)
{
    TestUnit* superior = Make();
    superior->superior.m_InferiorFailureTime = 5.0f;
    superior->superior.m_ShipYardRepairTime = 30.0f;
    TestUnit* yard = Make(ET_SHIPYARD);
    yard->m_Superior = superior;
    yard->SetHP(0.0f);
    EXPECT_EQ(record.failures, std::vector<std::string>{"set"});
    EXPECT_FALSE(yard->mDeadMeatRequested);
    EXPECT_EQ(yard->m_FailureTimer, 30.0f);
    bool failed = false;
    EXPECT_TRUE(yard->GetFailure(Orn::tString<char>("InferiorFailure"), nullptr, failed));
    EXPECT_TRUE(failed);
    yard->ProcessDamageChange(10.0f);
    yard->SetHP(0.0f);
    EXPECT_EQ(record.failures.size(), 1u);
    yard->SetHP(99.0f);
    EXPECT_EQ(record.failures.size(), 1u);
    yard->SetHP(100.0f);
    EXPECT_EQ(record.failures, (std::vector<std::string>{"set", "clear"}));
    EXPECT_EQ(yard->m_FailureTimer, 0.0f);
    EXPECT_FALSE(yard->GetFailure(Orn::tString<char>("EngineFailure"), nullptr, failed));

    // Without a superior a unit at 0 is dead meat.
    TestUnit* plain = Make();
    plain->SetHP(0.0f);
    EXPECT_TRUE(plain->mDeadMeatRequested);
    EXPECT_FALSE(plain->SetFailure(Orn::tString<char>("EngineFailure"), nullptr));
}

TEST_F(MVehicleTest, RerotateLevelsTheUnitAndKeepsItsPlace)
{
    TestUnit* u = Make();
    Orn::cMatrix4x4 pitched = Orn::cMatrix4x4::Identity();
    pitched.m[1][1] = std::cos(0.3f);
    pitched.m[1][2] = std::sin(0.3f);
    pitched.m[2][1] = -std::sin(0.3f);
    pitched.m[2][2] = std::cos(0.3f);
    pitched.m[3][0] = 4.0f;
    pitched.m[3][2] = -2.0f;
    u->Rematrix(pitched);
    u->Rerotate(1.0f);
    const Orn::cMatrix4x4& m = u->mLocal;
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], std::cos(1.0f));
    EXPECT_FLOAT_EQ(m.m[0][2], std::sin(1.0f));
    EXPECT_FLOAT_EQ(m.m[2][0], -std::sin(1.0f));
    EXPECT_FLOAT_EQ(m.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], -2.0f);
    u->Relocate(Orn::cVector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(u->WPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(u->m_PrevTickMatrix.m[3][2], 3.0f);
}

// A flat store of "table.key" values that serves as both ends of a save.
struct Store : SaveInterface, LoadInterface
{
    std::string Name(const ScriptKey& key) const
    {
        std::string n;
        for (const std::string& p : path)
            n += p + ".";
        return n + key.m_Str.GetText();
    }
    void PushTable(const ScriptKey& key) override { path.push_back(key.m_Str.GetText()); }
    void ExitTable() override { path.pop_back(); }
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override { values[Name(key)] = value; }
    bool EnterTable(const ScriptKey& key) override
    {
        path.push_back(key.m_Str.GetText());
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        auto it = values.find(Name(key));
        if (it == values.end())
            return false;
        target.Store(it->second);
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        if (!LoadValue(key, target))
            target.Store(def);
        return true;
    }
    bool KeyExists(const ScriptKey& key) override { return values.count(Name(key)) != 0; }
    int GetKeySet(ScriptKeySet&) override { return 0; }
    std::vector<std::string> path;
    std::map<std::string, ScriptValue> values;
};

TEST_F(MVehicleTest, SaveRecordOmitsValuesEqualToTheReadingDefaults)
{
    type->m_ClassId = 17;
    TestUnit* u = Make();
    u->m_ExitTimer = 90.0f;
    u->m_LastFireTime = 12.5f;
    u->m_FireState = 2;
    u->m_TorpedoDeviation = 0.25f;
    u->m_EnablePlayerSteer = 0;
    u->m_SkillLevel = SKILL_ELITE;
    Store store;
    u->Save(store);
    EXPECT_EQ(store.values.count("vehicleclass"), 1u);
    EXPECT_EQ(store.values.count("_vehicle.exitTimer"), 0u);
    EXPECT_EQ(store.values.count("_vehicle.lastFireTime"), 1u);
    EXPECT_EQ(store.values.count("_vehicle.lastSmokeTime"), 1u);  // -1 is not the reading default
    EXPECT_EQ(store.values.count("_vehicle._botLevelHandler.skilllevel"), 1u);
    EXPECT_EQ(store.values.count("_vehicle.weaponDirector"), 0u);

    TestUnit* restored = Make();
    restored->LoadVehicleRecord(store);
    EXPECT_EQ(restored->m_ExitTimer, 90.0f);
    EXPECT_EQ(restored->m_LastFireTime, 12.5f);
    EXPECT_EQ(restored->m_LastSmokeTime, -1.0f);
    EXPECT_EQ(restored->m_FireState, 2);
    EXPECT_EQ(restored->m_TorpedoDeviation, 0.25f);
    EXPECT_EQ(restored->m_EnablePlayerSteer, 0);
    EXPECT_EQ(restored->m_SkillLevel, SKILL_ELITE);

    // A unit without a type writes class 0.
    auto* bare = new TestUnit(nullptr);
    made.push_back(bare);
    Store other;
    bare->Save(other);
    ASSERT_EQ(other.values.count("vehicleclass"), 1u);
    int written = -1;
    ScriptLeftValue(written).Store(other.values["vehicleclass"]);
    EXPECT_EQ(written, 0);
}

TEST_F(MVehicleTest, SceneKeysOfThePlacedUnit)
{
    struct Case { bool intKeys; int launchClass; int dummy; };
    const Case kCases[] = {{true, 41, 7}, {false, -1, -1}};
    for (const Case& c : kCases)
    {
        CPropTree tree;
        if (c.intKeys)
        {
            tree.AddInt("LaunchClassID", 41);
            tree.AddInt("DummyObjectID", 7);
        }
        else
        {
            // Other types than integer are ignored for these two keys.
            tree.AddFloat("LaunchClassID", 41.0f);
            tree.AddString("DummyObjectID", "7");
        }
        tree.AddFloat("LaunchEquipment", 2.9f);
        tree.AddInt("XStaticShadowFactor", 3);
        tree.AddInt("MinLevel", 2);
        auto* u = new TestUnit(type);
        made.push_back(u);
        u->mInitEnv = new InitEnv(&tree);
        u->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        u->Init();
        u->PostInit();
        EXPECT_EQ(u->m_LaunchClassId, c.launchClass);
        EXPECT_EQ(u->m_DummyObjectId, c.dummy);
        EXPECT_EQ(u->m_LaunchEquipment, 2);  // the value's integer field, whatever its type
        EXPECT_EQ(u->m_StaticShadowFactor, 3.0f);
        ASSERT_NE(u->m_MinLevelTree, nullptr);
        EXPECT_NE(u->m_MinLevelTree->finditem("LaunchEquipment"), nullptr);
    }
}

} // namespace
