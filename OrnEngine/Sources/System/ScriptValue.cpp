#include "System/ScriptValue.h"

#include "System/NumberText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

int SaturatingFloatToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

float SaturatingDoubleToFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

Orn::tString<char> ScriptKey::AsText() const
{
    switch (m_Type) {
    case KEY_INT:
        return Orn::tString<char>(m_Int);
    case KEY_FLOAT:
        return Orn::tString<char>(Orn::FormatFloatC("%.9g", m_Float).c_str());
    default:
        return m_Str;
    }
}

ScriptValue::ScriptValue(const Orn::cMatrix4x4& m) : m_Type(SCRIPT_MATRIX)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_Floats[r * 4 + c] = m.m[r][c];
}

ScriptValue ScriptValue::Entity(int saveId)
{
    ScriptValue v(saveId);
    v.m_Type = SCRIPT_ENTITY;
    return v;
}

ScriptValue ScriptValue::Any()
{
    ScriptValue v;
    v.m_Type = SCRIPT_ANY;
    return v;
}

int ScriptValue::FloatCount() const
{
    switch (m_Type) {
    case SCRIPT_FLOAT:
    case SCRIPT_NUMBER:
        return 1;
    case SCRIPT_VECTOR2:
        return 2;
    case SCRIPT_VECTOR3:
        return 3;
    case SCRIPT_COLOR:
        return 4;
    case SCRIPT_MATRIX:
        return 16;
    default:
        return 0;
    }
}

bool ScriptValue::MatchValue(const ScriptValue& other) const
{
    if (m_Type == SCRIPT_ANY || other.m_Type == SCRIPT_ANY)
        return true;
    if (m_Type != other.m_Type)
        return false;
    switch (m_Type) {
    case SCRIPT_STRING:
        return m_Str.GetLength() == other.m_Str.GetLength() && m_Str == other.m_Str;
    case SCRIPT_INT:
    case SCRIPT_BOOL:
    case SCRIPT_ENTITY:
        return m_Int == other.m_Int;
    default:
        for (int i = 0; i < FloatCount(); ++i)
            if (m_Floats[i] < other.m_Floats[i] || m_Floats[i] > other.m_Floats[i])
                return false;
        return true;
    }
}

ScriptLeftValue ScriptLeftValue::EntityId(int& saveId)
{
    return ScriptLeftValue(SCRIPT_ENTITY, &saveId);
}

void ScriptLeftValue::StoreEmpty() const
{
    ScriptValue empty;
    empty.m_Type = m_Type;
    if (m_Type == SCRIPT_STRING)
        empty.m_Str = "";
    Store(empty);
}

void ScriptLeftValue::Store(const ScriptValue& value) const
{
    double number = 0.0;
    bool numeric = true;
    switch (value.m_Type) {
    case SCRIPT_INT:
    case SCRIPT_BOOL:
    case SCRIPT_ENTITY:
        number = value.m_Int;
        break;
    case SCRIPT_FLOAT:
    case SCRIPT_NUMBER:
        number = value.m_Floats[0];
        break;
    case SCRIPT_STRING:
        numeric = Orn::ParseDoubleC(value.m_Str.GetText(), number, true);
        break;
    default:
        numeric = false;
        break;
    }
    switch (m_Type) {
    case SCRIPT_STRING: {
        auto& text = *static_cast<Orn::tString<char>*>(m_Ptr);
        if (value.m_Type == SCRIPT_STRING)
            text = value.m_Str;
        else if (value.m_Type == SCRIPT_INT)
            text = Orn::tString<char>(value.m_Int);
        else if (value.m_Type == SCRIPT_FLOAT || value.m_Type == SCRIPT_NUMBER)
            text = Orn::FormatFloatC("%.9g", value.m_Floats[0]).c_str();
        else
            text = "";
        break;
    }
    case SCRIPT_INT:
    case SCRIPT_ENTITY:
        *static_cast<int*>(m_Ptr) = numeric ? SaturatingFloatToInt(number) : 0;
        break;
    case SCRIPT_FLOAT:
    case SCRIPT_NUMBER:
        *static_cast<float*>(m_Ptr) = numeric && std::isfinite(number) ? SaturatingDoubleToFloat(number) : 0.0f;
        break;
    case SCRIPT_BOOL:
        *static_cast<bool*>(m_Ptr) = value.m_Type == SCRIPT_BOOL ? value.m_Int != 0 : (numeric && number != 0.0);
        break;
    case SCRIPT_VECTOR2:
    case SCRIPT_VECTOR3:
    case SCRIPT_COLOR:
    case SCRIPT_MATRIX: {
        const bool same = value.m_Type == m_Type;
        auto f = [&](int i) { return same ? value.m_Floats[i] : 0.0f; };
        if (m_Type == SCRIPT_VECTOR2) {
            auto& v = *static_cast<Orn::cVector2*>(m_Ptr);
            v.x = f(0);
            v.y = f(1);
        } else if (m_Type == SCRIPT_VECTOR3) {
            auto& v = *static_cast<Orn::cVector3*>(m_Ptr);
            v.x = f(0);
            v.y = f(1);
            v.z = f(2);
        } else if (m_Type == SCRIPT_COLOR) {
            auto& c = *static_cast<Orn::cColRGBAf*>(m_Ptr);
            c.r = f(0);
            c.g = f(1);
            c.b = f(2);
            c.a = f(3);
        } else {
            auto& m = *static_cast<Orn::cMatrix4x4*>(m_Ptr);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    m.m[r][c] = f(r * 4 + c);
        }
        break;
    }
    default:
        break;
    }
}
