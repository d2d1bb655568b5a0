#include "System/OrnRoot.h"
#include "System/cTypeIDServer.h"

#include <gtest/gtest.h>

// A small hierarchy shaped like the scene graph's: node > light > directional/point lights,
// node > object, and an ambient light directly below the root; a button without type
// information of its own below a GUI element.
namespace
{
class TNode : public Orn::cRoot
{
    ORN_TYPE_INFO(TNode, Orn::cRoot)
};
class TLight : public TNode
{
    ORN_TYPE_INFO(TLight, TNode)
};
class TDirectionalLight : public TLight
{
    ORN_TYPE_INFO(TDirectionalLight, TLight)
};
class TPointLight : public TLight
{
    ORN_TYPE_INFO(TPointLight, TLight)
};
class TObject : public TNode
{
    ORN_TYPE_INFO(TObject, TNode)
};
class TAmbientLight : public Orn::cRoot
{
    ORN_TYPE_INFO(TAmbientLight, Orn::cRoot)
};
class TGuiElement : public Orn::cRoot
{
    ORN_TYPE_INFO(TGuiElement, Orn::cRoot)
};
class TGuiButton : public TGuiElement
{
};
// Never initialised by static initialisation: the test initialises it by hand.
class TLate : public Orn::cRoot
{
    ORN_TYPE_INFO(TLate, Orn::cRoot)
};
class TLateChild : public TLate
{
    ORN_TYPE_INFO(TLateChild, TLate)
};
} // namespace

ORN_TYPE_INFO_DEFINE(TNode)
ORN_TYPE_INFO_DEFINE(TLight)
ORN_TYPE_INFO_DEFINE(TDirectionalLight)
ORN_TYPE_INFO_DEFINE(TPointLight)
ORN_TYPE_INFO_DEFINE(TObject)
ORN_TYPE_INFO_DEFINE(TAmbientLight)
ORN_TYPE_INFO_DEFINE(TGuiElement)
Orn::cTypeInfoRecord TLate::s_TypeInfo;
Orn::cTypeInfoRecord TLateChild::s_TypeInfo;

TEST(cRoot, IsKindOfFollowsTheTypeParents)
{
    const TDirectionalLight directional;
    const TAmbientLight ambient;
    const TObject object;
    struct Case
    {
        const Orn::cRoot* object;
        uint32_t id;
        bool expected;
    };
    const Case kCases[] = {
        {&directional, TDirectionalLight::TypeID(), true},
        {&directional, TLight::TypeID(), true},
        {&directional, TNode::TypeID(), true},
        {&directional, Orn::cRoot::TypeID(), true},
        {&directional, TPointLight::TypeID(), false},
        {&directional, TObject::TypeID(), false},
        {&ambient, TLight::TypeID(), false},
        {&ambient, Orn::cRoot::TypeID(), true},
        {&object, TNode::TypeID(), true},
        {&object, TLight::TypeID(), false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.object->IsKindOf(c.id), c.expected) << c.object->GetTypeName() << " vs " << c.id;

    const Orn::cRoot root;
    EXPECT_TRUE(root.IsKindOf(TPointLight::TypeID())) << "the root answers true for every id";
    EXPECT_EQ(const_cast<Orn::cRoot&>(root).Clone(0, nullptr), nullptr);
}

TEST(cRoot, ClassesWithoutOwnInfoReportTheirAncestor)
{
    const TGuiButton button;
    EXPECT_EQ(button.GetTypeID(), TGuiElement::TypeID());
    EXPECT_STREQ(button.GetTypeName(), "TGuiElement");
    EXPECT_STREQ(TDirectionalLight().GetTypeName(), "TDirectionalLight");
    EXPECT_LT(Orn::cRoot::TypeID(), TNode::TypeID());
    EXPECT_LT(TNode::TypeID(), TLight::TypeID());
}

TEST(cRoot, InitInitialisesTheParentFirstAndOnlyOnce)
{
    // Fresh records, so that the test also holds when repeated in one process.
    TLate::s_TypeInfo = Orn::cTypeInfoRecord();
    TLateChild::s_TypeInfo = Orn::cTypeInfoRecord();
    const uint32_t next = Orn::cTypeIDServer::InstancePtr()->m_NextTypeID;
    TLateChild::InitTypeInfo();
    EXPECT_TRUE(TLate::s_TypeInfo.s_AlreadyInitialized);
    EXPECT_EQ(TLate::TypeID(), next);
    EXPECT_EQ(TLateChild::TypeID(), next + 1);
    TLateChild::InitTypeInfo();
    EXPECT_EQ(Orn::cTypeIDServer::InstancePtr()->m_NextTypeID, next + 2);
    EXPECT_EQ(TLateChild::s_TypeInfo.m_AncestorCount, 2u);
    EXPECT_EQ(TLateChild::s_TypeInfo.m_Ancestors[0], TLate::TypeID());
    EXPECT_EQ(TLateChild::s_TypeInfo.m_Ancestors[1], Orn::cRoot::TypeID());
}
