// The recon class read from its data table and the three visibility tests: horizontal squared
// ranges scaled by the multipliers and the target's modifier, sensor masks, sectors about the
// heading, the gain capped by each sensor's highest value, and the submerged submarine.
#include "MRecon.h"

#include "MReconClass.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "MWeaponDirector.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvLuaWorldAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class VisKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "VisKind"; }
};

class VisUnit : public MVehicle
{
public:
    VisUnit(MVehicleClass* type, EntityTypes kind, int reconing)
        : MVehicle(0, type)
        , mKind(kind)
        , mReconing(reconing)
    {
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    bool IsA(EntityTypes type) const override { return type == mKind || MVehicle::IsA(type); }
    int ReconingType() const override { return mReconing; }
    float GetHeading() const override { return mHeading; }
    void Place(float x, float z)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {x, 50.0f, z});
        SetLocal(m);
    }

    EntityTypes mKind;
    int mReconing;
    float mHeading = 0.0f;
};

class VisWorld : public TvLuaWorldAccess
{
public:
    bool GetReconMultiplier(bool sonar, float& value) override
    {
        value = sonar ? sonar_ : recon_;
        return true;
    }
    float recon_ = 1.0f;
    float sonar_ = 1.0f;
};

// Class 1: a surface radar of 1000 on air and surface, a raw-type-1 sensor of 3000 on surface,
// a 0.5 rad sector of 2000 on surface. Class 2: underwater listening. Class 3: caps.
const char* const kReconClassData = R"(
ReconClass = {
  [1] = { Details = {
    ObserverSurface = {
      SubjectSurface = {
        { Dist = 1000, Gain = 0.5, RawType = 0 },
        { Dist = 3000, Gain = 0.2, RawType = 1 },
        { Dist = 2000, Gain = 0.4, RawType = 2, Angle = 0.5 },
      },
      SubjectAir = { { Dist = 1000, Gain = 0.4, MaxLevel = 1, RawType = 0 } },
      GUIRange = { { Range = 1000, Color = { 1, 0.5, 0.25, 1 }, RawType = 0 } },
    },
    ObserverBogus = { SubjectSurface = { { Dist = 99999, Gain = 2 } } },
  } },
  [2] = { Details = { ObserverUnderwater = { SubjectSurface = { { Dist = 500, Gain = 1, RawType = 3 } } } } },
  [3] = { Details = { ObserverSurface = { SubjectSurface = {
        { Dist = 1000, Gain = 1, MaxLevel = 0 },
        { Dist = 1000, Gain = 1, MaxLevel = 5 },
        { Dist = 1000, Gain = 2, MaxLevel = 1 },
  } } } },
  [4] = 7,
}
)";

class ReconVisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MReconClassManager::ResetInstance();
        ASSERT_TRUE(lua.InitDataState());
        ASSERT_TRUE(lua.DoString(kReconClassData));
        MReconClassManager::sScriptState = &lua;
        SetTvLuaWorldAccess(&world);
        MRecon::ResetStatics();
    }
    void TearDown() override
    {
        units.clear();
        for (VisKind* k : kinds)
            k->Release();
        MRecon::ResetStatics();
        SetTvLuaWorldAccess(nullptr);
        MReconClassManager::sScriptState = nullptr;
        MReconClassManager::ResetInstance();
    }
    VisUnit* Unit(int reconClass, int reconing, float x, float z, float modifier = 1.0f,
                  EntityTypes kind = ET_DESTROYER, int party = 0)
    {
        auto* k = new VisKind;
        k->m_ReconClass = reconClass;
        k->m_ReconModifierSq = modifier * modifier;
        kinds.push_back(k);
        units.push_back(std::make_unique<VisUnit>(k, kind, reconing));
        VisUnit* u = units.back().get();
        u->mParty = static_cast<SEntity::_Party>(party);
        u->Place(x, z);
        return u;
    }
    static bool Check(VisUnit* o, VisUnit* s, int mask, float dt, float* gain)
    {
        return MRecon::ReconCheck(o, s, mask, dt, gain);
    }

    Orn::cLua lua;
    VisWorld world;
    std::vector<VisKind*> kinds;
    std::vector<std::unique_ptr<VisUnit>> units;
};

