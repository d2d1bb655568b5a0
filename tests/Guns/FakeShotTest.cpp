// The scripted aimed shot that needs no gun, and what a projectile leaves behind at its end.
#include "GunsTestSupport.h"

#include "MBullet.h"
#include "MBulletClass.h"
#include "MDeviceClass.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MRapidTurningGun.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

class FakeShot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Type = new MRapid_Turning_GunClass();
        auto lua = std::make_unique<Orn::cLua>();
        ASSERT_TRUE(lua->InitDataState());
        ASSERT_TRUE(lua->DoString("G = {Function='AAMACHINEGUN', Bullet={{Bullet=1}}}"));
        Orn::cLua::cVariable entry = lua->GetGlobalTable().GetVariable("G");
        m_Type->ProcessParams(entry);
        m_Type->m_Prepared = true;
        std::vector<MDeviceClass*>& index = MDeviceClassManager::Instance().m_Classes;
        index.resize(8, nullptr);
        index[7] = m_Type;
        m_Type->m_ClassIndex = 7;
        m_Vehicle.reset(new HitTarget(ET_DESTROYER, {0, 0, 0}, {1, 1, 1}));
    }
    void TearDown() override
    {
        m_Vehicle.reset();
        m_Type->Release();
        MDeviceClassManager::Instance().m_Classes.clear();
    }
    MBullet* Newest()
    {
        MBullet* found = nullptr;
        for (SEntity* e = m_World.Scene().Entities().mFirst; e != nullptr; e = e->mNextInScene)
            if (auto* b = dynamic_cast<MBullet*>(e))
                found = b;
        return found;
    }

    GunWorld m_World;
    BulletTable m_Table{"Bullets = { [1] = {Type='Bullet', V0=300, TravelEfx=4, WaterTravelEfx=5} }"};
    MGunClass* m_Type = nullptr;
    std::unique_ptr<HitTarget> m_Vehicle;
};

TEST_F(FakeShot, AimsFromOnePointOfTheVehicleToAnother)
{
    ASSERT_TRUE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {0, 20, 0}, {0, 0, 100}, 200.0f, false));
    MBullet* b = Newest();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->GetVelocityMagnitude(), 200.0f, 1e-2f);
    EXPECT_GT(b->velocity.z, 0.0f);
    EXPECT_LT(b->velocity.y, 0.0f) << "down towards the lower point";
    EXPECT_EQ(b->tickStartPos.y, 20.0f);
}

TEST_F(FakeShot, RefusesWhatItCannotAim)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {nan, 0, 0}, {0, 0, 100}, 200.0f, false));
    EXPECT_FALSE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {0, 0, 0}, {0, -inf, 100}, 200.0f, false));
    EXPECT_FALSE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {0, 0, 0}, {0, 0, 100}, nan, false));
    EXPECT_FALSE(MGun::Fire_Fake(nullptr, 99, m_Vehicle.get(), {0, 0, 0}, {0, 0, 100}, 200.0f, false))
        << "a device type that does not exist";
    // A time scale so large that the drop would take for ever is given up.
    MBulletClass::Get(1)->TimeScale = 1e9f;
    EXPECT_FALSE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {0, 100, 0}, {0, 0, 100}, 200.0f, false));
    EXPECT_EQ(Newest(), nullptr);
}

TEST_F(FakeShot, TrailsEndWhereTheProjectileEnded)
{
    ASSERT_TRUE(MGun::Fire_Fake(nullptr, 7, m_Vehicle.get(), {0, 20, 0}, {0, 20, 100}, 200.0f, true));
    MBullet* b = Newest();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->tracer.Get(), nullptr);
    ASSERT_NE(b->waterTrail.Get(), nullptr);
    EXPECT_FALSE(b->tracer->m_Stopped);
    EXPECT_TRUE(b->waterTrail->m_Stopped) << "a shot over water starts its water trail stopped";
    Orn::tRefPtr<TvEfx> tracer = b->tracer;
    Orn::tRefPtr<TvEfx> trail = b->waterTrail;
    b->MoveExtrapolate(0.05f);
    b->ActualizePrePhase();
    const Orn::cVector3 last = b->ValidateWorld().GetTranslation();
    b->OnRealKill();
    EXPECT_EQ(b->tracer.Get(), nullptr);
    EXPECT_EQ(b->waterTrail.Get(), nullptr);
    EXPECT_TRUE(tracer->m_Stopped);
    EXPECT_EQ(tracer->m_ReleaseWhenEnded, 1);
    EXPECT_EQ(trail->m_ReleaseWhenEnded, 1);
    EXPECT_EQ(tracer->m_LocalMatrix.GetTranslation().z, last.z) << "at the last position, without the lead";
}

} // namespace
