// Control surfaces, the animated parts with their interlock and persistence, and damage smoke.
#include "../Entities/EntitySaveStore.h"
#include "3D/c3dNode.h"
#include "MPlaneInternals.h"
#include "TvEfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(MPlaneControlSurface, TypeWordsAreExact)
{
    struct Case
    {
        const char* word;
        MPlaneControlSurface::Type type;
    };
    const Case kCases[] = {
        {"aileron_l", MPlaneControlSurface::AILERON_L}, {"aileron_r", MPlaneControlSurface::AILERON_R},
        {"elevator", MPlaneControlSurface::ELEVATOR},   {"elevator_l", MPlaneControlSurface::ELEVATOR},
        {"elevator_r", MPlaneControlSurface::ELEVATOR}, {"rudder", MPlaneControlSurface::RUDDER},
        {"Rudder", MPlaneControlSurface::NONE},         {"flap", MPlaneControlSurface::NONE},
        {"", MPlaneControlSurface::NONE},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MPlaneControlSurface::GetType(c.word), c.type) << c.word;
}

TEST(MPlaneControlSurface, DeflectsInStepsAboutItsHinge)
{
    Orn::c3dNode node;
    Orn::cMatrix4x4 rest = Orn::cMatrix4x4::Identity();
    rest.SetRow(3, Orn::cVector3(3, 0, -1));
    node.SetLocalMatrix(rest);
    MPlaneControlSurface right(MPlaneControlSurface::AILERON_R, &node, 0.5235988f);
    for (int i = 0; i < 10; ++i)
        right.SetControl(1.0f);
    EXPECT_NEAR(right.deflection, 0.5f, 1e-5f);
    for (int i = 0; i < 10; ++i)
        right.SetControl(1.0f);
    EXPECT_NEAR(right.deflection, 1.0f, 1e-5f);
    // -30 degrees about the local y axis, at the rest position.
    const Orn::cMatrix4x4& m = node.GetLocalMatrix();
    EXPECT_NEAR(m.m[0][0], std::cos(0.5235988f), 1e-5f);
    EXPECT_NEAR(m.m[0][2], 0.5f, 1e-5f);
    EXPECT_NEAR(m.m[2][0], -0.5f, 1e-5f);
    EXPECT_NEAR(m.m[3][0], 3.0f, 1e-5f);
    EXPECT_NEAR(m.m[3][2], -1.0f, 1e-5f);

    // A hidden surface keeps its pose.
    node.SetVisibility(0.0f, false);
    right.SetControl(-1.0f);
    EXPECT_NEAR(right.deflection, 1.0f, 1e-5f);
    node.SetVisibility(1.0f, false);
    right.SetControl(0.98f);
    EXPECT_NEAR(right.deflection, 0.98f, 1e-6f) << "a small change is taken whole";
}

// Records the frames sent to the model.
struct AnimRecorder : MPlanePartAnimator::AnimTarget
{
    bool hasDefault = true;
    std::vector<float> frames;
    int GetAnimID(const char* name) override { return hasDefault && std::string(name) == "default" ? 4 : -1; }
    void SetAnimFrame(int id, float frame, bool) override
    {
        EXPECT_EQ(id, 4);
        frames.push_back(frame);
    }
};

MPlanePartAnimator::PartDesc Desc(float deployed, float stowed, float time = -1.0f)
{
    MPlanePartAnimator::PartDesc d;
    d.present = true;
    d.deployed = deployed;
    d.stowed = stowed;
    d.time = time;
    return d;
}

TEST(MPlanePartAnimator, WingsBeforeGearBeforeBayDoors)
{
    AnimRecorder anim;
    MPlanePartAnimator a;
    a.Setup(&anim, Desc(10, 0, 1.0f), Desc(20, 11, 2.0f), Desc(30, 25));
    EXPECT_FLOAT_EQ(a.gears.rate, 1.0f);
    EXPECT_FLOAT_EQ(a.wings.rate, 0.5f);
    EXPECT_FLOAT_EQ(a.bayDoor.rate, 0.2f) << "no time: |deployed - stowed| seconds";

    // A carrier plane with folded wings and lowered gear, told to unfold and raise the gear,
    // then to open the bay.
    a.gears.current = 1.0f;
    a.wings.target = true;
    a.gears.target = false;
    a.bayDoor.target = true;
    float now = 0.0f;
    bool gearMovedEarly = false;
    bool doorMovedEarly = false;
    for (int i = 0; i < 200 && a.mEnabled; ++i)
    {
        now += 0.05f;
        a.m_Now = now;
        a.Move(0.05f);
        a.UpdateAnimFrame();
        gearMovedEarly = gearMovedEarly || (a.gears.current < 1.0f && a.wings.current < 1.0f);
        doorMovedEarly = doorMovedEarly || (a.bayDoor.current > 0.0f && a.gears.current > 0.0f);
        if (a.wings.current < 1.0f)
        {
            EXPECT_GE(anim.frames.back(), 11.0f) << "the wing animation shows while the wings move";
        }
    }
    EXPECT_FALSE(gearMovedEarly);
    EXPECT_FALSE(doorMovedEarly);
    EXPECT_EQ(a.wings.current, 1.0f);
    EXPECT_EQ(a.gears.current, 0.0f);
    EXPECT_EQ(a.bayDoor.current, 1.0f);
    EXPECT_FALSE(a.mEnabled) << "asleep once every part rests";
    EXPECT_FLOAT_EQ(anim.frames.back(), 30.0f) << "gear up and doors present: the doors show";
}

