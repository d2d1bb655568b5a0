// The device script functions on a unit carrying guns: the game-wide switches, a device by its
// mount place, and torpedo tubes reloaded at once while other guns keep their timers.
#include "GunsTestSupport.h"

#include "MDevice.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MRocketClass.h"
#include "MVehicle.h"
#include "TvLuaLibFuncs.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{

const char* const kDeviceBullets = "Bullets = {"
                                   " [1] = {Type='Bullet', Name='MG', V0=800, Range=800, DamageMin=5},"
                                   " [4] = {Type='Torpedo', V0=20, Range=3000, DamageMin=500} }";

class DeviceScriptFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MGun::ResetGunLink();
        L = luaL_newstate();
    }
    void TearDown() override
    {
        lua_close(L);
        MGun::ResetGunLink();
        MDevice::sReloadEnabled = false;
        MDevice::sReloadTimeMultiplier = 1.0f;
    }
    // Calls the function with the unit's entity table (or the given Lua values) as arguments;
    // the number of results it left.
    int CallOnUnit(lua_CFunction function, int extra = -1)
    {
        lua_settop(L, 0);
        lua_newtable(L);
        lua_pushstring(L, std::to_string(m_Bed.Unit().mId).c_str());
        lua_setfield(L, -2, "ID");
        lua_pushlightuserdata(L, static_cast<SGameEntity*>(&m_Bed.Unit()));
        lua_setfield(L, -2, "Ptr");
        if (extra >= 0)
            lua_pushinteger(L, extra);
        return function(L);
    }
    MGun& Tube(int barrels, const char* function)
    {
        MGunClass* type = m_Bed.Type("RFS", std::string("{Function='") + function +
                                                "', Bullet={{Bullet=" + (std::string(function) == "TORPEDO" ? "4" : "1") +
                                                ", ReloadTime=10}}}");
        type->firePositions.assign(static_cast<size_t>(barrels), Orn::cVector3{0.0f, 0.0f, 0.0f});
        MGun& gun = m_Bed.Mount<MGun>(type);
        gun.loadTime.assign(static_cast<size_t>(gun.barrelNum), 7.0f);
        return gun;
    }

    GunsTest::GunWorld m_World;
    GunsTest::BulletTable m_Table{kDeviceBullets};
    GunsTest::GunBed m_Bed{m_World};
    lua_State* L = nullptr;
};

} // namespace

TEST_F(DeviceScriptFunctions, TorpedoTubesReloadAtOnceAndOtherGunsKeepTheirTimers)
{
    MGun* tubes[3] = {&Tube(4, "TORPEDO"), &Tube(4, "TORPEDO"), &Tube(4, "TORPEDO")};
    MGun& aa = Tube(2, "AAMACHINEGUN");
    ASSERT_EQ(tubes[0]->barrelNum, 4);
    EXPECT_EQ(CallOnUnit(luaTV_ReloadTorpedoes), 0);
    int loaded = 0;
    for (MGun* tube : tubes)
        for (float t : tube->loadTime)
            loaded += t <= 0.0f ? 1 : 0;
    EXPECT_EQ(loaded, 12);
    for (float t : aa.loadTime)
        EXPECT_EQ(t, 7.0f);
}

TEST_F(DeviceScriptFunctions, ADeviceIsFoundByItsMountPlaceAmongTheDirectChildrenOnly)
{
    MGun& first = Tube(1, "AAMACHINEGUN");
    MGun& second = Tube(1, "AAMACHINEGUN");
    first.m_PlatformIndex = 2;
    second.m_PlatformIndex = 3;
    // The guns' script tables say which one was found.
    first.mThisTableKey = "gunA";
    second.mThisTableKey = "gunB";
    ASSERT_EQ(luaL_dostring(L, "thisTable = { gunA = { name = 'A' }, gunB = { name = 'B' } }"), 0);
    struct Case { int platform; const char* found; };
    const Case kCases[] = {{3, "B"}, {2, "A"}, {9, nullptr}};
    for (const Case& c : kCases)
    {
        ASSERT_EQ(CallOnUnit(luaTV_GetDevice, c.platform), 1) << c.platform;
        if (c.found == nullptr)
        {
            EXPECT_TRUE(lua_isnil(L, -1)) << c.platform;
            continue;
        }
        ASSERT_TRUE(lua_istable(L, -1)) << c.platform;
        lua_getfield(L, -1, "name");
        EXPECT_STREQ(lua_tostring(L, -1), c.found) << c.platform;
    }
}

TEST_F(DeviceScriptFunctions, TheSwitchesTakeTheirFlagsAndAFiniteMultiplier)
{
    struct Case { int type; double value; bool reload; bool equal; };
    const Case kCases[] = {{LUA_TBOOLEAN, 1, true, false}, {LUA_TBOOLEAN, 0, false, true}, {LUA_TNIL, 0, false, true},
                           {LUA_TNUMBER, 0, true, false}};
    for (const Case& c : kCases)
    {
        lua_settop(L, 0);
        if (c.type == LUA_TBOOLEAN)
            lua_pushboolean(L, c.value != 0);
        else if (c.type == LUA_TNUMBER)
            lua_pushnumber(L, c.value);
        else
            lua_pushnil(L);
        luaTV_SetDeviceReloadEnabled(L);
        luaTV_SetRocketAirGroundTypeDifferent(L);
        EXPECT_EQ(MDevice::sReloadEnabled, c.reload) << c.type << " " << c.value;
        EXPECT_EQ(MRocketClass::sAirGroundEqual, c.equal) << c.type << " " << c.value;
    }
    for (double value : {3.0, -1.0, 0.0})
    {
        lua_settop(L, 0);
        lua_pushnumber(L, value);
        luaTV_SetDeviceReloadTimeMul(L);
        EXPECT_EQ(MDevice::sReloadTimeMultiplier, static_cast<float>(value));
    }
    lua_settop(L, 0);
    lua_pushnumber(L, 0.0 / 0.0);
    EXPECT_LT(luaTV_SetDeviceReloadTimeMul(L), 0) << "refused";
    EXPECT_EQ(MDevice::sReloadTimeMultiplier, 0.0f);
}

TEST_F(DeviceScriptFunctions, TheRepairCheatFillsAFragileUnitAndPumpingSkipsWhatIsNoShip)
{
    MVehicle& unit = m_Bed.Unit();
    ASSERT_TRUE(unit.IsA(ET_FRAGILE));
    unit.m_MaxHP = 400.0f;
    unit.SetHP(100.0f);
    EXPECT_EQ(CallOnUnit(luaTV_CheatRemoveWater), 0);
    EXPECT_EQ(unit.GetHP(), 100.0f) << "no ship: nothing changes";
    EXPECT_EQ(CallOnUnit(luaTV_CheatMaxRepair), 0);
    EXPECT_EQ(unit.GetHP(), 400.0f);
}
