#pragma once
// What the script-function tests share: a script host over a small game scene, entities of a
// chosen type, and evaluation of script expressions.
#include "LuaTV_Funcs.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "cTvLua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace scripttest
{

// An entity of a chosen type that stands in its type's list and in the list of one base type.
class NamedEntity : public SGameEntity
{
public:
    NamedEntity(EntityTypes type, EntityTypes base, const char* name, bool networked = true)
        : SGameEntity(networked, 0)
        , mBase(base)
    {
        mType = type;
        mName = name;
    }
    bool IsA(EntityTypes t) const override { return t == mBase || SGameEntity::IsA(t); }
    void Add2TypeList() override
    {
        SGameEntity::Add2TypeList();
        mScene->TypeList(mType).AddTail(this);
        if (mBase != mType)
            mScene->TypeList(mBase).AddTail(this);
    }
    void RemoveFromTypeList() override
    {
        SGameEntity::RemoveFromTypeList();
        mScene->TypeList(mType).Remove(this);
        if (mBase != mType)
            mScene->TypeList(mBase).Remove(this);
    }

private:
    EntityTypes mBase;
};

class ScriptFixture : public ::testing::Test
{
protected:
    // functions: the table to register (null: the game's own).
    void StartHost(const LuaTV_Func* functions)
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        SGameEntity::ResetThinking();
        Orn::cLua::SetFundamentals("", 0);
        ASSERT_TRUE(functions != nullptr ? host.Init(functions) : host.Init());
        SGameEntity::ScriptHost = &host;
        SScene::GameScene = &scene;
    }
    void TearDown() override
    {
        SScene::GameScene = nullptr;
        SGameEntity::ScriptHost = nullptr;
        SGameEntity::ResetThinking();
        SEntity::mCreatedEntityPtrList.clear();
        Orn::cLua::SetFundamentals(nullptr, 0);
    }
    // Runs a chunk; the error text, or "" on success.
    std::string Run(const std::string& text)
    {
        lua_State* L = host.GetState();
        const int top = lua_gettop(L);
        std::string out;
        if (luaL_loadstring(L, text.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "error";
        lua_settop(L, top);
        return out;
    }
    // The value of the expression as text, or "error: <message>".
    std::string Eval(const std::string& expression)
    {
        lua_State* L = host.GetState();
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expression + ")";
        std::string out;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?");
        else
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // A new entity placed at the scene's root and registered, so scripts can name it.
    template <class E>
    E* Place(E* e)
    {
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(e, false);
        return e;
    }
    NamedEntity* Make(EntityTypes type, EntityTypes base, const char* name)
    {
        return Place(new NamedEntity(type, base, name));
    }
    static std::string Key(const SGameEntity* e) { return "thisTable['" + std::to_string(e->mId) + "']"; }

    cTvLua host;
    SScene scene;
};

} // namespace scripttest
