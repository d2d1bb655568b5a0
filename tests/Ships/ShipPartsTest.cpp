// The halves of a ship broken in two: a body at the half's collider that fills with water and
// sinks, a hit box for line tests, fires by the ship's length, and the shared model that goes
// with the second half to be removed.
#include "ShipSessionFixture.h"

#include "MConvex.h"
#include "ShipParts.h"
#include "TvPhysicalScene.h"

#include "3D/c3dNode.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include <memory>
#include <vector>

namespace
{

using namespace shiptest;

class ShipPartsTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        const Dyn::SceneDesc desc;
        m_Physics = std::make_unique<Dyn::Scene>(&desc);
        m_Collider = new MConvexObject;
        std::vector<Dyn::Vector> points;
        for (int i = 0; i < 8; ++i)
            points.push_back({(i & 1) ? 5.0f : -5.0f, (i & 2) ? 4.0f : -4.0f, (i & 4) ? 25.0f : -25.0f});
        m_Collider->m_Mesh.GenerateConvexMeshData(8, points.data());
        m_Collider->m_BoundingCenter = Orn::cVector3(0.0f, 0.0f, 10.0f);
    }
    void TearDown() override
    {
        for (ShipParts* p : m_Pieces)
            delete p;
        m_Pieces.clear();
        m_Physics.reset();
        m_Collider->Release();
        ShipSessionFixture::TearDown();
    }
    MShip* Broken(const char* length = "100")
    {
        return Make<MDestroyerClass, MDestroyer>(std::string("{ Length = ") + length +
                                                 ", Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1,"
                                                 " HP = 1000, Mass = 1000 }");
    }
    ShipParts* Piece(MShip* ship, const Orn::cVector3& at, Orn::c3dNode* model = nullptr)
    {
        auto* piece = new ShipParts;
        m_Pieces.push_back(piece);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        piece->SetHierarchy(nullptr, &scene, m);
        ShipPartsDesc d;
        d.ship = ship;
        d.sinkPoint = at + Orn::cVector3(0.0f, 0.0f, 15.0f);
        d.spinSign = 1.0f;
        d.wreckModel = model;
        d.collider = m_Collider;
        // The ship's own node of the half stands where the piece starts.
        auto* hull = new Orn::c3dNode("hull");
        hull->SetLocalPosition(at);
        d.hullNode = hull;
        piece->Init(d, m_Physics.get());
        hull->Release();
        return piece;
    }
    // Ticks of the sinking model and the physics, then the frame.
    void Run(ShipParts* piece, int ticks)
    {
        for (int i = 0; i < ticks && piece->body != nullptr; ++i)
        {
            piece->MoveCalcMovement(0.05f);
            m_Physics->Simulate(0.05f);
            piece->MoveExtrapolate(0.0f);
            piece->Move(0.05f);
        }
    }

    std::unique_ptr<Dyn::Scene> m_Physics;
    MConvexObject* m_Collider = nullptr;
    std::vector<ShipParts*> m_Pieces;
};

