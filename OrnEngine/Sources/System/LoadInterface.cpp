#include "System/LoadInterface.h"

LoadInterface::~LoadInterface() = default;

LoadInterfaceSubTable LoadInterface::GetTable(const ScriptKey& key)
{
    return LoadInterfaceSubTable(*this, key);
}

bool LoadInterface::LoadEntityId(const ScriptKey& key, int& saveId)
{
    saveId = 0;
    if (!KeyExists(key))
        return false;
    LoadValue(key, ScriptLeftValue::EntityId(saveId));
    return saveId != 0;
}

void LoadInterface::LoadVectorWeak(const ScriptKey& key, Orn::cStringArray& list)
{
    if (!KeyExists(key))
        return;
    list.Clear();
    EnterTable(key);
    for (int i = 1; KeyExists(ScriptKey(i)); ++i) {
        Orn::tString<char> text;
        LoadValue(ScriptKey(i), text);
        list.PushBack(text);
    }
    ExitTable();
}

LoadInterfaceSubTable::LoadInterfaceSubTable(LoadInterface& parent, const ScriptKey& key)
    : m_Parent(&parent)
{
    parent.EnterTable(key);
    LoadInterface* p = &parent;
    m_Leave = std::shared_ptr<void>(nullptr, [p](void*) { p->ExitTable(); });
}

LoadInterfaceSubTable::~LoadInterfaceSubTable() = default;
