#pragma once
// The navigator tests' fixture: destroyers made from a type text, placed in one scene with a
// navigator each, and stepped through the ship's per-tick order.
#include "AIMap.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MDestroyer.h"
#include "MGunClass.h"
#include "MPlatform.h"
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "MSingleTurningGun.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipStore.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include "LuaAPI/cLua.h"
#include "Math/cVector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ShipsTest
{

inline const char* const kNavDestroyer =
    "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";

struct NavShipFixture : ::testing::Test, ShipStore
{
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvOcean::SetCurrent(nullptr);
        TvExtrapolated::CalcTimeSum = 0.0f;
        AIMap::ResetInstance();
        NavigatorBot::Install();
    }
    void TearDown() override
    {
        FreeShips();
        for (MGunClass* t : gunTypes)
            t->Release();
        gunTypes.clear();
        MShip::ResetShipLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        ShipGlobals::ResetInstance();
        AIMap::ResetInstance();
        SScene::GameScene = nullptr;
        TvEfxDef::Reset();
    }
    // A destroyer at (x, z) on a heading (0 along +z, growing towards +x).
    MDestroyer* Make(const Orn::cVector2& at = {0, 0}, float heading = 0.0f, const char* body = kNavDestroyer)
    {
        return MakeOf<MDestroyerClass>(at, heading, body);
    }
    // The same with a ship type of the test's own (a destroyer hull standing in for another kind).
    template <class K>
    MDestroyer* MakeOf(const Orn::cVector2& at, float heading = 0.0f, const char* body = kNavDestroyer)
    {
        MDestroyer* ship = NewShip<K, MDestroyer>(body, static_cast<unsigned short>(ships.size() + 1));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        const float s = std::sin(heading), c = std::cos(heading);
        m.SetRow(0, Orn::cVector3(c, 0.0f, -s));
        m.SetRow(2, Orn::cVector3(s, 0.0f, c));
        m.SetRow(3, Orn::cVector3(at.x, 0.0f, at.y));
        ship->SetHierarchy(nullptr, &scene, m);
        ship->InitParentChildren();
        ship->Init();
        ship->CreateBots();
        return ship;
    }
    // A turret of the "DeviceClass"-style entry on a new platform of the ship's type that turns
    // and fires all round, placed at `at` in the ship's frame.
    MGun* MountGun(MShip* ship, const char* entry, const Orn::cMatrix4x4& at = Orn::cMatrix4x4::Identity())
    {
        auto* platform = new MPlatform();
        FireWindow all;
        all.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
        all.minHorzAngle = -MPlatform::kWindowLimit;
        all.maxHorzAngle = MPlatform::kWindowLimit;
        all.minVertAngle = -0.1f;
        all.maxVertAngle = 0.8f;
        platform->AddFireWindow(all);
        platform->transform = at;
        ship->m_Class->m_Platforms.push_back(platform);
        auto* type = new MSingle_Turning_GunClass();
        Orn::cLua lua;
        EXPECT_TRUE(lua.InitDataState() && lua.DoString((std::string("G = ") + entry).c_str()));
        Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("G");
        type->ProcessParams(table);
        type->Prepare(false);
        gunTypes.push_back(type);
        auto* gun = static_cast<MGun*>(type->Generate(0));
        gun->m_PlatformIndex = static_cast<int>(ship->m_Class->m_Platforms.size()) - 1;
        gun->SetHierarchy(ship, &scene, at);
        gun->InitParentChildren();
        gun->Init();
        gun->PostInit();
        // Mounted after the ship's set-up: the ship regroups its guns.
        ship->CollectGuns();
        return gun;
    }
    static NavigatorBot::Navigator* Nav(MShip* ship)
    {
        return static_cast<NavigatorBot::Navigator*>(ship->GetNavigatorBot());
    }
    static void Order(MShip* ship, const MCommand* command, const CmdTarget& target = CmdTarget())
    {
        ship->GetShipGameUnit()->InternalAddPrimaryCommand(command, target);
    }
    static void Tick(MShip* ship)
    {
        ship->MoveExtrapolate(0.05f);
        ship->MoveProcesses(0.05f);
        ship->ActualizePrePhase();
        ship->MoveCalcMovement(0.05f);
    }
    static Orn::cVector2 Where(const MShip* ship)
    {
        const Orn::cVector3 p = ship->ValidateWorld().GetRow(3);
        return Orn::cVector2(p.x, p.z);
    }

    SScene scene;
    std::vector<MGunClass*> gunTypes;
};

} // namespace ShipsTest
