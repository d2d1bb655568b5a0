// The avoid map: layer choice by depth, the build from the scene's paths, zone removal by
// landscape, nearest inside positions and wall colliders.
#include "NavTestSupport.h"

#include "MGamePath.h"
#include "SScene.h"
#include "ShipGlobals.h"

#include "Collision/Shape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"
#include "System/CPropTree.h"
#include "System/cFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace navtest;
using Orn::cVector2;

namespace
{

class AvoidMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AIMap::ResetInstance();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override
    {
        AIMap::ResetInstance();
        SScene::GameScene = nullptr;
        paths.clear();
        SEntity::mCreatedEntityPtrList.clear();
    }

    // A game path with a square of points, placed in the scene under that name.
    void AddPath(const char* name, int party, float x0)
    {
        auto tree = std::make_unique<CPropTree>();
        tree->AddInt("Party", party);
        auto* list = new CPropTree;
        const Points square = Square(x0, 0, 100);
        for (size_t k = 0; k < square.size(); ++k)
        {
            char key[16];
            std::snprintf(key, sizeof key, "Point%02d", static_cast<int>(k));
            auto* point = new CPropTree;
            point->AddVector("Pos", Orn::cVector3(square[k].x, 0, square[k].y));
            list->AddTree(key, point);
        }
        tree->AddTree("PathPoints", list);
        paths.push_back(std::make_unique<MGamePath>());
        MGamePath* p = paths.back().get();
        p->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        p->mName = name;
        p->mInitEnv = new InitEnv(tree.get());
        p->Init();
    }

    SScene scene;
    std::vector<std::unique_ptr<MGamePath>> paths;
};

} // namespace

TEST_F(AvoidMapTest, LayerChoiceAndNeighbourDepths)
{
    AIMap& map = MapOf({{12, Square(0, 0, 10)}, {0, Square(0, 0, 10)}, {5, Square(0, 0, 10)}});
    ASSERT_EQ(map.GetLayerCount(), 3);
    struct Case
    {
        int asked, layer, deeper, higher;
    };
    const Case kCases[] = {
        {7, 5, 12, 5}, {-3, 0, 0, 0}, {20, 12, 12, 12}, {5, 5, 12, 0}, {12, 12, 12, 5}, {0, 0, 5, 0},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(map.GetAvoidLayer(c.asked)->GetDepth(), c.layer) << c.asked;
        EXPECT_EQ(map.GetDeeperAvoidLayerDepth(c.asked), c.deeper) << c.asked;
        EXPECT_EQ(map.GetHigherAvoidLayerDepth(c.asked), c.higher) << c.asked;
    }
    EXPECT_EQ(map.GetHighestAvoidLayerDepth(), 0);
    EXPECT_EQ(map.GetDeepestAvoidLayerDepth(), 12);
}

TEST_F(AvoidMapTest, EmptyMapFindsNothing)
{
    AIMap& map = AIMap::Instance();
    cVector2 hit(7, 7);
    EXPECT_EQ(map.GetAvoidLayer(0), nullptr);
    EXPECT_EQ(map.IsInsideAvoidZone(cVector2(1, 1), 0), nullptr);
    EXPECT_FALSE(map.CheckHit(0, cVector2(-1, 0), cVector2(1, 0), hit));
    EXPECT_EQ(hit, cVector2(7, 7));
    EXPECT_EQ(map.GetOutsidePos(cVector2(3, 4), 10, 0), cVector2(3, 4));
    EXPECT_EQ(map.GetDeepestAvoidLayerDepth(), 0);
}

