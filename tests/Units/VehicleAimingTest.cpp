#include "VehicleAiming.h"

#include "MVehicle.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr float kPi = 3.14159265f;

TEST(VehicleAiming, ArtilleryElevationOfTheFlatTrajectory)
{
    struct Case { Orn::cVector3 target; float speed; float elevation; float traverse; bool reached; };
    const Case kCases[] = {
        // Same height, 1000 m at 100 m/s: k = 490.5, D = 37639.
        {Orn::cVector3(0.0f, 0.0f, 1000.0f), 100.0f, 0.6878f, 0.0f, true},
        {Orn::cVector3(0.0f, 0.0f, 1100.0f), 100.0f, kPi / 4.0f, 0.0f, false},
        // To the right (+x) is heading +pi/2, traverse -pi/2.
        {Orn::cVector3(1000.0f, 0.0f, 0.0f), 100.0f, 0.6878f, -kPi / 2.0f, true},
        // Straight astern: traverse pi, never -pi.
        {Orn::cVector3(0.0f, 0.0f, -1000.0f), 100.0f, 0.6878f, kPi, true},
        // A projectile without speed reaches nothing.
        {Orn::cVector3(0.0f, 0.0f, 100.0f), 0.0f, kPi / 4.0f, 0.0f, false},
    };
    for (const Case& c : kCases)
    {
        float elevation = 0.0f, traverse = 0.0f;
        const bool reached =
            GetArtilleryAngles(nullptr, c.target, Orn::cVector3(0.0f, 0.0f, 0.0f), c.speed, elevation, traverse);
        EXPECT_EQ(reached, c.reached) << c.target.x << " " << c.target.z;
        EXPECT_NEAR(elevation, c.elevation, 1e-4f) << c.target.x << " " << c.target.z;
        EXPECT_NEAR(traverse, c.traverse, 1e-5f) << c.target.x << " " << c.target.z;
        EXPECT_TRUE(std::isfinite(elevation) && std::isfinite(traverse));
    }
}

class AimUnit : public MVehicle
{
public:
    AimUnit() : MVehicle(0, nullptr) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

TEST(VehicleAiming, AnglesInTheUnitsFrame)
{
    SScene scene;
    auto* unit = new AimUnit;
    // The unit faces +x: its heading is pi/2.
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    local.m[0][0] = 0.0f;
    local.m[0][2] = -1.0f;
    local.m[2][0] = 1.0f;
    local.m[2][2] = 0.0f;
    unit->SetHierarchy(nullptr, &scene, local);
    float elevation = 0.0f, traverse = 0.0f;
    EXPECT_TRUE(GetArtilleryAngles(unit, Orn::cVector3(1000.0f, 0.0f, 0.0f), Orn::cVector3(0.0f, 0.0f, 0.0f),
                                   100.0f, elevation, traverse));
    EXPECT_NEAR(traverse, 0.0f, 1e-5f);  // dead ahead of the unit
    EXPECT_NEAR(elevation, 0.6878f, 1e-4f);
    EXPECT_TRUE(GetArtilleryAngles(unit, Orn::cVector3(0.0f, 0.0f, 1000.0f), Orn::cVector3(0.0f, 0.0f, 0.0f),
                                   100.0f, elevation, traverse));
    EXPECT_NEAR(traverse, kPi / 2.0f, 1e-5f);  // world +z is to the unit's left
    delete unit;
    SEntity::mCreatedEntityPtrList.clear();
    MNetEntity::ResetStatics();
}

TEST(VehicleAiming, TorpedoDeviationCycles)
{
    auto* unit = new AimUnit;
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i)
    {
        unit->CalcNextTorpedoDeviation();
        seen.push_back(unit->m_TorpedoDeviation);
    }
    const std::vector<float> expected = {-35, 35, -70, 70, -105, 0, -35, 35, -70, 70, -105, 0};
    EXPECT_EQ(seen, expected);
    delete unit;
    SEntity::mCreatedEntityPtrList.clear();
    MNetEntity::ResetStatics();
}

} // namespace
