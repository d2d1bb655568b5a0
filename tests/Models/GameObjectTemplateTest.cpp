// The game's model records ("Aux", "Note", "ZoneDesc", "ConvexObject", "GeomMesh") read through
// the scene manager into game templates and instances, the lookups on them, the zone and
// geometry hit tests, a unit's game mesh in the hit-test scene, and damaged records refusing
// their model.
#include "ModelFixture.h"

#include "DamageCategories.h"
#include "DamageSection.h"
#include "EntityHit.h"
#include "MConvex.h"
#include "MGameMesh.h"
#include "MGameObject.h"
#include "MGeomMesh.h"
#include "SEntity.h"
#include "TvPhysicalScene.h"
#include "TestPaths.h"

#include "3D/c3dNode.h"
#include "3D/cSceneManager.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

using namespace ModelTest;

namespace {

std::string Resources(const std::string& records)
{
    return "chunk Resource\n" + records + "end\n";
}

std::string Aux(const char* name, int index, const std::string& more = "")
{
    return "chunk Aux\nchunk Identifier\nstring \"" + std::string(name) + "\"\nint " + std::to_string(index) +
           "\nend\n" + more + "end\n";
}

std::string Zone(const char* name, int index, const char* sphere)
{
    return "chunk ZoneDesc\nchunk Name\nstring \"" + std::string(name) + "\"\nend\nchunk Index\nint " +
           std::to_string(index) + "\nend\nchunk Armor\nint 30\nend\nchunk Sphere\nfloat " + sphere + "\nend\nend\n";
}

// A hull record with the given vertices and empty index lists, no faces, edges or vectors.
std::string Convex(bool extra, const std::vector<const char*>& vertices)
{
    std::string text = "chunk ConvexObject\n";
    if (extra)
        text += "u32 77\n";
    text += "int " + std::to_string(vertices.size()) + "\n";
    for (const char* v : vertices)
        text += std::string("float ") + v + "\nint 0\nint 0\nint 0\n";
    return text + "int 0\nint 0\nint 0\nend\n";
}


// A geometry mesh record: sections by name, vertices "x y z", faces {section, a, b, c}.
struct GeomFace {
    int section, a, b, c;
};
std::string Geom(const std::vector<const char*>& sections, const std::vector<const char*>& vertices,
                 const std::vector<GeomFace>& faces, bool extraWord)
{
    std::string text = "chunk GeomMesh\nint " + std::to_string(sections.size()) + "\n";
    for (const char* name : sections)
        text += "string \"" + std::string(name) + "\"\nint 3\n";
    text += "int " + std::to_string(vertices.size()) + "\n";
    for (const char* v : vertices)
        text += std::string("float ") + v + "\n";
    text += "int 1\nint 0 0\nint " + std::to_string(faces.size()) + "\n";
    for (const GeomFace& f : faces)
        text += "int " + std::to_string(f.section) + (extraWord ? " 9 " : " ") + std::to_string(f.a) + " " +
                std::to_string(f.b) + " " + std::to_string(f.c) + " 0 0 0\n";
    return text + "end\n";
}

// One model item holding every resource of the list.
std::string HoldingAll(size_t resources)
{
    std::string text = "chunk Hierarchy\nchunk Item\nchunk Name\nstring \"hull\"\nend\n";
    for (size_t i = 0; i < resources; ++i)
        text += "chunk Resource\nint " + std::to_string(i) + "\nend\n";
    return text + "end\nend\n";
}

struct GeomUnit : SEntity
{
    GeomUnit() { mType = ET_SHIP; }
};

class GameTemplates : public ModelFiles
{
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        MGameObjectTemplate::RegisterHandlers();
    }

    void TearDown() override
    {
        for (Orn::cRefCounter* held : m_Held)
            held->Release();
        ModelFiles::TearDown();
    }

    MGameObjectTemplate* Load(const std::string& name)
    {
        MGameObjectTemplate* t = MGameObjectTemplate::CreateFromFile(name.c_str());
        if (t != nullptr)
            m_Held.push_back(t);
        return t;
    }

