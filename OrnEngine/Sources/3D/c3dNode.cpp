#include "3D/c3dNode.h"

#include <algorithm>
#include <cstring>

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

void c3dNode::SetWorldMatrix(const cMatrix4x4& world)
{
    m_Local = m_Parent != nullptr ? world * m_Parent->GetInvWorldMatrix() : world;
    m_WorldValid = true;  // makes InvalidateWorld reach the children
    InvalidateWorld();
    m_World = world;
    m_WorldValid = true;
}

void c3dNode::SetLocalPosition(const cVector3& position)
{
    m_Local.SetRow(3, position);
    InvalidateWorld();
}

void c3dNode::SetWorldPosition(const cVector3& position)
{
    cMatrix4x4 world = GetWorldMatrix();
    world.SetRow(3, position);
    SetWorldMatrix(world);
}

const cMatrix4x4& c3dNode::GetInvWorldMatrix()
{
    const cMatrix4x4& world = GetWorldMatrix();
    if (!m_InvWorldValid)
    {
        m_InvWorld = LinearInvert(world);
        m_InvWorldValid = true;
    }
    return m_InvWorld;
}

void c3dNode::SetVisibility(float visibility, bool propagate)
{
    m_Visibility = visibility;
    if (propagate)
        for (c3dNode* child : m_Children)
            child->SetVisibility(visibility, true);
}

float c3dNode::VisibilityWithParent() const
{
    float product = m_Visibility;
    for (const c3dNode* up = m_Parent; up != nullptr; up = up->m_Parent)
        product *= up->m_Visibility;
    return product;
}

void c3dNode::InvalidateWorld()
{
    if (!m_WorldValid)
        return;
    m_WorldValid = false;
    m_InvWorldValid = false;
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

c3dNode* c3dNode::GetChildNode(const tString<char>& name, bool recursive) const
{
    for (c3dNode* child : m_Children)
        if (child->m_Name == name)
            return child;
    if (!recursive)
        return nullptr;
    for (c3dNode* child : m_Children)
        if (c3dNode* found = child->GetChildNode(name, true))
            return found;
    return nullptr;
}

void c3dNode::GetChildNodes(std::vector<c3dNode*>& out, const tString<char>& text) const
{
    for (c3dNode* child : m_Children)
    {
        child->GetChildNodes(out, text);
        const bool matches = text.IsEmpty()
                             || (!child->m_Name.IsEmpty()
                                 && std::strstr(child->m_Name.c_str(), text.c_str()) != nullptr);
        if (matches)
            out.push_back(child);
    }
}

void c3dNode::Kill()
{
    while (!m_Children.empty())
    {
        c3dNode* child = m_Children.back();
        if (child->m_Killed)
        {
            // Its tree reference is gone already; only the parent's is left to drop.
            child->SetParent(nullptr);
            continue;
        }
        child->AddRef();
        child->SetParent(nullptr);
        child->Kill();
    }
    SetParent(nullptr);
    if (m_Killed)
        return;
    m_Killed = true;
    Release();
}

} // namespace Orn
