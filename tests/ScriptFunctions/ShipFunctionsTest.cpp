#include "FakeShips.h"
#include "ScriptTestSupport.h"

#include "TvExtrapolated.h"
#include "TvLuaLib.h"

#include "Math/cVector3.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using scripttest::NamedEntity;

using scripttest::FakeShips;

class ShipFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        StartHost(nullptr);
        SetTvLuaShipAccess(&fake);
        ship = Make(ET_DESTROYER, ET_SHIP, "Ship");
        sub = Make(ET_SUBMARINE, ET_SHIP, "Sub");
    }
    void TearDown() override
    {
        SetTvLuaShipAccess(nullptr);
        ScriptFixture::TearDown();
    }
    FakeShips fake;
    NamedEntity* ship = nullptr;
    NamedEntity* sub = nullptr;
};

TEST_F(ShipFunctionsTest, WaterAndLeaksComeInBowSternMiddleOrderScaledAndCapped)
{
    const std::string s = Key(ship);
    const std::string all = "table.concat({GetWaterLoad(" + s + ")}, ' ')";
    EXPECT_EQ(Eval(all), "0 0 0 0 0 0 0");
    // Cells 0..5 hold 1000 * (cell + 1); against this buoyancy a thousand reads 0.1.
    for (int i = 0; i < 6; ++i)
        fake.water[i] = 1000.0f * static_cast<float>(i + 1);
    fake.buoyancy = 1.5e8f;
    EXPECT_EQ(Eval("string.format('%.2f %.2f %.2f %.2f %.2f %.2f %.2f', GetWaterLoad(" + s + "))"),
              "1.00 0.30 0.60 0.10 0.40 0.20 0.50");
    fake.leaks[2] = 1000.0f;  // the bow -x cell reads first
    EXPECT_EQ(Eval("string.format('%.1f', select(2, GetLeaks(" + s + ")))"), "0.1");
    // No buoyancy yet: zeros, not a division by zero.
    fake.buoyancy = 0.0f;
    EXPECT_EQ(Eval(all), "0 0 0 0 0 0 0");
}

