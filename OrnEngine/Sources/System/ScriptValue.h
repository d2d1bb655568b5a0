#pragma once

#include "Math/cColRGBAf.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>

// Keys and typed values of the named-key persistence (LoadInterface / SaveInterface).

// The key of one table entry: a name, an integer index (used as it stands, not shifted) or a
// float.
struct ScriptKey {
    enum eType : int { KEY_STRING = 0, KEY_INT = 1, KEY_FLOAT = 2 };

    ScriptKey() = default;
    ScriptKey(const char* name) : m_Type(KEY_STRING), m_Str(name) {}
    ScriptKey(const Orn::tString<char>& name) : m_Type(KEY_STRING), m_Str(name) {}
    ScriptKey(int index) : m_Type(KEY_INT), m_Int(index) {}
    explicit ScriptKey(float number) : m_Type(KEY_FLOAT), m_Float(number) {}

    // The key as text: the name, or the number in decimal.
    Orn::tString<char> AsText() const;

    eType m_Type = KEY_STRING;
    Orn::tString<char> m_Str;
    int m_Int = 0;
    float m_Float = 0.0f;
};

// At most kCapacity keys of one table, with their count.
struct ScriptKeySet {
    static constexpr int kCapacity = 250;
    ScriptKey m_Keys[kCapacity];
    int m_Count = 0;
};

// Tags of typed values and load targets.
enum eScriptType : int {
    SCRIPT_STRING = 0,
    SCRIPT_INT = 1,
    SCRIPT_FLOAT = 2,
    SCRIPT_BOOL = 3,
    SCRIPT_ENTITY = 4,   // an entity reference, held as its save id (0: none)
    SCRIPT_VECTOR3 = 5,
    SCRIPT_VECTOR2 = 6,
    SCRIPT_COLOR = 7,    // r, g, b, a
    SCRIPT_MATRIX = 8,   // sixteen floats, row by row
    SCRIPT_ANY = 9,      // matches every value
    SCRIPT_NUMBER = 10,  // a float compared like SCRIPT_FLOAT
};

// Double to float, saturating at the largest finite float, NaN as 0 (so a number read from
// save text never becomes an infinity).
float SaturatingDoubleToFloat(double value);

// A typed value: a default, or a value to save.
struct ScriptValue {
    ScriptValue() = default;
    ScriptValue(const char* text) : m_Type(SCRIPT_STRING), m_Str(text) {}
    ScriptValue(const Orn::tString<char>& text) : m_Type(SCRIPT_STRING), m_Str(text) {}
    ScriptValue(int value) : m_Type(SCRIPT_INT), m_Int(value) {}
    ScriptValue(unsigned int value) : m_Type(SCRIPT_INT), m_Int(static_cast<int>(value)) {}
    ScriptValue(float value) : m_Type(SCRIPT_FLOAT) { m_Floats[0] = value; }
    ScriptValue(double value) : m_Type(SCRIPT_FLOAT) { m_Floats[0] = SaturatingDoubleToFloat(value); }
    ScriptValue(bool value) : m_Type(SCRIPT_BOOL), m_Int(value ? 1 : 0) {}
    ScriptValue(const Orn::cVector3& v) : m_Type(SCRIPT_VECTOR3) { Set3(v.x, v.y, v.z); }
    ScriptValue(const Orn::cVector2& v) : m_Type(SCRIPT_VECTOR2) { m_Floats[0] = v.x; m_Floats[1] = v.y; }
    ScriptValue(const Orn::cColRGBAf& c) : m_Type(SCRIPT_COLOR) { Set3(c.r, c.g, c.b); m_Floats[3] = c.a; }
    ScriptValue(const Orn::cMatrix4x4& m);
    static ScriptValue Entity(int saveId);
    static ScriptValue Any();

    // The number of float components of the type (1 for a float).
    int FloatCount() const;
    // True when both values have the same type and the same value: texts ignoring case,
    // integers, booleans and entities exactly, floats when neither is less or greater (so a
    // NaN matches), vectors, colours and matrices component by component; SCRIPT_ANY always.
    bool MatchValue(const ScriptValue& other) const;

    eScriptType m_Type = SCRIPT_INT;
    Orn::tString<char> m_Str;
    int m_Int = 0;
    float m_Floats[16] = {};

private:
    void Set3(float a, float b, float c) { m_Floats[0] = a; m_Floats[1] = b; m_Floats[2] = c; }
};

// The target of a load: its type and the variable to fill.
struct ScriptLeftValue {
    ScriptLeftValue(Orn::tString<char>& text) : m_Type(SCRIPT_STRING), m_Ptr(&text) {}
    ScriptLeftValue(int& value) : m_Type(SCRIPT_INT), m_Ptr(&value) {}
    ScriptLeftValue(unsigned int& value) : m_Type(SCRIPT_INT), m_Ptr(&value) {}
    ScriptLeftValue(float& value) : m_Type(SCRIPT_FLOAT), m_Ptr(&value) {}
    ScriptLeftValue(bool& value) : m_Type(SCRIPT_BOOL), m_Ptr(&value) {}
    ScriptLeftValue(Orn::cVector3& v) : m_Type(SCRIPT_VECTOR3), m_Ptr(&v) {}
    ScriptLeftValue(Orn::cVector2& v) : m_Type(SCRIPT_VECTOR2), m_Ptr(&v) {}
    ScriptLeftValue(Orn::cColRGBAf& c) : m_Type(SCRIPT_COLOR), m_Ptr(&c) {}
    ScriptLeftValue(Orn::cMatrix4x4& m) : m_Type(SCRIPT_MATRIX), m_Ptr(&m) {}
    // An entity reference target: receives the save id (0: none).
    static ScriptLeftValue EntityId(int& saveId);

    // Stores a value converted to the target's type: numbers convert between int (truncated
    // toward zero, saturating, NaN as 0), float and bool (non-zero); a numeric text reads as
    // its number; other mismatches store the type's empty value.
    void Store(const ScriptValue& value) const;
    // Stores the target type's empty value ("", 0, false, zero components).
    void StoreEmpty() const;

    eScriptType m_Type;
    void* m_Ptr;

private:
    ScriptLeftValue(eScriptType type, void* ptr) : m_Type(type), m_Ptr(ptr) {}
};

// Float to int, truncating toward zero, saturating at the int range, NaN as 0.
int SaturatingFloatToInt(double value);