TEST_F(ReconVisibilityTest, ClassReadsEntriesCapsGainsAndRangesOnce)
{
    const Orn::tRefPtr<MReconClass> c = MReconClass::Get(1);
    ASSERT_NE(c.Get(), nullptr);
    const std::vector<MReconClass::MReconEntry>& surface = c->mEntries[1][1];
    ASSERT_EQ(surface.size(), 3u);
    EXPECT_FLOAT_EQ(surface[0].mDist, 1000.0f);
    EXPECT_FLOAT_EQ(surface[0].mDist2, 1.0e6f);
    EXPECT_FLOAT_EQ(surface[0].mGain, 0.25f) << "the data's gain is halved";
    EXPECT_FLOAT_EQ(surface[0].mMaxValue, 1.0f);
    EXPECT_FALSE(surface[0].mHasAngle);
    EXPECT_TRUE(surface[2].mHasAngle);
    EXPECT_FLOAT_EQ(surface[2].mAngle, 0.5f);
    EXPECT_EQ(surface[1].mRawType, 1);
    ASSERT_EQ(c->mEntries[1][0].size(), 1u);
    EXPECT_FLOAT_EQ(c->mEntries[1][0][0].mMaxValue, 0.25f);
    ASSERT_EQ(c->mGuiRanges[1].size(), 1u);
    EXPECT_FLOAT_EQ(c->mGuiRanges[1][0].mColor[2], 0.25f);
    size_t others = 0;
    for (int o = 0; o < MReconClass::kTypeCount; ++o)
        for (int s = 0; s < MReconClass::kTypeCount; ++s)
            others += (o == 1 && (s == 0 || s == 1)) ? 0 : c->mEntries[o][s].size();
    EXPECT_EQ(others, 0u) << "an unlisted observer name is ignored";

    const Orn::tRefPtr<MReconClass> capped = MReconClass::Get(3);
    ASSERT_EQ(capped->mEntries[1][1].size(), 3u);
    EXPECT_FLOAT_EQ(capped->mEntries[1][1][0].mMaxValue, 0.0f);
    EXPECT_FLOAT_EQ(capped->mEntries[1][1][1].mMaxValue, 1.0f) << "MaxLevel 5 acts as 2";
    EXPECT_FLOAT_EQ(capped->mEntries[1][1][2].mMaxValue, 0.25f);

    // Read once: the mark is written back, and a later change of the table is not seen.
    EXPECT_TRUE(lua.DoString("assert(ReconClass[1].Got == true and ReconClass[1].ID == 1) ReconClass[1] = nil"));
    EXPECT_EQ(MReconClass::Get(1).Get(), c.Get());
    const Orn::tRefPtr<MReconClass> notTable = MReconClass::Get(4);
    const Orn::tRefPtr<MReconClass> missing = MReconClass::Get(40);
    ASSERT_NE(notTable.Get(), nullptr);
    ASSERT_NE(missing.Get(), nullptr);
    EXPECT_TRUE(notTable->mEntries[1][1].empty());
    EXPECT_TRUE(missing->mGuiRanges[1].empty());
    EXPECT_EQ(MReconClass::Get(-1).Get(), nullptr);
}

TEST_F(ReconVisibilityTest, RangesScaleWithMultipliersAndModifier)
{
    struct Case
    {
        float x, z, recon, modifier;
        bool seen;
    };
    const Case kCases[] = {
        {1000, 0, 1, 1, true},     // exactly at the range
        {0, 1000.5f, 1, 1, false}, // just beyond
        {600, 800, 1, 1, true},    // horizontal distance 1000
        {1900, 0, 2, 1, true},     // the recon multiplier doubles ranges
        {2100, 0, 2, 1, false},
        {500, 0, 1, 0.5f, true},   // a modifier of 0.5 halves ranges against the target
        {510, 0, 1, 0.5f, false},
        {0, 0, 0, 1, false},       // a zero multiplier reaches nothing, not even the observer's place
    };
    for (const Case& c : kCases)
    {
        world.recon_ = c.recon;
        VisUnit* o = Unit(1, 1, 0, 0);
        o->mHeading = 3.0f; // faces away: only the all-round radar of raw type 0 counts
        VisUnit* s = Unit(-1, 1, c.x, c.z, c.modifier, ET_DESTROYER, 1);
        float gain = -1.0f;
        EXPECT_EQ(Check(o, s, 1, 1.0f, &gain), c.seen) << c.x << "," << c.z << " r " << c.recon;
        EXPECT_EQ(MRecon::UnitDoesSee(o, s, 1), c.seen) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(gain, c.seen ? 0.25f : 0.0f);
    }
}

