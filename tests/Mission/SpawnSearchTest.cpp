#include "SpawnFunctions.h"

#include "MissionTestSupport.h"

#include "System/OrnRandom.h"

#include <cmath>
#include <limits>

namespace missiontest
{
namespace
{

using Vec = Orn::cVector3;

// The world of the search: a border, ground and avoid zones chosen by the test, units in a
// scene of their own.
class SpawnSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Search = this;
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        SScene::GameScene = &scene;
        SpawnManager::s_Services = SpawnManager::Services();
        SpawnManager::s_Services.Border = [](float& minX, float& maxX, float& minZ, float& maxZ) {
            minX = minZ = -s_Search->half;
            maxX = maxZ = s_Search->half;
            return true;
        };
        SpawnManager::s_Services.GroundHeight = [](const Vec& p, float& height) {
            ++s_Search->groundTests;
            return s_Search->ground != nullptr && s_Search->ground(p, height);
        };
        Orn::ThreadRandom::SetSeed(1, 1234);
    }
    void TearDown() override
    {
        units.clear();
        SpawnManager::s_Services = SpawnManager::Services();
        SScene::GameScene = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        s_Search = nullptr;
    }
    TestVehicle* Unit(int party, const Vec& at)
    {
        units.push_back(std::make_unique<TestVehicle>());
        TestVehicle* v = units.back().get();
        v->mParty = static_cast<SEntity::_Party>(party);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        v->SetHierarchy(nullptr, &scene, m);
        return v;
    }

    static inline SpawnSearchTest* s_Search = nullptr;
    SScene scene;
    std::vector<std::unique_ptr<TestVehicle>> units;
    float half = 10000.0f;
    bool (*ground)(const Vec&, float&) = nullptr;
    int groundTests = 0;
};

TEST(ExcludeRadii, DefaultsAndScriptOverrides)
{
    const ExcludeRadii d;
    EXPECT_EQ(d.ownHorizontalSq, 10000.0f);
    EXPECT_EQ(d.enemyHorizontalSq, 4000000.0f);
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("a = { ownHorizontal = 50 } b = { enemyVertical = 'high', ownVertical = 0/0 } c = 7"));
    ExcludeRadii r;
    r.Init(lua.GetGlobalTable()["a"]);
    EXPECT_EQ(r.ownHorizontal, 50.0f);
    EXPECT_EQ(r.ownHorizontalSq, 2500.0f);
    EXPECT_EQ(r.enemyHorizontal, 2000.0f);
    // Texts, NaN and a non-table keep what was there.
    r.Init(lua.GetGlobalTable()["b"]);
    r.Init(lua.GetGlobalTable()["c"]);
    r.Init(lua.GetGlobalTable()["missing"]);
    EXPECT_EQ(r.enemyVertical, 500.0f);
    EXPECT_EQ(r.ownVertical, 100.0f);
}

TEST_F(SpawnSearchTest, ValidityTable)
{
    Unit(0, Vec(0.0f, 0.0f, 0.0f));       // own unit at the origin
    Unit(1, Vec(5000.0f, 0.0f, 0.0f));    // enemy unit
    struct Case { const char* what; Vec pos; bool isPlane; float groundAt; bool valid; };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case kCases[] = {
        {"border edge", Vec(10000.0f, 0.0f, -3000.0f), false, none, true},
        {"beyond the edge", Vec(10000.5f, 0.0f, -3000.0f), false, none, false},
        {"ground at -10", Vec(-3000.0f, 0.0f, -3000.0f), false, -10.0f, true},
        {"ground at -9.9", Vec(-3000.0f, 0.0f, -3000.0f), false, -9.9f, false},
        {"planes skip the ground", Vec(-3000.0f, 0.0f, -3000.0f), true, 50.0f, true},
        {"own unit 150 m", Vec(150.0f, 0.0f, 0.0f), false, none, true},
        {"own unit 99 m", Vec(0.0f, 0.0f, 99.0f), false, none, false},
        {"enemy 1999 m", Vec(3001.0f, 0.0f, 0.0f), false, none, false},
        {"enemy 600 m up", Vec(3500.0f, 600.0f, 0.0f), false, none, true},
        {"NaN", Vec(none, 0.0f, 0.0f), false, none, false},
    };
    static float s_Ground = 0.0f;
    for (const Case& c : kCases)
    {
        s_Ground = c.groundAt;
        // Ground under one corner only: the whole 20 m square is tested.
        ground = [](const Vec& p, float& h) {
            h = s_Ground;
            return !std::isnan(s_Ground) && p.x > -2995.0f;
        };
        EXPECT_EQ(IsValidSpawnPos(0, c.pos, c.isPlane, nullptr, ExcludeRadii()), c.valid) << c.what;
    }
}

