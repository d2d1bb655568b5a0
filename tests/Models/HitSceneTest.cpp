// The hit-test scene against brute force: segment and sphere queries over objects spread over
// the grid, moved, filed at its edges and beyond it, with children and type filters.
#include "EntityHit.h"
#include "GameHelpers.h"
#include "SEntity.h"
#include "TvPhysicalScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

struct HitEntity : SEntity
{
    explicit HitEntity(EntityTypes type) { mType = type; }
};

// A sphere in the frame of its hit object.
class SpherePrim : public MHitPrim
{
public:
    SpherePrim(const Orn::cVector3& centre, float radius)
        : m_Centre(centre)
        , m_Radius(radius)
    {
        SetBoundingBox(centre - Orn::cVector3(radius, radius, radius), centre + Orn::cVector3(radius, radius, radius));
    }

    Orn::cVector3 WorldCentre() const { return m_Owner->m_World.TransformPoint(m_Centre); }

    // Where along start→end (0..1) the segment enters the sphere; -1 when it does not.
    float Entry(const Orn::cVector3& start, const Orn::cVector3& end) const
    {
        const Orn::cVector3 d = end - start;
        const Orn::cVector3 m = start - WorldCentre();
        const float c = m.Dot(m) - m_Radius * m_Radius;
        if (c <= 0.0f)
            return 0.0f;
        const float a = d.Dot(d);
        const float b = m.Dot(d);
        const float disc = b * b - a * c;
        if (a == 0.0f || disc < 0.0f)
            return -1.0f;
        const float t = (-b - std::sqrt(disc)) / a;
        return t >= 0.0f && t <= 1.0f ? t : -1.0f;
    }

    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override
    {
        const float t = Entry(start, end);
        if (t < 0.0f)
            return false;
        hit.pos = start + (end - start) * t;
        return true;
    }

    bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit&) override
    {
        const Orn::cVector3 off = centre - WorldCentre();
        return off.Dot(off) < (radius + m_Radius) * (radius + m_Radius);
    }

    Orn::cVector3 m_Centre;
    float m_Radius;
};

Orn::cMatrix4x4 At(const Orn::cVector3& p)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, p);
    return m;
}

class HitScene : public ::testing::Test
{
protected:
    struct sObject
    {
        std::unique_ptr<HitEntity> entity;
        std::unique_ptr<MHitObject> object;
        std::vector<std::unique_ptr<SpherePrim>> prims;
    };

    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            m_Scene.RemoveHitObject((*it)->object.get());
    }

    // An object at `where` holding spheres of the given local centres and radius.
    MHitObject* Add(const Orn::cVector3& where, const std::vector<Orn::cVector3>& spheres, float radius,
                    MHitObject* parent = nullptr, EntityTypes type = ET_DEVICE, bool isStatic = false,
                    bool withEntity = true)
    {
        auto o = std::make_unique<sObject>();
        if (withEntity)
        {
            o->entity.reset(new HitEntity(type));
            o->entity->SetLocal(At(where));
        }
        o->object = std::make_unique<MHitObject>(o->entity.get());
        if (!withEntity)
            o->object->SetWorldMatrix(At(where));
        for (const Orn::cVector3& c : spheres)
        {
            o->prims.push_back(std::make_unique<SpherePrim>(c, radius));
            EXPECT_TRUE(o->object->AddPrim(o->prims.back().get()));
        }
        o->object->CalcBoundingBoxFromPrims();
        m_Scene.InsertHitObject(o->object.get(), parent, isStatic);
        m_Objects.push_back(std::move(o));
        return m_Objects.back()->object.get();
    }

    void MoveTo(MHitObject* object, const Orn::cVector3& where)
    {
        for (auto& o : m_Objects)
            if (o->object.get() == object)
                o->entity->SetLocal(At(where));
    }

    // The nearest entry over every inserted primitive; children only when untyped.
    bool BruteLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore, EntityTypes type,
                   SEntity*& entity, Orn::cVector3& at)
    {
        float best = 2.0f;
        for (auto& o : m_Objects)
        {
            MHitObject* top = o->object.get();
            if (!top->IsInserted())
                continue;
            bool child = false;
            while (top->GetParent() != nullptr)
            {
                top = top->GetParent();
                child = true;
            }
            if (!top->IsInserted() || top == ignore || o->object.get() == ignore)
                continue;
            if (type != ET_NULL && (child || (top->m_Entity != nullptr && !top->m_Entity->IsA(type))))
                continue;
            for (auto& p : o->prims)
            {
                const float t = p->Entry(start, end);
                if (t >= 0.0f && t < best)
                {
                    best = t;
                    entity = o->object->m_Entity;
                    at = start + (end - start) * t;
                }
            }
        }
        return best <= 1.0f;
    }

    bool StartsInside(const Orn::cVector3& p) const
    {
        for (auto& o : m_Objects)
            for (auto& prim : o->prims)
                if (prim->Entry(p, p + Orn::cVector3(1, 0, 0)) == 0.0f)
                    return true;
        return false;
    }

    std::vector<std::unique_ptr<sObject>> m_Objects;
    TvPhysicalScene m_Scene;
};

} // namespace

