// Units placed from a scene mount the devices of their class from the staged tables: the
// sample destroyer carries its turrets, torpedo tubes and anti-aircraft gun as child guns, each
// on its platform's mount in the hull model.
#include "MountedData.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MBotClasses.h"
#include "MDevice.h"
#include "MDeviceClass.h"
#include "MGameObject.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MBombClass.h"
#include "MBombPlatform.h"
#include "MBombPlatformClass.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MShipClass.h"
#include "MVehicle.h"
#include "MWeaponDirector.h"
#include "CmdTarget.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "SScene.h"
#include "mship.h"
#include "ShipGlobals.h"
#include "cTvLua.h"
#include "TvExtrapolated.h"
#include "MBulletClass.h"

#include "3D/cSceneManager.h"
#include "System/CPropTree.h"

#include <map>
#include <memory>
#include <vector>

using namespace SampleData;

namespace {

class MountedEquipmentData : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        MVehicleClass::ResetRegistry();
        MDeviceClass::ResetKinds();
        MDeviceClass::UnloadLib();
        MGameObjectTemplate::RegisterHandlers();
        TvFragileClass::SetModelHooks(
            [](const Orn::tString<char>& mesh) { return MGameObjectTemplate::CreateFromFile(mesh); },
            [](MGameObjectTemplate* t) { t->Release(); }, nullptr);
        m_Game = std::make_unique<GGame>("");
        ASSERT_TRUE(m_Game->m_TvLua->Init());
        m_Game->m_Lua.InitState(m_Game->m_TvLua->GetState());
        ASSERT_TRUE(m_Game->m_TvLua->LoadLib());
        MVehicleClass::SetScriptState(&m_Game->m_Lua);
        MShipClass::RegisterKinds();
        MGunClass::RegisterKinds();
        MGun::CalcWeaponPriorityPoint();
        MDeviceClass::InstallEquipmentLink();
        MWeaponDirector::InstallGameLink();
        MWeaponDirector::s_Link.setWeaponTarget = [](MGun& gun, SEntity* target, bool) { Targets()[&gun] = target; };
        MWeaponDirector::s_Link.clearWeaponTarget = [](MGun& gun) { Targets().erase(&gun); };
        Targets().clear();
    }
    static std::map<MGun*, SEntity*>& Targets()
    {
        static std::map<MGun*, SEntity*> targets;
        return targets;
    }
    void TearDown() override
    {
        for (MVehicle* unit : m_Units)
            delete unit;
        m_Units.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MVehicle::ResetVehicleLink();
        MWeaponDirector::s_Link = MWeaponDirector::Link();
        // The game object installs the navigator; later tests read the bot tables without it.
        MShip::s_ShipLink.createNavigator = nullptr;
        MBotClass::CreateNavigatorBotClass = nullptr;
        MVehicleClass::ResetRegistry();
        MDeviceClass::UnloadLib();
        MDeviceClass::ResetKinds();
        TvFragileClass::SetModelHooks(nullptr, nullptr, nullptr);
        Orn::cSceneManager::ResetInstance();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
        m_Game.reset();
        MountedScriptData::TearDown();
    }
    // A unit of the class placed from a scene entry, through the scene's init passes.
    MVehicle* Place(int classId, SEntity::_Party party = SEntity::PARTY_1, float z = 0.0f, int equipment = -1)
    {
        MVehicleClass* type = MVehicleClass::Get(classId, true);
        if (type == nullptr)
            return nullptr;
        auto* unit = dynamic_cast<MVehicle*>(type->Generate(0));
        if (unit == nullptr)
            return nullptr;
        CPropTree props;
        props.AddInt("Type", classId);
        if (equipment >= 0)
            props.AddInt("Equipment", equipment);
        unit->mInitEnv = new InitEnv(&props);
        unit->SetPartyRace(party, 1, SEntity::PartyChangeProps());
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.m[3][2] = z;
        unit->SetHierarchy(nullptr, &m_Scene, at);
        SEntity::InitAll(false);
        return unit;
    }
    std::unique_ptr<GGame> m_Game;
    SScene m_Scene;
    // Units a test leaves behind go before the game and its physics scene.
    std::vector<MVehicle*> m_Units;
};

