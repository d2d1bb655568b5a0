#include "TvLuaLib.h"

#include "CmdTarget.h"
#include "LuaTV_Funcs.h"
#include "MGameUnit.h"
#include "MGameUnitMsg.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"

#include <lua.hpp>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// ASCII case-insensitive equality; entity and GUI names are plain ASCII.
bool SameTextIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
}

int AbsIndex(lua_State* L, int index)
{
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Pushes the global thisTable, or nil when it is not a table.
void PushThisTableOrNil(lua_State* L)
{
    lua_pushliteral(L, "thisTable");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// The 32-bit float a number argument narrows to; false when the value is no number.
bool ReadNumber(lua_State* L, int index, float& out)
{
    if (!lua_isnumber(L, index))
        return false;
    out = static_cast<float>(lua_tonumber(L, index));
    return true;
}

// The entity the table at the index names, whatever its kind; null unless the table is an
// entity table of an entity that is not finally killed.
SGameEntity* ResolveEntity(lua_State* L, int index)
{
    return SGameEntity::FromScriptTable(L, index);
}

// True when the table at the index has a string "ID": it is meant as an entity table.
bool HasId(lua_State* L, int index)
{
    lua_pushliteral(L, "ID");
    lua_rawget(L, index);
    const bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return has;
}

sTvGuiTree s_GuiTree;

} // namespace

// --- The frame -------------------------------------------------------------------------------

TvLuaCall::TvLuaCall(lua_State* L, const char* name)
    : m_L(L)
    , m_Name(name)
    , m_Args(lua_gettop(L))
{
    m_Error[0] = '\0';
}

float TvLuaCall::Float(int i)
{
    float f = 0.0f;
    if (!Passed(i) || !ReadNumber(m_L, Index(i), f))
        return 0.0f;
    if (!std::isfinite(f))
    {
        Fail("argument %d is not a finite number", i + 1);
        return 0.0f;
    }
    return f;
}

int TvLuaCall::Int(int i)
{
    const float f = Float(i);
    // Clamped before the conversion, which is undefined outside the int range.
    if (f >= 2147483648.0f)
        return 2147483647;
    if (f < -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(f);
}

bool TvLuaCall::Bool(int i) const
{
    return Passed(i) && lua_toboolean(m_L, Index(i)) != 0;
}

bool TvLuaCall::IsNil(int i) const
{
    return Passed(i) && lua_isnil(m_L, Index(i));
}

bool TvLuaCall::IsTable(int i) const
{
    return Passed(i) && lua_istable(m_L, Index(i));
}

bool TvLuaCall::IsNumber(int i) const
{
    return Passed(i) && lua_type(m_L, Index(i)) == LUA_TNUMBER;
}

const char* TvLuaCall::Text(int i)
{
    if (!Passed(i))
    {
        Fail("argument %d (a text) is missing", i + 1);
        return nullptr;
    }
    const int t = lua_type(m_L, Index(i));
    if (t != LUA_TSTRING && t != LUA_TNUMBER)
    {
        Fail("argument %d is not a text but %s", i + 1, lua_typename(m_L, t));
        return nullptr;
    }
    // A number turns into its text in place, as the interpreter's own conversion does.
    return lua_tostring(m_L, Index(i));
}

const char* TvLuaCall::OptText(int i)
{
    if (IsNil(i))
        return nullptr;
    return Text(i);
}

bool TvLuaCall::Table(int i)
{
    if (IsTable(i))
        return true;
    if (!Passed(i))
        Fail("argument %d (a table) is missing", i + 1);
    else
        Fail("argument %d is not a table but %s", i + 1, luaL_typename(m_L, Index(i)));
    return false;
}

SGameEntity* TvLuaCall::EntityOrGone(int i, EntityTypes kind)
{
    if (!Table(i))
        return nullptr;
    if (!HasId(m_L, Index(i)))
    {
        Fail("argument %d is not an entity table", i + 1);
        return nullptr;
    }
    SGameEntity* e = ResolveEntity(m_L, Index(i));
    if (e != nullptr && !e->IsA(kind))
    {
        Fail("argument %d is not of the kind %s", i + 1,
             kind >= 0 && kind < ET_COUNT && EtTypeNames[kind] != nullptr ? EtTypeNames[kind] : "needed");
        return nullptr;
    }
    return e;
}

SGameEntity* TvLuaCall::Entity(int i, EntityTypes kind)
{
    if (m_Failed)
        return nullptr;
    SGameEntity* e = EntityOrGone(i, kind);
    if (e == nullptr && !m_Failed)
        Fail("argument %d names no entity that is alive", i + 1);
    return e;
}

MNetEntity* TvLuaCall::NetEntity(int i)
{
    return static_cast<MNetEntity*>(Entity(i, ET_NETENTITY));
}

MGameUnit* TvLuaCall::Unit(int i)
{
    SGameEntity* e = Entity(i);
    if (e == nullptr)
        return nullptr;
    MGameUnit* unit = e->GetGameUnitData();
    if (unit == nullptr)
        Fail("argument %d is not a unit", i + 1);
    return unit;
}

bool TvLuaCall::Vector(int i, Orn::cVector3& out)
{
    if (!Table(i))
        return false;
    const int index = Index(i);
    static const char* const kKeys[3] = {"x", "y", "z"};
    float v[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        lua_pushstring(m_L, kKeys[k]);
        lua_rawget(m_L, index);
        const bool ok = lua_type(m_L, -1) == LUA_TNUMBER;
        if (ok)
            v[k] = static_cast<float>(lua_tonumber(m_L, -1));
        lua_pop(m_L, 1);
        if (!ok || !std::isfinite(v[k]))
        {
            Fail("argument %d is not a vector table (%s)", i + 1, kKeys[k]);
            return false;
        }
    }
    out = Orn::cVector3{v[0], v[1], v[2]};
    return true;
}

bool TvLuaCall::Target(int i, CmdTarget& out)
{
    out = CmdTarget();
    if (!Table(i))
        return false;
    if (HasId(m_L, Index(i)))
    {
        SGameEntity* e = Entity(i);
        if (e == nullptr)
            return false;
        out.Init(e, 0.0f);
        return true;
    }
    Orn::cVector3 p{0.0f, 0.0f, 0.0f};
    if (!Vector(i, p))
        return false;
    out = CmdTarget::Point(p);
    return true;
}

void TvLuaCall::Fail(const char* format, ...)
{
    if (m_Failed)
        return;
    m_Failed = true;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_Error, sizeof(m_Error), format, args);
    va_end(args);
}

void TvLuaCall::FailRaising(const char* format, ...)
{
    if (m_Failed)
        return;
    m_Failed = true;
    m_Raise = true;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_Error, sizeof(m_Error), format, args);
    va_end(args);
}

