#include "MDestroyer.h"
#include "SScene.h"
#include "ShipStore.h"
#include "VehicleAiming.h"

#include <gtest/gtest.h>

namespace
{

struct TurningLeadTest : ::testing::Test, ShipsTest::ShipStore
{
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override
    {
        FreeShips();
        SEntity::mCreatedEntityPtrList.clear();
    }
    MShip* Ship(float z)
    {
        MShip* ship = NewShip<MDestroyerClass, MDestroyer>("{ Length = 100, MaxSpeed = 10, TurnRadius = 300 }",
                                                          static_cast<unsigned short>(ships.size() + 1));
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        ship->Relocate({0.0f, 0.0f, z});
        return ship;
    }
    SScene scene;
};

TEST_F(TurningLeadTest, WithoutRudderTheShipIsLedLikeAnyTarget)
{
    MShip* ship = Ship(1000.0f);
    ship->GetControlManager().ToTurn = 0.0f;
    Orn::cVector3 A;
    Orn::cMatrix4x4 M;
    M.m[0][1] = 5.0f;
    float D = 0.0f;
    CalcTargetPosWithTurning({0, 0, 0}, 500.0f, ship, {0, 0, 0}, A, M, D);
    Orn::cVector3 plain;
    float plainD = 0.0f;
    CalcTargetPos({0, 0, 0}, 500.0f, ship, {0, 0, 0}, plain, plainD);
    EXPECT_EQ(A.z, plain.z);
    EXPECT_EQ(D, plainD);
    EXPECT_TRUE(M == Orn::cMatrix4x4::Identity());
}

TEST_F(TurningLeadTest, AShipTurningAtRestIsAimedAtLessTheShootersDrift)
{
    MShip* ship = Ship(1000.0f);
    ship->GetControlManager().ToTurn = 1.0f;
    Orn::cVector3 A;
    Orn::cMatrix4x4 M;
    float D = 0.0f;
    // A ship at rest has no turn radius and turns no angle (rather than dividing by it); the
    // shot still inherits the shooter's drift over the flight time plus one tick:
    // 1000 / 500 + 0.05 s at 10 m/s sideways.
    CalcTargetPosWithTurning({0, 0, 0}, 500.0f, ship, {10.0f, 0, 0}, A, M, D);
    EXPECT_NEAR(A.x, -20.5f, 0.05f);
    EXPECT_NEAR(A.z, 1000.0f, 1e-2f);
    EXPECT_NEAR(M.m[0][0], 1.0f, 1e-6f);
}

} // namespace
