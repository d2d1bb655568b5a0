// Repair teams moved between categories, the repair delay, torpedo restock in repair zones and
// the cheat repairs.
#include "ShipSessionFixture.h"

namespace
{

using namespace shiptest;

class ShipRepairTeamTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        ShipGlobals::Instance().RepairTeamCount = 5.0f;
        ShipGlobals::Instance().TorpedoRestockTime = 10.0f;
    }
    static std::string Teams(const MShip& s)
    {
        std::string t;
        for (int n : s.RepairTeams)
            t += std::to_string(n);
        return t;
    }
    // The 111 messages queued since the last call, each run through the message pass.
    size_t RunQueued()
    {
        const size_t n = Session().GetMsgCount();
        Session().NetworkProcMsgs();
        return n;
    }
};

TEST_F(ShipRepairTeamTest, TeamsMoveBetweenCategoriesAndEachMoveIsReplicated)
{
    struct Step
    {
        const char* category;
        int count;
        const char* teams;  // after the request
        size_t messages;
    };
    const Step kSteps[] = {
        {"hull", 3, "230000", 3},
        {"HULL", 7, "050000", 2},       // capped at the five teams there are
        {"all", 0, "050000", 0},        // category 0 is never lowered directly
        {"weapons", 2, "030020", 2},    // taken from the highest category that has one
        {"engine", 1, "030110", 1},     // none unassigned: from weapons, the highest other
        {"hull", 0, "300110", 3},       // back to category 0
        {"nonsense", 1, "300110", 0},   // a name outside the table is category 0, which holds 3
    };
    MShip* ship = Make();
    ASSERT_EQ(Teams(*ship), "500000");
    for (const Step& s : kSteps)
    {
        ship->SetRepairTeamCount(MShip::GetRepairCategory(s.category), s.count);
        EXPECT_EQ(Teams(*ship), s.teams) << s.category << " " << s.count;
        EXPECT_EQ(RunQueued(), s.messages) << s.category << " " << s.count;
        EXPECT_EQ(Teams(*ship), s.teams) << "the messages carry the same counts";
    }
    // Removing from an empty category only clamps; raising category 0 takes the assigned
    // teams back from the highest categories until it holds them all, then clamps.
    ship->RemoveRepairTeam(MShip::RC_FIREFIGHTING);
    EXPECT_EQ(RunQueued(), 0u);
    ship->SetRepairTeamCount(MShip::RC_ALL, 9);
    EXPECT_EQ(RunQueued(), 2u);
    EXPECT_EQ(Teams(*ship), "500000");
}

TEST_F(ShipRepairTeamTest, CategoryNamesIgnoreCase)
{
    struct Case
    {
        const char* name;
        MShip::RepairCategories category;
    };
    const Case kCases[] = {
        {"all", MShip::RC_ALL},           {nullptr, MShip::RC_ALL},      {"", MShip::RC_ALL},
        {"Hull", MShip::RC_HULL},         {"FireFighting", MShip::RC_FIREFIGHTING},
        {"ENGINE", MShip::RC_ENGINE},     {"steering", MShip::RC_ENGINE}, {"Engine and Steering", MShip::RC_ENGINE},
        {"weapons", MShip::RC_WEAPONS},   {"spec", MShip::RC_SPECIAL},   {"Runway", MShip::RC_SPECIAL},
        {"airsupply", MShip::RC_SPECIAL}, {"engines", MShip::RC_ALL},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MShip::GetRepairCategory(c.name), c.category) << (c.name != nullptr ? c.name : "(null)");
}

TEST_F(ShipRepairTeamTest, RepairDelayStaysWithinItsRange)
{
    MShip* ship = Make();
    struct Case
    {
        float add;
        float after;
    };
    const Case kCases[] = {{3.0f, 3.0f}, {-5.0f, 0.0f}, {2e10f, 1e10f}, {std::nanf(""), 1e10f}, {-1e10f, 0.0f}};
    for (const Case& c : kCases)
    {
        ship->AddRepairTime(c.add);
        EXPECT_FLOAT_EQ(ship->RepairTimer, c.after) << c.add;
    }
}

int g_LoadedBarrels = 0;
bool g_InZone = false;

