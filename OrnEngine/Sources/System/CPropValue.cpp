#include "System/CPropValue.h"

#include "System/CEnum.h"
#include "System/CPropTree.h"

#include <cmath>
#include <climits>

CPropValue::CPropValue() = default;

CPropValue::~CPropValue()
{
    Reset();
}

void CPropValue::Reset()
{
    delete m_Tree;
    m_Tree = nullptr;
    m_Type = PROP_INT;
    m_Int = 0;
    m_Float = 0.0f;
    m_Text = "";
    m_Enum = nullptr;
    m_Object = nullptr;
    m_ReferenceKind = 0;
    m_Floats.clear();
}

CPropValue* CPropValue::Clone() const
{
    CPropValue* copy = new CPropValue;
    copy->m_Type = m_Type;
    copy->m_Int = m_Int;
    copy->m_Float = m_Float;
    copy->m_Text = m_Text;
    copy->m_Enum = m_Enum;
    copy->m_Object = m_Object;
    copy->m_ReferenceKind = m_ReferenceKind;
    copy->m_Floats = m_Floats;
    if (m_Tree) {
        copy->m_Tree = m_Tree->Clone();
        copy->m_Tree->SetParent(copy);
    }
    return copy;
}

int CPropValue::GetInt() const
{
    switch (m_Type) {
    case PROP_FLOAT:
        if (std::isnan(m_Float))
            return 0;
        if (m_Float >= 2147483647.0f)
            return INT_MAX;
        if (m_Float <= -2147483648.0f)
            return INT_MIN;
        return static_cast<int>(m_Float);
    case PROP_INT:
    case PROP_BOOL:
    case PROP_ENUM:
        return m_Int;
    default:
        return 0;
    }
}

float CPropValue::GetFloat() const
{
    switch (m_Type) {
    case PROP_FLOAT:
        return m_Float;
    case PROP_INT:
    case PROP_BOOL:
    case PROP_ENUM:
        return static_cast<float>(m_Int);
    default:
        return 0.0f;
    }
}

bool CPropValue::GetBool() const
{
    return m_Type == PROP_FLOAT ? m_Float != 0.0f : GetInt() != 0;
}

const char* CPropValue::GetStr() const
{
    if (m_Type == PROP_ENUM && m_Enum) {
        const char* name = m_Enum->NameOf(m_Int);
        return name ? name : "";
    }
    return m_Text.GetText();
}

void CPropValue::Set(int value)
{
    Reset();
    m_Type = PROP_INT;
    m_Int = value;
}

void CPropValue::Set(float value)
{
    Reset();
    m_Type = PROP_FLOAT;
    m_Float = value;
}

void CPropValue::Set(bool value)
{
    Reset();
    m_Type = PROP_BOOL;
    m_Int = value ? 1 : 0;
}

void CPropValue::Set(const char* text)
{
    Reset();
    m_Type = PROP_STRING;
    m_Text = text;
}

void CPropValue::SetEnum(CEnum* owner, int value)
{
    Reset();
    m_Type = PROP_ENUM;
    m_Enum = owner;
    m_Int = value;
}

void CPropValue::SetReference(const char* path, void* object, PropReferenceType kind)
{
    Reset();
    m_Type = PROP_REFERENCE;
    m_Text = path;
    m_Object = object;
    m_ReferenceKind = kind;
}

void CPropValue::SetTree(CPropTree* tree)
{
    if (tree == m_Tree && m_Type == PROP_TREE)
        return;
    Reset();
    m_Type = PROP_TREE;
    m_Tree = tree;
    if (m_Tree)
        m_Tree->SetParent(this);
}

void CPropValue::SetVector(float x, float y, float z)
{
    Reset();
    m_Type = PROP_VECTOR;
    m_Floats = {x, y, z};
}

void CPropValue::SetMatrix(const float (&m)[16])
{
    Reset();
    m_Type = PROP_MATRIX;
    m_Floats.assign(m, m + 16);
}

void CPropValue::SetFloatArray(const float* values, int count)
{
    Reset();
    m_Type = PROP_FLOATARRAY;
    if (values && count > 0)
        m_Floats.assign(values, values + count);
}

bool CPropValue::operator==(const CPropValue& other) const
{
    if (m_Type != other.m_Type)
        return false;
    switch (m_Type) {
    case PROP_FLOAT:
        return m_Float == other.m_Float;
    case PROP_STRING:
        return m_Text == other.m_Text;
    case PROP_REFERENCE:
        return m_Text == other.m_Text && m_Object == other.m_Object &&
               m_ReferenceKind == other.m_ReferenceKind;
    case PROP_ENUM:
        return m_Enum == other.m_Enum && m_Int == other.m_Int;
    case PROP_TREE:
        return m_Tree == other.m_Tree;
    case PROP_VECTOR:
    case PROP_MATRIX:
    case PROP_FLOATARRAY:
        return m_Floats == other.m_Floats;
    default:
        return m_Int == other.m_Int;
    }
}
