#include "3D/c3dNode.h"

#include <algorithm>

namespace Orn
{

ORN_TYPE_INFO_DEFINE(c3dNode)

c3dNode::c3dNode(const tString<char>& name)
    : m_Name(name)
{
}

c3dNode::~c3dNode()
{
    // A node released without Kill still lets go of its children.
    for (c3dNode* child : m_Children)
    {
        child->m_Parent = nullptr;
        child->Release();
    }
}

void c3dNode::SetLocalMatrix(const cMatrix4x4& local)
{
    m_Local = local;
    InvalidateWorld();
}

const cMatrix4x4& c3dNode::GetWorldMatrix()
{
    if (!m_WorldValid)
    {
        m_World = m_Parent != nullptr ? m_Local * m_Parent->GetWorldMatrix() : m_Local;
        m_WorldValid = true;
    }
    return m_World;
}

void c3dNode::InvalidateWorld()
{
    if (!m_WorldValid)
        return;
    m_WorldValid = false;
    for (c3dNode* child : m_Children)
        child->InvalidateWorld();
}

bool c3dNode::SetParent(c3dNode* parent)
{
    for (c3dNode* up = parent; up != nullptr; up = up->m_Parent)
        if (up == this)
            return false;
    if (parent == m_Parent)
        return true;
    AddRef();  // the old parent's reference may be the last
    if (m_Parent != nullptr)
    {
        std::vector<c3dNode*>& siblings = m_Parent->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        Release();
    }
    m_Parent = parent;
    if (parent != nullptr)
    {
        parent->m_Children.push_back(this);
        AddRef();
    }
    m_WorldValid = true;  // makes InvalidateWorld reach the children
    InvalidateWorld();
    Release();
    return true;
}

c3dNode* c3dNode::FindByName(const char* name)
{
    if (m_Name == name)
        return this;
    for (c3dNode* child : m_Children)
        if (c3dNode* found = child->FindByName(name))
            return found;
    return nullptr;
}

void c3dNode::Kill()
{
    while (!m_Children.empty())
    {
        c3dNode* child = m_Children.back();
        child->AddRef();
        child->SetParent(nullptr);
        child->Kill();
    }
    SetParent(nullptr);
    Release();
}

} // namespace Orn
