// The staged "Scripts/datatables/autoload/VehicleClasses.lua", run by the game's script host
// and read by the unit type registry: each sample class carries the keys every kind reads.
#include "MountedData.h"

#include "MDummyTarget.h"
#include "MVehicleClass.h"
#include "cTvLua.h"

#include <string>

using namespace SampleData;

namespace {

class SampleKind : public MVehicleClass {
public:
    const char* GetTypeStr() const override { return "Sample"; }
};

class VehicleClassesData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        MVehicleClass::ResetRegistry();
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
        MVehicleClass::SetScriptState(&m_Host.GetLua());
        for (const char* kind : {"Destroyer", "Fighter", "Cruiser", "BattleShip", "TorpedoBoat", "Cargo", "LevelBomber",
                                 "DiveBomber", "TorpedoBomber", "Kamikaze", "ReconPlane"})
            MVehicleClass::RegisterKind(kind, []() -> MVehicleClass* { return new SampleKind; });
        MDummyTargetVehicleClass::RegisterKind();
    }
    void TearDown() override
    {
        MVehicleClass::ResetRegistry();
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    cTvLua m_Host;
};

TEST_F(VehicleClassesData, DestroyerCarriesTheCommonKeys)
{
    MVehicleClass* c = MVehicleClass::Get(1, true);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->m_TypeStr.GetText(), "Destroyer");
    ASSERT_NE(c->m_Name, nullptr);
    EXPECT_FALSE(c->m_Mesh.IsEmpty());
    EXPECT_NE(c->m_HP, 100.0f);
    EXPECT_GT(c->m_Armour, 0.0f);
    EXPECT_GE(c->m_ExplosionType, 0);
    EXPECT_EQ(c->m_Sections.size(), 3u);
    for (const auto& s : c->m_Sections) {
        EXPECT_GE(s.m_Category, 0);
        EXPECT_GT(s.m_FailureChance, 0.0f);
    }
    EXPECT_EQ(c->m_FakeExplEffects.size(), 2u);
    EXPECT_EQ(c->m_Emberkek.size(), 2u);
    EXPECT_GT(c->m_Width, 0.0f);
    EXPECT_GT(c->m_Length, 0.0f);
    EXPECT_GT(c->m_Height, 0.0f);
    EXPECT_GT(c->m_TotalHeight, c->m_Height);
    EXPECT_GT(c->m_Mass, 1.0f);
    EXPECT_GT(c->m_Cost, 0);
    EXPECT_EQ(c->m_NumEngines, 2);
    EXPECT_STRNE(c->m_Icon.GetText(), "gui\\units\\b25.tga");
    ASSERT_EQ(c->m_Platforms.size(), 4u);
    for (const MPlatform* p : c->m_Platforms) {
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->IsFireWindowsEmpty()) << p->platformIndex;
        EXPECT_FALSE(p->gunClassIds.empty()) << p->platformIndex;
        EXPECT_FALSE(p->name.IsEmpty());
    }
    // The forward gun covers the bow, the aft gun the stern across the seam.
    EXPECT_TRUE(c->GetPlatform(0)->CanFireToDirection(0.0f, 0.1f));
    EXPECT_TRUE(c->GetPlatform(1)->CanFireToDirection(3.14159265f, 0.1f));
    EXPECT_FALSE(c->GetPlatform(1)->CanFireToDirection(0.0f, 0.1f));
    EXPECT_EQ(c->m_GunDelayGroups.size(), 1u);
    EXPECT_EQ(c->GetEquipmentCount(), 2);
    EXPECT_EQ(c->GetEquipment(1)->GetCount(), 3);
    EXPECT_EQ(c->GetEquipment(99), c->GetEquipment(1));
    EXPECT_EQ(c->m_Flags.size(), 1u);
    ASSERT_NE(c->m_MovieCameraPositions, nullptr);
    EXPECT_EQ(c->m_MovieCameraPositions->m_Positions.size(), 2u);
    EXPECT_EQ(c->m_MovieCameraPositions->m_Cuts.size(), 1u);
    EXPECT_TRUE(c->m_Repairable);
}

TEST_F(VehicleClassesData, FighterCarriesTheCommonKeys)
{
    MVehicleClass* c = MVehicleClass::Get(2, true);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->m_TypeStr.GetText(), "Fighter");
    ASSERT_NE(c->m_Name, nullptr);
    EXPECT_FALSE(c->m_Mesh.IsEmpty());
    EXPECT_EQ(c->m_Sections.size(), 3u);
    EXPECT_FALSE(c->m_CockpitMesh.IsEmpty());
    EXPECT_GT(c->m_CockpitCameraPos.y, 0.0f);
    EXPECT_EQ(c->m_SpecRole, 0);
    EXPECT_EQ(c->m_NumEngines, 1);
    ASSERT_EQ(c->m_Platforms.size(), 1u);
    EXPECT_TRUE(c->GetPlatform(0)->pilotFires);
    EXPECT_GT(c->GetPlatform(0)->forwardAim, 0.0f);
    ASSERT_EQ(c->GetEquipmentCount(), 1);
    EXPECT_EQ(c->GetEquipment(1)->GetHead()->m_Item->m_Ammo, 400);
    EXPECT_FALSE(c->m_Repairable);
    EXPECT_STREQ(MVehicleClass::GetOpakName(2).GetText(), "Class_own_2");
}

TEST_F(VehicleClassesData, EveryEntryBuildsAndNothingIsLogged)
{
    Orn::cLua::cVariable table = m_Host.GetLua().GetGlobalTable().GetVariable("VehicleClass");
    ASSERT_TRUE(table.IsTable());
    int count = 0;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value)) {
        ASSERT_TRUE(key.IsInt());
        ++count;
    }
    EXPECT_EQ(count, 13);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20})
        EXPECT_NE(MVehicleClass::Get(id, true), nullptr) << id;
    // The lower-case spelling of the path reaches the same file.
    EXPECT_TRUE(m_Host.GetLua().DoFile("scripts/datatables/autoload/vehicleclasses.lua"));
}

} // namespace