TEST(MPlanePartAnimator, WithoutAnimationNoPartIsEnabled)
{
    AnimRecorder anim;
    anim.hasDefault = false;
    MPlanePartAnimator a;
    a.Setup(&anim, Desc(10, 0), Desc(20, 11), Desc(30, 25));
    EXPECT_EQ(a.animId, -1);
    EXPECT_TRUE(a.gears.enabled) << "the animation server exists; only the name is missing";
    MPlanePartAnimator none;
    none.Setup(nullptr, Desc(10, 0), Desc(20, 11), Desc(30, 25));
    EXPECT_FALSE(none.gears.enabled || none.wings.enabled || none.bayDoor.enabled);
    none.UpdateAnimFrame();
    EXPECT_EQ(none.lastFrame, -1.0f);
}

TEST(MPlanePartAnimator, LoadSendsTheFrameAgainAndClampsPositions)
{
    AnimRecorder anim;
    MPlanePartAnimator a;
    a.Setup(&anim, Desc(10, 0, 1.0f), MPlanePartAnimator::PartDesc(), MPlanePartAnimator::PartDesc());
    a.gears.current = 1.0f;
    a.gears.target = true;
    a.UpdateAnimFrame();
    ASSERT_EQ(anim.frames.size(), 1u);
    entitytest::RecordingSave save;
    a.Save(save);
    EXPECT_EQ(save.values.count("gears.curst"), 1u);
    EXPECT_EQ(save.values.count("baydoor.targst"), 1u);

    a.Load(*std::make_unique<entitytest::RecordedLoad>(save));
    ASSERT_EQ(anim.frames.size(), 2u) << "sent again though it equals the saved frame";
    EXPECT_FLOAT_EQ(anim.frames[1], 10.0f);

    save.values["gears.curst"] = ScriptValue(5.0f);
    a.Load(*std::make_unique<entitytest::RecordedLoad>(save));
    EXPECT_EQ(a.gears.current, 1.0f);
}

class DamageSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TvEfxLog::Enable(true);
        TvEfxLog::Clear();
        for (int id : {31, 32, 33})
        {
            Orn::tRefPtr<TvEfxDef> def;
            def.Attach(new TvEfxDef(id));
            defs.push_back(def);
        }
        smoke.root = &root;
        smoke.smokeDefs = &defs;
    }
    void TearDown() override
    {
        TvEfxLog::Enable(false);
        TvEfxLog::Clear();
    }
    int Running() const { return smoke.effect ? smoke.effect->m_Definition->m_Id : 0; }

    Orn::c3dNode root;
    std::vector<Orn::tRefPtr<TvEfxDef>> defs;
    MPlaneDamageSmokeManager smoke;
};

TEST_F(DamageSmokeTest, LevelPicksTheSmokeAndItStopsAfterTenSeconds)
{
    struct Case
    {
        float damage;
        int def;
    };
    for (const Case& c : {Case{0.1f, 0}, Case{0.2f, 31}, Case{0.35f, 32}, Case{0.5f, 33}, Case{0.9f, 33}})
    {
        MPlaneDamageSmokeManager m;
        m.root = &root;
        m.smokeDefs = &defs;
        m.Move(0.05f, c.damage);  // the hit
        m.Move(0.05f, c.damage);
        EXPECT_EQ(m.effect ? m.effect->m_Definition->m_Id : 0, c.def) << c.damage;
    }

    smoke.Move(0.05f, 0.5f);  // the hit starts the smoke
    smoke.Move(0.05f, 0.5f);
    ASSERT_EQ(Running(), 33);
    float t = 0.05f;
    while (Running() != 0 && t < 20.0f)
    {
        smoke.Move(0.05f, 0.5f);
        t += 0.05f;
    }
    EXPECT_NEAR(t, 10.0f, 0.11f) << "the damage stays but the smoke stops";
    for (int i = 0; i < 100; ++i)
        smoke.Move(0.05f, 0.5f);
    EXPECT_EQ(Running(), 0) << "no new start without a damage change";
}

TEST_F(DamageSmokeTest, UndamagedOrWithoutListNeverSmokes)
{
    for (int i = 0; i < 10; ++i)
        smoke.Move(0.05f, 0.0f);
    EXPECT_EQ(Running(), 0);
    std::vector<Orn::tRefPtr<TvEfxDef>> empty;
    smoke.smokeDefs = &empty;
    smoke.Move(0.05f, 0.9f);
    smoke.Move(0.05f, 0.9f);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 31) + TvEfxLog::Count(TvEfxLog::Create, 33), 0u);
}

} // namespace
