#pragma once
// A flat key store serving both ends of a save: tables are ignored, values kept by key name.
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <map>
#include <string>

namespace UnitsTest {

struct FlatSaveStore : SaveInterface, LoadInterface
{
    void PushTable(const ScriptKey&) override {}
    void ExitTable() override {}
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override { values[key.m_Str.GetText()] = value; }
    bool EnterTable(const ScriptKey&) override { return true; }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        auto it = values.find(key.m_Str.GetText());
        if (it == values.end())
            return false;
        target.Store(it->second);
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        if (!LoadValue(key, target))
            target.Store(def);
        return true;
    }
    bool KeyExists(const ScriptKey& key) override { return values.count(key.m_Str.GetText()) != 0; }
    int GetKeySet(ScriptKeySet&) override { return 0; }
    std::map<std::string, ScriptValue> values;
};

} // namespace UnitsTest
