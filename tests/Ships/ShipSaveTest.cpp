// The ship's "_ship" save section written as save text and read back, and what post-
// initialisation gives placed ships.
#include "ShipSessionFixture.h"

#include "LuaLoadInterface.h"
#include "System/CPropTree.h"
#include "System/DirectSaveInterface.h"

namespace
{

using namespace shiptest;

bool g_Leads = false;
int g_TubesLoaded = 0;

class ShipSaveTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        g_Leads = false;
        g_TubesLoaded = 0;
        MShip::s_ShipLink.isFormationLeader = [](const MShip&) { return g_Leads; };
        MShip::s_ShipLink.loadedTorpedoBarrels = [](const MShip&) { return g_TubesLoaded; };
    }
    static std::string SaveText(MShip& ship)
    {
        std::string text;
        DirectSaveInterface out(&text);
        out.PushTable("S");
        ship.Save(out);
        out.ExitTable();
        return text;
    }
    // Runs the save text and reads the ship's section back into the ship.
    static bool Restore(const std::string& text, MShip& ship)
    {
        Orn::cLua lua;
        if (!lua.InitDataState() || !lua.DoString(text.c_str()))
            return false;
        LuaLoadInterface in(lua.GetGlobalTable());
        in.EnterTable("S");
        ship.LoadShipRecord(in);
        in.ExitTable();
        return in.GetDepth() == 0;
    }
};

