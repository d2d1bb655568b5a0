#include "MBot.h"

#include "Connection.h"
#include "InnerComm.h"
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "MBotClasses.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace
{

int g_Rested = 0;
void CountRest(MGun*)
{
    ++g_Rested;
}

class MBotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_Rested = 0;
        MBot::TurnGunToRest = CountRest;
        m_Gun = Place(new SGameEntity(true, 0));
        m_Owner = new TvExtrapolated(m_Gun, TvExtrapolated::ORDER_2);
        m_Class.NoTargetTimeUntilRest = 10.0f;
    }
    void TearDown() override
    {
        MBot::TurnGunToRest = nullptr;
        delete m_Bot;
        delete m_Owner;
        SEntity::mCreatedEntityPtrList.clear();
    }
    SGameEntity* Place(SGameEntity* e)
    {
        e->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        return e;
    }
    MBot* MakeBot()
    {
        m_Bot = new MBot;
        m_Bot->mBotClass = &m_Class;
        m_Bot->Init(m_Owner);
        return m_Bot;
    }
    static int Links(SGameEntity* target, MBot* bot)
    {
        Connection* c = InnerComm::FindConnection(target, bot);
        return c == nullptr ? 0 : c->m_RefCount;
    }

    SScene m_Scene;
    SGameEntity* m_Gun = nullptr;
    TvExtrapolated* m_Owner = nullptr;
    MBot* m_Bot = nullptr;
    MAAGunnerBotClass m_Class;
    // Stands for the gun the idle handling rests; only its identity matters.
    MGun* const m_GunHandle = reinterpret_cast<MGun*>(&g_Rested);
};

TEST_F(MBotTest, JoinsItsOwnerAtLevelOneOnANonVehicle)
{
    MBot* bot = MakeBot();
    EXPECT_EQ(bot->mEntity, m_Gun);
    EXPECT_EQ(bot->mSkillLevel, SKILL_NORMAL_SP);
    EXPECT_EQ(bot->mPriority, 2);
    EXPECT_EQ(m_Owner->Processes().mFirst, bot);
    EXPECT_FALSE(bot->HasTarget());
    EXPECT_EQ(bot->mIdleTime, 999.0f);
}

TEST_F(MBotTest, TheSameEntityTwiceKeepsOneLink)
{
    MBot* bot = MakeBot();
    SGameEntity* plane = Place(new SGameEntity(true, 0));
    bot->SetTarget(plane);
    bot->SetTarget(plane);
    EXPECT_EQ(Links(plane, bot), 1);
    EXPECT_EQ(bot->GetTarget(), plane);
    EXPECT_EQ(bot->mTargetId, plane->mId);
}

TEST_F(MBotTest, APointAfterAnEntityDropsTheLink)
{
    MBot* bot = MakeBot();
    SGameEntity* plane = Place(new SGameEntity(true, 0));
    bot->SetTarget(plane);
    bot->SetTarget(Orn::cVector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Links(plane, bot), 0);
    EXPECT_EQ(bot->GetTarget(), nullptr);
    EXPECT_TRUE(bot->HasTarget());
    EXPECT_TRUE(bot->mTargetIsPoint);
    EXPECT_FALSE(bot->mTargetIsEntity);
    bot->SetTarget(static_cast<SGameEntity*>(nullptr));
    // Null through the entity setter reads as the current (null) entity: nothing changes.
    EXPECT_TRUE(bot->mTargetIsPoint);
    bot->ClearTarget();
    EXPECT_FALSE(bot->HasTarget());
}

TEST_F(MBotTest, OnlyTheTargetsDeadMeatNoticeClearsIt)
{
    MBot* bot = MakeBot();
    SGameEntity* plane = Place(new SGameEntity(true, 0));
    SGameEntity* other = Place(new SGameEntity(true, 0));
    bot->SetTarget(plane);
    bot->EntityDeadMeat(other);
    EXPECT_EQ(bot->GetTarget(), plane);
    InnerComm::EntityDeadMeat(plane);
    EXPECT_FALSE(bot->HasTarget());
    EXPECT_EQ(Links(plane, bot), 0);
}

