#pragma once

#include "System/OrnStringUtil.h"
#include "System/ScriptValue.h"

#include <memory>

class LoadInterfaceSubTable;

// Conversion between entities and the integers saves hold, defined by the entity model for
// each entity class used with LoadEntity / SaveEntity (0 stands for no entity).
template <class T>
int EntityToSaveId(const T* entity);
template <class T>
T* EntityFromSaveId(int saveId);

// Named-key reader of nested tables (saves, profiles, screen descriptions).
//
// Rules where callers' expectations differ:
//  - LoadValue without a default leaves the target unchanged when the key is missing or nil;
//    callers that want 0 pass 0 as the default.
//  - LoadValue with a default stores the default when the key is missing or nil (also when
//    the current table is missing).
//  - A present value of another kind is converted (ScriptLeftValue::Store): numbers between
//    int, float and bool, numeric texts to numbers; what cannot convert stores the type's
//    empty value.
//  - Entering a missing key, or a key that is not a table, makes the current table empty:
//    every key reads as missing until ExitTable.
//  - LoadEntity of a value that is not an entity reference gives null.
class LoadInterface {
public:
    virtual ~LoadInterface();

    virtual bool EnterTable(const ScriptKey& key) = 0;
    virtual void ExitTable() = 0;
    virtual bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) = 0;
    virtual bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) = 0;
    // True when the current table holds a non-nil value under the key.
    virtual bool KeyExists(const ScriptKey& key) = 0;
    // The keys of the current table (at most ScriptKeySet::kCapacity); returns the count.
    virtual int GetKeySet(ScriptKeySet& keys) = 0;

    // The sub-table under the key as a reader of its own; the sub-table is left when the last
    // copy of the reader is released.
    LoadInterfaceSubTable GetTable(const ScriptKey& key);

    // When the key exists: clears the list and appends the strings at 1, 2, ... up to the
    // first missing index. Otherwise the list stays as it was.
    void LoadVectorWeak(const ScriptKey& key, Orn::cStringArray& list);

    template <class T>
    bool LoadEntity(const ScriptKey& key, T*& entity)
    {
        int saveId = 0;
        entity = nullptr;
        if (!LoadEntityId(key, saveId) || saveId == 0)
            return false;
        entity = EntityFromSaveId<T>(saveId);
        return entity != nullptr;
    }

protected:
    // The save id of an entity reference under the key; false when the value is none.
    virtual bool LoadEntityId(const ScriptKey& key, int& saveId);
};

// A reader bound to one sub-table of another reader.
class LoadInterfaceSubTable : public LoadInterface {
public:
    LoadInterfaceSubTable(LoadInterface& parent, const ScriptKey& key);
    LoadInterfaceSubTable(const LoadInterfaceSubTable&) = default;
    LoadInterfaceSubTable& operator=(const LoadInterfaceSubTable&) = default;
    ~LoadInterfaceSubTable() override;

    bool EnterTable(const ScriptKey& key) override { return m_Parent->EnterTable(key); }
    void ExitTable() override { m_Parent->ExitTable(); }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        return m_Parent->LoadValue(key, target);
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        return m_Parent->LoadValue(key, target, def);
    }
    bool KeyExists(const ScriptKey& key) override { return m_Parent->KeyExists(key); }
    int GetKeySet(ScriptKeySet& keys) override { return m_Parent->GetKeySet(keys); }

private:
    LoadInterface* m_Parent;
    std::shared_ptr<void> m_Leave;  // the last copy leaves the sub-table
};