    MGameObjectTemplate* Make(const std::string& name, const std::string& content, uint32_t version = 12)
    {
        if (!Write(name, Model(version, content)))
            return nullptr;
        return Load(name);
    }

    MGameObject* Instance(MGameObjectTemplate* t)
    {
        auto* instance = static_cast<MGameObject*>(t->CreateInstance(0, 1.0f));
        m_Held.push_back(instance);
        return instance;
    }

    std::vector<Orn::cRefCounter*> m_Held;
};

} // namespace

TEST_F(GameTemplates, AuxRecordsCollectPointsAndAreFoundByNameAndIndex)
{
    MGameObjectTemplate* t = Make("aux.omod", Resources(
        Aux("camera", 0, "chunk Points\nfloat 1 2 3 4 5 6\nend\nchunk Category\nstring \"deck\"\nend\n"
                         "chunk points\nfloat 7 8 9 10 11 12 13 14 15\nend\n") +
        "chunk Aux\nchunk Points\nend\nend\n" + Aux("camera", 0) + Aux("camera", 1)));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetAuxes().size(), 4u);
    const MAux* first = t->GetAuxes()[0];
    ASSERT_EQ(first->m_Points.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(first->m_Points[i], Orn::cVector3(3.0f * i + 1, 3.0f * i + 2, 3.0f * i + 3)) << i;
    EXPECT_STREQ(first->m_Category.GetText(), "deck");
    EXPECT_STREQ(t->GetAuxes()[1]->m_Name.GetText(), "");
    EXPECT_EQ(t->GetAuxes()[1]->m_Index, -1);

    struct Case {
        const char* name;
        int index;
        const MAux* found;
    };
    const Case kCases[] = {
        {"camera", 0, t->GetAuxes()[2]},  // the later of two equal records
        {"camera", 1, t->GetAuxes()[3]},
        {"Camera", 0, nullptr},           // names compare exactly
        {"camera", 2, nullptr},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(t->FindAux(c.name, c.index), c.found) << c.name << " " << c.index;
        EXPECT_EQ(t->HasAux(c.name, c.index), c.found != nullptr) << c.name << " " << c.index;
    }
}

TEST_F(GameTemplates, ZonesTakeTheirDamageCategoryIgnoringCase)
{
    MGameObjectTemplate* t = Make("zones.omod", Resources(Zone("FUELTANK", 3, "0 0 0 1") + Zone("hull", 4, "0 0 0 1") +
                                                          "chunk ZoneDesc\nend\n") +
                                  "chunk Hierarchy\nchunk Item\nchunk Resource\nint 0\nend\nchunk Resource\nint 1\nend\n"
                                  "chunk Resource\nint 2\nend\nend\nend\n");
    ASSERT_NE(t, nullptr);
    MGameObject* o = Instance(t);
    ASSERT_EQ(o->m_Zones.size(), 3u);
    const int32_t kCategory[] = {6, -1, -1};
    const int32_t kIndex[] = {3, 4, -1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(o->m_Zones[i].resource->m_Category, kCategory[i]) << i;
        EXPECT_EQ(o->m_Zones[i].resource->m_Index, kIndex[i]) << i;
        EXPECT_EQ(o->m_Zones[i].node, o->GetRoot());
    }
    EXPECT_EQ(o->m_Zones[0].resource->m_Armor, 30);
}

TEST_F(GameTemplates, NotesFindTheirNodesExactly)
{
    MGameObjectTemplate* t = Make("notes.omod", Resources(
        "chunk Note\nstring \"flag\"\nend\nchunk Note\nstring \"gun\"\nend\nchunk Note\nstring \"flag\"\nend\n") +
        "chunk Hierarchy\nchunk Item\nend\n"
        "chunk Item\nchunk Name\nstring \"a\"\nend\nchunk Resource\nint 0\nend\nend\n"
        "chunk Item\nchunk Name\nstring \"b\"\nend\nchunk Resource\nint 1\nend\nend\n"
        "chunk Item\nchunk Name\nstring \"c\"\nend\nchunk Resource\nint 2\nend\nend\nend\n");
    ASSERT_NE(t, nullptr);
    MGameObject* o = Instance(t);
    ASSERT_NE(o->GetByNote("flag"), nullptr);
    EXPECT_STREQ(o->GetByNote("flag")->GetName().GetText(), "a");
    EXPECT_EQ(o->GetByNote("Flag"), nullptr);
    EXPECT_EQ(o->GetByNote("fla"), nullptr);
    const std::vector<Orn::c3dNode*> all = o->GetAllByNote("flag");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_STREQ(all[1]->GetName().GetText(), "c");
    EXPECT_TRUE(o->GetAllByNote("mast").empty());
}

