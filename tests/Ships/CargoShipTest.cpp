// The cargo ship: its type reads the cargo rows of the avoid-zone depths and its sub-type,
// its units are ships of their own entity type and category, and an idle cargo ship looks
// for a capturable command building once a second.
#include "PlacedShips.h"

#include "MCargo.h"
#include "MCommand.h"
#include "MShipGameUnit.h"

#include <gtest/gtest.h>

namespace
{

struct CargoShipTest : ShipsTest::PlacedShips
{
    void TearDown() override
    {
        MCargo::s_CapturableBuildingNear = nullptr;
        MCargo::s_ReportShipCapture = nullptr;
        PlacedShips::TearDown();
    }
    static inline int s_Checks = 0;
    static inline int s_Reports = 0;
    static inline bool s_InRange = false;
};

} // namespace

TEST_F(CargoShipTest, TheTypeSteersByTheCargoRowsAndReadsItsSubType)
{
    ShipGlobals::AvoidZoneDepths& single = ShipGlobals::Instance().AvoidZoneDepthsSingle;
    single.CargoShip[0] = 7;
    single.CargoShip[1] = 9;
    single.Destroyer[1] = 5;
    ShipGlobals::Instance().AvoidZoneDepthsMulti.CargoShip[1] = 19;

    auto* plain = static_cast<MCargoClass*>(Type<MCargoClass>("{}"));
    EXPECT_EQ(plain->WallZoneDepth, 7);
    for (int depth : plain->AvoidZoneDepths)
        EXPECT_EQ(depth, 9);
    EXPECT_FALSE(plain->Junk);
    EXPECT_FALSE(plain->TroopTransport);
    EXPECT_EQ(plain->GetType(), ET_CARGO);
    EXPECT_STREQ(plain->GetTypeStr(), "MCargo");
    EXPECT_EQ(plain->GetUnitCategory(), UnitCategory::UC_CARGO);
    EXPECT_TRUE(plain->IsA(ET_SHIP));
    EXPECT_TRUE(plain->IsA(ET_CARGO));
    EXPECT_FALSE(plain->IsA(ET_DESTROYER));

    struct Case
    {
        const char* body;
        bool junk;
        bool troops;
    };
    const Case kCases[] = {
        {"{ SubType = 'Junk' }", true, false},          {"{ SubType = 'jUNK' }", true, false},
        {"{ SubType = 'TroopTransport' }", false, true}, {"{ SubType = 'Tanker' }", false, false},
        {"{ SubType = '' }", false, false},             {"{ SubType = 3 }", false, false},
    };
    for (const Case& c : kCases)
    {
        auto* t = static_cast<MCargoClass*>(Type<MCargoClass>(c.body));
        EXPECT_EQ(t->Junk, c.junk) << c.body;
        EXPECT_EQ(t->TroopTransport, c.troops) << c.body;
    }

    ShipGlobals::s_IsNetworkGame = []() { return true; };
    EXPECT_EQ(static_cast<MShipClass*>(Type<MCargoClass>("{}"))->AvoidZoneDepths[2], 19);
    ShipGlobals::s_IsNetworkGame = nullptr;
}

TEST_F(CargoShipTest, UnitsAreCargoShipsInTheScenesCargoList)
{
    MShip* ship = Ship(Type<MCargoClass>("{}"), 0.0f, 0.0f);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->mType, ET_CARGO);
    EXPECT_TRUE(ship->IsA(ET_CARGO));
    EXPECT_TRUE(ship->IsA(ET_SHIP));
    EXPECT_TRUE(ship->IsA(ET_VEHICLE));
    EXPECT_FALSE(ship->IsA(ET_DESTROYER));
    EXPECT_EQ(static_cast<MCargo*>(ship)->GetUnitCategory(), UnitCategory::UC_CARGO);
    bool listed = false;
    for (auto* node = scene.TypeList(ET_CARGO).GetHead(); node != nullptr; node = node->m_Next)
        listed = listed || node->m_Item == ship;
    EXPECT_TRUE(listed);
}

TEST_F(CargoShipTest, AnIdleShipLooksForACapturableBuildingOnceASecond)
{
    auto* ship = static_cast<MCargo*>(Ship(Type<MCargoClass>("{}"), 0.0f, 0.0f));
    ASSERT_NE(ship->GetShipGameUnit(), nullptr);
    s_Checks = 0;
    s_Reports = 0;
    s_InRange = false;
    MCargo::s_CapturableBuildingNear = [](const MCargo&) {
        ++s_Checks;
        return s_InRange;
    };
    MCargo::s_ReportShipCapture = [](MCargo&) { ++s_Reports; };

    // No order: no look, the timer runs and wraps past two seconds.
    for (int i = 0; i < 9; ++i)
        ship->Move(0.25f);
    EXPECT_EQ(s_Checks, 0);
    EXPECT_FLOAT_EQ(ship->m_CaptureCheckTimer, 0.0f);

    // An order without a target: looks while the timer lies past one second and up to two.
    ship->GetShipGameUnit()->InternalSetTemporaryCommand(&Command_Stop, CmdTarget());
    ASSERT_EQ(ship->GetShipGameUnit()->GetCurrentCommand(), &Command_Stop);
    for (int i = 0; i < 9; ++i)
        ship->Move(0.25f);
    EXPECT_EQ(s_Checks, 4);
    EXPECT_EQ(s_Reports, 0);

    // A find reports and restarts the wait.
    s_InRange = true;
    for (int i = 0; i < 6; ++i)
        ship->Move(0.25f);
    EXPECT_EQ(s_Reports, 1);
    EXPECT_FLOAT_EQ(ship->m_CaptureCheckTimer, 0.0f);

    // An order with a target, or a dead ship, does not look.
    ship->GetShipGameUnit()->InternalSetTemporaryCommand(&Command_MoveTo, CmdTarget::Point({100, 0, 100}));
    const int before = s_Checks;
    for (int i = 0; i < 9; ++i)
        ship->Move(0.25f);
    EXPECT_EQ(s_Checks, before);
}