TEST_F(AvoidMapTest, BuildFilesPathsByName)
{
    AddPath("AvoidZoneG land 8 #003", 2, 0);
    AddPath("AvoidZone harbour", 2, 200);
    AddPath("avoidzone lower case", 2, 400);
    AddPath("AvoidZoneG broken", 2, 600);
    AddPath("AvoidZone other party", 1, 800);
    AddPath("Route", 2, 1000);
    SScene::GameScene = &scene;
    AIMap& map = AIMap::Instance();
    map.Generate();
    ASSERT_EQ(map.GetLayerCount(), 2);
    EXPECT_EQ(map.GetLayerAt(0)->GetDepth(), 0);
    EXPECT_EQ(map.GetLayerAt(0)->GetZoneCount(), 2);
    EXPECT_EQ(map.GetLayerAt(1)->GetDepth(), 8);
    EXPECT_EQ(map.GetLayerAt(1)->GetZoneCount(), 1);
    EXPECT_NE(map.IsInsideAvoidZone(cVector2(250, 50), 0), nullptr);
    EXPECT_NE(map.IsInsideAvoidZone(cVector2(650, 50), 0), nullptr);
    EXPECT_EQ(map.IsInsideAvoidZone(cVector2(450, 50), 0), nullptr);
    EXPECT_EQ(map.IsInsideAvoidZone(cVector2(850, 50), 0), nullptr);
    EXPECT_NE(map.IsInsideAvoidZone(cVector2(50, 50), 9), nullptr);

    SScene::GameScene = nullptr;
    map.Generate();
    ASSERT_EQ(map.GetLayerCount(), 1);
    EXPECT_EQ(map.GetLayerAt(0)->GetZoneCount(), 0);
}

TEST_F(AvoidMapTest, TwentyFirstDepthIsRefused)
{
    AIMap& map = AIMap::Instance();
    for (int d = 0; d < AIMap::kMaxLayers; ++d)
        ASSERT_NE(map.AddAvoidLayer(d * 2, "test"), nullptr);
    std::vector<std::string> lines;
    Orn::cFileSystem::SetLogSink([&lines](const char* line) { lines.push_back(line); });
    EXPECT_EQ(map.AddAvoidLayer(3, "AvoidZoneG land 3 #001"), nullptr);
    EXPECT_NE(map.AddAvoidLayer(4, "again"), nullptr);
    Orn::cFileSystem::SetLogSink(nullptr);
    EXPECT_EQ(map.GetLayerCount(), AIMap::kMaxLayers);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("AvoidZoneG land 3 #001"), std::string::npos);
}

TEST_F(AvoidMapTest, NearestInsidePosAndLandscapeClear)
{
    AIMap& map = MapOf({{0, Square(0, 0, 100)}, {0, Square(300, 0, 100)}});
    const MAvoidZoneLayer* layer = map.GetAvoidLayer(0);
    EXPECT_EQ(layer->GetNearestInsidePos({50, 50}, 100, 5), cVector2(50, 50));
    const cVector2 in = layer->GetNearestInsidePos({250, 50}, 100, 5);
    EXPECT_NEAR(in.x, 305.0f, 1e-4f);
    EXPECT_NEAR(in.y, 50.0f, 1e-4f);
    EXPECT_EQ(layer->GetNearestInsidePos({2000, 50}, 100, 5), cVector2(2000, 50));
    map.GetAvoidLayer(0)->Clear(nullptr);
    EXPECT_EQ(layer->GetZoneCount(), 0);
}

TEST_F(AvoidMapTest, WallCollidersOneSetPerDepthWithEveryClassBit)
{
    ShipGlobals::ResetInstance();
    ShipGlobals& globals = ShipGlobals::Instance();
    globals.AvoidZoneDepthsSingle = {};
    globals.AvoidZoneDepthsSingle.Destroyer[0] = 3;
    globals.AvoidZoneDepthsSingle.TBoat[0] = 3;
    const Dyn::SceneDesc physics;
    Dyn::Scene scene(&physics);
    AIMap& map = MapOf({{0, Square(0, 0, 100)}, {3, Square(500, 0, 100)}, {3, Points{{0, 500}, {100, 500}, {50, 600}}}});
    map.SetColliderScene(&scene);
    map.GenerateCollider(3, 0xc0);
    ASSERT_EQ(map.GetColliderCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(map.GetCollider(i)->IsStatic());
        EXPECT_EQ(map.GetCollider(i)->GetShape()->GetOwnerGroup(), 0xc0);
    }
    EXPECT_FLOAT_EQ(map.GetCollider(0)->GetTranslation().x, 550.0f);
    map.GenerateCollider(2, 0x10); // no layer of exactly that depth
    EXPECT_EQ(map.GetColliderCount(), 2u);
    map.ClearColliders();
    EXPECT_EQ(map.GetColliderCount(), 0u);
    ShipGlobals::ResetInstance();
}