TEST_F(GameTemplates, ZoneLineTestHitsTheNearSurfaceOnTheSegment)
{
    MZoneDesc zone;
    zone.m_Center = {0, 0, 10};
    zone.m_Radius = 2;
    zone.m_Category = 8;
    zone.m_Index = 1;
    Orn::cMatrix4x4 world = Orn::cMatrix4x4::Identity();
    world.SetRow(3, {100, 0, 0});  // the zone's node stands at x = 100
    struct Case {
        const char* what;
        Orn::cVector3 start, end;
        bool hits;
        Orn::cVector3 at;
    };
    const Case kCases[] = {
        {"through the sphere", {100, 0, 0}, {100, 0, 20}, true, {100, 0, 8}},
        {"starting inside", {101, 0, 10}, {100, 0, 30}, true, {101, 0, 10}},
        {"ending before it", {100, 0, 0}, {100, 0, 7.5f}, false, {}},
        {"sphere behind the start", {100, 0, 20}, {100, 0, 30}, false, {}},
        {"passing beside it", {103, 0, 0}, {103, 0, 20}, false, {}},
        {"grazing within the radius", {101.9f, 0, 0}, {101.9f, 0, 20}, true, {}},
    };
    for (const Case& c : kCases) {
        cEntityHit hit;
        EXPECT_EQ(zone.HitLine(world, c.start, c.end, hit), c.hits) << c.what;
        if (c.hits) {
            EXPECT_EQ(hit.zoneCategory, 8) << c.what;
            EXPECT_EQ(hit.zoneIndex, 1) << c.what;
            if (c.at != Orn::cVector3()) {
                EXPECT_NEAR(hit.pos.x, c.at.x, 1e-4f) << c.what;
                EXPECT_NEAR(hit.pos.z, c.at.z, 1e-4f) << c.what;
            }
        } else {
            EXPECT_EQ(hit.zoneCategory, -1) << c.what;
        }
    }
}

TEST_F(GameTemplates, ZoneSphereTestAddsAContactWithTheDistanceToTheSurface)
{
    MZoneDesc zone;
    zone.m_Center = {0, 0, 0};
    zone.m_Radius = 2;
    zone.m_Category = 4;
    zone.m_Index = 7;
    const Orn::cMatrix4x4 world = Orn::cMatrix4x4::Identity();
    struct Case {
        Orn::cVector3 centre;
        float radius;
        bool hits;
        float distance;
    };
    const Case kCases[] = {
        {{5, 0, 0}, 3, false, 0},     // exactly touching: r + R away
        {{5, 0, 0}, 3.5f, true, 3},
        {{1, 0, 0}, 0.5f, true, 0},   // inside the zone
    };
    for (const Case& c : kCases) {
        cEntityHit hit;
        EXPECT_EQ(zone.SphereIntersect(world, c.centre, c.radius, hit), c.hits) << c.radius;
        ASSERT_EQ(hit.contacts.Count(), c.hits ? 1 : 0);
        if (c.hits) {
            EXPECT_EQ(hit.contacts[0].category, 4);
            EXPECT_EQ(hit.contacts[0].index, 7);
            EXPECT_FLOAT_EQ(hit.contacts[0].distance, c.distance);
        }
    }
}

