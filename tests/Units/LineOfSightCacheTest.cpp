#include "MLineOfSightCache.h"

#include "InnerComm.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SScene.h"
#include "TvGlobals.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

namespace
{

class SightKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "SightKind"; }
};

class SightShip : public MVehicle
{
public:
    explicit SightShip(MVehicleClass* type) : MVehicle(0, type) { mType = ET_SHIP; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

// The landscape of the tests: land hit g_HitShort metres before the target point, or nothing.
bool g_LandHit = false;
float g_HitShort = 0.0f;
bool g_InShipyard = false;
int g_Rays = 0;

bool HitBeforeTarget(SScene*, const Orn::cVector3& from, const Orn::cVector3& to, Orn::cVector3& hit)
{
    ++g_Rays;
    if (!g_LandHit)
        return false;
    Orn::cVector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float k = (len - g_HitShort) / len;
    hit = {from.x + d.x * k, from.y + d.y * k, from.z + d.z * k};
    return true;
}

class LineOfSightCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        Orn::ThreadRandom::SetSeed(1, 4242);
        g_LandHit = false;
        g_HitShort = 0.0f;
        g_InShipyard = false;
        g_Rays = 0;
        MLineOfSightCache::s_Link.landscapeHit = HitBeforeTarget;
        MLineOfSightCache::s_Link.inShipyard = [](const MVehicle&) { return g_InShipyard; };
        TvGlobals& g = TvGlobals::Instance();
        g.m_VisibleTimeOut = 4.0f;
        g.m_InvisibleTimeOut = 10.0f;
        g.m_TargetHeightAdd = 5.0f;
        g.m_ViewerHeightAdd = 5.0f;
        m_Type = new SightKind;
        m_Type->m_Height = 10.0f;
        m_Ship = new SightShip(m_Type);
        m_Ship->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        m_Target = new SGameEntity(true, 0);
        m_Target->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        m_Target->Relocate({0.0f, 0.0f, 2000.0f});
    }
    void TearDown() override
    {
        MLineOfSightCache::s_Link = MLineOfSightCache::Link();
        TvGlobals::ResetInstance();
        delete m_Ship;
        m_Type->Release();
        SEntity::mCreatedEntityPtrList.clear();
    }

    SScene m_Scene;
    SightKind* m_Type = nullptr;
    SightShip* m_Ship = nullptr;
    SGameEntity* m_Target = nullptr;
};

TEST_F(LineOfSightCacheTest, LandNearTheTargetPointStillCountsAsSeen)
{
    struct Case { const char* what; bool land; float shortBy; bool seen; };
    const Case kCases[] = {
        {"open sea", false, 0.0f, true},
        {"hit 20 m short", true, 20.0f, true},
        {"hit 30 m short", true, 30.0f, false},
    };
    for (const Case& c : kCases)
    {
        MLineOfSightCache cache(m_Ship);
        g_LandHit = c.land;
        g_HitShort = c.shortBy;
        EXPECT_EQ(cache.HasLineOfSight(Orn::cVector3{0.0f, 0.0f, 2000.0f}), c.seen) << c.what;
    }
}

TEST_F(LineOfSightCacheTest, TheEyeStandsTheViewerHeightAboveTheModel)
{
    MLineOfSightCache cache(m_Ship);
    cache.HasLineOfSight(Orn::cVector3{0.0f, 0.0f, 100.0f});
    EXPECT_FLOAT_EQ(cache.eye.y, 15.0f);  // no model: add + the type's height
    EXPECT_FLOAT_EQ(cache.eyeTimer, 0.5f);
    EXPECT_EQ(MLineOfSightCache::HeightOffset(m_Target, 5.0f, 0.0f), 5.0f);
}

TEST_F(LineOfSightCacheTest, AShipInAShipyardSeesNothing)
{
    g_InShipyard = true;
    MLineOfSightCache cache(m_Ship);
    EXPECT_FALSE(cache.HasLineOfSight(Orn::cVector3{0.0f, 0.0f, 100.0f}));
    EXPECT_FALSE(cache.HasLineOfSight(m_Target));
    MLineOfSightCache blind(nullptr);
    EXPECT_FALSE(blind.HasLineOfSight(Orn::cVector3{0.0f, 0.0f, 100.0f}));
}

TEST_F(LineOfSightCacheTest, AnswersAreKeptForTheirSpreadLifetime)
{
    MLineOfSightCache cache(m_Ship);
    g_LandHit = true;
    g_HitShort = 500.0f;
    EXPECT_FALSE(cache.HasLineOfSight(m_Target));
    g_LandHit = false;  // the world changes; the answer does not
    EXPECT_FALSE(cache.HasLineOfSight(m_Target));
    EXPECT_EQ(g_Rays, 1);
    const float life = cache.entries.at(m_Target->mId).lifetime;
    EXPECT_GE(life, 8.0f);
    EXPECT_LT(life, 12.0f);
    cache.Age(life - 0.01f);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    cache.Age(0.02f);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_TRUE(cache.HasLineOfSight(m_Target));
    EXPECT_EQ(g_Rays, 2);
}

TEST_F(LineOfSightCacheTest, AKilledTargetsAnswerIsDropped)
{
    MLineOfSightCache cache(m_Ship);
    EXPECT_TRUE(cache.HasLineOfSight(m_Target));
    InnerComm::EntityKilled(m_Target);
    cache.Age(0.0f);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

} // namespace