TEST_F(MBotTest, AnIdThatNoLongerResolvesReadsAsNoEntity)
{
    MBot* bot = MakeBot();
    bot->mTargetIsEntity = true;
    bot->mTargetId = 4000;  // never handed out
    EXPECT_EQ(bot->GetTarget(), nullptr);
    EXPECT_TRUE(bot->HasTarget());
    bot->ClearTarget();
    EXPECT_FALSE(bot->HasTarget());
}

TEST_F(MBotTest, AComputerGunRestsAtOnceAndAHumanDelaysIt)
{
    MBot* bot = MakeBot();
    // 999.05 > 10: rests on the first tick.
    bot->NoTargetMove(0.05f, m_GunHandle);
    EXPECT_EQ(g_Rested, 1);
    EXPECT_EQ(bot->mIdleTime, MBot::kRested);
    bot->NoTargetMove(0.05f, m_GunHandle);
    EXPECT_EQ(g_Rested, 1);

    m_Gun->mRoleOwner[0] = static_cast<SGameEntity::_Players>(0);  // a human takes it
    bot->NoTargetMove(0.05f, m_GunHandle);
    EXPECT_FLOAT_EQ(bot->mIdleTime, 2.5f);
    for (int i = 0; i < 10; ++i)
        bot->NoTargetMove(0.05f, m_GunHandle);
    EXPECT_FLOAT_EQ(bot->mIdleTime, 3.0f);

    m_Gun->mRoleOwner[0] = SGameEntity::PLAYER_NONE;  // back to the computer
    int ticks = 0;
    while (g_Rested == 1 && ticks < 1000)
    {
        bot->NoTargetMove(0.05f, m_GunHandle);
        ++ticks;
    }
    EXPECT_EQ(g_Rested, 2);
    // 3.0 + 140 x 0.05 reaches 10; float sums cross it on tick 140 or 141.
    EXPECT_GE(ticks, 140);
    EXPECT_LE(ticks, 141);
}

TEST_F(MBotTest, ATargetResetsTheIdleTimeAndNoRestTimeNeverRests)
{
    MBot* bot = MakeBot();
    bot->SetTarget(Orn::cVector3{0.0f, 0.0f, 0.0f});
    bot->NoTargetMove(0.05f, m_GunHandle);
    EXPECT_EQ(bot->mIdleTime, 0.0f);
    bot->ClearTarget();
    m_Class.NoTargetTimeUntilRest = MBotClass::kNoRest;
    for (int i = 0; i < 100; ++i)
        bot->NoTargetMove(100.0f, m_GunHandle);
    EXPECT_EQ(g_Rested, 0);
}

TEST_F(MBotTest, TargetsRoundTripThroughTheSaveRecord)
{
    SGameEntity* plane = Place(new SGameEntity(true, 0));
    struct Case { const char* what; bool entity; bool point; };
    const Case kCases[] = {{"entity", true, false}, {"point", false, true}, {"none", false, false}};
    for (const Case& c : kCases)
    {
        MBot saved;
        saved.mSkillLevel = SKILL_ELITE;
        if (c.entity)
            saved.SetTarget(plane);
        if (c.point)
            saved.SetTarget(Orn::cVector3{5.0f, -2.0f, 7.5f});
        saved.mRange = 321.5f;
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        {
            LuaSaveInterface out(lua.GetGlobalTable());
            saved.Save(out);
        }
        MBot loaded;
        {
            LuaLoadInterface in(lua.GetGlobalTable());
            loaded.Init(in);
        }
        EXPECT_EQ(loaded.mSkillLevel, SKILL_ELITE) << c.what;
        EXPECT_EQ(loaded.mTargetIsEntity, c.entity) << c.what;
        EXPECT_EQ(loaded.mTargetIsPoint, c.point) << c.what;
        EXPECT_EQ(loaded.GetTarget(), c.entity ? plane : nullptr) << c.what;
        EXPECT_EQ(loaded.mTargetId, c.entity ? plane->mId : 0) << c.what;
        EXPECT_EQ(loaded.mTargetPos.z, c.point ? 7.5f : 0.0f) << c.what;
        EXPECT_EQ(loaded.mRange, 321.5f) << c.what;
        // A loaded bot hears its target's dead-meat notice again.
        EXPECT_EQ(Links(plane, &loaded), c.entity ? 1 : 0) << c.what;
    }
}

} // namespace