int TvLuaCall::Error()
{
    // Results pushed before the failure are dropped: only the message goes to the trampoline.
    lua_settop(m_L, m_Args);
    const int r = LuaTV_Fail(m_L, m_Name, "%s", m_Failed ? m_Error : "unknown error");
    return m_Raise ? kLuaTV_Raised : r;
}

int TvLuaCall::NotAvailable()
{
    Fail("not available");
    return Error();
}

bool TvLuaCall::LogFailure()
{
    if (!m_Failed)
        return false;
    lua_settop(m_L, m_Args);
    Orn::cLua::Log("%s failed: %s", m_Name, m_Error);
    m_Failed = false;
    m_Raise = false;
    return true;
}

void TvLuaCall::PushNil()
{
    lua_pushnil(m_L);
}

void TvLuaCall::PushBool(bool b)
{
    lua_pushboolean(m_L, b ? 1 : 0);
}

void TvLuaCall::PushInt(int i)
{
    lua_pushinteger(m_L, i);
}

void TvLuaCall::PushFloat(float f)
{
    lua_pushnumber(m_L, f);
}

void TvLuaCall::PushString(const char* s)
{
    if (s != nullptr)
        lua_pushstring(m_L, s);
    else
        lua_pushnil(m_L);
}

void TvLuaCall::PushEntity(const SGameEntity* entity)
{
    PushScriptTable(m_L, entity);
}

