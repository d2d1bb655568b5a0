#include "System/SaveInterface.h"

SaveInterface::~SaveInterface() = default;

SaveInterfaceSubTable SaveInterface::CreateTable(const ScriptKey& key)
{
    return SaveInterfaceSubTable(*this, key);
}

SaveInterfaceSubTable::SaveInterfaceSubTable(SaveInterface& parent, const ScriptKey& key)
    : m_Parent(&parent)
{
    parent.PushTable(key);
    SaveInterface* p = &parent;
    m_Close = std::shared_ptr<void>(nullptr, [p](void*) { p->ExitTable(); });
}

SaveInterfaceSubTable::~SaveInterfaceSubTable() = default;
