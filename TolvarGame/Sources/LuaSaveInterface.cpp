#include "LuaSaveInterface.h"

#include <cmath>

namespace {

// Integer form of a key; false for a float key that is not a whole number.
bool IntKey(const ScriptKey& key, int& index)
{
    if (key.m_Type == ScriptKey::KEY_INT) {
        index = key.m_Int;
        return true;
    }
    if (key.m_Type == ScriptKey::KEY_FLOAT && std::floor(key.m_Float) == key.m_Float &&
        std::fabs(key.m_Float) < 2147483647.0f) {
        index = static_cast<int>(key.m_Float);
        return true;
    }
    return false;
}

} // namespace

LuaSaveInterface::LuaSaveInterface(const Orn::cLua::cVariable& table)
{
    m_Tables.push_back(table);
}

LuaSaveInterface::~LuaSaveInterface()
{
    while (!m_Tables.empty())
        m_Tables.pop_back();
}

void LuaSaveInterface::PushTable(const ScriptKey& key)
{
    const Orn::cLua::cVariable& current = m_Tables.back();
    int index = 0;
    if (key.m_Type == ScriptKey::KEY_STRING)
        m_Tables.push_back(current.PushTable(key.m_Str.GetText()));
    else if (IntKey(key, index))
        m_Tables.push_back(current.PushTable(index));
    else
        m_Tables.push_back(Orn::cLua::cVariable());  // writes below it go nowhere
}

void LuaSaveInterface::ExitTable()
{
    if (m_Tables.size() > 1)
        m_Tables.pop_back();
}

void LuaSaveInterface::SaveValue(const ScriptKey& key, const ScriptValue& value)
{
    const Orn::cLua::cVariable& t = m_Tables.back();
    if (!t.Valid())
        return;
    const bool named = key.m_Type == ScriptKey::KEY_STRING;
    int index = 0;
    if (!named && !IntKey(key, index))
        return;
    const char* name = key.m_Str.GetText();
    switch (value.m_Type) {
    case SCRIPT_STRING:
        named ? t.PushString(name, value.m_Str.GetText()) : t.PushString(index, value.m_Str.GetText());
        break;
    case SCRIPT_INT:
    case SCRIPT_ENTITY:
        named ? t.PushInt(name, value.m_Int) : t.PushInt(index, value.m_Int);
        break;
    case SCRIPT_BOOL:
        named ? t.PushBool(name, value.m_Int != 0) : t.PushBool(index, value.m_Int != 0);
        break;
    case SCRIPT_FLOAT:
    case SCRIPT_NUMBER:
        named ? t.PushFloat(name, value.m_Floats[0]) : t.PushFloat(index, value.m_Floats[0]);
        break;
    case SCRIPT_ANY:
        named ? t.PushNil(name) : t.PushNil(index);
        break;
    default: {
        const Orn::cLua::cVariable list = named ? t.PushTable(name) : t.PushTable(index);
        for (int i = 0; i < value.FloatCount(); ++i)
            list.PushFloat(i + 1, value.m_Floats[i]);
        break;
    }
    }
}
