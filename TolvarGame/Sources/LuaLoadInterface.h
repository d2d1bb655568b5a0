#pragma once

#include "LuaAPI/cLua.h"
#include "System/LoadInterface.h"

#include <vector>

// The LoadInterface over a Lua table (an entity's save table, the globals of the save
// layer's script state, a screen description). It keeps a stack of entered tables starting
// at the table it was built on; the rules of LoadInterface apply (a missing key leaves a
// target without default unchanged; entering a missing or non-table key gives an empty
// table). Values convert to the target: numbers (an int target truncates toward zero,
// saturating), a boolean target takes Lua truth (every value but false is true), numeric
// texts read as numbers, vectors, colours and matrices from the entries 1, 2, ... of a table, an entity
// reference from an integer save id or, through the table resolver, from a script entity
// table.
class LuaLoadInterface : public LoadInterface {
public:
    explicit LuaLoadInterface(const Orn::cLua::cVariable& table);
    ~LuaLoadInterface() override;

    bool EnterTable(const ScriptKey& key) override;
    void ExitTable() override;
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override;
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override;
    bool KeyExists(const ScriptKey& key) override;
    int GetKeySet(ScriptKeySet& keys) override;

    int GetDepth() const { return static_cast<int>(m_Tables.size()) - 1; }

    // Turns a script entity table into its save id (0: none); installed by the entity model.
    using TableResolver = int (*)(const Orn::cLua::cVariable& table);
    static void SetTableResolver(TableResolver resolver);

protected:
    bool LoadEntityId(const ScriptKey& key, int& saveId) override;

private:
    struct sLevel {
        Orn::cLua::cVariable m_Table;
        bool m_Empty = false;  // entered through a missing or non-table key
    };
    // The value under the key in the current table; an invalid variable when there is none.
    Orn::cLua::cVariable Get(const ScriptKey& key) const;
    static bool IsNil(const Orn::cLua::cVariable& v);

    std::vector<sLevel> m_Tables;
};
