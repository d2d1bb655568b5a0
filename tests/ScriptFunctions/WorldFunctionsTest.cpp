// Party, race, names, roles, untouchable units, kills and the map border as scripts see them.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MVehicle.h"
#include "MRaces.h"
#include "MVehicleMsgs.h"

#include <string>

namespace
{

using scripttest::FakeWorld;
using scripttest::NamedEntity;
using scripttest::OrderedUnit;

// A networked unit that applies party and race messages as a vehicle's command switch does.
class PartyUnit : public OrderedUnit
{
public:
    PartyUnit()
        : OrderedUnit(ET_DESTROYER, 0, "Unit")
    {
    }
    bool DoCmdSwitch(const MNetEntMsg& msg) override
    {
        if (msg.IsA(MMultiMsg::MT_VEHICLE_SET_PARTY))
            SetPartyRace(static_cast<_Party>(static_cast<const MVehicle::MSetPartyMsg&>(msg).mParty), mRace, {});
        else if (msg.IsA(MMultiMsg::MT_VEHICLE_SET_RACE))
            SetPartyRace(mParty, static_cast<const MVehicle::MSetRaceMsg&>(msg).mRace, {});
        return true;
    }
};

// A plain entity that keeps what SetGuiName hands it, and stands for a group when given one.
class NameEntity : public NamedEntity
{
public:
    NameEntity(EntityTypes type, const char* name)
        : NamedEntity(type, type, name)
    {
    }
    void SetGuiName(const Orn::tString<char>& name, bool flag) override
    {
        guiName = name.GetText();
        guiFlag = flag;
    }
    SGameEntity* SillyConceptEntity() override { return hasGroup ? group : this; }
    std::string guiName;
    bool guiFlag = false;
    bool hasGroup = false;
    SGameEntity* group = nullptr;
};

class WorldFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override { StartBattle(); }
    template <class T, class... A>
    T* Place(A... args)
    {
        auto* e = new T(args...);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(e, false);
        return e;
    }
    void NextStep() { game->m_MultiPlayer.NetworkProcBeforeInit(0.05f); }
    FakeWorld world;
};

TEST_F(WorldFunctionsTest, ANetworkedUnitTakesPartyAndRaceAtTheNextStepInTheirWireWidths)
{
    // The arriving race must be one the race table holds.
    races.assign(2, nullptr);
    MRace known;
    races[1] = &known;
    PartyUnit* unit = Place<PartyUnit>();
    unit->mRace = 0;
    const std::string u = Key(unit);
    EXPECT_EQ(Eval("SetParty(" + u + ", 9)"), "9") << "the party as read";
    ASSERT_EQ(Run("SetRace(" + u + ", 17)"), "");
    EXPECT_EQ(unit->mParty, 2) << "nothing before the next step";
    EXPECT_EQ(unit->mRace, 0);
    NextStep();
    EXPECT_EQ(unit->mParty, 1) << "three bits of 9";
    EXPECT_EQ(unit->mRace, 1) << "four bits of 17";
    ASSERT_EQ(Run("SetPartyID(" + std::to_string(unit->mId) + ", 0)"), "");
    NextStep();
    EXPECT_EQ(unit->mParty, 0);
    races.clear();
}

TEST_F(WorldFunctionsTest, APlainEntityTakesPartyAndRaceWholeAtOnce)
{
    NameEntity* e = Place<NameEntity>(ET_STATIONARY, "Rock");
    ASSERT_EQ(Run("SetParty(" + Key(e) + ", 9) SetRace(" + Key(e) + ", 17)"), "");
    EXPECT_EQ(static_cast<int>(e->mParty), 9);
    EXPECT_EQ(e->mRace, 17);
}

TEST_F(WorldFunctionsTest, SetGuiNameReadsItsFlagOnlyFromAThirdArgument)
{
    NameEntity* e = Place<NameEntity>(ET_STATIONARY, "Rock");
    struct Case { const char* args; bool flag; };
    const Case kCases[] = {
        {"'Hill'", false}, {"'Hill', nil", false}, {"'Hill', false", false}, {"'Hill', 0", true}, {"'Hill', ''", true},
    };
    for (const Case& c : kCases)
    {
        e->guiFlag = !c.flag;
        ASSERT_EQ(Run("SetGuiName(" + Key(e) + ", " + c.args + ")"), "") << c.args;
        EXPECT_EQ(e->guiName, "Hill");
        EXPECT_EQ(e->guiFlag, c.flag) << c.args;
    }
}