TEST_F(MountedEquipmentData, TheSampleDestroyerCarriesItsGunsOnTheirPlatforms)
{
    MVehicle* ship = Place(1);
    ASSERT_NE(ship, nullptr);
    std::map<int, MGun*> byPlatform;
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        auto* gun = dynamic_cast<MGun*>(c);
        ASSERT_NE(gun, nullptr) << "a child that is no gun";
        EXPECT_TRUE(byPlatform.emplace(gun->m_PlatformIndex, gun).second) << "two guns on " << gun->m_PlatformIndex;
    }
    // Each gun stands where the hull model's mount record of its platform puts it, facing ahead.
    struct Case {
        int platform;
        int deviceClass;
        int function;
        Orn::cVector3 mount;
    };
    const Case kCases[] = {
        {0, 10, MGunClass::MEDIUMARTILLERY, {0.0f, 7.5f, 35.0f}},
        {1, 10, MGunClass::MEDIUMARTILLERY, {0.0f, 7.0f, -40.0f}},
        {2, 11, MGunClass::TORPEDO, {0.0f, 7.0f, -10.0f}},
        {3, 21, MGunClass::AAMACHINEGUN, {0.0f, 9.0f, 5.0f}},
    };
    ASSERT_EQ(byPlatform.size(), std::size(kCases));
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.platform);
        MGun* gun = byPlatform[c.platform];
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(gun->gunClass, nullptr);
        EXPECT_EQ(gun->gunClass->m_ClassIndex, c.deviceClass);
        EXPECT_EQ(gun->gunClass->gunFunction, c.function);
        EXPECT_EQ(gun->vehicle, ship);
        EXPECT_EQ(gun->mParty, SEntity::PARTY_1);
        EXPECT_EQ(gun->mRace, 1);
        EXPECT_EQ(MVehicle::s_EquipmentLink.platformOf(gun), c.platform);
        const Orn::cVector3 at = gun->mLocal.GetTranslation();
        EXPECT_NEAR(at.x, c.mount.x, 1e-4f);
        EXPECT_NEAR(at.y, c.mount.y, 1e-4f);
        EXPECT_NEAR(at.z, c.mount.z, 1e-4f);
        EXPECT_NEAR(gun->mLocal.GetRow(2).z, 1.0f, 1e-5f);
        EXPECT_NEAR(gun->mLocal.GetRow(1).y, 1.0f, 1e-5f);
    }
    // Mounting again from the defaults adds nothing: every platform already carries its gun.
    ship->AddEquipment(nullptr, true, nullptr);
    size_t children = 0;
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        ++children;
    EXPECT_EQ(children, std::size(kCases));
    delete ship;
}

TEST_F(MountedEquipmentData, AnItemMountsOnItsPlatformAndAClassWithoutAKindMountsNothing)
{
    MVehicle* ship = Place(1);
    ASSERT_NE(ship, nullptr);
    // A device class no kind builds, and an entity that is no device.
    EXPECT_EQ(MDeviceClass::Mount(*ship, 0, 9999, nullptr), nullptr);
    EXPECT_EQ(MDeviceClass::PlatformOf(ship), -1);
    EqPlace item;
    item.m_Platform = 3;
    item.m_DeviceClass = 21;
    item.m_Ammo = 7;
    item.m_ReloadTime = 2.0f;
    SEntity* made = MDeviceClass::Mount(*ship, 3, 21, &item);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mParent, ship);
    EXPECT_EQ(MDeviceClass::PlatformOf(made), 3);
    delete ship;
}

