#include "PilotAttackLink.h"

#include "MDevice.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlaneSquadron.h"
#include "PilotAttackCommands.h"
#include "SGameEntity.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

namespace
{

class PilotAttackLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        m_Squad = new MPlaneSquadron(0);
        m_SavedReload = MDevice::sReloadEnabled;
        Orn::ThreadRandom::SetSeed(1, 1234);
    }
    void TearDown() override
    {
        delete m_Squad;
        MDevice::sReloadEnabled = m_SavedReload;
        PilotAttackLink::Reset();
        SEntity::mCreatedEntityPtrList.clear();
    }

    MPlaneSquadron* m_Squad = nullptr;
    bool m_SavedReload = false;
};

// A command entering sets the squadron's altitude unless it is held or a script has just set it.
TEST_F(PilotAttackLinkTest, EntryAltitudeKeepsHeldAndFreshScriptValues)
{
    struct Case { bool hold; float timer; bool fresh; float expectAlt; bool expectFresh; };
    const Case kCases[] = {
        {false, -1.0f, false, 900.0f, false},  // free: replaced
        {false, 0.3f, false, 500.0f, false},   // countdown running: kept, flag cleared
        {false, -1.0f, true, 500.0f, false},   // a script just set it: kept this once
        {true, -1.0f, false, 500.0f, false},   // held: untouched
        {true, -1.0f, true, 500.0f, true},
    };
    for (const Case& c : kCases)
    {
        MPlaneSquadron::PilotBotSettings& s = m_Squad->pilotSettings;
        s = MPlaneSquadron::PilotBotSettings();
        s.maxtravelalt = s.maxattackalt = 500.0f;
        s.enablealtrnd = false;
        s.travelAltHold = s.attackAltHold = c.hold;
        s.travelAltTimer = s.attackAltTimer = c.timer;
        s.newtravelalt = s.newattackalt = c.fresh;
        PilotAttackLink::PrepareTravelAlt(m_Squad, 900.0f);
        PilotAttackLink::PrepareAttackAlt(m_Squad, 900.0f);
        EXPECT_FLOAT_EQ(s.maxtravelalt, c.expectAlt) << c.hold << c.timer << c.fresh;
        EXPECT_FLOAT_EQ(s.maxattackalt, c.expectAlt) << c.hold << c.timer << c.fresh;
        EXPECT_EQ(s.newtravelalt, c.expectFresh);
        EXPECT_EQ(s.newattackalt, c.expectFresh);
        EXPECT_EQ(s.enablealtrnd, c.expectAlt == 900.0f);
    }
    PilotAttackLink::PrepareTravelAlt(nullptr, 900.0f);
}

TEST_F(PilotAttackLinkTest, ReloadingNeedsBothSwitchesAndStageNeedsASquadron)
{
    struct Case { bool squad, game, expect; };
    const Case kCases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : kCases)
    {
        m_Squad->reloadEnabled = c.squad;
        MDevice::sReloadEnabled = c.game;
        EXPECT_EQ(PilotAttackLink::Reloading(m_Squad), c.expect);
    }
    EXPECT_FALSE(PilotAttackLink::Reloading(nullptr));
    m_Squad->attackRun = 2;
    EXPECT_EQ(PilotAttackLink::AttackRun(m_Squad), 2);
    EXPECT_EQ(PilotAttackLink::AttackRun(nullptr), 0);
}

TEST_F(PilotAttackLinkTest, RandomTimerFiresOnUnderflowAndRedrawsItsPeriod)
{
    PilotAttackLink::RandomTimer t;
    t.left = 1.0f;
    EXPECT_FALSE(t.advance(0.5f));
    EXPECT_FLOAT_EQ(t.left, 0.5f);
    EXPECT_FALSE(t.advance(0.5f));  // exactly 0 is not below 0
    EXPECT_TRUE(t.advance(0.25f));
    EXPECT_GE(t.left, -0.25f + 2.0f);
    EXPECT_LT(t.left, -0.25f + 5.0f);
}

TEST_F(PilotAttackLinkTest, UnsetHooksGiveTheSafeAnswers)
{
    EXPECT_FLOAT_EQ(PilotAttackLink::RocketFlyTime(nullptr, 500.0f), -1.0f);
    EXPECT_FLOAT_EQ(PilotAttackLink::RocketFall(nullptr), 0.0f);
    EXPECT_TRUE(PilotAttackLink::InsideMap(Orn::cVector3(1e6f, 0.0f, 1e6f)));
    EXPECT_FLOAT_EQ(PilotAttackLink::AntiAirReach(nullptr), 0.0f);
    PilotAttackLink::s_Hooks.insideMap = [](const Orn::cVector3& p) { return p.x <= 100.0f; };
    EXPECT_TRUE(PilotAttackLink::InsideMap(Orn::cVector3(100.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(PilotAttackLink::InsideMap(Orn::cVector3(100.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(PilotAttackLink::IsGone(nullptr));
}

} // namespace

namespace
{

TEST(PilotAttackCommands, RegistrationFillsTheMakersAndCreatorsOnce)
{
    RegisterPilotAttackCommands();
    const MPilotBot::CmdFactories& f = MPilotBot::s_CmdFactories;
    EXPECT_NE(f.dogfight, nullptr);
    EXPECT_NE(f.strike, nullptr);
    EXPECT_NE(f.kamikaze, nullptr);
    EXPECT_NE(f.dropKamikaze, nullptr);
    EXPECT_NE(f.strafe, nullptr);
    MPilotBotCmdCreator* dogfight = MPilotBotCmdCreator::Find("Dogfight");
    MPilotBotCmdCreator* carried = MPilotBotCmdCreator::Find("DropKamikaze");
    ASSERT_NE(dogfight, nullptr);
    ASSERT_NE(carried, nullptr);
    RegisterPilotAttackCommands();
    EXPECT_EQ(MPilotBotCmdCreator::Find("Dogfight"), dogfight);
    EXPECT_EQ(MPilotBotCmdCreator::Find("DropKamikaze"), carried);
    EXPECT_EQ(MPilotBotCmdCreator::Find("Strafe"), nullptr);
}

} // namespace
