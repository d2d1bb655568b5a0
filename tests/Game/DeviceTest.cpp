// Unit devices: the class index built from "DeviceClass", its kinds and clean-up, and the
// device's type tests, hits, failures and damage.
#include "GameTestSupport.h"

#include "EntityHit.h"
#include "MDevice.h"
#include "MDeviceClass.h"
#include "TvGlobals.h"
#include "cTvLua.h"

#include <lua.hpp>

#include <memory>

using GameTest::GameFixture;

namespace
{

int g_Prepares = 0;

class CountingDeviceClass : public MDeviceClass
{
public:
    void Prepare(bool) override
    {
        ++g_Prepares;
        m_Prepared = true;
    }
};

class CatapultKind : public CountingDeviceClass
{
};

MDeviceClass* MakeCounting() { return new CountingDeviceClass(); }
MDeviceClass* MakeCatapult() { return new CatapultKind(); }

class PlainDevice : public MDevice
{
public:
    explicit PlainDevice(EntityTypes type = ET_DEVICE, unsigned short id = 0) : MDevice(id)
    {
        if (type != ET_DEVICE)
            mType = type;
    }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

class Devices : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        g_Prepares = 0;
        MDeviceClass::ResetKinds();
        MDeviceClass::UnloadLib();
        m_Game->m_TvLua->Init(nullptr);
        m_Game->m_Lua.InitState(m_Game->m_TvLua->GetState());
        ASSERT_TRUE(m_Game->m_Lua.DoString("DeviceClass = { [1] = { Type = 'Rapid_Turning_Gun' },"
                                           " [3] = { Type = 'catapult', ExplosionEfx = nil },"
                                           " [4] = { Type = 'Teapot' }, [9] = { Type = 'BombPlatform' } }"));
        MDeviceClass::RegisterKind("Rapid_Turning_Gun", &MakeCounting);
        MDeviceClass::RegisterKind("Catapult", &MakeCatapult);
    }
    void TearDown() override
    {
        for (MDeviceClass* c : m_Classes)
            c->Release();
        m_Classes.clear();
        MDeviceClass::UnloadLib();
        MDeviceClass::ResetKinds();
        GameFixture::TearDown();
    }
    MDeviceClass* Keep(MDeviceClass* c)
    {
        if (c != nullptr)
            m_Classes.push_back(c);
        return c;
    }
    bool EntryLeft(int index)
    {
        return !m_Game->m_Lua.GetGlobalTable().GetVariable("DeviceClass").GetVariable(index).IsNil();
    }
    std::vector<MDeviceClass*> m_Classes;
};

} // namespace

