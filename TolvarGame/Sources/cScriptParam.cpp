#include "cScriptParam.h"

#include "SGameEntity.h"
#include "cLuaState.h"
#include "System/OrnString.h"

#include <lua.hpp>

#include <cstdio>

cScriptParam::cScriptParam(const Orn::tString<char>& text)
{
    SetString(text);
}

cScriptParam::cScriptParam(const cScriptParam& other)
{
    *this = other;
}

cScriptParam& cScriptParam::operator=(const cScriptParam& other)
{
    if (&other == this)
        return *this;
    m_Type = other.m_Type;
    m_Bool = other.m_Bool;
    m_EntityId = other.m_EntityId;
    m_Number = other.m_Number;
    m_Ptr = other.m_Ptr;
    m_String = other.m_String;
    m_Table = other.m_Table ? std::make_unique<tMap>(*other.m_Table) : nullptr;
    return *this;
}

cScriptParam::~cScriptParam() = default;

cScriptParam::cScriptParam(const SGameEntity* entity)
{
    SetEntity(entity != nullptr ? entity->mId : 0);
}

cScriptParam cScriptParam::Entity(uint16_t id)
{
    cScriptParam p;
    p.SetEntity(id);
    return p;
}

void cScriptParam::Reset()
{
    m_Bool = false;
    m_EntityId = 0;
    m_Number = 0.0f;
    m_Ptr = nullptr;
    m_String.clear();
    m_Table.reset();
}

void cScriptParam::SetString(const Orn::tString<char>& text)
{
    SetString(text.c_str());
}

cScriptParam::tMap& cScriptParam::SetTable()
{
    Reset();
    m_Type = TYPE_TABLE;
    m_Table = std::make_unique<tMap>();
    return *m_Table;
}

int cScriptParam::Push(cLuaState* state) const
{
    return state != nullptr ? Push(state->GetState()) : 0;
}

namespace {

// Nested tables deeper than this are cut: a parameter tree is built by code, but a copy of a
// script table could be deep.
constexpr int kMaxPushDepth = 32;

void PushValue(lua_State* L, const cScriptParam& p, int depth);

void PushTable(lua_State* L, const cScriptParam::tMap* map, int depth)
{
    lua_newtable(L);
    if (map == nullptr || depth >= kMaxPushDepth)
        return;
    for (const auto& entry : *map) {
        const cScriptParam::eType type = entry.second.GetType();
        if (type == cScriptParam::TYPE_NIL || type == cScriptParam::TYPE_UNSET)
            continue;  // a nil entry is no entry
        if (!lua_checkstack(L, 3))
            return;
        if (entry.first.GetKind() == 0)
            lua_pushinteger(L, entry.first.GetIndex());
        else
            lua_pushlstring(L, entry.first.GetName().data(), entry.first.GetName().size());
        PushValue(L, entry.second, depth + 1);
        lua_rawset(L, -3);
    }
}

void PushEntity(lua_State* L, uint16_t id)
{
    if (id == 0) {
        lua_pushnil(L);
        return;
    }
    lua_pushliteral(L, "thisTable");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    char key[8];
    std::snprintf(key, sizeof(key), "%u", static_cast<unsigned>(id));
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void PushValue(lua_State* L, const cScriptParam& p, int depth)
{
    switch (p.GetType()) {
    case cScriptParam::TYPE_NUMBER: lua_pushnumber(L, p.GetNumber()); break;
    case cScriptParam::TYPE_STRING: lua_pushstring(L, p.GetString()); break;
    case cScriptParam::TYPE_BOOL: lua_pushboolean(L, p.GetBool() ? 1 : 0); break;
    case cScriptParam::TYPE_ENTITY: PushEntity(L, p.GetEntityId()); break;
    case cScriptParam::TYPE_PTR: lua_pushlightuserdata(L, p.GetPtr()); break;
    case cScriptParam::TYPE_TABLE: PushTable(L, p.GetTable(), depth); break;
    case cScriptParam::TYPE_NIL:
    case cScriptParam::TYPE_UNSET:
    default: lua_pushnil(L); break;
    }
}

}  // namespace

int cScriptParam::Push(lua_State* L) const
{
    if (L == nullptr || !lua_checkstack(L, 4))
        return 0;
    PushValue(L, *this, 0);
    return 1;
}

void cScriptParam::Dump(std::string& out) const
{
    char buffer[64];
    switch (m_Type) {
    case TYPE_NUMBER:
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(m_Number));
        out += buffer;
        break;
    case TYPE_STRING: out += m_String; break;
    case TYPE_BOOL: out += m_Bool ? "true" : "false"; break;
    case TYPE_ENTITY:
        std::snprintf(buffer, sizeof(buffer), "entity %u", static_cast<unsigned>(m_EntityId));
        out += buffer;
        break;
    case TYPE_PTR:
        std::snprintf(buffer, sizeof(buffer), "%p", m_Ptr);
        out += buffer;
        break;
    case TYPE_TABLE: {
        out += "{";
        bool first = true;
        if (m_Table) {
            for (const auto& entry : *m_Table) {
                out += first ? "" : ", ";
                first = false;
                if (entry.first.GetKind() == 0) {
                    std::snprintf(buffer, sizeof(buffer), "[%d]", entry.first.GetIndex());
                    out += buffer;
                } else {
                    out += entry.first.GetName();
                }
                out += "=";
                entry.second.Dump(out);
            }
        }
        out += "}";
        break;
    }
    case TYPE_NIL: out += "nil"; break;
    case TYPE_UNSET:
    default: break;
    }
}
