#pragma once
// One value handed between the game and its scripts: the argument of a script call, or a
// value read back from the script stack (cScriptParameters).
#include "System/OrnArray.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct lua_State;
class cLuaState;
class SGameEntity;

namespace Orn {
template <class C>
class tString;
}

// Key of a table parameter: an integer index (kind 0) or a name (kind 1). Index keys order
// before name keys, indices by signed value, names byte-wise.
class cScriptParamMapKey {
public:
    cScriptParamMapKey(int index) : m_Kind(0), m_Index(index) {}
    cScriptParamMapKey(const char* name) : m_Kind(1), m_Name(name != nullptr ? name : "") {}
    cScriptParamMapKey(std::string name) : m_Kind(1), m_Name(std::move(name)) {}

    int GetKind() const { return m_Kind; }
    int GetIndex() const { return m_Index; }
    const std::string& GetName() const { return m_Name; }

    bool operator<(const cScriptParamMapKey& other) const
    {
        if (m_Kind != other.m_Kind)
            return m_Kind < other.m_Kind;
        if (m_Kind == 0)
            return m_Index < other.m_Index;
        return m_Name < other.m_Name;  // byte-wise
    }

private:
    int m_Kind;
    int m_Index = 0;
    std::string m_Name;
};

class cScriptParam {
public:
    enum eType : uint8_t { TYPE_UNSET, TYPE_NIL, TYPE_NUMBER, TYPE_STRING, TYPE_BOOL, TYPE_ENTITY, TYPE_PTR, TYPE_TABLE };
    typedef std::map<cScriptParamMapKey, cScriptParam> tMap;

    cScriptParam() = default;
    cScriptParam(int value) { SetNumber(static_cast<float>(value)); }
    cScriptParam(float value) { SetNumber(value); }
    cScriptParam(bool value) { SetBool(value); }
    cScriptParam(const char* text) { SetString(text); }
    // An entity parameter by the entity's id, 0 for null (without this a pointer would
    // silently become a bool).
    cScriptParam(const SGameEntity* entity);
    cScriptParam(const Orn::tString<char>& text);
    cScriptParam(const cScriptParam& other);
    cScriptParam(cScriptParam&& other) noexcept = default;
    cScriptParam& operator=(const cScriptParam& other);
    cScriptParam& operator=(cScriptParam&& other) noexcept = default;
    ~cScriptParam();

    // An entity parameter by its 16-bit id (0: no entity), pushed as thisTable["<id>"].
    static cScriptParam Entity(uint16_t id);

    // Frees the value; the type stays as it was until set again.
    void Reset();
    void SetType(eType type) { m_Type = type; }
    void SetNil() { Reset(); m_Type = TYPE_NIL; }
    void SetNumber(float value) { Reset(); m_Type = TYPE_NUMBER; m_Number = value; }
    void SetNumber(int value) { SetNumber(static_cast<float>(value)); }
    void SetBool(bool value) { Reset(); m_Type = TYPE_BOOL; m_Bool = value; }
    void SetString(const char* text) { Reset(); m_Type = TYPE_STRING; m_String = text != nullptr ? text : ""; }
    void SetString(const Orn::tString<char>& text);
    void SetEntity(uint16_t id) { Reset(); m_Type = TYPE_ENTITY; m_EntityId = id; }
    void SetPtr(void* p) { Reset(); m_Type = TYPE_PTR; m_Ptr = p; }
    // Makes the parameter an empty table and returns its map.
    tMap& SetTable();

    eType GetType() const { return m_Type; }
    float GetNumber() const { return m_Number; }
    bool GetBool() const { return m_Bool; }
    const char* GetString() const { return m_Type == TYPE_STRING ? m_String.c_str() : nullptr; }
    uint16_t GetEntityId() const { return m_EntityId; }
    void* GetPtr() const { return m_Ptr; }
    const tMap* GetTable() const { return m_Table.get(); }
    tMap* GetTable() { return m_Table.get(); }

    // Pushes the value as one script value and returns 1; an unset parameter pushes nil and an
    // address a light userdata, so the parameters after it keep their positions. An entity
    // pushes the table thisTable holds under its id, nil for id 0 or when there is none.
    int Push(cLuaState* state) const;
    int Push(lua_State* L) const;

    // Appends a readable rendering (numbers "%g", texts as they are, tables in braces).
    void Dump(std::string& out) const;

private:
    eType m_Type = TYPE_UNSET;
    bool m_Bool = false;
    uint16_t m_EntityId = 0;
    float m_Number = 0.0f;
    void* m_Ptr = nullptr;
    std::string m_String;
    std::unique_ptr<tMap> m_Table;
};

typedef Orn::tArray<cScriptParam, Orn::tStepMethod<1, 2, 0>> tScriptParamArray;