TEST_F(Devices, ClassesAreBuiltOnceAndPreparedOnce)
{
    MDeviceClass* first = Keep(MDeviceClass::Get(1, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_ClassIndex, 1);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(g_Prepares, 1);
    EXPECT_GE(MDeviceClassManager::Instance().m_Classes.size(), 2u);
    EXPECT_EQ(MDeviceClass::Get(1, false), first);
    EXPECT_EQ(g_Prepares, 1);
    // A further reference only for an existing class.
    EXPECT_EQ(MDeviceClass::Create(1, true), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    first->Release();
    // Lower-case kind names count.
    EXPECT_NE(dynamic_cast<CatapultKind*>(Keep(MDeviceClass::Create(3, true))), nullptr);
    EXPECT_EQ(m_Classes.back()->GetRefCount(), 1);
}

TEST_F(Devices, UnknownKindsMissingEntriesAndBadIndexesBuildNothing)
{
    struct Case { const char* what; int index; };
    const Case kCases[] = {{"unknown type", 4}, {"kind nobody registered", 9}, {"no entry", 7},
                           {"negative index", -1}, {"far index", 2047}};
    for (const Case& c : kCases)
        EXPECT_EQ(MDeviceClass::Create(c.index, true), nullptr) << c.what;
    EXPECT_FALSE(MDeviceClass::RegisterKind("Teapot", &MakeCounting));
    // The index slot stays empty; the entry was still asked for.
    EXPECT_EQ(MDeviceClassManager::Instance().m_Classes.at(4), nullptr);
    EXPECT_TRUE(m_Game->m_Lua.GetGlobalTable().GetVariable("DeviceClass").GetVariable(4).GetVariable("Got").IsBool());
}

TEST_F(Devices, UnloadLuaDropsTheEntriesNobodyAskedFor)
{
    Keep(MDeviceClass::Get(1, false));
    MDeviceClass::UnloadLua();
    EXPECT_TRUE(EntryLeft(1));
    EXPECT_FALSE(EntryLeft(3));
    EXPECT_FALSE(EntryLeft(9));
    // Cleared through the API: a scripted name in the table is never run.
    ASSERT_TRUE(m_Game->m_Lua.DoString("DeviceClass[12] = 'os.exit()'"));
    MDeviceClass::UnloadLua();
    EXPECT_FALSE(EntryLeft(12));
}

TEST_F(Devices, DestroyedClassesLeaveTheIndexAndUnloadLibEmptiesIt)
{
    MDeviceClass* made = MDeviceClass::Get(1, false);
    ASSERT_NE(made, nullptr);
    made->Release();
    EXPECT_EQ(MDeviceClassManager::Instance().m_Classes.at(1), nullptr);
    Keep(MDeviceClass::Get(3, false));
    MDeviceClass::UnloadLib();
    EXPECT_TRUE(MDeviceClassManager::Instance().m_Classes.empty());
}

TEST_F(Devices, DeviceTypesHitsAndFailures)
{
    auto gun = std::unique_ptr<PlainDevice>(new PlainDevice(ET_GUN));
    for (EntityTypes t : {ET_NULL, ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE, ET_DEVICE, ET_GUN})
        EXPECT_TRUE(gun->IsA(t)) << t;
    EXPECT_FALSE(gun->IsA(ET_CATAPULT));
    EXPECT_FALSE(gun->IsA(ET_VEHICLE));

    auto destroyer = std::unique_ptr<PlainDevice>(new PlainDevice(ET_DESTROYER));
    destroyer->mType = ET_SHIP;
    auto charge = std::unique_ptr<PlainDevice>(new PlainDevice(ET_DEPTHCHARGE));
    gun->mParent = destroyer.get();
    cEntityHit hit;
    hit.bullet = charge.get();
    EXPECT_FALSE(gun->OnHitSpec(hit));
    gun->mParent = nullptr;

    gun->m_HP = 0.0f;
    gun->ManageFailures();
    EXPECT_TRUE(gun->mDeadMeatRequested);
    SEntity::GarbageCollection();
}

TEST_F(Devices, ScriptTableNamesItsDeviceClassEntry)
{
    MDeviceClass* cls = Keep(MDeviceClass::Get(1, true));
    ASSERT_NE(cls, nullptr);
    lua_State* L = m_Game->m_TvLua->GetState();
    for (bool withClass : {true, false})
    {
        auto gun = std::unique_ptr<PlainDevice>(new PlainDevice(ET_GUN, withClass ? 321 : 322));
        gun->m_FragileClass = withClass ? cls : nullptr;
        gun->InitParentChildren();
        gun->PostInit();
        gun->PushLuaEnt(L);
        ASSERT_TRUE(lua_istable(L, -1));
        lua_getfield(L, -1, "Class");
        lua_getglobal(L, "DeviceClass");
        lua_rawgeti(L, -1, 1);
        EXPECT_EQ(lua_rawequal(L, -1, -3) != 0, withClass) << "the entry itself, not a copy";
        EXPECT_EQ(lua_isnil(L, -3) != 0, !withClass);
        lua_pop(L, 4);
        gun->m_FragileClass = nullptr;
    }
}

TEST_F(Devices, OwnDevicesTakeThePlayerDamageFactorInSinglePlayOnly)
{
    TvGlobals::Difficulty& difficulty = TvGlobals::Instance().m_Difficulty;
    const std::vector<float> saved = difficulty.m_PlayerCheatMultipliers;
    difficulty.m_PlayerCheatMultipliers = {0.25f, 0.5f, 1.0f};
    m_Game->m_Difficulty = 1;
    m_Game->m_MultiPlayer.SetMyPlayerIndex(0);
    auto ship = std::unique_ptr<PlainDevice>(new PlainDevice(ET_VEHICLE));
    struct Case { const char* what; int mode; int owner; float expected; };
    const Case kCases[] = {
        {"own unit, single play", MMultiPlayer::NETWORK_NONE, 0, 90.0f},
        {"other player's unit", MMultiPlayer::NETWORK_NONE, 3, 80.0f},
        {"network game", MMultiPlayer::NETWORK_SERVER, 0, 80.0f},
    };
    for (const Case& c : kCases)
    {
        m_Game->m_MultiPlayer.SetNetworkMode(c.mode);
        m_Game->m_MultiPlayer.SetMyPlayerIndex(0);
        ship->mRoleOwner[0] = static_cast<SGameEntity::_Players>(c.owner);
        auto gun = std::unique_ptr<PlainDevice>(new PlainDevice(ET_GUN));
        gun->mParent = ship.get();
        gun->m_HP = 100.0f;
        gun->m_MaxHP = 100.0f;
        gun->AddDamage(20.0f);
        EXPECT_FLOAT_EQ(gun->GetHP(), c.expected) << c.what;
        gun->mParent = nullptr;
    }
    difficulty.m_PlayerCheatMultipliers = saved;
}