TEST_F(ReconVisibilityTest, MasksSectorsAndCellsSelectSensors)
{
    VisUnit* o = Unit(1, 1, 0, 0);
    struct Case
    {
        float x, z;
        int mask, reconing;
        bool seen;
    };
    const float inside = 1500.0f * std::sin(0.5f);
    const float insideZ = 1500.0f * std::cos(0.5f);
    const Case kCases[] = {
        {2500, 0, 2, 1, true},        // raw type 1 reaches 3000
        {2500, 0, 5, 1, false},       // mask 5 ignores raw type 1
        {500, 0, 0, 1, false},        // mask 0 sees nothing
        {0, 1500, 4, 1, true},        // the sector ahead
        {inside * 0.999f, insideZ, 4, 1, true},
        {1500 * std::sin(0.51f), 1500 * std::cos(0.51f), 4, 1, false},
        {0, -1500, 4, 1, false},      // behind
        {500, 0, 255, 6, false},      // a subject of no reconing type
        {500, 0, 255, 4, false},      // no cell for underwater subjects
    };
    for (const Case& c : kCases)
    {
        VisUnit* s = Unit(-1, c.reconing, c.x, c.z, 1.0f, ET_DESTROYER, 1);
        EXPECT_EQ(Check(o, s, c.mask, 1.0f, nullptr), c.seen) << c.x << "," << c.z << " mask " << c.mask;
    }
    // UnitDoesSee looks at every cell: the underwater subject is seen by the surface entries.
    EXPECT_TRUE(MRecon::UnitDoesSee(o, Unit(-1, 4, 500, 0, 1.0f, ET_DESTROYER, 1), 1));
    EXPECT_TRUE(MRecon::UnitDoesSeePoint(o, {0, -3000, 2900}, 2));
    EXPECT_FALSE(MRecon::UnitDoesSeePoint(o, {0, 0, -1500}, 4));
    // No recon class: nothing is seen by any test.
    VisUnit* blind = Unit(-1, 1, 0, 0);
    float gain = -1.0f;
    EXPECT_FALSE(Check(blind, Unit(-1, 1, 10, 0), 255, 1.0f, &gain));
    EXPECT_FLOAT_EQ(gain, -1.0f) << "no class leaves the gain unwritten";
    EXPECT_FALSE(MRecon::UnitDoesSeePoint(blind, {1, 0, 1}, 255));
}

TEST_F(ReconVisibilityTest, GainIsBestSensorUpToItsCap)
{
    VisUnit* o = Unit(3, 1, 0, 0);
    struct Case
    {
        float value, dt, gain;
    };
    const Case kCases[] = {
        {0.0f, 0.1f, 0.1f},  // the uncapped sensor: 1 * 0.5 * dt * ... best of 0.05 and 0.1
        {0.1f, 3.0f, 0.9f},  // capped at 1 by the MaxLevel-5 sensor
        {1.0f, 3.0f, 0.0f},  // already at the cap: seen, worth nothing
    };
    for (const Case& c : kCases)
    {
        VisUnit* s = Unit(-1, 1, 100, 0, 1.0f, ET_DESTROYER, 1);
        s->mParties[0].mValue = c.value;
        float gain = -1.0f;
        EXPECT_TRUE(Check(o, s, 255, c.dt, &gain)) << c.value;
        EXPECT_NEAR(gain, c.gain, 1e-5f) << c.value << " dt " << c.dt;
    }
    // Only the MaxLevel-1 sensor: 0.75 over 3 s, cut to 0.25 - 0.1.
    VisUnit* air = Unit(1, 1, 0, 0);
    VisUnit* plane = Unit(-1, 0, 100, 0, 1.0f, ET_FIGHTER, 1);
    plane->mParties[0].mValue = 0.1f;
    float gain = 0.0f;
    EXPECT_TRUE(Check(air, plane, 255, 3.0f, &gain));
    EXPECT_NEAR(gain, 0.15f, 1e-6f);
}

