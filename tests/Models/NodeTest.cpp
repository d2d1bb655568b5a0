#include "3D/c3dNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using Orn::c3dNode;
using Orn::cMatrix4x4;
using Orn::cVector3;

// root ─┬─ Turret ── Barrel
//       ├─ mast ── flag_1
//       └─ Flag_2
struct NodeTree
{
    NodeTree()
    {
        root = new c3dNode("root");
        turret = Attach("Turret", root);
        barrel = Attach("Barrel", turret);
        mast = Attach("mast", root);
        flag1 = Attach("flag_1", mast);
        flag2 = Attach("Flag_2", root);
    }
    ~NodeTree() { root->Kill(); }

    static c3dNode* Attach(const char* name, c3dNode* parent)
    {
        c3dNode* node = new c3dNode(name);
        node->SetParent(parent);
        node->Release();  // the parent's reference keeps it
        return node;
    }

    c3dNode* root;
    c3dNode* turret;
    c3dNode* barrel;
    c3dNode* mast;
    c3dNode* flag1;
    c3dNode* flag2;
};

void ExpectNear(const cVector3& a, const cVector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(c3dNode, GetChildNodeMatchesNamesIgnoringCaseAndSearchesDeeperOnlyWhenRecursive)
{
    NodeTree t;
    struct Case
    {
        const char* name;
        bool recursive;
        c3dNode* NodeTree::*expected;  // null member: no node
    };
    const Case kCases[] = {
        {"turret", false, &NodeTree::turret}, {"BARREL", false, nullptr},
        {"barrel", true, &NodeTree::barrel},  {"flag_1", true, &NodeTree::flag1},
        {"root", true, nullptr},              {"", true, nullptr},
        {"Barre", true, nullptr},
    };
    for (const Case& c : kCases)
    {
        c3dNode* expected = c.expected != nullptr ? t.*c.expected : nullptr;
        EXPECT_EQ(t.root->GetChildNode(c.name, c.recursive), expected) << c.name << " " << c.recursive;
    }
}

TEST(c3dNode, GetChildNodesCollectsSubstringMatchesDescendantsFirst)
{
    NodeTree t;
    struct Case
    {
        const char* text;
        std::vector<c3dNode* NodeTree::*> expected;
    };
    const Case kCases[] = {
        {"flag", {&NodeTree::flag1}},  // case-sensitive: "Flag_2" is not taken
        {"ag_", {&NodeTree::flag1, &NodeTree::flag2}},
        {"rr", {&NodeTree::barrel, &NodeTree::turret}},  // the child before its parent
        {"none", {}},
    };
    for (const Case& c : kCases)
    {
        std::vector<c3dNode*> out;
        t.root->GetChildNodes(out, c.text);
        std::vector<c3dNode*> expected;
        for (auto member : c.expected)
            expected.push_back(t.*member);
        // Siblings come in the tree's child order; only a parent's place after its children is
        // fixed, so sibling matches are compared as sets.
        if (c.expected.size() == 2 && (t.*c.expected[0])->GetParent() != t.*c.expected[1])
        {
            std::sort(out.begin(), out.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(out, expected) << c.text;
    }

    // Empty text takes every descendant, each after its own children; out is appended to.
    std::vector<c3dNode*> all{t.root};
    t.root->GetChildNodes(all, "");
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], t.root);
    for (size_t i = 1; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[j]->GetParent(), all[i]) << "a parent came before its child";
}

TEST(c3dNode, WorldPlacementFollowsParentsAndSurvivesTheRoundTripThroughLocal)
{
    NodeTree t;
    t.root->SetLocalMatrix(Orn::RotY(1.5707964f) * Orn::Translate(cVector3(100.0f, 0.0f, 0.0f)));
    t.turret->SetLocalPosition(cVector3(0.0f, 0.0f, 10.0f));
    t.barrel->SetLocalPosition(cVector3(0.0f, 2.0f, 0.0f));
    // A quarter turn to starboard takes the turret's +z offset onto +x.
    ExpectNear(t.barrel->GetWorldPosition(), cVector3(110.0f, 2.0f, 0.0f));

    // Moving the root reaches the grandchild through the stale caches.
    t.root->SetLocalPosition(cVector3(0.0f, 0.0f, 50.0f));
    ExpectNear(t.barrel->GetWorldPosition(), cVector3(10.0f, 2.0f, 50.0f));

    // A world placement sets the local one against the parent; re-applying it reproduces it.
    const cMatrix4x4 world = Orn::RotY(0.3f) * Orn::Translate(cVector3(-4.0f, 7.0f, 9.0f));
    t.barrel->SetWorldMatrix(world);
    ExpectNear(t.barrel->GetWorldPosition(), cVector3(-4.0f, 7.0f, 9.0f));
    const cMatrix4x4 local = t.barrel->GetLocalMatrix();
    ExpectNear(local.GetTranslation(), (world * t.turret->GetInvWorldMatrix()).GetTranslation());
    t.barrel->SetLocalMatrix(local);
    for (int r = 0; r < 4; ++r)
        ExpectNear(t.barrel->GetWorldMatrix().GetRow(r), world.GetRow(r));

    t.flag1->SetWorldPosition(cVector3(1.0f, 2.0f, 3.0f));
    ExpectNear(t.flag1->GetWorldPosition(), cVector3(1.0f, 2.0f, 3.0f));
    ExpectNear(t.flag1->GetWorldMatrix().TransformPoint(t.flag1->GetInvWorldMatrix().TransformPoint(
                   cVector3(5.0f, 6.0f, 7.0f))),
               cVector3(5.0f, 6.0f, 7.0f));
}

TEST(c3dNode, VisibilityHidesTheSubtreeThroughTheParentsFactor)
{
    NodeTree t;
    t.turret->SetVisibility(0.0f, false);
    EXPECT_EQ(t.barrel->GetVisibility(), 1.0f);
    EXPECT_EQ(t.barrel->VisibilityWithParent(), 0.0f);
    EXPECT_EQ(t.mast->VisibilityWithParent(), 1.0f);

    t.root->SetVisibility(0.5f, true);
    EXPECT_EQ(t.barrel->GetVisibility(), 0.5f);
    EXPECT_EQ(t.flag1->VisibilityWithParent(), 0.125f);
}

TEST(c3dNode, KillReleasesTheTreeReferenceOnce)
{
    c3dNode* held = new c3dNode("held");
    held->AddRef();  // someone else keeps it
    c3dNode* child = NodeTree::Attach("child", held);
    child->AddRef();
    held->Kill();
    EXPECT_TRUE(held->IsKilled());
    EXPECT_TRUE(child->IsKilled());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Kill();  // a second kill drops nothing more
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(child->GetRefCount(), 1);
    child->Release();
    held->Release();
}

} // namespace
