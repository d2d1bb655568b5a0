#pragma once
// A save writer that records every value under its dotted table path ("table.key"), and the
// reader that gives them back: the entity tests' stand-in for a saved game's script tables.

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace entitytest
{

// A key as the store names it: integer keys in decimal.
inline std::string KeyName(const ScriptKey& key)
{
    return key.m_Type == ScriptKey::KEY_INT ? std::to_string(key.m_Int) : std::string(key.AsText().GetText());
}

// Records what Save writes, flattened to "table.key".
struct RecordingSave : SaveInterface
{
    void PushTable(const ScriptKey& key) override
    {
        const std::string name = Name(KeyName(key));
        path.push_back(KeyName(key));
        tables.insert(name);
    }
    void ExitTable() override { path.pop_back(); }
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override
    {
        values[Name(KeyName(key))] = value;
    }
    std::string Name(const std::string& key) const
    {
        std::string name;
        for (const std::string& p : path)
            name += p + ".";
        return name + key;
    }
    std::vector<std::string> path;
    std::map<std::string, ScriptValue> values;
    std::set<std::string> tables;
};

// Reads back what a RecordingSave holds.
struct RecordedLoad : LoadInterface
{
    explicit RecordedLoad(const RecordingSave& s) : save(s) {}
    bool EnterTable(const ScriptKey& key) override
    {
        path.push_back(KeyName(key));
        return true;
    }
    void ExitTable() override { path.pop_back(); }
    const ScriptValue* Find(const ScriptKey& key) const
    {
        std::string name;
        for (const std::string& p : path)
            name += p + ".";
        auto it = save.values.find(name + KeyName(key));
        return it != save.values.end() ? &it->second : nullptr;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        const ScriptValue* v = Find(key);
        if (v != nullptr)
            target.Store(*v);
        return v != nullptr;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        const ScriptValue* v = Find(key);
        target.Store(v != nullptr ? *v : def);
        return v != nullptr;
    }
    bool KeyExists(const ScriptKey& key) override { return Find(key) != nullptr; }
    int GetKeySet(ScriptKeySet&) override { return 0; }
    const RecordingSave& save;
    std::vector<std::string> path;
};

} // namespace entitytest