TEST_F(ReconVisibilityTest, SonarScalesSubmergedSubmarinesAndUnderwaterObservers)
{
    world.sonar_ = 0.5f;
    MRecon::sSubmarineOnSurface = [](const MNetEntity&) { return false; };
    VisUnit* o = Unit(1, 1, 0, 0);
    o->mHeading = 3.0f;
    EXPECT_FALSE(Check(o, Unit(-1, 1, 600, 0, 1.0f, ET_SUBMARINE, 1), 1, 1.0f, nullptr));
    EXPECT_TRUE(Check(o, Unit(-1, 1, 490, 0, 1.0f, ET_SUBMARINE, 1), 1, 1.0f, nullptr));
    EXPECT_TRUE(Check(o, Unit(-1, 1, 600, 0, 1.0f, ET_DESTROYER, 1), 1, 1.0f, nullptr));
    MRecon::sSubmarineOnSurface = [](const MNetEntity&) { return true; };
    EXPECT_TRUE(Check(o, Unit(-1, 1, 600, 0, 1.0f, ET_SUBMARINE, 1), 1, 1.0f, nullptr));
    // UnitDoesSee scales the underwater observer's entries whatever the target.
    VisUnit* listener = Unit(2, 4, 0, 0);
    EXPECT_TRUE(MRecon::UnitDoesSee(listener, Unit(-1, 1, 240, 0), 8));
    EXPECT_FALSE(MRecon::UnitDoesSee(listener, Unit(-1, 1, 260, 0), 8));
}

TEST_F(ReconVisibilityTest, ThePassIdentifiesWhatItsShipsSeeAndTheDirectorsReadOnlyThat)
{
    SScene scene;
    SScene::GameScene = &scene;
    TvExtrapolated::CalcTimeSum = 0.0f;
    VisUnit* own = Unit(1, 1, 0, 0);
    VisUnit* near = Unit(-1, 1, 800, 0, 1.0f, ET_DESTROYER, 1);
    VisUnit* far = Unit(-1, 1, 4000, 0, 1.0f, ET_DESTROYER, 1);
    for (VisUnit* u : {own, near, far})
    {
        u->mInitialised = true;
        scene.TypeList(ET_DESTROYER).AddTail(u);
    }
    for (int p = 0; p < MRecon::kPartyCount; ++p)
        MRecon::GetRecon(p);
    MRecon::ForceRecon();
    ASSERT_NE(MRecon::EnemyList(0), nullptr);
    EXPECT_TRUE(MRecon::EnemyList(0)->empty()) << "the first pass only sorts";
    // 3 s later the radar's 0.25 per second has identified the near ship.
    TvExtrapolated::CalcTimeSum = 3.0f;
    MRecon::Recon(3.0f);
    EXPECT_EQ(near->GetReconLevel(0), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_EQ(far->GetReconLevel(0), MReconDataParty::LEVEL_NONE);
    EXPECT_EQ(own->GetReconLevel(1), MReconDataParty::LEVEL_NONE) << "party 1 has no observer with a class";

    MWeaponDirector::InstallGameLink();
    std::vector<SGameEntity*> seen;
    MWeaponDirector::s_Link.reconEnemies(*own, seen);
    EXPECT_EQ(seen, std::vector<SGameEntity*>{near});
    MWeaponDirector::s_Link.reconEnemies(*near, seen);
    EXPECT_TRUE(seen.empty());
    MWeaponDirector::s_Link = MWeaponDirector::Link();
    MRecon::ResetStatics();
    SScene::GameScene = nullptr;
    TvExtrapolated::CalcTimeSum = 0.0f;
}

} // namespace