TEST_F(WorldFunctionsTest, RolesOpenToAnyPlayerAndBadPlayersChangeNothing)
{
    PartyUnit* unit = Place<PartyUnit>();
    const std::string u = Key(unit);
    ASSERT_EQ(Run("SetRoleAvailable(" + u + ", 511, 9)"), "");
    EXPECT_EQ(Eval("table.concat(GetRoleAvailable(" + u + "), ',')"), "9,9,9,9,9,9,9,9,9");
    EXPECT_EQ(Eval("table.concat(GetRoleOwner(" + u + "), ',')"), "8,8,8,8,8,8,8,8,8");
    ASSERT_EQ(Run("SetRoleAvailable(" + u + ", 1, 10)"), "") << "logged, not raised";
    EXPECT_EQ(Eval("GetRoleAvailable(" + u + ")[1]"), "9");
    struct Case { const char* call; const char* answer; };
    const Case kCases[] = {
        {"GetValidPlayerInSlot(8)", "false"}, {"GetValidPlayerInSlot(-1)", "false"}, {"GetPlayerIndexBySlot(12)", "0"},
        {"GetPlayerIndexBySlot('x')", "0"},   {"GetValidPlayerInSlot(0/0)", "false"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Eval(c.call), c.answer) << c.call;
}

TEST_F(WorldFunctionsTest, OnePlaneMarksItsWholeSquadronUntouchable)
{
    NameEntity* squadron = Place<NameEntity>(ET_PLANESQUADRON, "Wing");
    NameEntity* a = Place<NameEntity>(ET_PLANE, "A");
    NameEntity* b = Place<NameEntity>(ET_PLANE, "B");
    NameEntity* loner = Place<NameEntity>(ET_PLANE, "Loner");
    for (NameEntity* p : {a, b})
    {
        p->hasGroup = true;
        p->group = squadron;
    }
    loner->hasGroup = true;  // a plane without a squadron
    ASSERT_EQ(Run("AddUntouchableUnit(" + Key(a) + ") AddUntouchableUnit(" + Key(loner) + ")"), "");
    EXPECT_EQ(Eval("IsUnitUntouchable(" + Key(b) + ")"), "true");
    EXPECT_EQ(Eval("IsUnitUntouchable(" + Key(squadron) + ")"), "true");
    EXPECT_EQ(Eval("IsUnitUntouchable(" + Key(loner) + ")"), "false");
    ASSERT_EQ(Run("RemoveUntouchableUnit(" + Key(squadron) + ")"), "");
    EXPECT_EQ(Eval("IsUnitUntouchable(" + Key(a) + ")"), "false");
    EXPECT_EQ(Eval("IsUnitUntouchable({})"), "false") << "no entity reads as not untouchable";
}

TEST_F(WorldFunctionsTest, KillTakesItsSoftFlagByScriptTruth)
{
    struct Case { const char* extra; int reason; };
    const Case kCases[] = {{"", 1}, {", false", 1}, {", nil", 1}, {", true", 2}, {", 0", 2}, {", ''", 2}};
    for (const Case& c : kCases)
    {
        NameEntity* e = Place<NameEntity>(ET_STATIONARY, "Target");
        ASSERT_EQ(Run("Kill(" + Key(e) + c.extra + ")"), "") << c.extra;
        EXPECT_TRUE(e->mKillRequested) << c.extra;
        EXPECT_EQ(static_cast<int>(e->mKillReason), c.reason) << c.extra;
    }
    NameEntity* squadron = Place<NameEntity>(ET_PLANESQUADRON, "Wing");
    ASSERT_EQ(Run("Kill(" + Key(squadron) + ", true)"), "");
    EXPECT_FALSE(squadron->mKillRequested) << "the squadron's planes go, not the squadron";
    EXPECT_EQ(world.killedGroups, std::vector<int>{squadron->mId * 10 + 2});
}

class BorderFunctionsTest : public WorldFunctionsTest
{
protected:
    void SetUp() override
    {
        WorldFunctionsTest::SetUp();
        saved[0] = GGame::DefSceneSize[0];
        saved[1] = GGame::DefSceneSize[1];
        GGame::DefSceneSize[0] = 9000.0f;
        GGame::DefSceneSize[1] = 9000.0f;
        game->SetMultiState(GGame::kMultiStateSolo, true);
        game->InitDefBorder();
    }
    void TearDown() override
    {
        GGame::DefSceneSize[0] = saved[0];
        GGame::DefSceneSize[1] = saved[1];
        WorldFunctionsTest::TearDown();
    }
    float saved[2] = {};
};

TEST_F(BorderFunctionsTest, ZonesOfTheDefaultBorderAnswerTheirParty)
{
    EXPECT_EQ(Eval("IsInBorderZone({x=1000, y=0, z=4600})"), "2") << "the north side's second zone";
    ASSERT_EQ(Run("SetBorderZoneParty({x=1000, y=0, z=4600}, 1)"), "");
    EXPECT_EQ(Eval("IsInBorderZone({x=1000, y=0, z=4700})"), "1");
    EXPECT_EQ(Eval("IsInBorderZone({x=-4000, y=0, z=4600})"), "2") << "the first zone keeps its party";
    EXPECT_EQ(Eval("select('#', IsInBorderZone({x=0, y=0, z=4500}))"), "0") << "an edge is inside the map";
    // On the diagonal beyond a corner no side is meant: nothing answers and nothing changes.
    EXPECT_EQ(Eval("select('#', IsInBorderZone({x=5000, y=0, z=5000}))"), "0");
    ASSERT_EQ(Run("SetBorderZoneParty({x=5000, y=0, z=5000}, 0)"), "");
    EXPECT_EQ(Eval("IsInBorderZone({x=4400, y=0, z=4600})"), "2");
}

TEST_F(BorderFunctionsTest, BorderCrossFollowsTheAngleFromInsideAndAimsHomeFromOutside)
{
    struct Case { const char* call; float x; float z; };
    const Case kCases[] = {
        {"GetBorderCross({x=100, y=5, z=0}, 0)", 100.0f, 4500.0f},
        {"GetBorderCross({x=0, y=5, z=100}, 90)", -4500.0f, 100.0f},
        {"GetBorderCross({x=0, y=0, z=9000}, 45)", 0.0f, 4500.0f},
    };
    for (const Case& c : kCases)
    {
        const std::string v = std::string("(function() local p = ") + c.call + " return p.x .. ' ' .. p.y .. ' ' .. p.z end)()";
        float x = 0.0f, y = 1.0f, z = 0.0f;
        ASSERT_EQ(std::sscanf(Eval(v).c_str(), "%f %f %f", &x, &y, &z), 3) << c.call;
        EXPECT_NEAR(x, c.x, 0.05f) << c.call;
        EXPECT_EQ(y, 0.0f) << c.call;
        EXPECT_NEAR(z, c.z, 0.05f) << c.call;
    }
    const std::string nw = Eval("(function() local a, b = GetBorderZone() return a.x .. ' ' .. a.z .. ' ' .. b.x .. ' ' .. b.z end)()");
    EXPECT_EQ(nw, "-4500 4500 4500 -4500");
}

TEST_F(BorderFunctionsTest, TheClosestZoneLiesAlongTheLineFromThePoint)
{
    const std::string point = "(function() local p = GetClosestBorderZone(%s) return p.x .. ' ' .. p.y .. ' ' .. p.z end)()";
    struct Case { const char* args; const char* expect; };
    const Case kCases[] = {
        {"{x=0, y=7, z=0}", "0 7 5050"},          // 500 beyond the north zone's inner line
        {"{x=0, y=7, z=0}, 100", "0 7 4650"},
        {"{x=0, y=7, z=0}, '100'", "0 7 5050"},   // a text is no distance
        {"{x=0, y=7, z=0}, 100, 1", "0 7 5050"},  // only exactly two arguments
        {"{x=0, y=7, z=5000}, 100", "0 7 4650"},  // outside: along the zone's normal
    };
    for (const Case& c : kCases)
    {
        char expression[256];
        std::snprintf(expression, sizeof expression, point.c_str(), c.args);
        EXPECT_EQ(Eval(expression), c.expect) << c.args;
    }
    game->TermBorderZones();
    EXPECT_EQ(Eval("select('#', GetClosestBorderZone({x=0, y=0, z=0}))"), "0") << "no zone, no answer";
}

TEST_F(WorldFunctionsTest, InANetworkGamePutToMovesAUnitAtTheNextStep)
{
    PartyUnit* unit = Place<PartyUnit>();
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_SERVER);
    ASSERT_EQ(Run("PutTo(" + Key(unit) + ", {x=10, y=0, z=20})"), "");
    EXPECT_EQ(unit->ValidateWorld().GetTranslation().x, 0.0f);
    NextStep();
    EXPECT_EQ(unit->ValidateWorld().GetTranslation().x, 10.0f);
    EXPECT_EQ(unit->ValidateWorld().GetTranslation().z, 20.0f);
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
}

} // namespace