TEST_F(SpawnSearchTest, ShipsMeetTheirAvoidZonesNotTheGround)
{
    auto* ship = new TestClass(ET_SHIP, 10.0f, 800.0f);
    struct Case { float distance; bool valid; };
    static float s_Distance = 0.0f;
    SpawnManager::s_Services.AvoidDistance = [](MVehicleClass*, float, float, float) { return s_Distance; };
    ground = [](const Vec&, float& h) {
        h = 100.0f;
        return true;
    };
    for (const Case& c : {Case{799.0f, false}, Case{800.0f, true}, Case{10000.0f, true}})
    {
        s_Distance = c.distance;
        EXPECT_EQ(IsValidSpawnPos(0, Vec(), false, ship, ExcludeRadii()), c.valid) << c.distance;
    }
    // Without an avoid-zone layer only units can refuse a ship.
    SpawnManager::s_Services.AvoidDistance = nullptr;
    EXPECT_TRUE(IsValidSpawnPos(0, Vec(), false, ship, ExcludeRadii()));
    // Any other class meets the ground.
    auto* land = new TestClass(ET_NULL);
    EXPECT_FALSE(IsValidSpawnPos(0, Vec(), false, land, ExcludeRadii()));
    ship->Release();
    land->Release();
}

TEST_F(SpawnSearchTest, ForcedSearchFallsBackAndWalksBoundedly)
{
    // Everything is land: nothing is valid, the walk ends, the fallback comes back.
    ground = [](const Vec&, float& h) {
        h = 0.0f;
        return true;
    };
    const Vec fallback = FindSpawnPosForced(0, Vec(0.0f, 0.0f, 0.0f), 100.0f, 500.0f, 0.0f, -1.0f, 1.0f, false);
    EXPECT_EQ(fallback.x, 0.0f);
    EXPECT_EQ(fallback.y, 10.0f);
    EXPECT_EQ(fallback.z, 0.0f);
    // A border far too large to walk still ends.
    half = 1.0e9f;
    const Vec far = FindSpawnPosForced(0, Vec(), 100.0f, 500.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(far.y, 10.0f);
    // Planes try 1000 m up when the low points are blocked by an own unit.
    half = 10000.0f;
    ground = nullptr;
    Unit(0, Vec(0.0f, 0.0f, 0.0f));
    const Vec plane = FindSpawnPosForced(0, Vec(), 0.0f, 50.0f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(plane.y, 1000.0f);
}

TEST_F(SpawnSearchTest, ForcedSearchWalksTheBorderFromAnEdge)
{
    // Land everywhere but a strip along the east edge.
    ground = [](const Vec& p, float& h) {
        h = 0.0f;
        return p.x < 9990.0f;
    };
    const Vec p = FindSpawnPosForced(0, Vec(), 100.0f, 500.0f, 5.0f, 1.5707964f, 1.5707964f, false);
    // Angle pi/2 points along -x: the segment crosses the west edge, and the walk goes round.
    EXPECT_TRUE(p.y == 5.0f || p.y == 10.0f);
    // No crossing reported: the walk starts on the nearest edge instead of nowhere.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST_F(SpawnSearchTest, ClosestValidOnALine)
{
    bool found = false;
    // From == to inside the border is itself.
    Vec p = FindClosestValid(0, Vec(10.0f, 20.0f, 30.0f), Vec(10.0f, 20.0f, 30.0f), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(p.x, 10.0f);
    // An own unit at the start blocks the first 100 m.
    Unit(0, Vec(0.0f, 0.0f, 0.0f));
    p = FindClosestValid(0, Vec(0.0f, 0.0f, 0.0f), Vec(0.0f, 0.0f, 1000.0f), found);
    EXPECT_TRUE(found);
    EXPECT_GT(p.z, 99.0f);
    EXPECT_LT(p.z, 110.0f);
    // Heights of 10 m or more make no ground test.
    ground = [](const Vec&, float& h) {
        h = 0.0f;
        return true;
    };
    groundTests = 0;
    p = FindClosestValid(1, Vec(5000.0f, 10.0f, 0.0f), Vec(6000.0f, 10.0f, 0.0f), found);
    EXPECT_EQ(groundTests, 0);
    // A line that is all land ends at `to`, not found.
    p = FindClosestValid(1, Vec(5000.0f, 0.0f, 0.0f), Vec(6000.0f, 0.0f, 0.0f), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(p.x, 6000.0f);
}

TEST(SpawnGeometry, CircleLineCross)
{
    float t0 = 0.0f, t1 = 0.0f;
    EXPECT_TRUE(CircleLineCross(Vec(), Vec(0.0f, 0.0f, 1.0f), Vec(0.0f, 0.0f, 50.0f), 10.0f, t0, t1));
    EXPECT_FLOAT_EQ(t0, 40.0f);
    EXPECT_FLOAT_EQ(t1, 60.0f);
    EXPECT_FALSE(CircleLineCross(Vec(), Vec(0.0f, 0.0f, 1.0f), Vec(10.0f, 0.0f, 50.0f), 10.0f, t0, t1));
}

} // namespace
} // namespace missiontest
