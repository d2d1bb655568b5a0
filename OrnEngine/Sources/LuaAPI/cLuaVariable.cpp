// Orn::cLua::cVariable. Conversion rules of the typed reads:
//
// | read            | number                  | string                       | boolean | nil   | table | empty slot |
// | GetFloat()      | narrowed to float       | its number (Lua rules), else 0 | 0     | 0     | 0     | 0          |
// | GetInt()        | GetFloat() truncated    | as GetFloat(), truncated     | 0       | 0     | 0     | 0          |
// | GetBool()       | true (0 too)            | true                         | value   | false | true  | false      |
// | GetString()     | its text (slot converted) | the text                   | null    | null  | null  | null       |
// | GetPtr()        | null (a light or full userdata gives its address)                                      |
// | IsNil()         | false                   | false                        | false   | true  | false | false      |
//
// With a default, GetFloat/GetInt answer only for Lua type number, GetBool only for boolean,
// GetString only for string; otherwise the default. Integers pass through single precision,
// so 16777217 reads as 16777216; out-of-range and NaN values saturate (NaN gives 0).
#include "LuaAPI/cLua.h"

#include "LuaAPI/LuaStateInfo.h"
#include "Math/cColRGBAf.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <lua.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orn {

namespace {

int SaturateToInt(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(f);
}

int GetTableProtected(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

int SetTableProtected(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

int NextProtected(lua_State* L)
{
    lua_settop(L, 2);
    if (lua_next(L, 1) != 0)
        return 2;
    return 0;
}

// Integer text: optional minus, digits only, in int range.
bool ParseIndex(const char* text, size_t length, int& out)
{
    if (length == 0 || length > 11)
        return false;
    char buffer[16];
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    size_t i = buffer[0] == '-' ? 1 : 0;
    if (i == length)
        return false;
    for (; i < length; ++i) {
        if (buffer[i] < '0' || buffer[i] > '9')
            return false;
    }
    errno = 0;
    const long v = std::strtol(buffer, nullptr, 10);
    if (errno != 0 || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

cLua::cVariable::cVariable(const cVariable& other)
{
    *this = other;
}

cLua::cVariable::cVariable(cVariable&& other) noexcept
{
    *this = std::move(other);
}

cLua::cVariable& cLua::cVariable::operator=(const cVariable& other)
{
    if (&other == this)
        return *this;
    Release();
    if (!other.Valid())
        return *this;
    if (other.m_Kind == KIND_STACK && other.m_Owner) {
        lua_State* L = other.L();
        if (!lua_checkstack(L, 1))
            return *this;
        lua_pushvalue(L, other.m_Index);
        BindTop(other.m_Lua);
    } else {
        Bind(other.m_Lua, other.m_Kind, other.m_Index, false);
        m_Count = other.m_Count;
    }
    return *this;
}

cLua::cVariable& cLua::cVariable::operator=(cVariable&& other) noexcept
{
    if (&other == this)
        return *this;
    Release();
    if (!other.Valid())
        return *this;
    cLua* lua = other.m_Lua;
    const eKind kind = other.m_Kind;
    const int index = other.m_Index;
    const bool owner = other.m_Owner;
    m_Count = other.m_Count;
    m_KeyWasNumber = other.m_KeyWasNumber;
    m_KeyNumber = other.m_KeyNumber;
    lua->Unregister(&other);
    other.m_Lua = nullptr;
    other.m_Kind = KIND_INVALID;
    other.m_Owner = false;
    Bind(lua, kind, index, owner);
    return *this;
}

cLua::cVariable::~cVariable()
{
    Release();
}

lua_State* cLua::cVariable::L() const
{
    return m_Lua != nullptr ? m_Lua->m_State : nullptr;
}

void cLua::cVariable::Bind(cLua* lua, eKind kind, int index, bool owner)
{
    m_Lua = lua;
    m_Kind = kind;
    m_Index = index;
    m_Owner = owner;
    lua->Register(this);
}

void cLua::cVariable::BindTop(cLua* lua)
{
    Bind(lua, KIND_STACK, lua_gettop(lua->m_State), true);
}

void cLua::cVariable::Release()
{
    if (m_Lua != nullptr) {
        m_Lua->Unregister(this);
        if (m_Owner && m_Kind == KIND_STACK && m_Lua->m_State != nullptr)
            m_Lua->RemoveSlot(m_Index);
    }
    m_Lua = nullptr;
    m_Kind = KIND_INVALID;
    m_Owner = false;
    m_Index = 0;
    m_Count = 0;
    m_KeyWasNumber = false;
}

int cLua::cVariable::GetIndex() const
{
    switch (m_Kind) {
    case KIND_GLOBALS: return LUA_GLOBALSINDEX;
    case KIND_STACK: return m_Index;
    default: return 0;
    }
}

bool cLua::cVariable::Readable() const
{
    return m_Kind == KIND_STACK && m_Lua != nullptr && m_Lua->m_State != nullptr && m_Index >= 1;
}

// ---- types --------------------------------------------------------------------------------

int cLua::cVariable::GetType() const
{
    if (m_Lua == nullptr || m_Lua->m_State == nullptr)
        return LUA_TNONE;
    switch (m_Kind) {
    case KIND_GLOBALS:
    case KIND_PARAMS: return LUA_TTABLE;
    case KIND_STACK: return m_Index >= 1 ? lua_type(L(), m_Index) : LUA_TNONE;
    default: return LUA_TNONE;
    }
}

bool cLua::cVariable::Indexable() const
{
    return GetType() == LUA_TTABLE;
}

bool cLua::cVariable::IsNil() const { return GetType() == LUA_TNIL; }
bool cLua::cVariable::IsBool() const { return GetType() == LUA_TBOOLEAN; }
bool cLua::cVariable::IsFloat() const { return GetType() == LUA_TNUMBER; }
bool cLua::cVariable::IsString() const { return GetType() == LUA_TSTRING; }
bool cLua::cVariable::IsPtr() const { return GetType() == LUA_TLIGHTUSERDATA; }
bool cLua::cVariable::IsFunction() const { return GetType() == LUA_TFUNCTION; }
bool cLua::cVariable::IsTable() const { return GetType() == LUA_TTABLE; }

bool cLua::cVariable::IsInt() const
{
    if (!IsFloat())
        return false;
    const float f = static_cast<float>(lua_tonumber(L(), m_Index));
    return std::isfinite(f) && std::trunc(f) == f;
}

bool cLua::cVariable::IsString(const char* text) const
{
    if (!IsString() || text == nullptr)
        return false;
    size_t length = 0;
    const char* s = lua_tolstring(L(), m_Index, &length);
    return length == std::strlen(text) && std::memcmp(s, text, length) == 0;
}

// ---- reads --------------------------------------------------------------------------------

float cLua::cVariable::GetFloat() const
{
    if (!Readable())
        return 0.0f;
    return static_cast<float>(lua_tonumber(L(), m_Index));
}

float cLua::cVariable::GetFloat(float def) const
{
    return IsFloat() ? static_cast<float>(lua_tonumber(L(), m_Index)) : def;
}

int cLua::cVariable::GetInt() const
{
    return SaturateToInt(GetFloat());
}

int cLua::cVariable::GetInt(int def) const
{
    return IsFloat() ? SaturateToInt(static_cast<float>(lua_tonumber(L(), m_Index))) : def;
}

bool cLua::cVariable::GetBool() const
{
    if (m_Kind == KIND_GLOBALS || m_Kind == KIND_PARAMS)
        return Valid();
    return Readable() && lua_toboolean(L(), m_Index) != 0;
}

bool cLua::cVariable::GetBool(bool def) const
{
    return IsBool() ? lua_toboolean(L(), m_Index) != 0 : def;
}

const char* cLua::cVariable::GetString() const
{
    const int type = GetType();
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return nullptr;
    // A number slot is converted to text in place; a walk's key slot gets its number back
    // before the next step.
    return lua_tostring(L(), m_Index);
}

tString<char> cLua::cVariable::GetString(const char* def) const
{
    if (IsString())
        return tString<char>(lua_tostring(L(), m_Index));
    return tString<char>(def);
}

void* cLua::cVariable::GetPtr() const
{
    const int type = GetType();
    if (type != LUA_TLIGHTUSERDATA && type != LUA_TUSERDATA)
        return nullptr;
    return lua_touserdata(L(), m_Index);
}

const void* cLua::cVariable::GetFunction() const
{
    return IsFunction() ? lua_topointer(L(), m_Index) : nullptr;
}

uint32_t cLua::cVariable::GetColARGB() const
{
    uint32_t c[4] = {0, 0, 0, 0};
    if (IsTable()) {
        for (int i = 0; i < 4; ++i)
            c[i] = static_cast<uint32_t>(GetVariable(i + 1).GetInt()) & 0xFFu;
    }
    return (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
}

cVector2 cLua::cVariable::GetVector2() const
{
    if (!IsTable())
        return cVector2();
    return cVector2(GetVariable(1).GetFloat(), GetVariable(2).GetFloat());
}

cVector2 cLua::cVariable::GetVector2(const cVector2& def) const
{
    if (!IsTable())
        return def;
    return cVector2(GetVariable(1).GetFloat(def.x), GetVariable(2).GetFloat(def.y));
}

cVector3 cLua::cVariable::GetVector3() const
{
    if (!IsTable())
        return cVector3();
    return cVector3(GetVariable(1).GetFloat(), GetVariable(2).GetFloat(), GetVariable(3).GetFloat());
}

cVector3 cLua::cVariable::GetVector3(const cVector3& def) const
{
    if (!IsTable())
        return def;
    return cVector3(GetVariable(1).GetFloat(def.x), GetVariable(2).GetFloat(def.y), GetVariable(3).GetFloat(def.z));
}

cColRGBAf cLua::cVariable::GetColRGBAf() const
{
    cColRGBAf c;
    if (IsTable()) {
        c.r = GetVariable(1).GetFloat();
        c.g = GetVariable(2).GetFloat();
        c.b = GetVariable(3).GetFloat();
        c.a = GetVariable(4).GetFloat();
    }
    return c;
}

cColRGBAf cLua::cVariable::GetColRGBAf(const cColRGBAf& def) const
{
    if (!IsTable() || !GetVariable(5).IsNil())
        return def;
    return GetColRGBAf();
}

// ---- lookups ------------------------------------------------------------------------------

namespace {

// Pushes t[key] where the key is on top of the stack (replaced by the value). Tables with a
// metatable are read through a protected call; an error there reads as nil.
void GetFieldOfTable(lua_State* L, int table)
{
    if (lua_getmetatable(L, table) == 0) {
        lua_rawget(L, table);
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, GetTableProtected);
    lua_pushvalue(L, table);
    lua_pushvalue(L, -3);
    if (ProtectedCall(L, 2, 1, 0) != 0) {
        const char* msg = lua_tostring(L, -1);
        cLua::Log("Lua error while reading a field: %s", msg != nullptr ? msg : "?");
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_replace(L, -2);
}

}  // namespace

cLua::cVariable cLua::cVariable::GetVariable(const char* key) const
{
    cVariable result;
    lua_State* state = L();
    if (state == nullptr || m_Kind == KIND_INVALID || !lua_checkstack(state, 5))
        return result;
    if (key == nullptr) {
        lua_pushnil(state);
        result.BindTop(m_Lua);
        return result;
    }
    if (m_Kind == KIND_GLOBALS || m_Kind == KIND_PARAMS) {
        lua_pushstring(state, key);
        GetFieldOfTable(state, LUA_GLOBALSINDEX);
    } else if (Indexable()) {
        lua_pushstring(state, key);
        GetFieldOfTable(state, m_Index);
    } else {
        cLua::Log("GetVariable(\"%s\") on a %s value", key, GetTypeString());
        lua_pushnil(state);
    }
    result.BindTop(m_Lua);
    return result;
}

cLua::cVariable cLua::cVariable::GetVariable(const tString<char>& key) const
{
    return GetVariable(key.c_str());
}

cLua::cVariable cLua::cVariable::GetVariableByNumber(double key) const
{
    cVariable result;
    lua_State* state = L();
    if (state == nullptr || m_Kind == KIND_INVALID || m_Kind == KIND_PARAMS || !lua_checkstack(state, 5))
        return result;
    if (m_Kind == KIND_GLOBALS) {
        lua_pushnumber(state, key);
        GetFieldOfTable(state, LUA_GLOBALSINDEX);
    } else if (Indexable()) {
        lua_pushnumber(state, key);
        GetFieldOfTable(state, m_Index);
    } else {
        cLua::Log("GetVariable(%g) on a %s value", key, GetTypeString());
        lua_pushnil(state);
    }
    result.BindTop(m_Lua);
    return result;
}

cLua::cVariable cLua::cVariable::GetVariable(int key) const
{
    cVariable result;
    lua_State* state = L();
    if (state == nullptr || m_Kind == KIND_INVALID)
        return result;
    if (m_Kind == KIND_PARAMS) {
        // Argument key (from 0), in place. A position beyond those passed reads as absent
        // (index 0), not as whatever temporary or result now lies in that stack slot.
        if (key >= 0 && key < m_Count)
            result.Bind(m_Lua, KIND_STACK, m_Index + key, false);
        else if (key >= 0)
            result.Bind(m_Lua, KIND_STACK, 0, false);
        return result;
    }
    if (!lua_checkstack(state, 5))
        return result;
    if (m_Kind == KIND_GLOBALS) {
        lua_pushinteger(state, key);
        GetFieldOfTable(state, LUA_GLOBALSINDEX);
    } else if (Indexable()) {
        lua_pushinteger(state, key);
        GetFieldOfTable(state, m_Index);
    } else {
        cLua::Log("GetVariable(%d) on a %s value", key, GetTypeString());
        lua_pushnil(state);
    }
    result.BindTop(m_Lua);
    return result;
}

cLua::cVariable cLua::cVariable::GetVariablePath(const char* path, bool& found) const
{
    found = false;
    cVariable current(*this);
    if (path == nullptr || !current.Valid())
        return cVariable();
    const char* part = path;
    while (true) {
        const char* end = std::strchr(part, '.');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        if (!current.Indexable())
            return cVariable();
        const std::string name(part, length);
        cVariable next = current.GetVariable(name.c_str());
        int index = 0;
        if (next.IsNil() && ParseIndex(part, length, index))
            next = current.GetVariable(index);
        if (!next.Valid() || next.IsNil())
            return next;
        current = std::move(next);
        if (end == nullptr)
            break;
        part = end + 1;
    }
    found = true;
    return current;
}

cLua::cVariable cLua::cVariable::GetVariablePath(const tString<char>& path, bool& found) const
{
    return GetVariablePath(path.c_str(), found);
}

tString<char> cLua::cVariable::ToStringPath(const tString<char>& path) const
{
    bool found = false;
    const cVariable v = GetVariablePath(path, found);
    if (!found)
        return tString<char>("invalid");
    switch (v.GetType()) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        const cVariable copy(v);  // converts its own slot, not the found one
        return tString<char>(copy.GetString());
    }
    case LUA_TBOOLEAN: return tString<char>(v.GetBool() ? "true" : "false");
    default: return tString<char>(v.GetTypeString());
    }
}

// ---- iteration ----------------------------------------------------------------------------

bool cLua::cVariable::Step(cVariable& key, cVariable& value) const
{
    lua_State* state = L();
    const int table = GetIndex();
    if (state == nullptr || table == 0 || !Indexable() || !lua_checkstack(state, 6)) {
        if (state != nullptr && Valid() && !Indexable())
            cLua::Log("table walk over a %s value", GetTypeString());
        key.Release();
        value.Release();
        return false;
    }
    if (key.m_Lua != m_Lua || !key.m_Owner || key.m_Kind != KIND_STACK) {
        key.Release();
        lua_pushnil(state);
        key.BindTop(m_Lua);
    } else if (key.m_KeyWasNumber && lua_type(state, key.m_Index) != LUA_TNUMBER) {
        // GetString turned the numeric key into text; the walk needs the number.
        lua_pushnumber(state, key.m_KeyNumber);
        lua_replace(state, key.m_Index);
    }
    if (value.m_Lua != m_Lua || !value.m_Owner || value.m_Kind != KIND_STACK) {
        value.Release();
        lua_pushnil(state);
        value.BindTop(m_Lua);
    }
    const int top = lua_gettop(state);
    lua_pushcfunction(state, NextProtected);
    lua_pushvalue(state, table);
    lua_pushvalue(state, key.m_Index);
    if (ProtectedCall(state, 2, LUA_MULTRET, 0) != 0) {
        const char* msg = lua_tostring(state, -1);
        cLua::Log("table walk failed: %s", msg != nullptr ? msg : "?");
        lua_settop(state, top);
        key.Release();
        value.Release();
        return false;
    }
    if (lua_gettop(state) - top < 2) {
        lua_settop(state, top);
        key.Release();
        value.Release();
        return false;
    }
    lua_replace(state, value.m_Index);
    lua_replace(state, key.m_Index);
    key.m_KeyWasNumber = lua_type(state, key.m_Index) == LUA_TNUMBER;
    key.m_KeyNumber = key.m_KeyWasNumber ? lua_tonumber(state, key.m_Index) : 0.0;
    return true;
}

void cLua::cVariable::Begin(cVariable& key, cVariable& value) const
{
    key.Release();
    Step(key, value);
}

void cLua::cVariable::Next(cVariable& key, cVariable& value) const
{
    if (!key.Valid())
        return;
    Step(key, value);
}

// ---- window -------------------------------------------------------------------------------

int cLua::cVariable::Size() const
{
    if (m_Kind == KIND_PARAMS)
        return m_Count;
    if (IsTable() && m_Kind == KIND_STACK)
        return static_cast<int>(lua_objlen(L(), m_Index));
    return 0;
}

int cLua::cVariable::OutSize() const
{
    if (m_Kind != KIND_PARAMS || L() == nullptr)
        return 0;
    return lua_gettop(L()) - m_Count;
}

// ---- pushes -------------------------------------------------------------------------------

namespace {

bool Room(lua_State* L, int n)
{
    return L != nullptr && lua_checkstack(L, n) != 0;
}

}  // namespace

void cLua::cVariable::Push() const
{
    lua_State* state = L();
    if (!Room(state, 1))
        return;
    if (m_Kind == KIND_GLOBALS)
        lua_pushvalue(state, LUA_GLOBALSINDEX);
    else if (m_Kind == KIND_STACK && m_Index >= 1)
        lua_pushvalue(state, m_Index);
    else
        lua_pushnil(state);
}

void cLua::cVariable::PushFloat(float f) const
{
    if (Room(L(), 1))
        lua_pushnumber(L(), f);
}

void cLua::cVariable::PushInt(int i) const
{
    if (Room(L(), 1))
        lua_pushinteger(L(), i);
}

void cLua::cVariable::PushBool(bool b) const
{
    if (Room(L(), 1))
        lua_pushboolean(L(), b ? 1 : 0);
}

void cLua::cVariable::PushNil() const
{
    if (Room(L(), 1))
        lua_pushnil(L());
}

void cLua::cVariable::PushString(const char* s) const
{
    if (!Room(L(), 1))
        return;
    if (s != nullptr)
        lua_pushstring(L(), s);
    else
        lua_pushnil(L());
}

void cLua::cVariable::PushString(const tString<char>& s) const
{
    if (Room(L(), 1))
        lua_pushlstring(L(), s.c_str(), s.GetLength());
}

cLua::cVariable cLua::cVariable::PushTable() const
{
    cVariable result;
    if (!Room(L(), 1))
        return result;
    lua_newtable(L());
    result.Bind(m_Lua, KIND_STACK, lua_gettop(L()), false);
    return result;
}

// ---- keyed stores -------------------------------------------------------------------------

template <typename PushValue>
void cLua::cVariable::StoreField(bool intKey, int ikey, const char* skey, PushValue pushValue) const
{
    lua_State* state = L();
    if (!Room(state, 6))
        return;
    int table = 0;
    if (m_Kind == KIND_GLOBALS || m_Kind == KIND_PARAMS)
        table = LUA_GLOBALSINDEX;
    else if (Indexable())
        table = m_Index;
    if (table == 0 || (!intKey && skey == nullptr)) {
        cLua::Log("store into field %s of a %s value", intKey ? "(index)" : (skey ? skey : "(null)"),
                  GetTypeString());
        return;
    }
    const int top = lua_gettop(state);
    const bool plain = lua_getmetatable(state, table) == 0;
    if (!plain)
        lua_pop(state, 1);
    if (plain) {
        if (intKey)
            lua_pushinteger(state, ikey);
        else
            lua_pushstring(state, skey);
        pushValue(state);
        lua_rawset(state, table);
    } else {
        lua_pushcfunction(state, SetTableProtected);
        lua_pushvalue(state, table);
        if (intKey)
            lua_pushinteger(state, ikey);
        else
            lua_pushstring(state, skey);
        pushValue(state);
        if (ProtectedCall(state, 3, 0, 0) != 0) {
            const char* msg = lua_tostring(state, -1);
            cLua::Log("Lua error while storing a field: %s", msg != nullptr ? msg : "?");
        }
    }
    lua_settop(state, top);
}

#define ORN_LUA_KEYED(Name, ValueType, PushExpr)                                                \
    void cLua::cVariable::Name(int key, ValueType value) const                                 \
    {                                                                                          \
        StoreField(true, key, nullptr, [&](lua_State* s) { PushExpr; });                       \
    }                                                                                          \
    void cLua::cVariable::Name(const tString<char>& key, ValueType value) const                \
    {                                                                                          \
        StoreField(false, 0, key.c_str(), [&](lua_State* s) { PushExpr; });                    \
    }                                                                                          \
    void cLua::cVariable::Name(const char* key, ValueType value) const                         \
    {                                                                                          \
        StoreField(false, 0, key, [&](lua_State* s) { PushExpr; });                            \
    }

ORN_LUA_KEYED(PushFloat, float, lua_pushnumber(s, value))
ORN_LUA_KEYED(PushInt, int, lua_pushinteger(s, value))
ORN_LUA_KEYED(PushBool, bool, lua_pushboolean(s, value ? 1 : 0))
ORN_LUA_KEYED(PushPtr, void*, lua_pushlightuserdata(s, value))
#undef ORN_LUA_KEYED

void cLua::cVariable::PushString(int key, const char* value) const
{
    StoreField(true, key, nullptr, [&](lua_State* s) { value ? lua_pushstring(s, value) : lua_pushnil(s); });
}

void cLua::cVariable::PushString(const tString<char>& key, const char* value) const
{
    PushString(key.c_str(), value);
}

void cLua::cVariable::PushString(const tString<char>& key, const tString<char>& value) const
{
    StoreField(false, 0, key.c_str(),
               [&](lua_State* s) { lua_pushlstring(s, value.c_str(), value.GetLength()); });
}

void cLua::cVariable::PushString(const char* key, const char* value) const
{
    StoreField(false, 0, key, [&](lua_State* s) { value ? lua_pushstring(s, value) : lua_pushnil(s); });
}

void cLua::cVariable::PushNil(int key) const
{
    StoreField(true, key, nullptr, [](lua_State* s) { lua_pushnil(s); });
}

void cLua::cVariable::PushNil(const tString<char>& key) const
{
    PushNil(key.c_str());
}

void cLua::cVariable::PushNil(const char* key) const
{
    StoreField(false, 0, key, [](lua_State* s) { lua_pushnil(s); });
}

namespace {

// Pushes the value of v, or nil when v belongs to another state.
void PushOther(lua_State* s, lua_State* vs, int index)
{
    if (vs == s && index != 0) {
        lua_pushvalue(s, index);
    } else {
        if (vs != nullptr && vs != s)
            cLua::Log("PushVariable: the value belongs to another Lua state");
        lua_pushnil(s);
    }
}

}  // namespace

void cLua::cVariable::PushVariable(int key, const cVariable& v) const
{
    StoreField(true, key, nullptr, [&](lua_State* s) { PushOther(s, v.L(), v.GetIndex()); });
}

void cLua::cVariable::PushVariable(const tString<char>& key, const cVariable& v) const
{
    PushVariable(key.c_str(), v);
}

void cLua::cVariable::PushVariable(const char* key, const cVariable& v) const
{
    StoreField(false, 0, key, [&](lua_State* s) { PushOther(s, v.L(), v.GetIndex()); });
}

cLua::cVariable cLua::cVariable::PushTable(int key) const
{
    cVariable result;
    if (!Room(L(), 1) || !(IsTable()))
        return result;
    lua_newtable(L());
    result.BindTop(m_Lua);
    const int t = result.m_Index;
    StoreField(true, key, nullptr, [t](lua_State* s) { lua_pushvalue(s, t); });
    return result;
}

cLua::cVariable cLua::cVariable::PushTable(const tString<char>& key) const
{
    return PushTable(key.c_str());
}

cLua::cVariable cLua::cVariable::PushTable(const char* key) const
{
    cVariable result;
    if (!Room(L(), 1) || !(IsTable()) || key == nullptr)
        return result;
    lua_newtable(L());
    result.BindTop(m_Lua);
    const int t = result.m_Index;
    StoreField(false, 0, key, [t](lua_State* s) { lua_pushvalue(s, t); });
    return result;
}

}  // namespace Orn
