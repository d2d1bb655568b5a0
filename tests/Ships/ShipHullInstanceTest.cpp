// A ship is drawn and hit-tested with one model instance: a shot or a blast at the hull where
// it is drawn meets the hull the hit-test scene holds.
#include "ShipLooksFixture.h"
#include "ShipsTestSupport.h"

#include "DamageCategories.h"
#include "DamageSection.h"
#include "EntityHit.h"
#include "MGameMesh.h"
#include "MGeomMesh.h"
#include "TvPhysicalScene.h"

#include <memory>
#include <vector>

namespace
{

using shiplooks::LooksTest;

// A closed box hull 10 m wide, 10 m high and 100 m long around the model's origin, one body
// section.
MGeomMesh* BoxHullMesh()
{
    auto* mesh = new MGeomMesh;
    for (float x : {-5.0f, 5.0f})
        for (float y : {-5.0f, 5.0f})
            for (float z : {-50.0f, 50.0f})
                mesh->vertices.push_back({x, y, z});
    // Corner k has x from bit 2, y from bit 1, z from bit 0.
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    auto section = std::make_unique<DamageSection>(DamageCategories::DC_BODY, 0, mesh);
    for (const auto& q : quads)
        for (const MGeomMesh::Face& f : {MGeomMesh::Face{q[0], q[1], q[2]}, MGeomMesh::Face{q[0], q[2], q[3]}})
        {
            section->faces.push_back(static_cast<uint16_t>(mesh->faces.size()));
            mesh->faces.push_back(f);
        }
    mesh->sections.push_back(std::move(section));
    mesh->CalcBoundingBox();
    return mesh;
}

struct HullInstanceTest : LooksTest
{
    // A ship whose model's root holds the box hull, initialised like a scene ship.
    MShip* MakeWithHull()
    {
        auto* type = new MDestroyerClass;
        types.push_back(type);
        EXPECT_TRUE(ShipsTest::ReadShipType(*type, shiplooks::TypeBody()));
        auto* model = new MGameObjectTemplate("ships/hull.omod");
        model->AddResource(BoxHullMesh());
        for (const shiplooks::AuxPoints& a : shiplooks::DefaultAuxes())
        {
            auto* aux = new MAux;
            aux->m_Name = a.name;
            aux->m_Index = a.index;
            aux->m_Points = a.points;
            model->AddResource(aux);
        }
        auto* root = new Orn::sSceneItem;
        root->name = "ship";
        root->parent = -1;
        root->resources.push_back(0);
        model->AddItem(root);
        models.push_back(model);
        type->m_Template = model;
        type->PrepareFromTemplate(model);
        auto* ship = static_cast<MShip*>(type->Generate(static_cast<unsigned short>(ships.size() + 1)));
        ships.push_back(ship);
        const CPropTree placement;
        ship->mInitEnv = new InitEnv(&placement);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        ship->InitParentChildren();
        ship->Init();
        ship->PostInit();
        return ship;
    }
};

TEST_F(HullInstanceTest, TheDrawnModelIsTheHitTestedOne)
{
    MShip* ship = MakeWithHull();
    ASSERT_NE(ship->GameMesh(), nullptr);
    EXPECT_EQ(ship->GetGameObject(), ship->GameMesh()->GetGameObject());
    EXPECT_EQ(ship->Get3dNode(), ship->GameMesh()->GetGameObject()->GetRoot());
}

TEST_F(HullInstanceTest, ShotsAndBlastsAtTheDrawnHullLandOnTheHitTestHull)
{
    MShip* ship = MakeWithHull();
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    // Heading east: forward (z) along +x, starboard (x) along -z.
    at.SetRow(0, {0, 0, -1});
    at.SetRow(2, {1, 0, 0});
    at.SetRow(3, {1000, 0, 2000});
    ship->mLocal = at;
    ship->InvalidateWorld();
    // The tick re-files the moved hull; the frame update places the drawn model.
    TvPhysicalScene::Instance().Move(0.05f);
    ship->Move(0.0f);
    const Orn::cMatrix4x4& drawn = ship->Get3dNode()->GetWorldMatrix();
    // The drawn hull's starboard side amidships and its bow, in the world.
    const Orn::cVector3 side = drawn.TransformPoint({5, 0, 0});
    const Orn::cVector3 bow = drawn.TransformPoint({0, 0, 50});
    EXPECT_NEAR(side.z, 1995.0f, 1e-3f);
    EXPECT_NEAR(bow.x, 1050.0f, 1e-3f);

    cEntityHit shot;
    ASSERT_TRUE(TvPhysicalScene::Instance().HitLine(side + Orn::cVector3{0, 0, -20}, side + Orn::cVector3{0, 0, 20},
                                                    nullptr, shot));
    EXPECT_EQ(shot.entity, ship);
    EXPECT_NEAR(shot.pos.z, side.z, 1e-2f);
    EXPECT_EQ(shot.zoneCategory, DamageCategories::DC_BODY);

    // A blast just off the bow reaches the hull; the same blast at the model's own origin
    // (where an unplaced instance would sit) reaches nothing.
    std::vector<cEntityHit> blasts;
    EXPECT_TRUE(TvPhysicalScene::Instance().SphereIntersect(bow + Orn::cVector3{3, 0, 0}, 5.0f, nullptr, blasts));
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].entity, ship);
    blasts.clear();
    EXPECT_FALSE(TvPhysicalScene::Instance().SphereIntersect({0, 0, 53}, 5.0f, nullptr, blasts));
}

TEST_F(HullInstanceTest, AHiddenShipIsNeitherDrawnNorHitUntilShownAgain)
{
    MShip* ship = MakeWithHull();
    TvPhysicalScene::Instance().Move(0.05f);
    const Orn::cVector3 from{5.0f + 20.0f, 0.0f, 0.0f};
    const Orn::cVector3 to{-20.0f, 0.0f, 0.0f};
    cEntityHit hit;
    ASSERT_TRUE(TvPhysicalScene::Instance().HitLine(from, to, nullptr, hit));

    ship->SetVisibility(false);
    EXPECT_FLOAT_EQ(ship->Get3dNode()->GetVisibility(), 0.0f);
    EXPECT_FALSE(ship->GameMesh()->IsHitInserted());
    EXPECT_FALSE(TvPhysicalScene::Instance().HitLine(from, to, nullptr, hit));
    // Hiding twice changes nothing.
    ship->SetVisibility(false);
    EXPECT_FALSE(TvPhysicalScene::Instance().HitLine(from, to, nullptr, hit));

    ship->SetVisibility(true);
    EXPECT_FLOAT_EQ(ship->Get3dNode()->GetVisibility(), 1.0f);
    ASSERT_TRUE(TvPhysicalScene::Instance().HitLine(from, to, nullptr, hit));
    EXPECT_EQ(hit.entity, ship);
}

} // namespace
