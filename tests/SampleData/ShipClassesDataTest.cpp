// The sample ship classes built by the ship kinds from the staged VehicleClass table, each with
// the sample hull model read from the package by the game's template reader.
#include "MountedData.h"

#include "3D/cSceneManager.h"
#include "MCargo.h"
#include "MCruiser.h"
#include "MGameObject.h"
#include "MTorpedoBoat.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "cTvLua.h"

#include "3D/c3dNode.h"
#include "System/CPropTree.h"

#include <vector>

using namespace SampleData;

namespace {

class ShipClassesData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        MVehicleClass::ResetRegistry();
        MGameObjectTemplate::RegisterHandlers();
        TvFragileClass::SetModelHooks(
            [](const Orn::tString<char>& mesh) { return MGameObjectTemplate::CreateFromFile(mesh); },
            [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
        MVehicleClass::SetScriptState(&m_Host.GetLua());
        MShipClass::RegisterKinds();
    }
    void TearDown() override
    {
        MVehicleClass::ResetRegistry();
        TvFragileClass::SetModelHooks(nullptr, nullptr, nullptr);
        Orn::cSceneManager::ResetInstance();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    cTvLua m_Host;
};

TEST_F(ShipClassesData, EveryShipKindIsBuiltWithItsKeys)
{
    struct Case {
        int id;
        EntityTypes type;
        int category;
    };
    const Case kCases[] = {
        {1, ET_DESTROYER, UnitCategory::UC_DESTROYER},
        {3, ET_CRUISER, UnitCategory::UC_CRUISER},
        {4, ET_BATTLESHIP, UnitCategory::UC_BATTLESHIP},
        {5, ET_TORPEDOBOAT, UnitCategory::UC_TORPEDOBOAT},
        {12, ET_CARGO, UnitCategory::UC_CARGO},
    };
    for (const Case& c : kCases) {
        auto* type = dynamic_cast<MShipClass*>(MVehicleClass::Get(c.id, true));
        ASSERT_NE(type, nullptr) << c.id;
        EXPECT_EQ(type->GetType(), c.type);
        EXPECT_EQ(type->GetUnitCategory(), c.category);
        EXPECT_GT(type->MaxSpeed, 0.0f);
        EXPECT_GT(type->TurnRadius, 0.0f) << "turning keys of " << c.id;
        EXPECT_GT(type->Segments, 0);
    }
    auto* cruiser = static_cast<MCruiserClass*>(MVehicleClass::Get(3, true));
    EXPECT_TRUE(cruiser->HeavyCruiser);
    EXPECT_EQ(cruiser->DamageThreshold, 150.0f);
    auto* boat = static_cast<MTorpedoBoatClass*>(MVehicleClass::Get(5, true));
    EXPECT_EQ(boat->TurboTime, 6.0f);
    EXPECT_EQ(boat->TurboStrength, 1.5f);
    EXPECT_EQ(boat->TurboRechargingTime, 12.0f);
    EXPECT_EQ(boat->MaxTorpedoStock, 4);
    // Lower case reaches the same kind.
    EXPECT_TRUE(MVehicleClass::RegisterKind("cruiser", []() -> MVehicleClass* { return new MCruiserClass; }));
}

TEST_F(ShipClassesData, TheConvoysTransportIsAnUnarmedCargoShipSlowerThanItsEscorts)
{
    auto* transport = dynamic_cast<MCargoClass*>(MVehicleClass::Get(12, true));
    ASSERT_NE(transport, nullptr) << "class 12 is no cargo ship";
    EXPECT_TRUE(transport->m_Platforms.empty());
    const auto& depths = ShipGlobals::Instance().GetAvoidZoneDepths().CargoShip;
    EXPECT_EQ(transport->WallZoneDepth, depths[0]);
    EXPECT_EQ(transport->AvoidZoneDepths[0], depths[1]);
    for (int escort : {1, 11}) {
        auto* type = dynamic_cast<MShipClass*>(MVehicleClass::Get(escort, true));
        ASSERT_NE(type, nullptr) << escort;
        EXPECT_LT(transport->MaxSpeed, type->MaxSpeed) << "escort " << escort;
        EXPECT_FALSE(type->m_Platforms.empty()) << "escort " << escort;
    }
}

TEST_F(ShipClassesData, TheSampleHullGivesTheShipGeometry)
{
    auto* type = static_cast<MShipClass*>(MVehicleClass::Get(3, true));
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->m_Template, nullptr) << "the sample hull model did not load";
    EXPECT_FALSE(type->IsModelRefused());
    // Seven stations from bow to stern, a pair each, carrying ten times the mass at rest.
    ASSERT_EQ(type->PressurePoints.size(), 14u);
    float lift = 0.0f;
    for (const PressurePoint& p : type->PressurePoints)
        lift += p.ForcePerDepth * p.Draught;
    EXPECT_NEAR(lift, 10.0f * type->m_Mass, 0.5f);
    EXPECT_FLOAT_EQ(type->PressurePoints.front().Position.z, -57.0f);
    EXPECT_FLOAT_EQ(type->PressurePoints.back().Position.z, 57.0f);
    EXPECT_EQ(type->Colliders.size(), 1u);
    EXPECT_EQ(type->FunnelPoints.size(), 2u);
    EXPECT_EQ(type->SternWaterPoints.size(), 2u);
    EXPECT_EQ(type->ExplosionPoints.size(), 2u);
    ASSERT_EQ(type->DeckPathPoints.size(), 1u);
    EXPECT_EQ(type->DeckPathPoints[0].size(), 3u);
    EXPECT_EQ(type->WavePoints[0].z, 57.0f);
    EXPECT_EQ(type->ShipCenter.y, 2.0f);
    EXPECT_FLOAT_EQ(type->BowWaveFrames[0].GetTranslation().x, 3.0f);
    EXPECT_EQ(type->DebarkationPoints.size(), 12u);  // no "debarkation" record: the box
    EXPECT_EQ(type->m_Template->GetAuxes().size(), 20u);  // four of them the gun mounts

    // A ship of the type floats its hull on the sample geometry and moves.
    MShip* ship = static_cast<MShip*>(type->Generate(7));
    ASSERT_NE(ship, nullptr);
    ship->InitParentChildren();
    ship->Init();
    EXPECT_EQ(ship->ShipMaxSpeed, 15.0f);
    ship->GetControlManager().FillPending(1.0f, 0.0f, true, false);
    for (int i = 0; i < 20; ++i)
        ship->MoveCalcMovement(0.05f);
    EXPECT_NEAR(ship->GetPhysics()->GetSpd(), 20 * 0.05f * 1.1f, 0.1f);
    delete ship;
}

} // namespace

