#pragma once
// A node of the scene graph, the part that does not draw: a name, a local matrix, the world
// matrix derived through the parents, and the tree itself. Drawing, scenes and bounds
// propagation belong to the renderer's classes built on it.
//
// A parent holds one reference to each child; Kill detaches the node and kills its subtree,
// dropping those references, then drops the caller's own.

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

    void SetLocalMatrix(const cMatrix4x4& local);
    const cMatrix4x4& GetLocalMatrix() const { return m_Local; }
    // Local times the parent's world matrix, recomputed when this node or a parent changed.
    const cMatrix4x4& GetWorldMatrix();

    // Null detaches. Attaching under a node of its own subtree is refused (false).
    bool SetParent(c3dNode* parent);
    c3dNode* GetParent() const { return m_Parent; }
    size_t GetChildCount() const { return m_Children.size(); }
    c3dNode* GetChild(size_t index) const { return m_Children[index]; }

    // The first node of the subtree (this one included) with the name, ignoring case.
    c3dNode* FindByName(const char* name);

    void Kill();

    cAABox localBox{};

private:
    void InvalidateWorld();

    tString<char> m_Name;
    cMatrix4x4 m_Local = cMatrix4x4::Identity();
    cMatrix4x4 m_World = cMatrix4x4::Identity();
    bool m_WorldValid = false;
    c3dNode* m_Parent = nullptr;
    std::vector<c3dNode*> m_Children;
};

} // namespace Orn
