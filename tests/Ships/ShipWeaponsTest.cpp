// Firepower ratios and the torpedo stock: the reserve outside the tubes, the total a ship reports and
// is given, and the ammunition rule the tubes reload by.
#include "ShipSessionFixture.h"

namespace
{

using namespace shiptest;

// Tubes of the ship's torpedo guns: true loaded, false empty.
std::vector<bool> g_Tubes;

class ShipTorpedoStockTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        g_Tubes.clear();
        MShip::ShipLink& l = MShip::s_ShipLink;
        l.loadedTorpedoBarrels = [](const MShip&) {
            return static_cast<int>(std::count(g_Tubes.begin(), g_Tubes.end(), true));
        };
        l.unloadRandomTorpedoTube = [](MShip&) {
            for (size_t i = g_Tubes.size(); i-- > 0;)
                if (g_Tubes[i])
                {
                    g_Tubes[i] = false;
                    return;
                }
        };
        // A tube reloads when the ship has ammunition for it, and takes one torpedo.
        l.reloadEmptyTorpedoTubes = [](MShip& ship) {
            for (size_t i = 0; i < g_Tubes.size(); ++i)
                if (!g_Tubes[i] && ship.HasAmmo(true))
                {
                    ship.GetAmmo(true);
                    g_Tubes[i] = true;
                }
        };
    }
    static int Loaded() { return static_cast<int>(std::count(g_Tubes.begin(), g_Tubes.end(), true)); }
};

TEST_F(ShipTorpedoStockTest, TheTotalCountsTubesAndReserve)
{
    MShip* ship = Make();
    struct Case
    {
        const char* what;
        std::vector<bool> tubes;
        int reserve;
        int set;
        int reserveAfter;
        int loadedAfter;
    };
    const Case kCases[] = {
        {"fewer than aboard", {true, true, true, true, true, true}, 4, 5, 0, 5},
        {"more than aboard", {true, true, true, true, true, true}, 4, 12, 6, 6},
        {"empty tubes reload", {false, false}, 0, 8, 6, 2},
        {"negative empties all", {true, true, false}, 3, -4, 0, 0},
        {"zero reserve cannot reload", {false, true}, 0, 1, 0, 1},
    };
    for (const Case& c : kCases)
    {
        g_Tubes = c.tubes;
        ship->TorpedoStock = c.reserve;
        if (c.reserve == 4)
        {
            EXPECT_EQ(ship->GetTorpedoStock(), 10) << c.what;
        }
        ship->SetTorpedoStock(c.set);
        EXPECT_EQ(ship->TorpedoStock, c.reserveAfter) << c.what;
        EXPECT_EQ(Loaded(), c.loadedAfter) << c.what;
    }
}

TEST_F(ShipTorpedoStockTest, AnUnlimitedReserveNeverRunsOut)
{
    MShip* ship = Make();
    EXPECT_EQ(ship->TorpedoStock, -1) << "ships start unlimited";
    g_Tubes = {true, false};
    EXPECT_EQ(ship->GetTorpedoStock(), -1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(ship->HasAmmo(true));
        ship->GetAmmo(true);
    }
    EXPECT_EQ(ship->TorpedoStock, -1);
    // Guns that fire no torpedoes always have ammunition.
    ship->TorpedoStock = 0;
    EXPECT_FALSE(ship->HasAmmo(true));
    EXPECT_TRUE(ship->HasAmmo(false));
}

TEST_F(ShipTorpedoStockTest, MessageFiftySetsTheTotalOnArrival)
{
    MShip* ship = Make();
    g_Tubes = {true, true, false};
    MShip::MSetTorpedoStockCmdMsg msg;
    msg.mStock = 5;
    ship->DoCmdSwitch(msg);
    EXPECT_EQ(ship->GetTorpedoStock(), 5);
    EXPECT_EQ(Loaded(), 3);
    EXPECT_EQ(ship->TorpedoStock, 2);
}

} // namespace

namespace
{

// Barrels per group at set-up and destroyed since, and guns per group, as the guns would
// report them.
int g_Barrels[MShip::GG_COUNT];
int g_Destroyed[MShip::GG_COUNT];
int g_Guns[MShip::GG_COUNT];

class ShipFirepowerTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        std::fill(std::begin(g_Barrels), std::end(g_Barrels), 0);
        std::fill(std::begin(g_Destroyed), std::end(g_Destroyed), 0);
        std::fill(std::begin(g_Guns), std::end(g_Guns), 0);
        MShip::s_ShipLink.groupGuns = [](const MShip&, int group) { return g_Guns[group]; };
        MShip::s_ShipLink.groupBarrels = [](const MShip&, int group, bool intactOnly) {
            return g_Barrels[group] - (intactOnly ? g_Destroyed[group] : 0);
        };
    }
};

TEST_F(ShipFirepowerTest, RatiosCompareBarrelsNowWithThoseAtSetUp)
{
    MShip* ship = Make();
    g_Barrels[MShip::GG_ARTILLERY] = 4;
    g_Barrels[MShip::GG_AA] = 6;  // three twin mounts
    g_Guns[MShip::GG_AA] = 3;
    g_Barrels[MShip::GG_TORPEDO] = 0;
    g_Barrels[MShip::GG_DEPTHCHARGE] = 2;
    ship->PostInit();
    EXPECT_FLOAT_EQ(ship->PowerBasic[MShip::GG_AA], 6.0f);
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_AA], 0.5f) << "guns over barrels: twin mounts read half";
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_TORPEDO], 0.0f) << "no tubes: 0, no division";
    g_Destroyed[MShip::GG_ARTILLERY] = 2;  // one twin turret
    g_Destroyed[MShip::GG_DEPTHCHARGE] = 2;
    ship->UpdateFirepowers();
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_ARTILLERY], 0.5f);
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_DEPTHCHARGE], 0.0f);
}

TEST_F(ShipFirepowerTest, ManoeuvrabilityFollowsTheEngineAndTheSteering)
{
    MShip* ship = Make();
    struct Case
    {
        bool jam;
        float thrustMod;
        float turn;
        float expected;
    };
    const Case kCases[] = {{false, 1.0f, 1.0f, 1.0f}, {false, 1.0f, 0.5f, 0.5f}, {true, 1.0f, 0.5f, 0.0f},
                           {false, 0.0f, 1.0f, 0.0f}, {false, 0.3f, 0.8f, 0.8f}};
    for (const Case& c : kCases)
    {
        ship->EngineJam = c.jam;
        ship->ThrustMod = c.thrustMod;
        ship->TurnEfficiency = c.turn;
        ship->UpdateFirepowers();
        EXPECT_FLOAT_EQ(ship->Manoeuvrability, c.expected) << c.jam << " " << c.thrustMod << " " << c.turn;
    }
}

} // namespace
