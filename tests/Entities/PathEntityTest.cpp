// Path point lists, the path part of path entities, the game path entity, the view that units
// follow, and a unit's move-on-path order started on a placed path.
#include "MGamePath.h"

#include "EntitySaveStore.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPathInterface.h"
#include "PathBaseEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "System/CPropTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using entitytest::RecordedLoad;
using entitytest::RecordingSave;

// A scene tree for a path: "Party", "Group" and the points under "PathPoints".
CPropTree* PathTree(const std::vector<Orn::cVector3>& points, int party = -1, int group = -1)
{
    auto* tree = new CPropTree;
    if (party >= 0)
        tree->AddInt("Party", party);
    if (group >= 0)
        tree->AddInt("Group", group);
    auto* list = new CPropTree;
    for (size_t k = 0; k < points.size(); ++k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Point%02d", static_cast<int>(k));
        auto* point = new CPropTree;
        point->AddVector("Pos", points[k]);
        list->AddTree(name, point);
    }
    tree->AddTree("PathPoints", list);
    return tree;
}

class PathEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override
    {
        paths.clear();
        SEntity::mCreatedEntityPtrList.clear();
    }
    // A game path placed at `at` with the points, initialised from its scene tree.
    MGamePath* MakePath(const std::vector<Orn::cVector3>& points, Orn::cVector3 at = {0.0f, 0.0f, 0.0f},
                        CPropTree* tree = nullptr)
    {
        paths.push_back(std::make_unique<MGamePath>());
        MGamePath* p = paths.back().get();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        p->SetHierarchy(nullptr, &scene, m);
        std::unique_ptr<CPropTree> owned(tree != nullptr ? tree : PathTree(points));
        p->mInitEnv = new InitEnv(owned.get());
        p->Init();
        return p;
    }

    SScene scene;
    std::vector<std::unique_ptr<MGamePath>> paths;
};

TEST_F(PathEntityTest, DerivedDataOfOpenClosedAndSinglePointPaths)
{
    MGamePath* square = MakePath({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
    ASSERT_TRUE(square->IsUpToDate());
    EXPECT_FALSE(square->IsClosed());
    EXPECT_FLOAT_EQ(square->GetLength(), 400.0f) << "the closing side counts";
    const float kDistances[] = {0.0f, 100.0f, 200.0f, 300.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(square->GetDistanceForIndex(i), kDistances[i]) << i;
    Orn::cVector3 at;
    Orn::cVector3 dir;
    square->GetPos(350.0f, at, &dir);
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 50.0f) << "halfway along the closing side";
    EXPECT_FLOAT_EQ(dir.z, -1.0f);
    EXPECT_EQ(square->GetIndexForDistance(200.0f), 2);
    EXPECT_EQ(square->GetIndexForDistance(199.0f), 1);

    MGamePath* closed = MakePath({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {0.5f, 0, 0}});
    EXPECT_TRUE(closed->IsClosed());
    EXPECT_FLOAT_EQ(closed->GetLength(), closed->GetDistanceForIndex(4));
    EXPECT_FLOAT_EQ(closed->GetPoint(4)->dir.x, 1.0f) << "the last point's segment leads to point 1";
    EXPECT_NEAR(closed->GetPoint(4)->segLen, 99.5f, 1e-4f);

    MGamePath* single = MakePath({{5, 5, 5}});
    EXPECT_EQ(single->GetLength(), 0.0f);
    EXPECT_EQ(single->GetPoint(0)->dir.y, 1.0f);

    MGamePath* doubled = MakePath({{1, 0, 1}, {1, 0, 1}, {9, 0, 1}});
    EXPECT_EQ(doubled->GetPoint(0)->segLen, 0.0f);
    EXPECT_EQ(doubled->GetPoint(0)->dir.y, 1.0f) << "coincident points keep a finite direction";

    // Every edit clears the flag until the derived data are rebuilt.
    square->Add({50, 0, 50});
    EXPECT_FALSE(square->IsUpToDate());
    square->_Update();
    square->Set(0, {1, 0, 0});
    EXPECT_FALSE(square->IsUpToDate());
    square->_Update();
    square->Insert(1, {2, 0, 0});
    EXPECT_FALSE(square->IsUpToDate());
    square->_Update();
    square->Delete(1);
    EXPECT_FALSE(square->IsUpToDate());
}

TEST_F(PathEntityTest, PointsFollowTheirOwner)
{
    MGamePath* p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 20}}, {100.0f, 0.0f, -50.0f});
    EXPECT_EQ(p->GetW(1).x, 110.0f);
    EXPECT_EQ(p->GetW(2).z, -30.0f);
    Orn::cMatrix4x4 moved = Orn::cMatrix4x4::Identity();
    moved.SetRow(3, {0.0f, 5.0f, 0.0f});
    p->SetLocal(moved);
    EXPECT_EQ(p->GetW(1).x, 10.0f);
    EXPECT_EQ(p->GetW(1).y, 5.0f);
    EXPECT_EQ(p->GetL(2).y, 5.0f);
    const Orn::cVector3 before = p->_Point(2)->pos;
    p->SetW(2, p->GetW(2));
    EXPECT_EQ(p->_Point(2)->pos.x, before.x);
    EXPECT_EQ(p->_Point(2)->pos.y, before.y);
    EXPECT_EQ(p->_Point(2)->pos.z, before.z);
    p->AddW({0.0f, 5.0f, 0.0f});
    EXPECT_EQ(p->_Point(3)->pos.y, 0.0f) << "kept in the owner's space";
}

