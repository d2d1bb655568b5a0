#include "ShipLooksFixture.h"

#include "LuaTV_Funcs.h"
#include "MVehicleMsgs.h"
#include "cTvLua.h"

#include "LuaAPI/cLua.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using shiplooks::LooksTest;

bool g_ExitOrdered = false;
std::vector<std::string>* g_ExitLog = nullptr;

// A battle with a 2 km map whose north side belongs to party 1, and a script host.
struct ExitTest : LooksTest
{
    void SetUp() override
    {
        LooksTest::SetUp();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        static const LuaTV_Func kNoFunctions[] = {{"", nullptr}};
        Orn::cLua::SetFundamentals("", 0);
        ASSERT_TRUE(host.Init(kNoFunctions));
        SGameEntity::ScriptHost = &host;
        game->SetBorderNWSE(Orn::cVector3(-1000, 0, 1000), Orn::cVector3(1000, 0, -1000));
        for (auto& side : game->m_BorderZones)
        {
            side.push_back(std::make_unique<GGame::MBorderZone>());
            side.back()->length = 2000.0f;
        }
        game->UpdateBorderZones();
        game->SetBorderParty(GGame::BORDER_NORTH, 0, 1);
        ShipGlobals& g = ShipGlobals::Instance();
        g.RetreatExitDist = 100.0f;
        g.RetreatExitTime = 10.0f;
        g.RetreatWarningRepeatTime = 5.0f;
        g_ExitOrdered = true;
        g_ExitLog = &log;
        MShip::s_ShipLink.ordersLeaveMap = [](const MShip&) { return g_ExitOrdered; };
        MShip::s_ShipLink.reportExitZone = [](MShip&, bool exited) {
            g_ExitLog->push_back(exited ? "exited" : "warned");
        };
    }
    void TearDown() override
    {
        FreeShips();
        SGameEntity::ScriptHost = nullptr;
        game.reset();
        Orn::cLua::SetFundamentals(nullptr, 0);
        g_ExitLog = nullptr;
        LooksTest::TearDown();
    }
    MShip* At(const Orn::cVector3& p)
    {
        MShip* ship = Make();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, p);
        ship->SetLocal(m);
        ship->InvalidateWorld();
        return ship;
    }
    // One step inside the map, then the ship is put at the point.
    void Cross(MShip* ship, const Orn::cVector3& p)
    {
        ship->MoveExit(0.05f);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, p);
        ship->SetLocal(m);
        ship->InvalidateWorld();
    }
    // Steps until the ship is killed, at most `limit` steps; the steps taken.
    int StepsToExit(MShip* ship, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            ship->MoveExit(0.05f);
            game->m_MultiPlayer.NetworkProcSingleMsgs();
            if (ship->mKillRequested)
                return i;
        }
        return -1;
    }
    int ScriptInt(MShip* ship, const char* field)
    {
        lua_State* L = host.GetState();
        const std::string text = "return thisTable['" + std::to_string(ship->mId) + "']." + field;
        if (luaL_dostring(L, text.c_str()) != 0 || !lua_isnumber(L, -1))
        {
            lua_settop(L, 0);
            return -100;
        }
        const int v = static_cast<int>(lua_tointeger(L, -1));
        lua_settop(L, 0);
        return v;
    }
    cTvLua host;
    std::unique_ptr<GGame> game;
    std::vector<std::string> log;
};

TEST_F(ExitTest, AShipOutsideOnlyBecauseItDriftedStaysInTheBattle)
{
    g_ExitOrdered = false;
    MShip* ship = At(Orn::cVector3(0, 0, 1050));
    EXPECT_EQ(StepsToExit(ship, 400), -1);
    EXPECT_EQ(ship->m_ExitState, 1);
    EXPECT_FLOAT_EQ(ship->m_ExitTimer, 10.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ExitTest, ALeavingShipGetsItsGraceTimeUnlessBeyondTheExitDistance)
{
    struct Case
    {
        Orn::cVector3 at;
        int steps;
    };
    // 10 s of grace at 0.05 s a step; beyond 100 m the first step.
    for (const Case& c : {Case{{0, 0, 1001}, 201}, Case{{0, 0, 1101}, 1}, Case{{-1200, 0, 0}, 1}})
    {
        log.clear();
        MShip* ship = At(Orn::cVector3(0, 0, 0));
        Cross(ship, c.at);
        const int steps = StepsToExit(ship, 400);
        EXPECT_NEAR(steps, c.steps, 1) << c.at.x << "," << c.at.z;
        EXPECT_EQ(ship->m_ExitState, 3);
        EXPECT_EQ(ship->mKillReason, SEntity::KR_EXITZONE);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "warned") << "warned once when it starts to leave";
        EXPECT_EQ(log.back(), "exited");
    }
}

TEST_F(ExitTest, TurningBackStartsTheGraceTimeAfresh)
{
    MShip* ship = At(Orn::cVector3(0, 0, 0));
    Cross(ship, Orn::cVector3(0, 0, 1001));
    for (int i = 0; i < 150; ++i)
        ship->MoveExit(0.05f);
    EXPECT_EQ(ship->m_ExitState, 2);
    EXPECT_NEAR(ship->m_ExitTimer, 2.5f, 1e-3f);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Orn::cVector3(0, 0, 990));
    ship->SetLocal(m);
    ship->InvalidateWorld();
    ship->MoveExit(0.05f);
    EXPECT_EQ(ship->m_ExitState, 1);
    EXPECT_FLOAT_EQ(ship->m_ExitTimer, 10.0f);
}