void TvLuaCall::PushVector(const Orn::cVector3& v)
{
    lua_newtable(m_L);
    ::PushVector(m_L, -1, v);
}

int TvLuaCall::Done() const
{
    const int n = lua_gettop(m_L) - m_Args;
    return n > 0 ? n : 0;
}

// --- Converters ------------------------------------------------------------------------------

bool IsGameEntity(lua_State* L, int index)
{
    return MakeGameEntity(L, index) != nullptr;
}

bool IsNetEntity(lua_State* L, int index)
{
    return MakeNetEntity(L, index) != nullptr;
}

SGameEntity* MakeGameEntity(lua_State* L, int index)
{
    return ResolveEntity(L, AbsIndex(L, index));
}

MNetEntity* MakeNetEntity(lua_State* L, int index)
{
    SGameEntity* e = MakeGameEntity(L, index);
    return e != nullptr && e->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(e) : nullptr;
}

Orn::cVector3 MakeVector(lua_State* L, int index)
{
    index = AbsIndex(L, index);
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (!lua_istable(L, index))
        return Orn::cVector3{0.0f, 0.0f, 0.0f};
    static const char* const kKeys[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k)
    {
        lua_pushstring(L, kKeys[k]);
        lua_rawget(L, index);
        ReadNumber(L, -1, v[k]);
        lua_pop(L, 1);
    }
    return Orn::cVector3{v[0], v[1], v[2]};
}

bool IsVector(lua_State* L, int index)
{
    index = AbsIndex(L, index);
    if (!lua_istable(L, index))
        return false;
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        // lua_type, not lua_isstring: a number key must not be turned into text mid-walk.
        const bool keyOk = lua_type(L, -2) == LUA_TSTRING;
        const char* key = keyOk ? lua_tostring(L, -2) : nullptr;
        const bool ok = keyOk && lua_type(L, -1) == LUA_TNUMBER &&
                        (SameTextIgnoringCase(key, "x") || SameTextIgnoringCase(key, "y") ||
                         SameTextIgnoringCase(key, "z"));
        lua_pop(L, 1);
        if (!ok)
        {
            lua_pop(L, 1);
            return false;
        }
        ++count;
    }
    return count == 3;
}

void PushVector(lua_State* L, int index, const Orn::cVector3& v)
{
    index = AbsIndex(L, index);
    if (!lua_istable(L, index))
        return;
    const float c[3] = {v.x, v.y, v.z};
    static const char* const kKeys[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k)
    {
        lua_pushstring(L, kKeys[k]);
        lua_pushnumber(L, c[k]);
        lua_rawset(L, index);
    }
}

bool MakeMoveOnPathMsg(TvLuaCall& c, const SGameEntity* path, MGameUnitMoveOnPathMsg& msg)
{
    int follow = 1;
    int start = 5;
    // Each optional mode is read only when the one before it was passed.
    if (!c.Failed() && c.Size() > 2)
    {
        follow = c.Int(2);
        if (c.Size() > 3)
            start = c.Int(3);
    }
    if (c.Failed())
        return false;
    // The message carries the modes in 2 and 4 bits.
    if (follow < 0 || follow > 3 || start < 0 || start > 15)
    {
        c.Fail("follow mode %d or start mode %d is outside 0-3 / 0-15", follow, start);
        return false;
    }
    msg.mPathId = path->mId;
    msg.mFollowMode = follow;
    msg.mStartMode = start;
    return true;
}

