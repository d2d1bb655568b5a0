#pragma once
// A node of the scene graph, the part that does not draw: a name, a local matrix, the world
// matrix derived through the parents, and the tree itself. Drawing, scenes and bounds
// propagation belong to the renderer's classes built on it.
//
// A parent holds one reference to each child; Kill detaches the node and kills its subtree,
// dropping those references, then drops the caller's own (once, however often it is killed).
//
// Game code finds parts of models by name, moves them (local or world placement) and hides
// them through the visibility factor; a stale world matrix always has a stale subtree.

#include "Math/cAABox.h"
#include "Math/cMatrix4x4.h"
#include "System/OrnRoot.h"
#include "System/OrnString.h"

#include <cstddef>
#include <vector>

namespace Orn
{

class c3dNode : public cRoot
{
    ORN_TYPE_INFO(c3dNode, cRoot)

public:
    explicit c3dNode(const tString<char>& name = tString<char>());
    ~c3dNode() override;

    const tString<char>& GetName() const { return m_Name; }

    virtual void SetLocalMatrix(const cMatrix4x4& local);
    const cMatrix4x4& GetLocalMatrix() const { return m_Local; }
    // Local times the parent's world matrix, recomputed when this node or a parent changed.
    const cMatrix4x4& GetWorldMatrix();
    // Places the node in the world; the local matrix follows from the parent's inverse.
    virtual void SetWorldMatrix(const cMatrix4x4& world);
    virtual void SetLocalPosition(const cVector3& position);
    virtual void SetWorldPosition(const cVector3& position);
    cVector3 GetLocalPosition() const { return m_Local.GetTranslation(); }
    cVector3 GetWorldPosition() { return GetWorldMatrix().GetTranslation(); }
    const cMatrix4x4& GetInvWorldMatrix();

    // 0 hides the node and its subtree; propagate writes the value into every descendant.
    void SetVisibility(float visibility, bool propagate);
    float GetVisibility() const { return m_Visibility; }
    // The product of the factors of the node and its ancestors.
    float VisibilityWithParent() const;

    // Null detaches. Attaching under a node of its own subtree is refused (false).
    bool SetParent(c3dNode* parent);
    c3dNode* GetParent() const { return m_Parent; }
    size_t GetChildCount() const { return m_Children.size(); }
    c3dNode* GetChild(size_t index) const { return m_Children[index]; }

    // The first node of the subtree (this one included) with the name, ignoring case.
    c3dNode* FindByName(const char* name);
    // The first child with the name, ignoring case; recursive then searches the children's
    // subtrees in child order.
    c3dNode* GetChildNode(const tString<char>& name, bool recursive) const;
    // Appends every descendant whose name contains text (case-sensitive; empty text takes all),
    // descendants before their parent. out is not cleared.
    void GetChildNodes(std::vector<c3dNode*>& out, const tString<char>& text) const;

    void Kill();
    bool IsKilled() const { return m_Killed; }

    cAABox localBox{};

private:
    void InvalidateWorld();

    tString<char> m_Name;
    cMatrix4x4 m_Local = cMatrix4x4::Identity();
    cMatrix4x4 m_World = cMatrix4x4::Identity();
    cMatrix4x4 m_InvWorld = cMatrix4x4::Identity();
    bool m_WorldValid = false;
    bool m_InvWorldValid = false;
    bool m_Killed = false;
    float m_Visibility = 1.0f;
    c3dNode* m_Parent = nullptr;
    std::vector<c3dNode*> m_Children;
};

} // namespace Orn
