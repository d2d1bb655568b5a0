// A script host with game entities in one scene, reset around each test.
#pragma once

#include "LuaTV_Funcs.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "cTvLua.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>

class EntityScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const LuaTV_Func kNoFunctions[] = {{"", nullptr}};
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        SGameEntity::ResetThinking();
        Orn::cLua::SetFundamentals("", 0);
        ASSERT_TRUE(host.Init(kNoFunctions));
        SGameEntity::ScriptHost = &host;
    }
    void TearDown() override
    {
        SGameEntity::ScriptHost = nullptr;
        SGameEntity::ResetThinking();
        SEntity::mCreatedEntityPtrList.clear();
        Orn::cLua::SetFundamentals(nullptr, 0);
    }
    void Run(const char* text)
    {
        lua_State* L = host.GetState();
        ASSERT_EQ(luaL_dostring(L, text), 0) << lua_tostring(L, -1);
    }
    SGameEntity* Make(uint16_t id, const char* name = "")
    {
        auto* e = new SGameEntity(true, id);
        e->mName = name;
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitAll(false);
        return e;
    }
    cTvLua host;
    SScene scene;
};
