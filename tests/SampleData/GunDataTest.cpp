// The staged "Bullets.lua" and "DeviceClasses.lua", run by the game's script host and read by
// the projectile registry and the gun types: every projectile kind of the guns, a gun for every
// gun function the gun kinds build, and a sample gun whose shell strikes a sample ship.
#include "MountedData.h"

#include "MBulletClass.h"
#include "MFlakBulletClass.h"
#include "MGunClass.h"
#include "MRapidFixedSlaveGun.h"
#include "MRapidTurningGun.h"
#include "MSingleTurningGun.h"
#include "MGameObject.h"
#include "cTvLua.h"

#include "3D/c3dNode.h"
#include "3D/cSceneManager.h"

#include <set>
#include <string>

using namespace SampleData;

namespace {

class GunData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        ASSERT_TRUE(m_Host.Init());
        ASSERT_TRUE(m_Host.LoadLib());
        MBulletClass::SetScriptState(&m_Host.GetLua());
        MGameObjectTemplate::RegisterHandlers();
        TvFragileClass::SetModelHooks(
            [](const Orn::tString<char>& mesh) { return MGameObjectTemplate::CreateFromFile(mesh); },
            [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
    }
    void TearDown() override
    {
        TvFragileClass::SetModelHooks(nullptr, nullptr, nullptr);
        Orn::cSceneManager::ResetInstance();
        TvEfxDef::Reset();
        MBulletClass::UnloadLib();
        MBulletClass::SetScriptState(nullptr);
        m_Host.Term();
        MountedScriptData::TearDown();
    }
    // The gun type of a DeviceClass entry, by its "Type"; null for a kind the guns do not build.
    MGunClass* ReadGun(int id)
    {
        Orn::cLua::cVariable entry = m_Host.GetLua().GetGlobalTable().GetVariable("DeviceClass").GetVariable(id);
        if (!entry.IsTable())
            return nullptr;
        const std::string type = entry.GetVariable("Type").GetString("").c_str();
        MGunClass* gun = nullptr;
        if (type == "Single_Turning_Gun")
            gun = new MSingle_Turning_GunClass;
        else if (type == "Rapid_Turning_Gun")
            gun = new MRapid_Turning_GunClass;
        else if (type == "Rapid_Fixed_Slave_Gun")
            gun = new MRapid_Fixed_Slave_GunClass;
        if (gun != nullptr)
            gun->ProcessParams(entry);
        return gun;
    }
    cTvLua m_Host;
};

TEST_F(GunData, EveryGunProjectileKindIsThere)
{
    std::set<int> kinds;
    for (int id = 1; id <= 8; ++id)
    {
        Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(id);
        ASSERT_NE(type.Get(), nullptr) << id;
        kinds.insert(type->ClassType);
        EXPECT_GT(type->MaxRange, 0.0f) << id;
        EXPECT_NE(type->ExplWaterEfx.Get(), nullptr) << id;
    }
    for (const int kind : {BCT_MACHINEGUN, BCT_AAMACHINEGUN, BCT_LIGHTARTILLERY, BCT_MEDIUMARTILLERY,
                           BCT_HEAVYARTILLERY, BCT_FLAK, BCT_KAMIKAZE})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    auto* flak = dynamic_cast<MFlakBulletClass*>(MBulletClass::Get(7).Get());
    ASSERT_NE(flak, nullptr);
    EXPECT_EQ(flak->minRange, 400.0f);
    EXPECT_GT(flak->armTime, 0.0f);
}

TEST_F(GunData, AGunForEveryFunctionTheGunKindsBuild)
{
    std::set<int> functions;
    for (int id = 0; id < 64; ++id)
    {
        MGunClass* gun = ReadGun(id);
        if (gun == nullptr)
            continue;
        functions.insert(gun->gunFunction);
        EXPECT_GT(gun->GetFireModeCount(), 0) << id;
        gun->Release();
    }
    // Bomb bays and catapults are the ordnance's and the air bases' kinds.
    for (int f = MGunClass::PLANEGUN; f <= MGunClass::DEPTHCHARGELAUNCHER; ++f)
        EXPECT_EQ(functions.count(f), 1u) << MGunClass::GunFunctionNames[f];
}

TEST_F(GunData, TheSampleTurretFiresItsShell)
{
    MGunClass* turret = ReadGun(10);
    ASSERT_NE(turret, nullptr);
    EXPECT_STREQ(turret->GetTypeStr(), "MSTGun");
    EXPECT_EQ(turret->gunFunction, MGunClass::MEDIUMARTILLERY);
    MBulletClass* shell = turret->GetDefaultBulletClass();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->Id, 4);
    EXPECT_EQ(turret->GetFireMode(0)->reloadTimeMin, 4.0f);
    EXPECT_NE(turret->recoilDistMax, 0.0f);
    turret->Release();
}

TEST_F(GunData, TheSampleGunModelHasItsNodesAndMuzzles)
{
    MGunClass* turret = ReadGun(22);
    ASSERT_NE(turret, nullptr);
    turret->Prepare(false);
    ASSERT_NE(turret->m_Template, nullptr) << "models/sample/gun.omod";
    ASSERT_EQ(turret->firePositions.size(), 2u) << "the fire points of index 1 and 2";
    EXPECT_FLOAT_EQ(turret->firePositions[0].x, -0.6f);
    EXPECT_FLOAT_EQ(turret->firePositions[1].z, 6.0f);
    auto* model = dynamic_cast<MGameObject*>(turret->m_Template->CreateInstance(0, 1.0f));
    ASSERT_NE(model, nullptr);
    for (const char* note : {"base", "barrel", "barrelfront_1", "barrelfront_2"})
        EXPECT_NE(model->GetByNote(note), nullptr) << note;
    EXPECT_EQ(model->GetByNote("barrelfront_3"), nullptr);
    EXPECT_FLOAT_EQ(model->GetByNote("barrelfront_2")->GetLocalPosition().x, 0.6f);
    model->Release();
    turret->Release();
}

} // namespace