TEST_F(ShipPartsTest, APieceFloatsAtItsColliderWithHalfTheShipsMass)
{
    MShip* ship = Broken();
    ShipParts* piece = Piece(ship, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(piece->body, nullptr);
    EXPECT_EQ(piece->mType, ET_SHIPPARTS);
    EXPECT_EQ(ShipParts::m_ShipParts, piece);
    EXPECT_FLOAT_EQ(piece->body->GetMass(), 500.0f);
    EXPECT_NEAR(piece->size.x, 10.0f, 0.1f);
    EXPECT_NEAR(piece->size.z, 50.0f, 0.1f);
    EXPECT_FLOAT_EQ(piece->body->GetTranslation().z, 10.0f) << "the body sits at the collider's centre";
    // The inflow point is kept in the half's frame.
    EXPECT_FLOAT_EQ(piece->sinkPoint.z, 15.0f);
}

TEST_F(ShipPartsTest, LinesFindThePiecesBoxAndBlastsNever)
{
    ShipParts* piece = Piece(Broken(), {0.0f, 0.0f, 0.0f});
    piece->TakeEntityMatrices();
    struct Case
    {
        Orn::cVector3 from, to;
        bool hit;
    };
    const Case kCases[] = {
        {{-50.0f, 0.0f, 10.0f}, {50.0f, 0.0f, 10.0f}, true},
        {{-50.0f, 20.0f, 10.0f}, {50.0f, 20.0f, 10.0f}, false},
    };
    for (const Case& c : kCases)
    {
        cEntityHit hit;
        hit.zoneCategory = 3;
        EXPECT_EQ(piece->HitLine(c.from, c.to, hit), c.hit);
        EXPECT_EQ(hit.zoneCategory, c.hit ? 10 : 3) << "a miss leaves the record untouched";
        if (c.hit)
        {
            EXPECT_EQ(hit.entity, piece);
            EXPECT_NEAR(hit.pos.x, -5.0f, 0.1f);
        }
    }
    cEntityHit blast;
    EXPECT_FALSE(piece->SphereIntersect({0.0f, 0.0f, 10.0f}, 100.0f, blast));
}

TEST_F(ShipPartsTest, TheWaterSinksAPieceAndTheSecondHalfTakesTheModel)
{
    ShipGlobals::Instance().KillDepth = -30.0f;
    ShipGlobals::Instance().LeakSize = 1.0f;
    MShip* ship = Broken();
    auto* copy = new Orn::c3dNode("copy");
    ShipParts* front = Piece(ship, {0.0f, 0.0f, 0.0f}, copy);
    ShipParts* back = Piece(ship, {200.0f, 0.0f, 0.0f}, copy);
    front->sibling = back;
    back->sibling = front;
    EXPECT_EQ(ShipParts::m_ShipParts, back);
    EXPECT_EQ(back->nextPiece, front);
    // Afloat at first: four times its weight of buoyancy against the inflow.
    Run(front, 20);
    EXPECT_GT(front->body->GetTranslation().y, -10.0f);
    Run(front, 20 * 120);
    EXPECT_TRUE(front->killed) << "both ends went below the kill depth";
    EXPECT_EQ(front->body, nullptr);
    EXPECT_EQ(back->sibling, nullptr);
    EXPECT_EQ(back->wreckModel, copy) << "the other half still shows the shared model";
    back->KillWreck();
    EXPECT_EQ(back->wreckModel, nullptr);
    EXPECT_TRUE(back->killed);
}

TEST_F(ShipPartsTest, ALongShipBurnsInTwoPlacesAndFiresGoOutUnderWater)
{
    struct Case
    {
        const char* length;
        size_t fires;
    };
    const Case kCases[] = {{"99", 1}, {"100", 2}};
    ShipGlobals::Instance().KillDepth = -30.0f;
    for (const Case& c : kCases)
    {
        MShip* ship = Broken(c.length);
        ship->GetShipClass()->DeathEfx = TvEfxDef::GetEffectDef(17);
        auto* half = new Orn::c3dNode("half");
        ShipParts* piece = Piece(ship, {0.0f, 0.0f, 0.0f});
        piece->Set3DObject(half);
        EXPECT_EQ(piece->fires.size(), c.fires) << c.length;
        // 6 above the origin: out once the model is 6.5 under.
        half->SetLocalPosition(Orn::cVector3(0.0f, -6.4f, 0.0f));
        piece->Move(0.05f);
        EXPECT_TRUE(piece->fires[0]) << c.length;
        half->SetLocalPosition(Orn::cVector3(0.0f, -6.6f, 0.0f));
        piece->Move(0.05f);
        EXPECT_FALSE(piece->fires[0]) << c.length;
        piece->model = nullptr;
        half->Release();
    }
}

} // namespace