TEST_F(HitScene, ObjectsAreFiledByTheCellsTheyCover)
{
    struct Case {
        const char* what;
        Orn::cVector3 min, max;  // the world box
        int links;               // 0: the large-object list
    };
    const float nan = std::nanf("");
    const Case kCases[] = {
        {"x 100 to 900: three cells", {100, 0, 10}, {900, 1, 20}, 0},
        {"x 0 to 799: two cells", {0, 0, 10}, {799, 1, 20}, 2},
        {"one cell", {190, 0, 190}, {210, 1, 210}, 1},
        {"corner of four cells", {-10, 0, -10}, {10, 1, 10}, 4},
        {"west edge of the grid", {-30000, 0, 10}, {-29990, 1, 20}, 1},
        {"just beyond the west edge", {-30001, 0, 10}, {-29990, 1, 20}, 0},
        {"beyond the grid at x = 40000", {39990, 0, 10}, {40010, 1, 20}, 0},
        {"straddling the east edge", {29990, 0, 10}, {30010, 1, 20}, 0},
        {"at a NaN position", {nan, 0, 10}, {nan, 1, 20}, 0},
    };
    std::vector<std::unique_ptr<MHitObject>> objects;
    for (const Case& c : kCases)
    {
        objects.push_back(std::make_unique<MHitObject>());
        MHitObject* o = objects.back().get();
        o->SetBoundingBox(c.min, c.max);
        m_Scene.InsertHitObject(o, nullptr, false);
        EXPECT_EQ(o->GetLinkCount(), c.links) << c.what;
        EXPECT_EQ(o->IsLarge(), c.links == 0) << c.what;
    }
    EXPECT_EQ(m_Scene.GetLargeCount(), 5u);
    for (auto& o : objects)
        m_Scene.RemoveHitObject(o.get());
    EXPECT_EQ(m_Scene.GetLargeCount(), 0u);
    EXPECT_EQ(m_Scene.GetGridHead(), nullptr);
}