namespace {

TEST_F(ShipClassesData, TheTorpedoBoatIsASmallFloatingHullWithDamageSections)
{
    auto* type = dynamic_cast<MShipClass*>(MVehicleClass::Get(5, true));
    ASSERT_NE(type, nullptr);
    EXPECT_LT(type->m_Mass, 100.0f) << "floats on the small-hull record, turning about its vertical only";
    EXPECT_FALSE(type->PressurePoints.empty());
    ASSERT_EQ(type->m_Sections.size(), 3u);
    for (const TvFragileClass::_DamageSection& s : type->m_Sections)
        EXPECT_GE(s.m_Category, 0);
    // Its points carry more than its weight: the leak manager has a hull to fill.
    EXPECT_GT(ShipPhysics::ReserveBuoyancy(*type, ShipGlobals::HULL_TBOAT), 0.0f);
}

} // namespace

namespace {

TEST_F(ShipClassesData, TheCruiserCarriesItsLooksAndTheHullItsMovingParts)
{
    auto* type = static_cast<MShipClass*>(MVehicleClass::Get(3, true));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->DamageSmokeMax, 3);
    EXPECT_EQ(type->DamageSmokeEfx.size(), 2u);
    EXPECT_EQ(type->RemoveSlots, std::vector<int>{2});
    EXPECT_EQ(type->RemoveFunnels, std::vector<int>{1});  // stored from 0
    EXPECT_EQ(type->RemoveFlags, std::vector<int>{0});
    EXPECT_EQ(type->StructuralDamageEfx.size(), 1u);
    EXPECT_EQ(type->ExplosionTypes, (std::vector<int>{1, 2}));
    ASSERT_EQ(type->Camos.size(), 3u);
    EXPECT_FALSE(type->Camos[0]);
    EXPECT_FALSE(type->Camos[1]->HasGunColor);
    EXPECT_TRUE(type->Camos[2]->HasGunColor);
    EXPECT_EQ(type->HoD[10].Smoke, std::vector<int>{2});
    EXPECT_EQ(type->LandingShipAmount, 2);
    EXPECT_EQ(type->LandingShipCoolDown, 40);
    // Class 5 is a torpedo boat, not a landing ship: the cruiser carries no landing craft.
    EXPECT_EQ(type->LandingShipClass, nullptr);
    EXPECT_FALSE(type->CapableOfLanding());

    MShip* ship = static_cast<MShip*>(type->Generate(9));
    ASSERT_NE(ship, nullptr);
    const CPropTree placement;
    ship->mInitEnv = new InitEnv(&placement);
    ship->InitParentChildren();
    ship->Init();
    ASSERT_NE(ship->Get3dNode(), nullptr);
    for (Orn::c3dNode* screw : ship->PropellerNodes)
        EXPECT_NE(screw, nullptr);
    EXPECT_NE(ship->RudderNodes[0], nullptr);
    EXPECT_EQ(ship->RudderNodes[1], nullptr);
    EXPECT_EQ(ship->FlagNodes.size(), 2u);
    ASSERT_NE(ship->WaterClipNode, nullptr);
    EXPECT_EQ(ship->FunnelSmokeEfx.size(), 2u);
    ship->KapcsZaszlo();
    EXPECT_EQ(ship->Get3dNode()->FindByName("kotel_fore")->GetVisibility(), 0.0f);
    EXPECT_EQ(ship->Get3dNode()->FindByName("rope_aft")->GetVisibility(), 0.0f);
    ship->SetDamagedGFXLevel(1);
    EXPECT_EQ(ship->FlagNodes[0], nullptr);
    delete ship;
}

} // namespace
