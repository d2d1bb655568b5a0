#include "NavPoint.h"

#include "SScene.h"

#include <gtest/gtest.h>

namespace
{

class NavPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override { SEntity::mCreatedEntityPtrList.clear(); }
    static bool InTypeList(SScene& scene, EntityTypes type, const SEntity* e)
    {
        for (auto* n = scene.TypeList(type).GetHead(); n != nullptr; n = n->m_Next)
            if (n->m_Item == e)
                return true;
        return false;
    }
    SScene m_Scene;
};

TEST_F(NavPointTest, IsAGameEntityButNoNetworkedUnit)
{
    NavPoint* p = new NavPoint;
    p->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    struct Case { EntityTypes type; bool is; };
    const Case kCases[] = {{ET_NULL, true}, {ET_GAMEENTITY, true}, {ET_NAVPOINT, true},
                           {ET_NETENTITY, false}, {ET_VEHICLE, false}};
    for (const Case& c : kCases)
        EXPECT_EQ(p->IsA(c.type), c.is) << c.type;
    EXPECT_STREQ(p->GetDesc(), "NavPoint");
    EXPECT_EQ(p->mType, ET_NAVPOINT);
}

TEST_F(NavPointTest, TakesRaceZeroWhateverItsParent)
{
    SGameEntity* parent = new SGameEntity(false, 0);
    parent->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    parent->mRace = 1;
    NavPoint* p = new NavPoint;
    p->SetHierarchy(parent, &m_Scene, Orn::cMatrix4x4::Identity());
    p->mRace = -1;
    p->Init();
    EXPECT_EQ(p->mRace, 0);
}

TEST_F(NavPointTest, IsListedAsGameEntityAndNavPointWhileLive)
{
    NavPoint* p = new NavPoint;
    p->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    EXPECT_TRUE(InTypeList(m_Scene, ET_GAMEENTITY, p));
    EXPECT_TRUE(InTypeList(m_Scene, ET_NAVPOINT, p));
    p->RemoveFromTypeList();
    EXPECT_FALSE(InTypeList(m_Scene, ET_GAMEENTITY, p));
    EXPECT_FALSE(InTypeList(m_Scene, ET_NAVPOINT, p));
    // A second removal finds nothing and changes nothing.
    p->RemoveFromTypeList();
    EXPECT_EQ(m_Scene.TypeList(ET_NAVPOINT).GetCount(), 0);
    p->Add2TypeList();
}

} // namespace