TEST_F(GameTemplates, ConvexHullsAreCentredAndTheExtraWordDependsOnTheVersion)
{
    struct Case {
        uint32_t version;
        bool extra;
        uint32_t expectExtra;
    };
    const Case kCases[] = {{11, false, 0}, {12, true, 77}};
    for (const Case& c : kCases) {
        const std::string name = "hull" + std::to_string(c.version) + ".omod";
        MGameObjectTemplate* t = Make(name, Resources(Convex(c.extra, {"0 0 0", "2 0 0", "0 4 0", "0 0 6"})), c.version);
        ASSERT_NE(t, nullptr) << c.version;
        ASSERT_EQ(t->GetConvexObjects().size(), 1u);
        const MConvexObject* hull = t->GetConvexObjects()[0];
        EXPECT_EQ(hull->m_Extra, c.expectExtra);
        EXPECT_EQ(hull->m_BoundingCenter, Orn::cVector3(1, 2, 3));
        EXPECT_EQ(hull->m_HalfExtents, Orn::cVector3(1, 2, 3));
        EXPECT_EQ(hull->m_Mesh.GetNumVertices(), 4);
    }
    MConvexObject empty;
    empty.CalcBoundingCenter(nullptr, 0);
    EXPECT_EQ(empty.m_BoundingCenter, Orn::cVector3());
    EXPECT_EQ(empty.m_HalfExtents.x, -std::numeric_limits<float>::infinity());
}

TEST_F(GameTemplates, DamagedRecordsRefuseTheirModel)
{
    struct Case {
        const char* what;
        std::string records;
    };
    const Case kCases[] = {
        {"hull without vertices", Convex(true, {})},
        {"negative vertex count", "chunk ConvexObject\nu32 0\nint -1\nint 0\nint 0\nint 0\nend\n"},
        {"vertex count beyond the chunk", "chunk ConvexObject\nu32 0\nint 1000\nfloat 0 0 0\nint 0\nint 0\nint 0\n"
                                          "int 0\nint 0\nint 0\nend\n"},
        {"negative index list", "chunk ConvexObject\nu32 0\nint 1\nfloat 0 0 0\nint -5\nint 0\nint 0\n"
                                "int 0\nint 0\nint 0\nend\n"},
        {"negative face count", "chunk ConvexObject\nu32 0\nint 1\nfloat 0 0 0\nint 0\nint 0\nint 0\n"
                                "int -2\nint 0\nint 0\nend\n"},
        {"edges beyond the chunk", "chunk ConvexObject\nu32 0\nint 1\nfloat 0 0 0\nint 0\nint 0\nint 0\n"
                                   "int 0\nint 3\nint 1 2 3 4 5\nint 0\nend\n"},
        {"hull missing its last count", "chunk ConvexObject\nu32 0\nint 1\nfloat 0 0 0\nint 0\nint 0\nint 0\n"
                                        "int 0\nint 0\nend\n"},
        {"points with a partial tail", Aux("wave", 0, "chunk Points\nfloat 1 2 3 4\nend\n")},
        {"note without its text", "chunk Note\nend\n"},
        {"zone sphere cut short", "chunk ZoneDesc\nchunk Sphere\nfloat 1 2\nend\nend\n"},
        {"aux identifier without index", "chunk Aux\nchunk Identifier\nstring \"a\"\nend\nend\n"},
    };
    for (const Case& c : kCases) {
        m_Log.clear();
        EXPECT_EQ(Make("bad.omod", Resources(c.records)), nullptr) << c.what;
        EXPECT_EQ(m_Log.size(), 1u) << c.what;
    }
}