TEST_F(PathEntityTest, SceneTreesGivePointsUpToTheFirstGap)
{
    struct Case
    {
        const char* what;
        std::function<void(CPropTree*)> edit;
        int points;
    };
    const Case kCases[] = {
        {"three points", [](CPropTree*) {}, 3},
        {"a missing entry ends the list",
         [](CPropTree* t) {
             CPropTree* list = t->finditem("PathPoints")->GetTree();
             auto* later = new CPropTree;
             later->AddVector("Pos", Orn::cVector3{7, 7, 7});
             list->AddTree("Point04", later);
         },
         3},
        {"an entry that is not a tree ends it",
         [](CPropTree* t) { t->finditem("PathPoints")->GetTree()->AddInt("Point03", 1); }, 3},
    };
    for (const Case& c : kCases)
    {
        CPropTree* tree = PathTree({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1, 4);
        c.edit(tree);
        MGamePath* p = MakePath({}, {0, 0, 0}, tree);
        EXPECT_EQ(p->NumPoints(), c.points) << c.what;
        EXPECT_EQ(p->mParty, SEntity::PARTY_1) << c.what;
        EXPECT_EQ(p->GetGroup(), 4) << c.what;
        EXPECT_TRUE(p->IsUpToDate()) << c.what;
    }
    MGamePath* bare = MakePath({}, {0, 0, 0}, new CPropTree);
    EXPECT_EQ(bare->NumPoints(), 0);
    EXPECT_EQ(bare->GetGroup(), 0);
}

TEST_F(PathEntityTest, SavedPointsComeBackAppendedInOrder)
{
    MGamePath* p = MakePath({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    RecordingSave save;
    p->Save(save);
    EXPECT_EQ(save.tables.count("_pathBaseEntity"), 1u);
    MGamePath* back = MakePath({{-1, -1, -1}});
    RecordedLoad load(save);
    back->LoadPathRecord(load);
    ASSERT_EQ(back->NumPoints(), 4) << "appended after the points it had";
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(back->_Point(i + 1)->pos.x, p->_Point(i)->pos.x) << i;
        EXPECT_EQ(back->_Point(i + 1)->pos.z, p->_Point(i)->pos.z) << i;
    }
    EXPECT_TRUE(back->IsUpToDate());
    EXPECT_FLOAT_EQ(back->GetLength(), back->GetDistanceForIndex(3) + back->GetPoint(3)->segLen);
}

TEST_F(PathEntityTest, OnlyGamePathsAreFoundAsPathsAndListed)
{
    MGamePath* p = MakePath({{0, 0, 0}});
    auto marker = std::make_unique<SGameEntity>(true, 0);
    marker->mType = ET_GAMEPATH;
    EXPECT_EQ(EntityToPath(p), static_cast<PathBaseEntity*>(p));
    EXPECT_EQ(PathToEntity(EntityToPath(p)), static_cast<SEntity*>(p));
    EXPECT_EQ(EntityToPath(marker.get()), nullptr) << "a marker of the type has no points";
    EXPECT_EQ(EntityToPath(nullptr), nullptr);
    EXPECT_EQ(PathToEntity(nullptr), nullptr);
    for (int t = 0; t < ET_COUNT; ++t)
    {
        const bool expected = t == ET_NULL || t == ET_GAMEENTITY || t == ET_GAMEPATH;
        EXPECT_EQ(p->IsA(static_cast<EntityTypes>(t)), expected) << t;
    }
    EXPECT_STREQ(p->GetDesc(), "GamePath");
    EXPECT_EQ(p->GetEntId(), p->mId);
    EXPECT_LT(p->mId, SGameEntity::kFirstLocalId) << "orders name it across the network";
    EXPECT_EQ(scene.TypeList(ET_GAMEPATH).GetCount(), 1) << "listed when it joined its scene";
    EXPECT_EQ(scene.TypeList(ET_GAMEENTITY).GetCount(), 1);
    p->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_GAMEPATH).GetCount(), 0);
    EXPECT_EQ(scene.TypeList(ET_GAMEENTITY).GetCount(), 0);
    p->Add2TypeList();
    p->mName = Orn::tString<char>();
    EXPECT_STREQ(p->GetDebugName(), "<null name>");
}