CmdTarget MakeCmdTarget(lua_State* L, int index)
{
    index = AbsIndex(L, index);
    CmdTarget t;
    if (!lua_istable(L, index))
        return t;
    if (!HasId(L, index))
        return CmdTarget::Point(MakeVector(L, index));
    t.Init(MakeGameEntity(L, index), 0.0f);
    return t;
}

const EntityTypes kFindEntityTypes[14] = {
    ET_SHIP,     ET_PLANE,    ET_PLANESQUADRON, ET_LANDVEHICLE, ET_LANDCONVOY, ET_LANDFORT,   ET_COMMANDBUILDING,
    ET_NAVPOINT, ET_LANDSCAPE, ET_AIRFIELD,     ET_SHIPYARD,    ET_GAMEPATH,   ET_CAMERAPATH, ET_SPAWNPOINT,
};

SGameEntity* FindEntity(const char* name)
{
    SScene* scene = SScene::GameScene;
    if (scene == nullptr || name == nullptr)
        return nullptr;
    for (EntityTypes type : kFindEntityTypes)
        for (auto* node = scene->TypeList(type).GetHead(); node != nullptr; node = node->m_Next)
        {
            SEntity* e = node->m_Item;
            const bool live = e->mActive && !e->mDeadMeat && !e->mDeadMeatRequested && !e->mKilled &&
                              !e->mKillRequested;
            if (!live || !e->IsA(ET_GAMEENTITY))
                continue;
            const char* entityName = e->GetName();
            if (SameTextIgnoringCase(entityName != nullptr ? entityName : "", name))
                return static_cast<SGameEntity*>(e);
        }
    return nullptr;
}

bool ExtractUnitTable(std::vector<MNetEntity*>& list, lua_State* L, int index)
{
    index = AbsIndex(L, index);
    if (!lua_istable(L, index))
        return false;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        list.push_back(MakeNetEntity(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

void PushScriptTable(lua_State* L, const SGameEntity* entity)
{
    if (entity == nullptr || entity->mThisTableKey.IsEmpty())
    {
        lua_pushnil(L);
        return;
    }
    PushThisTableOrNil(L);
    if (lua_isnil(L, -1))
        return;
    lua_pushstring(L, entity->mThisTableKey.GetText());
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void SetGuiTree(const sTvGuiTree& tree)
{
    s_GuiTree = tree;
}

Orn::cGuiElement* MakeGuiElement(const char* path)
{
    if (path == nullptr || s_GuiTree.Layer == nullptr || s_GuiTree.Child == nullptr)
        return nullptr;
    // Segments are cut into a bounded buffer; a longer path names nothing.
    char segment[256];
    const char* p = path;
    Orn::cGuiElement* element = nullptr;
    bool first = true;
    for (;;)
    {
        const char* dot = std::strchr(p, '.');
        const size_t n = dot != nullptr ? static_cast<size_t>(dot - p) : std::strlen(p);
        if (n >= sizeof(segment))
            return nullptr;
        std::memcpy(segment, p, n);
        segment[n] = '\0';
        element = first ? s_GuiTree.Layer(segment) : s_GuiTree.Child(element, segment);
        if (element == nullptr || dot == nullptr)
            return element;
        first = false;
        p = dot + 1;
    }
}

sTvLuaUnitServices& TvLuaUnitServices()
{
    static sTvLuaUnitServices services;
    return services;
}

namespace
{
TvLuaShipAccess* s_ShipAccess = nullptr;
TvLuaSquadronAccess* s_SquadronAccess = nullptr;
}

void SetTvLuaSquadronAccess(TvLuaSquadronAccess* access)
{
    s_SquadronAccess = access;
}

TvLuaSquadronAccess* GetTvLuaSquadronAccess()
{
    return s_SquadronAccess;
}

void SetTvLuaShipAccess(TvLuaShipAccess* access)
{
    s_ShipAccess = access;
}

TvLuaShipAccess* GetTvLuaShipAccess()
{
    return s_ShipAccess;
}

void DumpLuaFns()
{
}
