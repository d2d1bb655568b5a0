#pragma once

#include "LuaAPI/cLua.h"
#include "System/SaveInterface.h"

#include <vector>

// A SaveInterface that writes into a Lua table given at construction (for example the
// "scoring" table). Sub-tables are created (replacing what the key held); vectors, colours and
// matrices become arrays of numbers; entity references their save id; a float key that is not
// a whole number is skipped.
class LuaSaveInterface : public SaveInterface {
public:
    explicit LuaSaveInterface(const Orn::cLua::cVariable& table);
    ~LuaSaveInterface() override;

    void PushTable(const ScriptKey& key) override;
    void ExitTable() override;
    using SaveInterface::SaveValue;
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override;

private:
    std::vector<Orn::cLua::cVariable> m_Tables;
};
