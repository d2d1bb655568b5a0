// Sampling a path entity on its smooth curve and in world or parent space, the other path
// entity classes (carried, camera, networked) and the points a path refuses.
#include "MCameraPath.h"
#include "MEntityPath.h"
#include "MGamePath.h"
#include "MNetEntity.h"
#include "MNetPath.h"

#include "EntitySaveStore.h"
#include "SScene.h"

#include "System/CPropTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using entitytest::RecordedLoad;
using entitytest::RecordingSave;

// "PathPoints" with "Point00", "Point01", ...; each entry may be completed by `extra`.
CPropTree* SampledPathTree(const std::vector<Orn::cVector3>& points, void (*extra)(CPropTree*, int) = nullptr)
{
    auto* tree = new CPropTree;
    auto* list = new CPropTree;
    for (size_t k = 0; k < points.size(); ++k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Point%02d", static_cast<int>(k));
        auto* point = new CPropTree;
        point->AddVector("Pos", points[k]);
        if (extra != nullptr)
            extra(point, static_cast<int>(k));
        list->AddTree(name, point);
    }
    tree->AddTree("PathPoints", list);
    return tree;
}

class PathSamplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
    }
    void TearDown() override
    {
        owned.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
    }
    // Places the entity at `at` in the scene and runs its Init on the tree.
    template <class T, class... Args>
    T* Place(CPropTree* tree, Orn::cVector3 at, Args... args)
    {
        auto entity = std::make_unique<T>(args...);
        T* e = entity.get();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        e->SetHierarchy(nullptr, &scene, m);
        std::unique_ptr<CPropTree> treeOwner(tree);
        e->mInitEnv = tree != nullptr ? new InitEnv(tree) : nullptr;
        e->Init();
        owned.push_back(std::move(entity));
        return e;
    }

    SScene scene;
    std::vector<std::unique_ptr<SEntity>> owned;
};

TEST_F(PathSamplingTest, HermiteSegmentsMeetThePointsAndRunStraightOnALine)
{
    // Four collinear points 100 m apart; the open path closes from x = 300 back to 0.
    MGamePath* line = Place<MGamePath>(SampledPathTree({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}), {});
    struct Case
    {
        float d;
        bool clamp;
        float x;
        const char* what;
    };
    const Case kCases[] = {
        {100.0f, false, 100.0f, "t = 0 gives the segment's first point"},
        {200.0f, false, 200.0f, "t = 1 gives its next point"},
        {150.0f, false, 150.0f, "the middle segment of a line is straight"},
        {50.0f, true, 50.0f, "clamped ends keep the first segment straight"},
        {50.0f, false, 37.5f, "unclamped, the start tangent mixes in the closing segment"},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 at;
        line->GetPosSmooth(c.d, at, nullptr, c.clamp);
        EXPECT_NEAR(at.x, c.x, 1e-3f) << c.what;
        EXPECT_EQ(at.z, 0.0f) << c.what;
    }
    Orn::cVector3 at;
    Orn::cVector3 dir;
    line->GetPosSmooth(150.0f, at, &dir, false);
    EXPECT_NEAR(dir.x, 100.0f, 1e-3f) << "the derivative by t, not normalised";

    // Below three points the curve is the polyline.
    MGamePath* two = Place<MGamePath>(SampledPathTree({{0, 0, 0}, {0, 0, 80}}), {});
    two->GetPosSmooth(20.0f, at, &dir, false);
    EXPECT_FLOAT_EQ(at.z, 20.0f);
    EXPECT_FLOAT_EQ(dir.z, 1.0f);
}

TEST_F(PathSamplingTest, WorldAndParentFormsFollowTheOwner)
{
    MGamePath* p = Place<MGamePath>(SampledPathTree({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}),
                                    {1000.0f, 0.0f, -40.0f});
    Orn::cVector3 local;
    Orn::cVector3 world;
    Orn::cVector3 parent;
    Orn::cVector3 dir;
    p->GetPos(150.0f, local, nullptr);
    p->GetWPos(150.0f, world, &dir);
    EXPECT_FLOAT_EQ(world.x, local.x + 1000.0f);
    EXPECT_FLOAT_EQ(world.z, -40.0f);
    EXPECT_FLOAT_EQ(dir.x, 1.0f) << "turned, not moved";
    p->GetWPosSmooth(150.0f, world, &dir, true);
    EXPECT_NEAR(world.x, 1150.0f, 1e-2f);
    EXPECT_NEAR(dir.x, 100.0f, 1e-3f);
    p->GetLPosSmooth(150.0f, parent, nullptr, true);
    EXPECT_NEAR(parent.x, 1150.0f, 1e-2f) << "a root's parent space is the world";
}