TEST_F(HitScene, LineQueriesMatchBruteForce)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spot(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> height(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(2.0f, 60.0f);
    std::vector<MHitObject*> tops;
    for (int i = 0; i < 300; ++i)
    {
        const float r = size(random);
        tops.push_back(Add({spot(random), height(random), spot(random)}, {{0, 0, 0}, {r, 0, r}}, r, nullptr,
                           i % 3 == 0 ? ET_SHIP : ET_DEVICE, i % 7 == 0));
    }
    // Children of the first objects, near them; they move with their parents.
    std::vector<std::pair<MHitObject*, Orn::cVector3>> children;
    for (int i = 0; i < 30; ++i)
    {
        const Orn::cVector3 offset{spot(random) * 0.01f, 0, spot(random) * 0.01f};
        MHitObject* parent = tops[static_cast<size_t>(i)];
        children.push_back({Add(parent->m_World.GetTranslation() + offset, {{0, 5, 0}}, 4.0f, parent), offset});
    }
    Add({40000, 0, 0}, {{0, 0, 0}}, 50.0f);  // beyond the grid

    auto check = [&](const char* phase) {
        for (int q = 0; q < 400; ++q)
        {
            Orn::cVector3 start{spot(random), height(random), spot(random)};
            // A start inside two spheres hits both at once; which one reports it is open.
            while (StartsInside(start))
                start = {spot(random), height(random), spot(random)};
            Orn::cVector3 end = start + Orn::cVector3(spot(random), height(random), spot(random)) * 0.5f;
            if (q == 0)
                end = {40100, 0, 0};
            const EntityTypes type = q % 4 == 1 ? ET_SHIP : ET_NULL;
            MHitObject* ignore = q % 5 == 2 ? tops[static_cast<size_t>(q % 300)] : nullptr;
            SEntity* want = nullptr;
            Orn::cVector3 wantAt;
            const bool expected = BruteLine(start, end, ignore, type, want, wantAt);
            if (q == 0) {
                ASSERT_TRUE(expected) << "the segment ends in the object beyond the grid";
            }
            cEntityHit hit;
            ASSERT_EQ(m_Scene.HitLine(start, end, ignore, hit, type), expected) << phase << " query " << q;
            if (expected)
            {
                EXPECT_EQ(hit.entity, want) << phase << " query " << q;
                EXPECT_NEAR(hit.pos.x, wantAt.x, 0.01f) << phase << " query " << q;
                EXPECT_NEAR(hit.pos.z, wantAt.z, 0.01f) << phase << " query " << q;
            }
        }
    };
    check("filed");
    // Move every moving object; some leave their cells, a few leave the grid.
    std::vector<Orn::cVector3> placed(tops.size());
    for (size_t i = 0; i < tops.size(); ++i)
    {
        placed[i] = i % 50 == 1 ? Orn::cVector3(-31000, 0, 0) : Orn::cVector3(spot(random), 0, spot(random));
        MoveTo(tops[i], placed[i]);
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (i % 7 != 0)  // static parents stay where they were filed, and so do their parts
            MoveTo(children[i].first, placed[i] + children[i].second);
    m_Scene.Move(0.05f);
    check("moved");
}

TEST_F(HitScene, SphereQueriesMatchBruteForceAndRepeatWithinAFrame)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> spot(-1500.0f, 1500.0f);
    for (int i = 0; i < 200; ++i)
        Add({spot(random), 0, spot(random)}, {{0, 0, 0}}, 30.0f);
    Add({40000, 0, 0}, {{0, 0, 0}}, 30.0f);  // large objects are not blast targets
    for (int q = 0; q < 100; ++q)
    {
        const Orn::cVector3 centre{spot(random), 0, spot(random)};
        const float radius = q == 0 ? 0.0f : std::uniform_real_distribution<float>(0, 600)(random);
        std::set<SEntity*> expected;
        cEntityHit unused;
        for (auto& o : m_Objects)
            if (!o->object->IsLarge() && o->prims[0]->SphereIntersect(centre, radius, unused))
                expected.insert(o->object->m_Entity);
        for (int again = 0; again < 2; ++again)
        {
            std::vector<cEntityHit> hits;
            EXPECT_EQ(m_Scene.SphereIntersect(centre, radius, nullptr, hits), !expected.empty()) << q;
            std::multiset<SEntity*> got;
            for (const cEntityHit& h : hits)
                got.insert(h.entity);
            EXPECT_EQ(got, std::multiset<SEntity*>(expected.begin(), expected.end())) << "query " << q << " pass " << again;
        }
    }
}

TEST_F(HitScene, TypedQueriesSkipChildrenButNotObjectsWithoutEntity)
{
    MHitObject* ship = Add({0, 0, 0}, {{0, 0, 50}}, 5.0f, nullptr, ET_SHIP);
    Add({0, 0, 20}, {{0, 0, 0}}, 5.0f, ship);
    MHitObject* bare = Add({0, 0, 200}, {{0, 0, 0}}, 5.0f, nullptr, ET_NULL, false, false);
    struct Case {
        EntityTypes type;
        Orn::cVector3 start, end;
        bool hits;
        float z;
    };
    const Case kCases[] = {
        {ET_NULL, {0, 0, -100}, {0, 0, 100}, true, 15},   // the child is nearer
        {ET_SHIP, {0, 0, -100}, {0, 0, 100}, true, 45},   // only the ship's own sphere
        {ET_PLANE, {0, 0, -100}, {0, 0, 100}, false, 0},
        {ET_PLANE, {0, 0, 150}, {0, 0, 250}, true, 195},  // no entity: not filtered
    };
    for (const Case& c : kCases)
    {
        cEntityHit hit;
        ASSERT_EQ(m_Scene.HitLine(c.start, c.end, nullptr, hit, c.type), c.hits) << c.type;
        if (c.hits)
        {
            EXPECT_NEAR(hit.pos.z, c.z, 1e-3f) << c.type;
        }
    }
    cEntityHit hit;
    EXPECT_FALSE(m_Scene.HitLine({0, 0, 150}, {0, 0, 250}, bare, hit));
}

TEST_F(HitScene, QueriesWithNonFinitePointsFindNothing)
{
    Add({0, 0, 0}, {{0, 0, 0}}, 5.0f);
    Add({40000, 0, 0}, {{0, 0, 0}}, 5.0f);
    const float nan = std::nanf("");
    struct Case {
        Orn::cVector3 start, end;
    };
    const Case kCases[] = {
        {{nan, 0, 0}, {0, 0, 10}},
        {{0, 0, -10}, {0, nan, 10}},
        {{nan, nan, nan}, {nan, nan, nan}},
    };
    for (const Case& c : kCases)
    {
        cEntityHit hit;
        EXPECT_FALSE(m_Scene.HitLine(c.start, c.end, nullptr, hit));
        EXPECT_FALSE(m_Scene.BBHitLine(c.start, c.end, nullptr, nullptr, hit));
        std::vector<cEntityHit> hits;
        const Orn::cVector3& bad = std::isnan(c.start.x + c.start.y + c.start.z) ? c.start : c.end;
        EXPECT_FALSE(m_Scene.SphereIntersect(bad, 10.0f, nullptr, hits));
        EXPECT_FALSE(m_Scene.SphereIntersect({0, 0, 0}, nan, nullptr, hits));
        EXPECT_FALSE(m_Scene.CheckArea(c.start, c.end));
        EXPECT_TRUE(hits.empty());
    }
}

TEST_F(HitScene, LineTestsTakeTheFirstSegmentThatHits)
{
    Add({0, 0, 0}, {{0, 0, 0}}, 5.0f);
    MLineHitTest empty;
    cEntityHit hit;
    EXPECT_FALSE(m_Scene.Hit(empty, nullptr, hit));
    MLineHitTest test;
    test.Add({100, 0, -50}, {100, 0, 50});
    test.Add({0, 0, -50}, {0, 0, 50});
    test.Add({0, 0, 50}, {0, 0, -50});
    ASSERT_TRUE(m_Scene.Hit(test, nullptr, hit));
    EXPECT_NEAR(hit.pos.z, -5.0f, 1e-4f);
    for (int i = 0; i < 10; ++i)
        test.Add({}, {});
    EXPECT_EQ(test.m_Count, MLineHitTest::kMaxSegments);
}

TEST_F(HitScene, BoxHitsStopAtTheNearestBoxEntry)
{
    Add({0, 0, 0}, {{0, 0, 0}}, 5.0f);
    Add({0, 0, 30}, {{0, 0, 0}}, 5.0f);
    cEntityHit hit;
    ASSERT_TRUE(m_Scene.BBHitLine({0, 0, 100}, {0, 0, -100}, nullptr, nullptr, hit));
    EXPECT_FLOAT_EQ(hit.pos.z, 35.0f);
    EXPECT_EQ(hit.entity, m_Objects[1]->entity.get());
    ASSERT_TRUE(m_Scene.BBHitLine({0, 0, 100}, {0, 0, -100}, m_Objects[1]->object.get(), nullptr, hit));
    EXPECT_FLOAT_EQ(hit.pos.z, 5.0f);
}

TEST_F(HitScene, RemovalKeepsChildrenDenseAndIsIdempotent)
{
    MHitObject* parent = Add({0, 0, 0}, {{0, 0, 0}}, 5.0f);
    MHitObject* a = Add({0, 0, 0}, {{0, 0, 0}}, 1.0f, parent);
    Add({0, 0, 0}, {{0, 0, 0}}, 1.0f, parent);
    MHitObject* c = Add({0, 0, 0}, {{0, 0, 0}}, 1.0f, parent);
    m_Scene.RemoveHitObject(a);
    ASSERT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(parent->GetChild(0), c);
    EXPECT_EQ(c->GetIndexInParent(), 0);
    m_Scene.RemoveHitObject(a);
    EXPECT_EQ(parent->GetChildCount(), 2);
    m_Scene.RemoveHitObject(parent);
    m_Scene.RemoveHitObject(parent);
    EXPECT_EQ(m_Scene.GetGridHead(), nullptr);
    cEntityHit hit;
    EXPECT_FALSE(m_Scene.HitLine({0, 0, -10}, {0, 0, 10}, nullptr, hit));
}

TEST_F(HitScene, StaticObjectsKeepTheirFilingAndAreasFindShipsOnly)
{
    MHitObject* fort = Add({0, 0, 0}, {{0, 0, 0}}, 5.0f, nullptr, ET_DEVICE, true);
    MoveTo(fort, {1000, 0, 1000});
    m_Scene.Move(0.05f);
    cEntityHit hit;
    EXPECT_TRUE(m_Scene.HitLine({0, 0, -10}, {0, 0, 10}, nullptr, hit));
    EXPECT_FALSE(m_Scene.CheckArea({-10, -10, -10}, {10, 10, 10}));
    Add({500, 0, 500}, {{0, 0, 0}}, 5.0f, nullptr, ET_SHIP);
    EXPECT_TRUE(m_Scene.CheckArea({490, -10, 490}, {500, 10, 500}));
    EXPECT_FALSE(m_Scene.CheckArea({510, -10, 510}, {520, 10, 520}));
}

TEST_F(HitScene, ChildBoxesGrowTheirAncestors)
{
    MHitObject* root = Add({0, 0, 0}, {{0, 0, 0}}, 1.0f);
    MHitObject* mid = Add({10, 0, 0}, {{0, 0, 0}}, 1.0f, root);
    Add({10, 0, 20}, {{0, 0, 0}}, 1.0f, mid);
    Orn::cVector3 min, max;
    root->GetBoundingBox(min, max);
    EXPECT_EQ(min, Orn::cVector3(-1, -1, -1));
    EXPECT_EQ(max, Orn::cVector3(11, 1, 21));
}

namespace {

// A ship above the sea: a line up from the wave at the point hits a ship, not another kind.
TEST(CheckShipTest, OnlyAShipOverThePointCounts)
{
    TvPhysicalScene& scene = TvPhysicalScene::Instance();
    // Entities come zeroed from their own allocation, never from the stack.
    std::unique_ptr<HitEntity> shipEntity(new HitEntity(ET_SHIP));
    std::unique_ptr<HitEntity> buoyEntity(new HitEntity(ET_DEVICE));
    shipEntity->SetLocal(At({10, 0, 10}));
    buoyEntity->SetLocal(At({-40, 0, -40}));
    MHitObject shipObject(shipEntity.get());
    MHitObject buoyObject(buoyEntity.get());
    SpherePrim shipHull({0, 4, 0}, 3.0f);
    SpherePrim buoyBody({0, 4, 0}, 3.0f);
    ASSERT_TRUE(shipObject.AddPrim(&shipHull));
    ASSERT_TRUE(buoyObject.AddPrim(&buoyBody));
    shipObject.CalcBoundingBoxFromPrims();
    buoyObject.CalcBoundingBoxFromPrims();
    scene.InsertHitObject(&shipObject, nullptr, false);
    scene.InsertHitObject(&buoyObject, nullptr, false);
    scene.Move(0.05f);
    EXPECT_TRUE(CheckShip({10, -2, 10}));
    EXPECT_TRUE(CheckShip({11, 50, 9}));     // the height of the point does not matter
    EXPECT_FALSE(CheckShip({30, 0, 30}));    // open sea
    EXPECT_FALSE(CheckShip({-40, 0, -40}));  // not a ship
    scene.RemoveHitObject(&shipObject);
    scene.RemoveHitObject(&buoyObject);
    TvPhysicalScene::ResetInstance();
}

} // namespace
