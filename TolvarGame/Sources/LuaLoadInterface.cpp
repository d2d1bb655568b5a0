#include "LuaLoadInterface.h"

#include "System/NumberText.h"

#include <lua.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Lua 5.1 type numbers.
constexpr int kTypeNil = 0;
constexpr int kTypeBoolean = 1;
constexpr int kTypeNumber = 3;
constexpr int kTypeString = 4;
constexpr int kTypeTable = 5;

LuaLoadInterface::TableResolver s_TableResolver = nullptr;

} // namespace

LuaLoadInterface::LuaLoadInterface(const Orn::cLua::cVariable& table)
{
    sLevel root;
    root.m_Table = table;
    root.m_Empty = !table.Valid() || table.GetType() != kTypeTable;
    m_Tables.push_back(root);
}

LuaLoadInterface::~LuaLoadInterface()
{
    // Release the entered tables' stack slots innermost first.
    while (!m_Tables.empty())
        m_Tables.pop_back();
}

void LuaLoadInterface::SetTableResolver(TableResolver resolver)
{
    s_TableResolver = resolver;
}

bool LuaLoadInterface::IsNil(const Orn::cLua::cVariable& v)
{
    return !v.Valid() || v.GetType() <= kTypeNil;
}

Orn::cLua::cVariable LuaLoadInterface::Get(const ScriptKey& key) const
{
    const sLevel& level = m_Tables.back();
    if (level.m_Empty)
        return Orn::cLua::cVariable();
    switch (key.m_Type) {
    case ScriptKey::KEY_INT:
        return level.m_Table.GetVariable(key.m_Int);
    case ScriptKey::KEY_FLOAT:
        if (std::floor(key.m_Float) == key.m_Float && std::fabs(key.m_Float) < 2147483647.0f)
            return level.m_Table.GetVariable(static_cast<int>(key.m_Float));
        if (std::isnan(key.m_Float))
            return Orn::cLua::cVariable();
        return level.m_Table.GetVariableByNumber(key.m_Float);
    default:
        return level.m_Table.GetVariable(key.m_Str.GetText());
    }
}

bool LuaLoadInterface::EnterTable(const ScriptKey& key)
{
    sLevel level;
    level.m_Table = Get(key);
    level.m_Empty = IsNil(level.m_Table) || level.m_Table.GetType() != kTypeTable;
    m_Tables.push_back(level);
    return !level.m_Empty;
}

void LuaLoadInterface::ExitTable()
{
    if (m_Tables.size() > 1)
        m_Tables.pop_back();
}

bool LuaLoadInterface::KeyExists(const ScriptKey& key)
{
    return !IsNil(Get(key));
}

bool LuaLoadInterface::LoadValue(const ScriptKey& key, const ScriptLeftValue& target)
{
    const Orn::cLua::cVariable v = Get(key);
    if (IsNil(v))
        return false;
    ScriptValue value;
    if (target.m_Type == SCRIPT_BOOL) {
        // Lua truth: every value but nil and false is true.
        target.Store(ScriptValue(v.GetType() != kTypeBoolean || v.GetBool()));
        return true;
    }
    switch (v.GetType()) {
    case kTypeBoolean:
        value = ScriptValue(v.GetBool());
        break;
    case kTypeNumber: {
        // Read as the double Lua holds, so integers keep every digit.
        const double d = lua_tonumber(v.GetLua()->GetState(), v.GetIndex());
        if (target.m_Type == SCRIPT_INT || target.m_Type == SCRIPT_ENTITY)
            value = ScriptValue(SaturatingFloatToInt(d));
        else
            value = ScriptValue(std::isfinite(d) ? d : 0.0);
        break;
    }
    case kTypeString: {
        const char* text = v.GetString();
        value = ScriptValue(text ? text : "");
        break;
    }
    case kTypeTable: {
        ScriptValue shape;
        shape.m_Type = target.m_Type;
        const int n = shape.FloatCount();
        if (target.m_Type == SCRIPT_FLOAT || target.m_Type == SCRIPT_NUMBER || n == 0) {
            target.StoreEmpty();
            return true;
        }
        value.m_Type = target.m_Type;
        for (int i = 0; i < n; ++i)
            value.m_Floats[i] = v.GetVariable(i + 1).GetFloat();
        break;
    }
    default:
        target.StoreEmpty();
        return true;
    }
    target.Store(value);
    return true;
}

bool LuaLoadInterface::LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def)
{
    if (LoadValue(key, target))
        return true;
    target.Store(def);
    return false;
}

bool LuaLoadInterface::LoadEntityId(const ScriptKey& key, int& saveId)
{
    saveId = 0;
    const Orn::cLua::cVariable v = Get(key);
    if (IsNil(v))
        return false;
    if (v.GetType() == kTypeNumber)
        saveId = SaturatingFloatToInt(lua_tonumber(v.GetLua()->GetState(), v.GetIndex()));
    else if (v.GetType() == kTypeTable && s_TableResolver)
        saveId = s_TableResolver(v);
    return saveId != 0;
}

int LuaLoadInterface::GetKeySet(ScriptKeySet& keys)
{
    keys.m_Count = 0;
    const sLevel& level = m_Tables.back();
    if (level.m_Empty)
        return 0;
    Orn::cLua::cVariable key, value;
    for (level.m_Table.Begin(key, value); !level.m_Table.End(key) && keys.m_Count < ScriptKeySet::kCapacity;
         level.m_Table.Next(key, value)) {
        // Only keys that name their entry again are listed: every listed key reads.
        ScriptKey& out = keys.m_Keys[keys.m_Count];
        lua_State* state = key.GetLua()->GetState();
        if (key.GetType() == kTypeNumber) {
            const double d = lua_tonumber(state, key.GetIndex());
            if (std::floor(d) == d && std::fabs(d) < 2147483647.0)
                out = ScriptKey(static_cast<int>(d));
            else if ((std::isinf(d) || std::fabs(d) <= FLT_MAX) && static_cast<double>(static_cast<float>(d)) == d)
                out = ScriptKey(static_cast<float>(d));
            else
                continue;  // a float key cannot hold it
        } else if (key.GetType() == kTypeString) {
            size_t length = 0;
            const char* text = lua_tolstring(state, key.GetIndex(), &length);
            if (text == nullptr || std::strlen(text) != length)
                continue;  // a NUL inside: no text key names it
            out = ScriptKey(text);
        } else {
            continue;  // booleans and tables as keys are not save keys
        }
        ++keys.m_Count;
    }
    return keys.m_Count;
}