TEST_F(MountedEquipmentData, AnOrderedDestroyersDirectorTurnsItsTurretsOnTheTarget)
{
    m_Game->m_State = GGame::GS_BATTLE;
    MVehicle* ship = Place(1, SEntity::PARTY_0);
    MVehicle* enemy = Place(1, SEntity::PARTY_1, 3000.0f);
    m_Units = {ship, enemy};
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(ship->m_WeaponDirector, nullptr) << "a ship placed from a scene makes its director";
    // The gunners decide whether their gun bears; here every gun does.
    MWeaponDirector::s_Link.canGunFire = [](MGun&, SEntity*) { return true; };
    std::map<int, MGun*> byPlatform;
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (auto* gun = dynamic_cast<MGun*>(c))
            byPlatform[gun->m_PlatformIndex] = gun;
    ASSERT_EQ(byPlatform.size(), 4u);
    // Nobody ordered and nobody spotted: the guns keep no target.
    ship->m_WeaponDirector->Move(100.0f);
    EXPECT_TRUE(Targets().empty());
    CmdTarget target;
    target.Init(static_cast<SGameEntity*>(enemy), 0.0f);
    ship->DispatchOrder(Command_ArtilleryAttack, target, true);
    // The order travels as the unit's message, applied in the next network step.
    m_Game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
    ASSERT_NE(ship->GetGameUnitData()->GetCurrentCommand(), nullptr);
    ship->m_WeaponDirector->Move(100.0f);
    for (const int platform : {0, 1})
    {
        ASSERT_EQ(Targets().count(byPlatform[platform]), 1u) << platform;
        EXPECT_EQ(Targets()[byPlatform[platform]], enemy) << platform;
    }
    EXPECT_EQ(Targets().count(byPlatform[3]), 0u) << "the anti-aircraft gun leaves ships alone";
}

TEST_F(MountedEquipmentData, OrdersBecomeTheShipsCommands)
{
    m_Game->m_State = GGame::GS_BATTLE;
    MVehicle* ship = Place(1, SEntity::PARTY_0);
    MVehicle* enemy = Place(1, SEntity::PARTY_1, 3000.0f);
    m_Units = {ship, enemy};
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(enemy, nullptr);
    struct Case { const MCommand* order; bool withTarget; const MCommand* becomes; };
    const Case kCases[] = {
        {&Command_ArtilleryAttack, true, &Command_AttackMove},
        {&Command_Stop, false, &Command_Stop},
        {&Command_Land, true, &Command_AttackMove},  // only landing ships land
        {&Command_ClearOrders, false, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.order->CommandName());
        CmdTarget target;
        if (c.withTarget)
            target.Init(static_cast<SGameEntity*>(enemy), 0.0f);
        ship->DispatchOrder(*c.order, target, true);
        m_Game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
        const MGameUnit* unit = ship->GetGameUnitData();
        EXPECT_EQ(unit->GetCurrentCommand(), c.becomes);
        if (c.becomes != nullptr && c.withTarget)
        {
            EXPECT_EQ(const_cast<MGameUnit*>(unit)->GetCurrentTarget().mEntity, enemy);
        }
    }
}

TEST_F(MountedEquipmentData, TheSampleDiveBomberCarriesALoadedBombBay)
{
    MPlaneClass::RegisterKinds();
    MBombClass::RegisterKinds();
    MBombPlatformClass::RegisterKinds();
    MBombPlatform::InstallPlaneLink();
    auto* plane = dynamic_cast<MPlane*>(Place(7, SEntity::PARTY_1, 0.0f, 1));
    ASSERT_NE(plane, nullptr);
    m_Units.push_back(plane);
    ASSERT_EQ(plane->m_NumBombPlatforms, 1);
    MBombPlatform* bay = plane->m_BombPlatforms[0];
    EXPECT_EQ(bay->GetAmmo(), 2);
    EXPECT_NE(bay->HungBomb(), nullptr);
    EXPECT_TRUE(plane->Has_Bomb(false));
    EXPECT_FALSE(plane->Has_Torpedo(false));
    // Without an equipment list the bay is the platform's default device with a single bomb.
    auto* bare = dynamic_cast<MPlane*>(Place(7, SEntity::PARTY_1, 500.0f));
    ASSERT_NE(bare, nullptr);
    m_Units.push_back(bare);
    ASSERT_EQ(bare->m_NumBombPlatforms, 1);
    EXPECT_EQ(bare->m_BombPlatforms[0]->GetAmmo(), 1);
    EXPECT_TRUE(bare->Has_Bomb(false));
    MPlane::ResetPlaneLink();
}

} // namespace