TEST_F(ShipFunctionsTest, AddedWaterBecomesWholeTensOfLeakAtTheSection)
{
    struct Case { const char* args; const char* sent; };
    const Case kCases[] = {
        {"0, 9.9", ""}, {"0, 10", "leak 1 -5,0,50"}, {"1, 1000", "leak 63 5,0,50"},
        {"2, 25", "leak 2 -5,0,0"}, {"5, 40", "leak 4 5,0,-50"}, {"-1, 40", "leak 4 5,0,50"},
        {"3, -7", ""}, {"3, 0", ""},
    };
    for (const Case& c : kCases)
    {
        fake.log.clear();
        ASSERT_EQ(Run("AddWaterLoad(" + Key(ship) + ", " + c.args + ")"), "") << c.args;
        EXPECT_EQ(fake.log.empty() ? "" : fake.log[0], c.sent) << c.args;
    }
    fake.log.clear();
    ASSERT_EQ(Run("AddWaterLoad(" + Key(sub) + ", 0, 500)"), "");
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(ShipFunctionsTest, SpeedsAndSinking)
{
    const std::string s = Key(ship);
    TvExtrapolated::CalcTimeSum = 12.5f;
    ASSERT_EQ(Run("SetShipSpeed(" + s + ", -5)"), "");
    EXPECT_EQ(fake.ships[ship].scriptSpeed, 0.0f);
    EXPECT_EQ(fake.ships[ship].scriptTime, 12.5f);
    TvExtrapolated::CalcTimeSum = 0.0f;
    ASSERT_EQ(Run("SetShipMaxSpeed(" + s + ", 10)"), "");
    fake.multiplier = 1.5f;
    EXPECT_EQ(Eval("GetShipMaxSpeed(" + s + ")"), "15");
    ASSERT_EQ(Run("Sink(" + s + ", 0) Sink(" + s + ", 3.95)"), "");
    const std::vector<std::string> sunk = {"sink -5,0,50", "sink -5,0,-50"};  // 3.95 + 0.1 is 4
    EXPECT_EQ(fake.log, sunk);
    EXPECT_EQ(Eval("GetDraught(" + s + ")"), "0");
    EXPECT_NE(Run("SetShipSpeed(" + s + ", 0/0)").find("SetShipSpeed failed:"), std::string::npos);
}

TEST_F(ShipFunctionsTest, SubmarineDepthLevels)
{
    const std::string s = Key(sub);
    struct Case { const char* level; bool periscope; int ordered; };
    const Case kCases[] = {
        {"7", true, 3}, {"-1", true, 0}, {"1", true, 1}, {"1", false, 0}, {"2", false, 2}, {"'3'", true, 3},
    };
    for (const Case& c : kCases)
    {
        fake.ships[sub].periscope = c.periscope;
        ASSERT_EQ(Run("SetSubmarineDepthLevel(" + s + ", " + c.level + ")"), "") << c.level;
        EXPECT_EQ(Eval("GetSubmarineDepthLevel(" + s + ")"), std::to_string(c.ordered)) << c.level;
    }
    ASSERT_EQ(Run("SetSubmarineAirSupply(" + s + ", 2)"), "");
    EXPECT_EQ(Eval("GetSubmarineAirSupply(" + s + ")"), "2");
    // A ship is no submarine.
    EXPECT_EQ(Run("SetSubmarineDepthLevel(" + Key(ship) + ", 1)").find("SetSubmarineDepthLevel failed:"), 0u);
}

TEST_F(ShipFunctionsTest, ScriptedHitsCheckTheirClassAndSpeed)
{
    auto* shooter = Make(ET_DESTROYER, ET_VEHICLE, "Gunboat");
    auto* target = Make(ET_DESTROYER, ET_VEHICLE, "Target");
    const std::string head = "HitTarget(" + Key(shooter) + ", ";
    const std::string tail = ", " + Key(target) + ", {x=0,y=10,z=0}, {x=0,y=0,z=5}, ";
    EXPECT_EQ(Run(head + "12" + tail + "300, true)"), "");
    EXPECT_EQ(fake.log, std::vector<std::string>{"fire 12"});
    EXPECT_EQ(Run(head + "5000" + tail + "300)").find("HitTarget failed: device class"), 0u);
    EXPECT_EQ(Run(head + "12" + tail + "0)").find("HitTarget failed: speed"), 0u);
    EXPECT_EQ(Run(head + "12" + tail + "1e39)").find("HitTarget failed:"), 0u);
    EXPECT_EQ(fake.log.size(), 1u);
}

TEST_F(ShipFunctionsTest, FirepowerIsOneTableAndTheTorpedoStockNeverNegative)
{
    const float figures[5] = {0.25f, 0.5f, 0.75f, 0.0f, 1.5f};
    std::copy(std::begin(figures), std::end(figures), std::begin(fake.firepower));
    const std::string f = "GetFirepower(" + Key(ship) + ")";
    EXPECT_EQ(Eval("string.format('%g %g %g %g %g', " + f + ".ArtilleryFirePowerRatio, " + f + ".AAFirePowerRatio, " + f +
                   ".TorpedoFirePowerRatio, " + f + ".DCFirePowerRatio, " + f + ".Manoeuvrability)"),
              "0.25 0.5 0.75 0 1.5");
    EXPECT_EQ(Eval("select('#', " + f + ")"), "1");

    struct Case { const char* count; const char* logged; };
    const Case kCases[] = {{"6", "stock 6 Ship"}, {"0", "stock 0 Ship"}, {"-4", "stock 0 Ship"}, {"2.9", "stock 2 Ship"}};
    for (const Case& c : kCases)
    {
        fake.log.clear();
        ASSERT_EQ(Run("ShipSetTorpedoStock(" + Key(ship) + ", " + c.count + ")"), "") << c.count;
        EXPECT_EQ(fake.log, std::vector<std::string>{c.logged}) << c.count;
    }
    // Both need a ship.
    auto* plane = Make(ET_FIGHTER, ET_PLANE, "Plane");
    fake.log.clear();
    EXPECT_EQ(Run("ShipSetTorpedoStock(" + Key(plane) + ", 3)").find("ShipSetTorpedoStock failed:"), 0u);
    EXPECT_EQ(Eval("GetFirepower(" + Key(plane) + ")").find("error: GetFirepower failed:"), 0u);
    EXPECT_TRUE(fake.log.empty());
}

TEST(ShipFunctionsAbsentTest, WithoutShipsTheFunctionsSayNotAvailable)
{
    SetTvLuaShipAccess(nullptr);
    Orn::cLua::SetFundamentals("", 0);
    cTvLua host;
    ASSERT_TRUE(host.Init());
    lua_State* L = host.GetState();
    ASSERT_NE(luaL_loadstring(L, "GetWaterLoad({})"), 1);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    // The kind check comes first: a plain table is not an entity table.
    EXPECT_EQ(std::string(lua_tostring(L, -1)).find("GetWaterLoad failed:"), 0u);
    lua_settop(L, 0);
    ASSERT_EQ(luaL_loadstring(L, "SetForceSellableUnits(true)"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "SetForceSellableUnits failed: not available");
    Orn::cLua::SetFundamentals(nullptr, 0);
}

} // namespace