TEST_F(ExitTest, TheExitKillsTheShipAndTellsTheScriptTheZonesParty)
{
    MShip* ship = At(Orn::cVector3(0, 0, 1200));
    ASSERT_EQ(StepsToExit(ship, 2), 1);
    EXPECT_EQ(ScriptInt(ship, "ExitZoneParty"), 1);
}

TEST_F(ExitTest, AnExitIsIgnoredWhileAMovieOfASinglePlayerRuns)
{
    game->m_MultiState = GGame::kMultiStateSoloMovie;
    MShip* ship = At(Orn::cVector3(0, 0, 1200));
    EXPECT_EQ(StepsToExit(ship, 5), -1);
    EXPECT_EQ(ship->m_ExitState, 3);
    EXPECT_EQ(ScriptInt(ship, "ExitZoneParty"), -100);
}

// ---- shipyard and carried units -----------------------------------------------------------

std::vector<MShip::HangarBox> g_Hangars;

TEST_F(ExitTest, EitherEndInAHangarCountsAsInTheShipyard)
{
    MShip::s_ShipLink.shipyardHangars = [](SEntity&, std::vector<MShip::HangarBox>& out) { out = g_Hangars; };
    MShip* yard = At(Orn::cVector3(0, 0, 0));
    scene.TypeList(ET_SHIPYARD).AddTail(yard);
    struct Case
    {
        float hangarZ;
        bool inside;
    };
    // The ship (100 m) lies at the origin along z; a 20 x 20 hangar along the line.
    for (const Case& c : {Case{60.0f, true}, Case{-62.0f, true}, Case{66.0f, false}, Case{0.0f, false}})
    {
        MShip::HangarBox box{Orn::cMatrix4x4::Identity(), 20.0f, 20.0f};
        box.World.SetRow(3, Orn::cVector3(0.0f, 0.0f, c.hangarZ));
        g_Hangars = {box};
        MShip* ship = At(Orn::cVector3(0, 0, 0));
        EXPECT_EQ(ship->IsInShipyard(), c.inside) << c.hangarZ;
    }
    scene.TypeList(ET_SHIPYARD).Remove(yard);
    g_Hangars.clear();
}

TEST_F(ExitTest, AShipFromTheYardCountsAsInItForFiveSteps)
{
    MShip* ship = At(Orn::cVector3(5000, 0, 0));
    ship->ShipYardLaunch = 5;
    int steps = 0;
    while (ship->IsInShipyard() && steps < 10)
    {
        ship->MoveCalcMovement(0.05f);
        game->m_MultiPlayer.NetworkProcSingleMsgs();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
}

struct Launches
{
    std::vector<float> launched;
    std::vector<SEntity*> reloading;
    float resource = 0.0f;
};
Launches* g_Launches = nullptr;

TEST_F(ExitTest, CatapultsLaunchOnlyWhenEveryOneIsReadyAndThePlayerCanPay)
{
    Launches launches;
    g_Launches = &launches;
    MShip::ShipLink& l = MShip::s_ShipLink;
    l.catapultCanFire = [](SEntity& c, bool) {
        return std::find(g_Launches->reloading.begin(), g_Launches->reloading.end(), &c) == g_Launches->reloading.end();
    };
    l.catapultLaunchAngle = [](SEntity& c, float) { return static_cast<SGameEntity&>(c).mId % 2 == 0 ? 0.5f : -0.5f; };
    l.catapultLaunch = [](SEntity& c, float angle) { g_Launches->launched.push_back(angle + 100.0f * static_cast<SGameEntity&>(c).mId); };
    l.playerResource = [](int) { return g_Launches->resource; };
    MShip* ship = At(Orn::cVector3(0, 0, 0));
    ship->m_AvailableLaunches = 2;
    std::vector<SGameEntity*> catapults;
    for (uint16_t id : {900, 901})
    {
        auto* c = new SGameEntity(true, id);
        c->mType = ET_CATAPULT;
        c->SetHierarchy(ship, &scene, Orn::cMatrix4x4::Identity());
        catapults.push_back(c);
    }
    launches.reloading = {catapults[1]};
    ship->LaunchUnit(-0.4f, -1);
    EXPECT_TRUE(launches.launched.empty()) << "one catapult reloading holds the launch";
    launches.reloading.clear();
    ship->LaunchUnit(-0.4f, -1);
    ASSERT_EQ(launches.launched.size(), 1u);
    EXPECT_FLOAT_EQ(launches.launched[0], 90100.0f - 0.4f) << "the catapult whose angle is nearest";

    // In a network battle the player must afford the launched plane; without a slot, no test.
    launches.launched.clear();
    static int mode = 1;
    TvFragile::s_GameLink.networkMode = [] { return mode; };
    game->m_MultiState = 2;
    game->m_MultiStateForced = true;
    ship->m_Class->m_LaunchedClass = -1;
    launches.resource = -1.0f;
    ship->LaunchUnit(0.4f, 3);
    EXPECT_TRUE(launches.launched.empty());
    launches.resource = 0.0f;
    ship->LaunchUnit(0.4f, 3);
    EXPECT_EQ(launches.launched.size(), 1u);
    ship->m_AvailableLaunches = 0;
    ship->LaunchUnit(0.4f, 3);
    EXPECT_EQ(launches.launched.size(), 1u);
    for (SGameEntity* c : catapults)
    {
        c->SetHierarchy(nullptr, nullptr, Orn::cMatrix4x4::Identity());
        delete c;
    }
    g_Launches = nullptr;
}

} // namespace
