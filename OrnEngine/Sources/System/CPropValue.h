#pragma once

#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <vector>

class CEnum;
class CPropTree;

// Type tag of a property value.
enum PropValueType : int {
    PROP_INT = 0,
    PROP_FLOAT = 1,
    PROP_STRING = 2,
    PROP_BOOL = 3,
    PROP_ENUM = 4,
    PROP_REFERENCE = 5,  // a path text, with an optional object and reference kind
    PROP_TREE = 6,
    PROP_VECTOR = 7,     // x, y, z
    PROP_MATRIX = 8,     // sixteen floats, row by row
    PROP_FLOATARRAY = 9,
};

// Kind of a reference value; the game gives the numbers their meaning.
using PropReferenceType = int;

// One typed property. Numbers read as either form: GetInt of a float truncates toward zero
// (saturating), GetFloat of an int converts. GetStr never returns null: the text of a string,
// the enumerator's name of an enumeration, the path of a reference, else the empty text.
class CPropValue {
public:
    CPropValue();
    ~CPropValue();
    CPropValue(const CPropValue&) = delete;
    CPropValue& operator=(const CPropValue&) = delete;

    // Deep copy (a child tree is cloned).
    CPropValue* Clone() const;

    PropValueType GetType() const { return m_Type; }
    bool IsNumber() const { return m_Type == PROP_INT || m_Type == PROP_FLOAT || m_Type == PROP_BOOL || m_Type == PROP_ENUM; }

    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const;
    const char* GetStr() const;
    const char* AsString() const { return GetStr(); }
    CPropTree* GetTree() const { return m_Type == PROP_TREE ? m_Tree : nullptr; }
    CEnum* GetEnum() const { return m_Enum; }
    void* GetObject() const { return m_Object; }
    PropReferenceType GetReferenceKind() const { return m_ReferenceKind; }
    // Components of a vector, matrix or float array (empty for other types).
    const std::vector<float>& GetFloats() const { return m_Floats; }
    float GetX() const { return Component(0); }
    float GetY() const { return Component(1); }
    float GetZ() const { return Component(2); }
    Orn::cVector3 GetVector() const { return Orn::cVector3(GetX(), GetY(), GetZ()); }

    void Set(int value);
    void Set(float value);
    void Set(bool value);
    void Set(const char* text);
    void SetEnum(CEnum* owner, int value);
    void SetReference(const char* path, void* object, PropReferenceType kind);
    // Takes ownership of the tree (its parent becomes this value).
    void SetTree(CPropTree* tree);
    void SetVector(float x, float y, float z);
    void SetMatrix(const float (&m)[16]);
    void SetFloatArray(const float* values, int count);

    bool operator==(const CPropValue& other) const;

private:
    void Reset();
    float Component(size_t i) const { return i < m_Floats.size() ? m_Floats[i] : 0.0f; }

    PropValueType m_Type = PROP_INT;
    int m_Int = 0;
    float m_Float = 0.0f;
    Orn::tString<char> m_Text;
    CPropTree* m_Tree = nullptr;
    CEnum* m_Enum = nullptr;
    void* m_Object = nullptr;
    PropReferenceType m_ReferenceKind = 0;
    std::vector<float> m_Floats;
};