// The committed sample hull through the game's own readers: the records a ship needs.
TEST_F(GameTemplates, SampleHullHasItsRecords)
{
    std::ifstream in(std::string(TestPaths::SourceDir()) + "/data/models/sample/boxhull.omod.chunks");
    ASSERT_TRUE(in.good());
    ASSERT_TRUE(Write("boxhull.omod", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    MGameObjectTemplate* t = Load("boxhull.omod");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->HasAux("deckline", 0));
    EXPECT_TRUE(t->HasAux("bottomline", 0));
    ASSERT_TRUE(t->HasAux("wave", 0));
    EXPECT_EQ(t->FindAux("wave", 0)->m_Points.size(), 2u);
    ASSERT_EQ(t->GetConvexObjects().size(), 1u);
    EXPECT_EQ(t->GetConvexObjects()[0]->m_Mesh.GetNumVertices(), 8);
    EXPECT_EQ(t->GetConvexObjects()[0]->m_HalfExtents, Orn::cVector3(6, 5, 50));
    MGameObject* o = Instance(t);
    ASSERT_NE(o->GetByNote("flag"), nullptr);
    EXPECT_STREQ(o->GetByNote("flag")->GetName().GetText(), "flagpole");
    ASSERT_EQ(o->m_Zones.size(), 2u);
    for (const auto& zone : o->m_Zones) {
        EXPECT_GE(zone.resource->m_Category, 0) << zone.resource->m_Name.GetText();
        EXPECT_GT(zone.resource->m_Radius, 0.0f);
    }
    EXPECT_EQ(o->m_ConvexObjects.size(), 1u);
}

TEST_F(GameTemplates, GeometrySectionsMergeByCategoryExceptHullPartsAndBullets)
{
    // Four triangles side by side along x; each record names its section.
    const std::vector<const char*> v = {"0 0 0", "1 0 0", "0 1 0", "2 0 0", "3 0 0", "2 1 0",
                                        "4 0 0", "5 0 0", "4 1 0", "6 0 0", "7 0 0", "6 1 0"};
    const std::vector<GeomFace> f = {{0, 0, 1, 2}, {1, 3, 4, 5}, {2, 6, 7, 8}, {3, 9, 10, 11}, {4, 0, 1, 2}, {5, 3, 4, 5}};
    for (bool extra : {false, true}) {
        SCOPED_TRACE(extra ? "version 7" : "version 6");
        const std::string name = extra ? "geom7.omod" : "geom6.omod";
        MGameObjectTemplate* t = Make(name, Resources(Geom({"Engine", "engine", "fizika", "FIZIKA", "steering", "body"}, v, f, extra)) +
                                                HoldingAll(1), extra ? 7 : 6);
        ASSERT_NE(t, nullptr);
        MGameObject* o = Instance(t);
        ASSERT_EQ(o->m_GeomMeshes.size(), 1u);
        const MGeomMesh& mesh = *o->m_GeomMeshes[0].resource;
        std::vector<std::pair<int, size_t>> seen;
        for (const auto& section : mesh.sections)
            seen.emplace_back(section->category, section->faces.size());
        const std::vector<std::pair<int, size_t>> expected = {{DamageCategories::DC_ENGINE, 2},
                                                              {DamageCategories::DC_BODY, 2},
                                                              {DamageCategories::DC_FIZIKA, 1},
                                                              {DamageCategories::DC_FIZIKA, 1}};
        EXPECT_EQ(seen, expected);
        Orn::cVector3 lo, hi;
        mesh.GetBoundingBox(lo, hi);
        EXPECT_EQ(lo, Orn::cVector3(0, 0, 0));
        EXPECT_EQ(hi, Orn::cVector3(7, 1, 0));
    }
    // Before version 4 the record is skipped whole and the mesh stays empty.
    MGameObjectTemplate* old = Make("geom3.omod", Resources(Geom({"body"}, v, f, false)) + HoldingAll(1), 3);
    ASSERT_NE(old, nullptr);
    MGameObject* o = Instance(old);
    ASSERT_EQ(o->m_GeomMeshes.size(), 1u);
    EXPECT_TRUE(o->m_GeomMeshes[0].resource->sections.empty());
}

TEST_F(GameTemplates, GeometryTreesSplitAboveTwentyFacesAndASegmentFindsTheNearestTriangle)
{
    MGeomMesh mesh;
    // Twenty-one small triangles along x in one section: a root over two leaves of 10 and 11.
    auto section = std::make_unique<DamageSection>(DamageCategories::DC_BODY, 0, &mesh);
    for (int i = 0; i < 21; ++i) {
        const float x = static_cast<float>(20 - i) * 2.0f;
        const uint16_t base = static_cast<uint16_t>(mesh.vertices.size());
        mesh.vertices.push_back({x, -1, 0});
        mesh.vertices.push_back({x + 1, -1, 0});
        mesh.vertices.push_back({x, 1, 0});
        section->faces.push_back(static_cast<uint16_t>(mesh.faces.size()));
        mesh.faces.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    }
    mesh.sections.push_back(std::move(section));
    // A wall in another section, crossed first by a segment coming from +z.
    auto wall = std::make_unique<DamageSection>(DamageCategories::DC_ENGINEROOM, 4, &mesh);
    const uint16_t w = static_cast<uint16_t>(mesh.vertices.size());
    mesh.vertices.push_back({-10, -10, 5});
    mesh.vertices.push_back({60, -10, 5});
    mesh.vertices.push_back({-10, 60, 5});
    wall->faces.push_back(static_cast<uint16_t>(mesh.faces.size()));
    mesh.faces.push_back({w, static_cast<uint16_t>(w + 1), static_cast<uint16_t>(w + 2)});
    mesh.sections.push_back(std::move(wall));
    mesh.CalcBoundingBox();

    const DamageSection& row = *mesh.sections[0];
    ASSERT_EQ(row.nodeCount, 5);
    EXPECT_EQ(row.nodeMin[1].x, 0.0f) << "the first half holds the ten lowest in x";
    EXPECT_EQ(row.nodeMax[1].x, 19.0f);
    EXPECT_EQ(row.nodeMin[2].x, 20.0f);
    EXPECT_EQ(row.nodeMax[2].x, 41.0f);
    EXPECT_GT(row.nodeMin[3].x, row.nodeMax[3].x) << "leaves have no children";
    EXPECT_EQ(row.GetMiddlePos(), Orn::cVector3(20.5f, 0, 0));

    struct Case {
        const char* what;
        Orn::cVector3 start, end;
        int category;  // -1: no hit
        Orn::cVector3 point;
    };
    const Case kCases[] = {
        {"the wall before the row", {10.2f, 0, 10}, {10.2f, 0, -10}, DamageCategories::DC_ENGINEROOM, {10.2f, 0, 5}},
        {"from behind: the row first", {10.2f, 0, -10}, {10.2f, 0, 10}, DamageCategories::DC_BODY, {10.2f, 0, 0}},
        {"between two triangles", {11.5f, 0, -1}, {11.5f, 0, 1}, -1, {}},
        {"short of the row", {30.2f, 0, -10}, {30.2f, 0, -1}, -1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Orn::cVector3 point;
        const DamageSection* hit = mesh.Hit(c.start, c.end, point);
        if (c.category < 0) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->category, c.category);
        EXPECT_NEAR((point - c.point).Length(), 0.0f, 1e-4f);
    }
    // In the world: the mesh's frame moved 100 along x; the hit record names the section.
    Orn::cMatrix4x4 world = Orn::cMatrix4x4::Identity();
    world.SetRow(3, {100, 0, 0});
    const Orn::cMatrix4x4 inverse = Orn::LinearInvert(world);
    cEntityHit hit;
    ASSERT_TRUE(mesh.HitLine(&world, &inverse, {110.2f, 0, -10}, {110.2f, 0, 10}, hit));
    EXPECT_NEAR((hit.pos - Orn::cVector3(110.2f, 0, 0)).Length(), 0.0f, 1e-4f);
    EXPECT_EQ(hit.section, mesh.sections[0].get());
    EXPECT_EQ(hit.zoneCategory, DamageCategories::DC_BODY);
    // A sphere reaching both sections adds a contact for each, in section order.
    cEntityHit blast;
    ASSERT_TRUE(mesh.SphereIntersect(&world, &inverse, {100.2f, 0, 3}, 4.0f, blast));
    ASSERT_EQ(blast.contacts.Count(), 2);
    EXPECT_EQ(blast.contacts[0].category, DamageCategories::DC_BODY);
    EXPECT_NEAR(blast.contacts[0].distance, 3.0f, 1e-4f);
    EXPECT_EQ(blast.contacts[1].index, 4);
    EXPECT_NEAR(blast.contacts[1].distance, 2.0f, 1e-4f);
    cEntityHit far;
    EXPECT_FALSE(mesh.SphereIntersect(&world, &inverse, {100.2f, 0, 30}, 4.0f, far));
}

TEST_F(GameTemplates, AUnitsGameMeshPutsItsGeometryIntoTheHitScene)
{
    const std::vector<const char*> v = {"-5 -3 -50", "5 -3 -50", "0 6 -50", "-5 -3 50", "5 -3 50", "0 6 50"};
    // Two triangles closing the hull's ends, the aft one only on a "damage2" node.
    const std::string items =
        "chunk Hierarchy\nchunk Item\nchunk Name\nstring \"hull\"\nend\nchunk Resource\nint 0\nend\nend\n"
        "chunk Item\nchunk Name\nstring \"stern\"\nend\nchunk Parent\nint 0\nend\nchunk Resource\nint 1\nend\n"
        "chunk Resource\nint 2\nend\nend\nend\n";
    MGameObjectTemplate* t = Make("unit.omod", Resources(Geom({"body"}, v, {{0, 3, 4, 5}}, true) +
                                                         Geom({"underwater"}, v, {{0, 0, 1, 2}}, true) +
                                                         "chunk Note\nstring \"damage2\"\nend\n") +
                                                   items);
    ASSERT_NE(t, nullptr);
    auto* object = static_cast<MGameObject*>(t->CreateInstance(0, 1.0f));
    ASSERT_EQ(object->m_GeomMeshes.size(), 2u);
    // Entities are zero-filled by their own allocation.
    std::unique_ptr<GeomUnit> owner(new GeomUnit);
    GeomUnit& unit = *owner;
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, {1000, 0, 2000});
    unit.mLocal = at;
    unit.InvalidateWorld();
    {
        MGameMesh mesh(&unit, object);
        EXPECT_TRUE(mesh.IsHitInserted());
        EXPECT_EQ(mesh.GetMainPrimCount(), 1u) << "the damage-level mesh takes part in no test";
        cEntityHit hit;
        ASSERT_TRUE(TvPhysicalScene::Instance().HitLine({1000, 0, 2100}, {1000, 0, 1900}, nullptr, hit));
        EXPECT_EQ(hit.entity, &unit);
        EXPECT_NEAR(hit.pos.z, 2050.0f, 1e-3f);
        EXPECT_EQ(hit.zoneCategory, DamageCategories::DC_BODY);
        cEntityHit ignored;
        EXPECT_FALSE(TvPhysicalScene::Instance().HitLine({1000, 0, 2100}, {1000, 0, 1900}, &mesh, ignored));
    }
    cEntityHit gone;
    EXPECT_FALSE(TvPhysicalScene::Instance().HitLine({1000, 0, 2100}, {1000, 0, 1900}, nullptr, gone))
        << "a game mesh leaves the scene with its unit";
}

TEST_F(GameTemplates, AGeometryRecordNamingAMissingSectionOrVertexHoldsNothing)
{
    const std::vector<const char*> v = {"0 0 0", "1 0 0", "0 1 0"};
    struct Case {
        const char* what;
        GeomFace face;
    };
    const Case kCases[] = {{"section past the list", {1, 0, 1, 2}}, {"vertex past the list", {0, 0, 1, 3}},
                           {"negative vertex", {0, -1, 1, 2}}};
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "badgeom" + std::to_string(n++) + ".omod";
        MGameObjectTemplate* t = Make(name, Resources(Geom({"body"}, v, {{0, 0, 1, 2}, c.face}, true)) + HoldingAll(1));
        ASSERT_NE(t, nullptr);
        MGameObject* o = Instance(t);
        ASSERT_EQ(o->m_GeomMeshes.size(), 1u);
        const MGeomMesh& mesh = *o->m_GeomMeshes[0].resource;
        EXPECT_TRUE(mesh.faces.empty());
        EXPECT_TRUE(mesh.sections.empty());
    }
}
