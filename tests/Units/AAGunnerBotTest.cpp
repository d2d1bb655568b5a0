#include "robots.h"

#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "MBotClasses.h"
#include "MTurningGun.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"
#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kFiveDegrees = 0.0872664675f;

class AAGunnerBotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        Orn::ThreadRandom::SetSeed(1, 12345);
        m_Carrier = Place(new SGameEntity(true, 0), nullptr);
        m_Gun = new M_Turning_Gun(0);
        m_Gun->SetHierarchy(m_Carrier, &m_Scene, Orn::cMatrix4x4::Identity());
        m_Plane = Place(new SGameEntity(true, 0), nullptr);
        m_Plane->mType = ET_PLANE;
        m_Plane->Relocate({0.0f, 300.0f, 400.0f});
        m_Plane->mParty = static_cast<SEntity::_Party>(1);
        m_Bot = new MAAGunnerBot;
        m_Bot->mBotClass = &m_Class;
        m_Bot->Init(static_cast<TvExtrapolated*>(m_Gun));
    }
    void TearDown() override
    {
        delete m_Bot;
        SEntity::mCreatedEntityPtrList.clear();
    }
    SGameEntity* Place(SGameEntity* e, SEntity* parent)
    {
        e->SetHierarchy(parent, &m_Scene, Orn::cMatrix4x4::Identity());
        return e;
    }
    // One fresh goal at the level; the period drawn.
    float DrawPeriod(MSkillLevel level)
    {
        m_Bot->mSkillLevel = level;
        m_Bot->angleErrTick = 0.0f;  // the goal is reached once the tick takes it below 0
        m_Bot->StepAimError(0.01f, 500.0f, m_Plane, 0.0f, 0.0f, {0, 0, 0}, Orn::cMatrix4x4::Identity());
        return m_Bot->angleErrTick;
    }

    SScene m_Scene;
    SGameEntity* m_Carrier = nullptr;
    M_Turning_Gun* m_Gun = nullptr;
    SGameEntity* m_Plane = nullptr;
    MAAGunnerBot* m_Bot = nullptr;
    MAAGunnerBotClass m_Class;
};