TEST_F(PathSamplingTest, EveryPathClassIsFoundAsAPathAndListedByItsKind)
{
    MGamePath* game = Place<MGamePath>(SampledPathTree({{0, 0, 0}}), {});
    MEntityPath* carried = Place<MEntityPath>(SampledPathTree({{0, 0, 0}, {5, 0, 0}}), {});
    MCameraPath* camera = Place<MCameraPath>(SampledPathTree({{0, 0, 0}}), {});
    MNetPath* net = Place<MNetPath>(SampledPathTree({{0, 0, 0}}), {}, uint16_t{0});
    struct Case
    {
        SEntity* entity;
        PathBaseEntity* path;
        EntityTypes own;
        const char* desc;
        bool networked;
    };
    const Case kCases[] = {
        {game, game, ET_GAMEPATH, "GamePath", true},
        {carried, carried, ET_ENTITYPATH, "EntityPath", false},
        {camera, camera, ET_CAMERAPATH, "CameraPath", false},
        {net, net, ET_NETPATH, "NetPath", true},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(EntityToPath(c.entity), c.path) << c.desc;
        EXPECT_EQ(PathToEntity(c.path), c.entity) << c.desc;
        EXPECT_STREQ(c.entity->GetDesc(), c.desc);
        EXPECT_EQ(c.path->GetEntId() != 0, c.networked) << c.desc;
        for (EntityTypes t : {ET_GAMEPATH, ET_ENTITYPATH, ET_CAMERAPATH, ET_NETPATH})
            EXPECT_EQ(c.entity->IsA(t), t == c.own) << c.desc << " asked " << t;
        EXPECT_TRUE(c.entity->IsA(ET_NULL)) << c.desc;
        EXPECT_EQ(c.entity->IsA(ET_GAMEENTITY), c.own != ET_ENTITYPATH) << c.desc;
        EXPECT_EQ(c.entity->IsA(ET_NETENTITY), c.own == ET_NETPATH) << c.desc;
    }
    EXPECT_EQ(carried->NumPoints(), 2);
    EXPECT_TRUE(carried->IsUpToDate());
    EXPECT_EQ(scene.TypeList(ET_CAMERAPATH).GetCount(), 1);
    EXPECT_EQ(scene.TypeList(ET_NETPATH).GetCount(), 1);
    EXPECT_EQ(scene.TypeList(ET_NETENTITY).GetCount(), 1);
    EXPECT_EQ(scene.TypeList(ET_GAMEPATH).GetCount(), 1);
    camera->RemoveFromTypeList();
    net->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_CAMERAPATH).GetCount(), 0);
    EXPECT_EQ(scene.TypeList(ET_NETPATH).GetCount(), 0);
    EXPECT_EQ(scene.TypeList(ET_NETENTITY).GetCount(), 0);
    camera->Add2TypeList();
    net->Add2TypeList();

    // A carried path's record is the entity's own; the others save their points.
    RecordingSave carriedSave;
    carried->Save(carriedSave);
    EXPECT_EQ(carriedSave.tables.count("_pathBaseEntity"), 0u);
    RecordingSave cameraSave;
    camera->Save(cameraSave);
    EXPECT_EQ(cameraSave.tables.count("_pathBaseEntity"), 1u);
    RecordingSave netSave;
    net->Save(netSave);
    EXPECT_EQ(netSave.tables.count("_pathBaseEntity"), 1u);
}

TEST_F(PathSamplingTest, CameraPointsTakeTheirSettingsAndAMissingOneKeepsThePoint)
{
    auto full = [](CPropTree* point, int k) {
        point->AddInt("PathPointType", 2 + k);
        point->AddString("RotRefEntity", "nobody");
        point->AddVector("RotRefPos", Orn::cVector3{1.0f, 2.0f, 3.0f});
        point->AddVector("RotRefRot", Orn::cVector3{0.25f, 0.5f, 0.0f});
        point->AddFloat("SustainBefore", 1.5f);
        point->AddInt("SustainAfter", 2);
        if (k != 1)
            point->AddFloat("Speed", 12.0f);
    };
    MCameraPath* p = Place<MCameraPath>(SampledPathTree({{0, 0, 0}, {50, 0, 0}, {50, 0, 50}}, full), {});
    ASSERT_EQ(p->NumPoints(), 3) << "the point without \"Speed\" is kept";
    const PathBaseCamera::CameraPoint* first = p->GetCameraPoint(0);
    EXPECT_EQ(first->type, 2);
    EXPECT_EQ(first->rotRefEntity, nullptr) << "a name path that finds nothing";
    EXPECT_EQ(first->rotRefPos.z, 3.0f);
    EXPECT_EQ(first->rotRefRot[1], 0.5f);
    EXPECT_EQ(first->sustainBefore, 1.5f);
    EXPECT_EQ(first->sustainAfter, 2.0f) << "an integer property stored as float";
    EXPECT_EQ(first->speed, 12.0f);
    EXPECT_EQ(p->GetCameraPoint(1)->speed, 0.0f) << "the missing setting keeps its default";
    EXPECT_EQ(p->GetCameraPoint(2)->type, 4);

    MCameraPath* bare = Place<MCameraPath>(SampledPathTree({{0, 0, 0}, {9, 0, 0}}), {});
    ASSERT_EQ(bare->NumPoints(), 2);
    EXPECT_EQ(bare->GetCameraPoint(1)->sustainBefore, 0.3f);
    EXPECT_EQ(bare->GetCameraPoint(1)->sustainAfter, 0.3f);
}

TEST_F(PathSamplingTest, PointsThatAreNotFiniteAreSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    MGamePath* p = Place<MGamePath>(SampledPathTree({{0, 0, 0}, {nan, 0, 0}, {10, 0, 0}, {0, 0, inf}}), {});
    ASSERT_EQ(p->NumPoints(), 2);
    EXPECT_EQ(p->_Point(1)->pos.x, 10.0f);
    EXPECT_TRUE(std::isfinite(p->GetLength()));

    RecordingSave save;
    save.PushTable(ScriptKey("_pathBaseEntity"));
    save.SaveValue(ScriptKey(0), ScriptValue(Orn::cVector3{1, 0, 0}));
    save.SaveValue(ScriptKey(1), ScriptValue(Orn::cVector3{0, nan, 0}));
    save.SaveValue(ScriptKey(2), ScriptValue(Orn::cVector3{3, 0, 0}));
    save.ExitTable();
    MGamePath* back = Place<MGamePath>(nullptr, {});
    RecordedLoad load(save);
    back->LoadPathRecord(load);
    ASSERT_EQ(back->NumPoints(), 2);
    EXPECT_EQ(back->_Point(1)->pos.x, 3.0f);
}

} // namespace