TEST_F(PathEntityTest, TheViewAnswersInWorldSpaceAndNamesItsPathWhenSaved)
{
    MGamePath* p = MakePath({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}}, {1000.0f, 0.0f, 0.0f});
    Orn::tRefPtr<MPathInterface> view = MPathInterface::Create(p);
    ASSERT_NE(view.Get(), nullptr);
    EXPECT_EQ(view->GetPathEntity(), p);
    EXPECT_EQ(view->GetSimplePath(), nullptr);
    EXPECT_EQ(view->NumPoints(), 3);
    EXPECT_EQ(view->Point(1).x, 1100.0f);
    EXPECT_EQ(view->EndPoint().z, 100.0f);
    EXPECT_EQ(view->GetNearestPoint({1090.0f, 0.0f, 10.0f}), 1) << "in the owner's space";
    EXPECT_EQ(view->GetNearestPoint({90.0f, 0.0f, 10.0f}), 0);
    EXPECT_EQ(view->Point(7).x, 0.0f) << "past the end: nothing";

    RecordingSave save;
    view->Save(save);
    Orn::tRefPtr<MPathInterface> back = MPathInterface::Create(static_cast<PathBaseEntity*>(nullptr));
    EXPECT_EQ(back->NumPoints(), 0);
    RecordedLoad load(save);
    back->Init(load);
    EXPECT_EQ(back->GetPathEntity(), p);
    p->mKilled = true;
    back->Init(load);
    EXPECT_EQ(back->GetPathEntity(), nullptr) << "a path gone since reads back as none";
    p->mKilled = false;
}

struct RouteUnitEntity : SGameEntity, TvExtrapolated
{
    RouteUnitEntity()
        : SGameEntity(true, 0)
        , TvExtrapolated(this, ORDER_0)
    {
    }
};

struct RouteUnit : MGameUnit
{
    using MGameUnit::MGameUnit;
    void CheckCommandsReady() override {}
};

TEST_F(PathEntityTest, AMoveOnPathOrderStartsOnThePlacedPathWithTheUnitsFollowMode)
{
    MGamePath* path = MakePath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}});
    auto entity = std::make_unique<RouteUnitEntity>();
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {190.0f, 0.0f, 5.0f});
    entity->SetHierarchy(nullptr, &scene, m);
    entity->Init();
    auto unit = std::make_unique<RouteUnit>(entity.get());
    CmdTarget target;
    target.Init(path, 0.0f);
    // As message 91 does: the order, then the follow parameters of its entry.
    unit->InternalAddPrimaryCommand(&Command_MoveOnPath, target);
    MPathFollowParams params;
    params.mFollowMode = MPathFollowBase::FOLLOW_LOOP;
    params.mStartMode = MPathFollowBase::START_FIRST;
    unit->SetPathFollowParams(params);
    ASSERT_TRUE(unit->InitCurrentCommand(true));
    const MPathCursor* cursor = unit->GetPathCursor(0);
    ASSERT_NE(cursor->GetPath().Get(), nullptr);
    EXPECT_EQ(cursor->GetPath()->GetPathEntity(), path);
    EXPECT_EQ(cursor->GetFollowMode(), MPathFollowBase::FOLLOW_LOOP);
    EXPECT_EQ(cursor->GetCurrentIndex(), 0) << "the unit's start mode: the first point";

    // A target that is no path starts nothing.
    auto plain = std::make_unique<RouteUnit>(entity.get());
    CmdTarget other;
    other.Init(entity.get(), 0.0f);
    plain->InternalAddPrimaryCommand(&Command_MoveOnPath, other);
    plain->InitCurrentCommand(true);
    EXPECT_EQ(plain->GetPathCursor(0)->GetPath().Get(), nullptr);
    unit.reset();
    plain.reset();
}

} // namespace