TEST_F(AAGunnerBotTest, GoalPeriodsShortenWithTheSkillLevel)
{
    struct Case { MSkillLevel level; float lo; float hi; };
    const Case kCases[] = {{SKILL_STUN, 3.0f, 8.0f}, {SKILL_ELITE, 1.0f, 8.0f / 3.0f}};
    for (const Case& c : kCases)
    {
        float lo = 1e9f;
        float hi = -1e9f;
        for (int i = 0; i < 400; ++i)
        {
            const float p = DrawPeriod(c.level);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        EXPECT_GE(lo, c.lo - 1e-4f) << c.level;
        EXPECT_LE(hi, c.hi + 1e-4f) << c.level;
        // The draws cover most of the range.
        EXPECT_LT(lo, c.lo + 0.1f * (c.hi - c.lo)) << c.level;
        EXPECT_GT(hi, c.hi - 0.1f * (c.hi - c.lo)) << c.level;
    }
    EXPECT_FLOAT_EQ(MAAGunnerBot::PeriodFactor(SKILL_VETERAN_MP), 1.0f - 4 * 0.13333334f);
}

TEST_F(AAGunnerBotTest, WithoutErrorKeysTheAimErrorStaysZero)
{
    for (int i = 0; i < 100; ++i)
        m_Bot->StepAimError(0.5f, 500.0f, m_Plane, 0.3f, 0.2f, {0, 0, 0}, Orn::cMatrix4x4::Identity());
    EXPECT_EQ(m_Bot->actAngleErr.x, 0.0f);
    EXPECT_EQ(m_Bot->actAngleErr.y, 0.0f);
}

TEST_F(AAGunnerBotTest, AnErrorBeyondTwentyFiveMetresIsClampedAndDriftsBack)
{
    struct Case { const char* what; Orn::cVector2 err; Orn::cVector2 clamped; };
    const Case kCases[] = {
        {"traverse", {0.1f, 0.01f}, {0.05f, 0.01f}},
        {"elevation", {0.01f, -0.2f}, {0.01f, -0.05f}},
        {"within", {0.04f, -0.04f}, {0.04f, -0.04f}},
    };
    for (const Case& c : kCases)
    {
        m_Bot->actAngleErr = c.err;
        m_Bot->dAngleErr = {0.0f, 0.0f};
        m_Bot->angleErrTick = 5.0f;
        m_Bot->StepAimError(0.0f, 500.0f, m_Plane, 0.0f, 0.0f, {0, 0, 0}, Orn::cMatrix4x4::Identity());
        EXPECT_FLOAT_EQ(m_Bot->actAngleErr.x, c.clamped.x) << c.what;
        EXPECT_FLOAT_EQ(m_Bot->actAngleErr.y, c.clamped.y) << c.what;
        const bool wasClamped = c.err.x != c.clamped.x || c.err.y != c.clamped.y;
        EXPECT_EQ(m_Bot->angleErrTick, wasClamped ? 1.0f : 5.0f) << c.what;
        EXPECT_FLOAT_EQ(m_Bot->dAngleErr.x, wasClamped ? -0.5f * c.clamped.x : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(m_Bot->dAngleErr.y, wasClamped ? -0.5f * c.clamped.y : 0.0f) << c.what;
    }
    // At distance 0 nothing is clamped.
    m_Bot->actAngleErr = {2.0f, 2.0f};
    m_Bot->angleErrTick = 5.0f;
    m_Bot->StepAimError(0.0f, 0.0f, m_Plane, 0.0f, 0.0f, {0, 0, 0}, Orn::cMatrix4x4::Identity());
    EXPECT_EQ(m_Bot->actAngleErr.x, 2.0f);
}

TEST_F(AAGunnerBotTest, ANegativeFinalElevationIsHalved)
{
    m_Bot->actAngleErr = {0.1f, -0.3f};
    const Orn::cVector2 low = m_Bot->FinalAngles(0.2f, 0.1f);
    EXPECT_FLOAT_EQ(low.x, 0.3f);
    EXPECT_FLOAT_EQ(low.y, -0.1f);
    const Orn::cVector2 high = m_Bot->FinalAngles(0.2f, 0.5f);
    EXPECT_FLOAT_EQ(high.y, 0.2f);
}

TEST_F(AAGunnerBotTest, FiresOnlyInRangePointingAndNotDisabled)
{
    const Orn::cVector2 aim{0.5f, 0.3f};
    struct Case { const char* what; float dist; Orn::cVector2 barrels; int flags; bool fire; };
    const Case kCases[] = {
        {"on target", 800.0f, aim, 0, true},
        {"beyond 90 % of the range", 900.0f, aim, 0, false},
        {"4.9 degrees off", 800.0f, {0.5f + kFiveDegrees * 0.98f, 0.3f}, 0, true},
        {"5.1 degrees off over both axes", 800.0f, {0.5f + kFiveDegrees * 0.6f, 0.3f - kFiveDegrees * 0.42f}, 0, false},
        {"AA fire disabled", 800.0f, aim, 1, false},
        {"only artillery disabled", 800.0f, aim, 2, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MAAGunnerBot::FireAllowed(c.dist, 1000.0f, c.barrels, aim, c.flags), c.fire) << c.what;
}

TEST_F(AAGunnerBotTest, AHumanHeldGunIsLeftAlone)
{
    m_Class.mLevels[SKILL_NORMAL_SP].ConstAngleError = 3.0f;
    m_Bot->SetTarget(m_Plane);
    m_Gun->mRoleOwner[0] = static_cast<SGameEntity::_Players>(0);
    m_Bot->Move(0.05f);
    EXPECT_EQ(m_Bot->angleErrTick, 0.0f);  // no goal drawn, nothing aimed
    EXPECT_EQ(m_Bot->GetTarget(), m_Plane);
    m_Gun->mRoleOwner[0] = SGameEntity::PLAYER_NONE;
    m_Bot->Move(0.05f);
    EXPECT_GT(m_Bot->angleErrTick, 0.0f);
}

TEST_F(AAGunnerBotTest, AnOwnSideTargetIsDroppedOnTheNextTick)
{
    m_Bot->SetTarget(m_Plane);
    m_Plane->mParty = m_Gun->mParty;
    m_Bot->Move(0.05f);
    EXPECT_FALSE(m_Bot->HasTarget());
}

TEST_F(AAGunnerBotTest, TheRecordRoundTrips)
{
    m_Bot->SetTarget(m_Plane);
    m_Bot->calcTick = 1.5f;
    m_Bot->angleErrTick = 2.5f;
    m_Bot->actAngleErr = {0.01f, -0.02f};
    m_Bot->dAngleErr = {0.5f, -0.25f};
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    {
        LuaSaveInterface out(lua.GetGlobalTable());
        m_Bot->Save(out);
    }
    MAAGunnerBot loaded;
    loaded.Init(static_cast<TvExtrapolated*>(m_Gun));
    {
        LuaLoadInterface in(lua.GetGlobalTable());
        loaded.Init(in);
    }
    EXPECT_EQ(loaded.GetTarget(), m_Plane);
    EXPECT_EQ(loaded.gun, m_Gun);
    EXPECT_EQ(loaded.calcTick, 1.5f);
    EXPECT_EQ(loaded.angleErrTick, 2.5f);
    EXPECT_FLOAT_EQ(loaded.actAngleErr.y, -0.02f);
    EXPECT_FLOAT_EQ(loaded.dAngleErr.x, 0.5f);
}

TEST_F(AAGunnerBotTest, TurningGunsGetAnAAGunnerThroughTheGunLink)
{
    InstallGunnerBots();
    TvExtrapolatedProcess* made = MGun::s_GunLink.createBot(MGun::BK_AAGUNNER, *m_Gun);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mOwner, static_cast<TvExtrapolated*>(m_Gun));
    TvExtrapolatedProcess* torpedo = MGun::s_GunLink.createBot(MGun::BK_TORPEDO, *m_Gun);
    EXPECT_NE(dynamic_cast<MTorpedoGunnerBot*>(static_cast<MBot*>(torpedo)), nullptr) << "torpedo tubes get their gunner";
    MGun::s_GunLink.deleteBot(torpedo);
    MGun::s_GunLink.botSetTarget(made, m_Plane);
    EXPECT_EQ(MGun::s_GunLink.botTarget(made), m_Plane);
    MGun::s_GunLink.deleteBot(made);
    MGun::ResetGunLink();
    MBot::TurnGunToRest = nullptr;
}

} // namespace
