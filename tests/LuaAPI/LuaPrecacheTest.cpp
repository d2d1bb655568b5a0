#include "LuaAPI/cLuaPrecache.h"

#include "LuaAPI/cLua.h"
#include "LuaTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Orn::cLua;
using Orn::cLuaPrecache;

TEST(cLuaPrecacheTest, CommonScriptsAreServedFromMemoryUntilCleared)
{
    LuaTest::Install();
    LuaTest::Files().files["interface/_Common.lua"] = "Common = (Common or 0) + 1";
    LuaTest::Files().files["interface/broken.lua"] = "function (";
    Orn::cStringArray names;
    names.PushBack("interface/_Common.lua");
    names.PushBack("interface/broken.lua");
    names.PushBack("interface/missing.lua");
    EXPECT_FALSE(cLuaPrecache::PrecacheCommon(names));  // the good one is still kept
    EXPECT_EQ(cLuaPrecache::GetCommonCount(), 1);
    EXPECT_TRUE(LuaTest::LoggedContains("missing.lua"));
    EXPECT_TRUE(LuaTest::LoggedContains("broken.lua"));

    LuaTest::Files().files.erase("interface/_Common.lua");
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
    EXPECT_TRUE(lua.DoFile("Interface\\_common.lua"));  // case and slash folded
    EXPECT_EQ(lua.GetGlobalTable().GetVariable("Common").GetInt(), 1);

    cLuaPrecache::ClearCommon();
    EXPECT_EQ(cLuaPrecache::GetCommonCount(), 0);
    EXPECT_FALSE(lua.DoFile("interface/_Common.lua"));
    EXPECT_EQ(lua.GetGlobalTable().GetVariable("Common").GetInt(), 1);
}

}  // namespace