// The destroyer's own view of its guns: firepower by barrels, the torpedoes aboard (tubes
// included), the projectile of a gun function and the firing notice.
TEST_F(MountedEquipmentData, TheDestroyerCountsItsGunsForFirepowerTorpedoesAndFiring)
{
    auto* ship = dynamic_cast<MShip*>(Place(1));
    ASSERT_NE(ship, nullptr);
    m_Units = {ship};
    std::map<int, MGun*> byPlatform;
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (auto* gun = dynamic_cast<MGun*>(c))
            byPlatform[gun->m_PlatformIndex] = gun;
    ASSERT_EQ(byPlatform.size(), 4u);
    MGun* fore = byPlatform[0];
    MGun* tubes = byPlatform[2];
    ASSERT_EQ(tubes->loadTime.size(), 1u);
    // Two turrets and the anti-aircraft gun count as artillery, one barrel each; one tube.
    EXPECT_FLOAT_EQ(ship->PowerBasic[MShip::GG_ARTILLERY], 3.0f);
    EXPECT_FLOAT_EQ(ship->PowerBasic[MShip::GG_AA], 1.0f);
    EXPECT_FLOAT_EQ(ship->PowerBasic[MShip::GG_TORPEDO], 1.0f);
    EXPECT_FLOAT_EQ(ship->PowerBasic[MShip::GG_DEPTHCHARGE], 0.0f);
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_ARTILLERY], 1.0f);
    fore->destroyed = true;
    ship->UpdateFirepowers();
    EXPECT_FLOAT_EQ(ship->FirePowerRatio[MShip::GG_ARTILLERY], 2.0f / 3.0f);
    fore->destroyed = false;

    // Placed from the scene, the ship takes its class's eight torpedoes: one in the tube.
    EXPECT_EQ(ship->GetNumTorpTubes(), 1);
    EXPECT_EQ(ship->GetTorpedoStock(), 8);
    EXPECT_EQ(ship->TorpedoStock, 7);
    EXPECT_LT(tubes->loadTime[0], MGun::kNoAmmo) << "the tube reloads from the reserve";
    tubes->loadTime[0] = 0.0f;
    EXPECT_EQ(ship->GetNumTorpTubesLoaded(), 1);
    ship->SetTorpedoStock(0);
    EXPECT_EQ(tubes->loadTime[0], MGun::kNoAmmo) << "no torpedo aboard: the tube is emptied";
    EXPECT_EQ(ship->GetNumTorpTubesLoaded(), 0);
    EXPECT_EQ(ship->GetTorpedoStock(), 0);
    // An empty reserve cannot reload the tube; a restock can.
    tubes->SetBarrelReload(0, true);
    EXPECT_EQ(tubes->loadTime[0], MGun::kNoAmmo);
    ship->SetTorpedoStock(3);
    EXPECT_LT(tubes->loadTime[0], MGun::kNoAmmo);
    EXPECT_EQ(ship->TorpedoStock, 2);
    EXPECT_EQ(ship->GetTorpedoStock(), 3);

    // The projectile of a function is that of its first serving gun.
    const MBulletClass* shell = ship->GetBulletClass(MGunClass::MEDIUMARTILLERY);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell, fore->gunClass->GetFireMode(0)->bulletClass.Get());
    EXPECT_EQ(ship->GetBulletClass(MGunClass::FLAK), nullptr);

    // The firing notice: a turret sets both fire times, a torpedo tube only the first.
    const float saved = TvExtrapolated::CalcTimeSum;
    TvExtrapolated::CalcTimeSum = 12.0f;
    ship->IsFireNow(tubes, nullptr);
    EXPECT_EQ(ship->m_LastFireTime, 12.0f);
    EXPECT_NE(ship->m_LastHeavyGunFireTime, 12.0f);
    TvExtrapolated::CalcTimeSum = 20.0f;
    ship->IsFireNow(fore, nullptr);
    EXPECT_EQ(ship->m_LastFireTime, 20.0f);
    EXPECT_EQ(ship->m_LastHeavyGunFireTime, 20.0f);
    EXPECT_TRUE(ship->ArtilleryMuzzles.empty()) << "no flash, nothing kept";
    TvExtrapolated::CalcTimeSum = saved;
}
