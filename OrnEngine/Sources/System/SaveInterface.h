#pragma once

#include "System/ScriptValue.h"

#include <memory>

class SaveInterfaceSubTable;

template <class T>
int EntityToSaveId(const T* entity);

// Named-key writer of nested tables. Keys are names or integer indexes; values are typed
// (ScriptValue). An entity reference is written as its save id (0 for none).
class SaveInterface {
public:
    virtual ~SaveInterface();

    virtual void PushTable(const ScriptKey& key) = 0;
    virtual void ExitTable() = 0;
    virtual void SaveValue(const ScriptKey& key, const ScriptValue& value) = 0;
    // Writes the value only when it does not match the default.
    void SaveValue(const ScriptKey& key, const ScriptValue& value, const ScriptValue& def)
    {
        if (!value.MatchValue(def))
            SaveValue(key, value);
    }

    // Opens a sub-table and returns a writer for it; the sub-table is closed when the last
    // copy of the writer is released.
    SaveInterfaceSubTable CreateTable(const ScriptKey& key);

    template <class T>
    void SaveEntity(const ScriptKey& key, T* entity)
    {
        SaveValue(key, ScriptValue::Entity(entity ? EntityToSaveId<T>(entity) : 0));
    }
};

// A writer bound to one sub-table of another writer.
class SaveInterfaceSubTable : public SaveInterface {
public:
    SaveInterfaceSubTable(SaveInterface& parent, const ScriptKey& key);
    SaveInterfaceSubTable(const SaveInterfaceSubTable&) = default;
    SaveInterfaceSubTable& operator=(const SaveInterfaceSubTable&) = default;
    ~SaveInterfaceSubTable() override;

    void PushTable(const ScriptKey& key) override { m_Parent->PushTable(key); }
    void ExitTable() override { m_Parent->ExitTable(); }
    using SaveInterface::SaveValue;
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override { m_Parent->SaveValue(key, value); }

private:
    SaveInterface* m_Parent;
    std::shared_ptr<void> m_Close;  // the last copy closes the sub-table
};