TEST_F(ShipRepairTeamTest, AZoneRestocksOneTorpedoAtATimeUpToTheTypesStock)
{
    MShip::s_ShipLink.loadedTorpedoBarrels = [](const MShip&) { return g_LoadedBarrels; };
    MRepairZoneEntity::s_ZoneLink.findZone = [](const MNetEntity*, int, const Orn::cVector3&) {
        // Any non-null pointer names a zone; the ship never looks inside it.
        static char zone;
        return g_InZone ? reinterpret_cast<MRepairZone*>(&zone) : nullptr;
    };
    MShip* ship = Make();
    const_cast<MShipClass*>(ship->GetShipClass())->MaxTorpedoStock = 7;
    ship->SetTorpedoStock(2);
    g_LoadedBarrels = 3;
    g_InZone = false;
    ship->MoveRepairZone(0.05f);
    EXPECT_EQ(ship->TorpedoStock, 2) << "outside every zone";
    EXPECT_EQ(ship->CurrentRepairZone, nullptr);

    g_InZone = true;
    struct Tick
    {
        float dt;
        int stock;
    };
    // First tick inside: at once; then one every ten seconds; full at 7 (stock 4 + 3 loaded).
    const Tick kTicks[] = {{0.05f, 3}, {5.0f, 3}, {5.0f, 4}, {10.0f, 4}, {10.0f, 4}};
    for (const Tick& t : kTicks)
    {
        ship->MoveRepairZone(t.dt);
        EXPECT_EQ(ship->TorpedoStock, t.stock) << t.dt;
    }
    EXPECT_NE(ship->CurrentRepairZone, nullptr);
    g_InZone = false;
    ship->MoveRepairZone(0.05f);
    EXPECT_EQ(ship->TorpedoRestockTimer, 0.0f) << "leaving resets the timer";

    // Unlimited torpedoes stay unlimited.
    ship->TorpedoStock = -1;
    g_InZone = true;
    ship->MoveRepairZone(0.05f);
    EXPECT_EQ(ship->TorpedoStock, -1);
}

TEST_F(ShipRepairTeamTest, ARestockOnTheServerTellsEveryClientAndAClientOnlyListens)
{
    MRepairZoneEntity::s_ZoneLink.findZone = [](const MNetEntity*, int, const Orn::cVector3&) {
        static char zone;
        return reinterpret_cast<MRepairZone*>(&zone);
    };
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER, 0);
    MShip* ship = Make();
    const_cast<MShipClass*>(ship->GetShipClass())->MaxTorpedoStock = 4;
    ship->SetTorpedoStock(0);
    ship->MoveRepairZone(0.05f);
    EXPECT_EQ(ship->TorpedoStock, 1);
    ASSERT_EQ(net->sent.size(), 2u);
    for (const FakeNetwork::Sent& s : net->sent)
        EXPECT_EQ(s.type, MMultiMsg::MT_SHIP_SET_TORPEDOSTOCK);

    Session().SetNetworkMode(MMultiPlayer::NM_CLIENT);
    ship->TorpedoRestockTimer = -1.0f;
    ship->MoveRepairZone(0.05f);
    EXPECT_EQ(ship->TorpedoStock, 1) << "a client follows the server";
}

TEST_F(ShipRepairTeamTest, CheatsRepairFullyAndPumpTheHullDry)
{
    MShip* ship = Make();
    ship->EngineJam = true;
    ship->SteeringJam = true;
    ship->ThrustMod = 0.0f;
    ship->TurnEfficiency = 0.5f;
    ship->AddDamage(300.0f);
    ASSERT_LT(ship->GetHP(), ship->GetMaxHP());
    ship->MaxRepair();
    EXPECT_FLOAT_EQ(ship->GetHP(), ship->GetMaxHP());
    EXPECT_FALSE(ship->EngineJam || ship->SteeringJam);
    EXPECT_FLOAT_EQ(ship->ThrustMod, 1.0f);
    EXPECT_FLOAT_EQ(ship->TurnEfficiency, 1.0f);
    EXPECT_EQ(RunQueued(), 0u) << "nothing is sent";

    ship->CheatRemoveWater();
    EXPECT_EQ(Session().GetMsgCount(), 1u) << "single player runs it through the loop";
    Session().NetworkProcMsgs();
    Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
    ship->CheatRemoveWater();
    EXPECT_EQ(Session().GetMsgCount(), 0u) << "never from a client";
}

} // namespace