TEST_F(ShipSaveTest, KeysAtTheirDefaultsAreLeftOutAndReadBackAsDefaults)
{
    MShip* ship = Make();
    const std::string text = SaveText(*ship);
    for (const char* key : {"sinkTime", "steeringJam", "engineJam", "turnEfficiency", "thrustMod", "formaciosGenya"})
        EXPECT_EQ(text.find(key), std::string::npos) << key << " in\n" << text;
    for (const char* key : {"camoColor", "camoColorGun", "torpedoStock", "repairPreferences", "helmsmanControl",
                            "navigatorParams", "leakManager", "gameUnit"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    MShip* other = Make();
    other->SteeringJam = true;
    other->ThrustMod = 0.0f;
    other->TurnEfficiency = 3.0f;
    other->SinkTime = 4.0f;
    ASSERT_TRUE(Restore(text, *other));
    EXPECT_FALSE(other->SteeringJam);
    EXPECT_FLOAT_EQ(other->ThrustMod, 1.0f);
    EXPECT_FLOAT_EQ(other->TurnEfficiency, 1.0f);
    EXPECT_FLOAT_EQ(other->SinkTime, 0.0f);
}

TEST_F(ShipSaveTest, AShipRoundTripsWithItsTrackWhileItLeads)
{
    MShip* ship = Make();
    ship->SteeringJam = true;
    ship->EngineJam = true;
    ship->TurnEfficiency = 0.5f;
    ship->ThrustMod = 0.0f;
    ship->CamoColor = 3;
    ship->TorpedoStock = 3;
    ship->ShipMaxSpeed = 12.5f;
    ship->RepairTimer = 7.0f;
    ship->RepairTeams[MShip::RC_HULL] = 2;
    ship->GetControlManager().FillPending(0.75f, -0.25f, true, true);
    ship->GetControlManager().LastThrust = 0.5f;
    ship->GetPhysics()->SetSpd(6.0f);
    ship->GetPathInPast().ClearPath(Orn::cVector3(100, 0, 200), 1.0f);
    ship->GetPathInPast().Head = 17;
    g_Leads = true;
    const std::string text = SaveText(*ship);
    EXPECT_NE(text.find("formaciosGenya"), std::string::npos);

    MShip* back = Make();
    g_TubesLoaded = 2;  // restored raw: the loaded tubes do not change the reserve
    ASSERT_TRUE(Restore(text, *back)) << text;
    EXPECT_TRUE(back->SteeringJam && back->EngineJam);
    EXPECT_FLOAT_EQ(back->TurnEfficiency, 0.5f);
    EXPECT_FLOAT_EQ(back->ThrustMod, 0.0f);
    EXPECT_EQ(back->CamoColor, 3);
    EXPECT_EQ(back->TorpedoStock, 3);
    EXPECT_FLOAT_EQ(back->ShipMaxSpeed, 12.5f);
    EXPECT_FLOAT_EQ(back->RepairTimer, 7.0f);
    EXPECT_EQ(back->RepairTeams[MShip::RC_HULL], 2);
    EXPECT_FLOAT_EQ(back->GunCamoColor[3], 1.0f);
    const MShip::MShipControlManager& c = back->GetControlManager();
    EXPECT_FLOAT_EQ(c.Thrust, 0.75f);
    EXPECT_FLOAT_EQ(c.ToTurn, -0.25f);
    EXPECT_FLOAT_EQ(c.Records[c.WriteIndex].Thrust, 0.75f) << "every pending record";
    EXPECT_FLOAT_EQ(c.LastThrust, 0.5f);
    EXPECT_FLOAT_EQ(back->GetPhysics()->GetSpd(), 6.0f);
    EXPECT_EQ(back->GetPathInPast().Head, 17);
    for (int i = 0; i < MShip::PathInPast::kPoints; ++i)
    {
        EXPECT_NEAR(back->GetPathInPast().Points[i].Pos.z, ship->GetPathInPast().Points[i].Pos.z, 1e-3f) << i;
        EXPECT_FLOAT_EQ(back->GetPathInPast().Points[i].Length, ship->GetPathInPast().Points[i].Length) << i;
    }
    // The restored leader keeps that track through post-initialisation.
    back->PostInit();
    EXPECT_EQ(back->GetPathInPast().Head, 17);
}

TEST_F(ShipSaveTest, BadSavedValuesReachNoShipState)
{
    MShip* ship = Make();
    const std::string text =
        "S = { _ship = { thrustMod = 1/0, turnEfficiency = 0/0, sinkTime = -1/0, thrust = 0/0, maxSpeed = 1/0,"
        " repairTimer = 0/0, formaciosGenya = { pathstuff = { [3] = { point = { 0/0, 1, 2 }, dist = 1/0 } },"
        " actpoint = 99 } } }";
    ASSERT_TRUE(Restore(text, *ship));
    // Nothing that is not a finite number reaches the ship (the script reader gives 0).
    for (float v : {ship->ThrustMod, ship->TurnEfficiency, ship->SinkTime, ship->GetControlManager().Thrust,
                    ship->ShipMaxSpeed, ship->RepairTimer})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_FLOAT_EQ(ship->SinkTime, 0.0f);
    EXPECT_EQ(ship->GetPathInPast().Head, 39) << "actpoint within 0-39";
    EXPECT_FLOAT_EQ(ship->GetPathInPast().Points[3].Pos.x, 0.0f);
    EXPECT_FLOAT_EQ(ship->GetPathInPast().Points[3].Length, 0.0f);
}

TEST_F(ShipSaveTest, PlacedShipsStartWithTheirThrustAndTorpedoes)
{
    CPropTree placement;
    placement.AddFloat("StartThrust", 0.5f);
    auto* type = new MDestroyerClass;
    types.push_back(type);
    ASSERT_TRUE(ShipsTest::ReadShipType(*type, "{ Length = 100, Height = 10, MaxSpeed = 10, MaxTorpedoStock = 8 }"));
    auto* ship = static_cast<MShip*>(type->Generate(0));
    ships.push_back(ship);
    ship->mInitEnv = new InitEnv(&placement);
    ship->SetHierarchy(nullptr, &scene, Orn::RotY(1.5707963f));
    ship->InitParentChildren();
    ship->Init();
    g_TubesLoaded = 2;
    ship->PostInit();
    const MShip::MShipControlManager& c = ship->GetControlManager();
    EXPECT_FLOAT_EQ(c.Thrust, 0.5f);
    for (int i = c.ReadIndex;; i = (i + 1) % MShip::MShipControlManager::kRecords)
    {
        EXPECT_FLOAT_EQ(c.Records[i].Thrust, 0.5f) << i;
        if (i == c.WriteIndex)
            break;
    }
    EXPECT_EQ(ship->TorpedoStock, 6) << "eight aboard, two of them in the tubes";
    EXPECT_NEAR(ship->GetHeading(), 1.5707963f, 1e-5f);
    Orn::cVector3 behind;
    ship->GetPastPos(50.0f, &behind, nullptr, nullptr);
    EXPECT_NEAR(behind.x, -50.0f, 1e-3f) << "the track runs straight behind the ship";
}

} // namespace
