#include "MissionTestSupport.h"

namespace missiontest
{
namespace
{

class ObjectiveAnnouncementsTest : public ObjectivesFixture
{
};

TEST_F(ObjectiveAnnouncementsTest, OneSecondRuleOnOneClock)
{
    struct Case { float time; ObjectiveSound slot; bool plays; };
    // 0 plays; exactly one second later is dropped; 1.5 s after the first plays; the clock is
    // shared by all three sounds.
    const Case kCases[] = {{0.0f, OBJECTIVE_SOUND_NEW, true},
                           {0.5f, OBJECTIVE_SOUND_COMPLETED, false},
                           {1.0f, OBJECTIVE_SOUND_FAILED, false},
                           {1.5f, OBJECTIVE_SOUND_NEW, true},
                           {2.5f, OBJECTIVE_SOUND_NEW, false},
                           {2.51f, OBJECTIVE_SOUND_FAILED, true}};
    ObjectiveSoundItem& item = TvGlobals::Instance().m_ObjectiveSounds;
    for (const Case& c : kCases)
        EXPECT_EQ(item.PlaySoundA(c.slot, c.time), c.plays) << c.time;
    const std::vector<std::string> expected = {"new", "new", "failed"};
    EXPECT_EQ(sounds, expected);
}

TEST_F(ObjectiveAnnouncementsTest, ClockStartsAgainWithTheMission)
{
    ObjectiveSoundItem& item = TvGlobals::Instance().m_ObjectiveSounds;
    EXPECT_TRUE(item.PlaySoundA(OBJECTIVE_SOUND_NEW, 500.0f));
    // The next mission's simulation time starts at 0 again.
    EXPECT_FALSE(item.PlaySoundA(OBJECTIVE_SOUND_NEW, 0.0f));
    item.ResetClock();
    EXPECT_TRUE(item.PlaySoundA(OBJECTIVE_SOUND_NEW, 0.0f));
    // An empty slot plays nothing and does not hold the clock.
    item.LoadSound(OBJECTIVE_SOUND_COMPLETED, "");
    item.ResetClock();
    EXPECT_FALSE(item.PlaySoundA(OBJECTIVE_SOUND_COMPLETED, 0.0f));
    EXPECT_TRUE(item.PlaySoundA(OBJECTIVE_SOUND_NEW, 0.0f));
}

TEST_F(ObjectiveAnnouncementsTest, WhatIsAnnouncedToTheLocalSlot)
{
    struct Case
    {
        const char* what;
        int slot;
        MissionObjectiveTypes type;
        const char* text;
        bool quietAdd;
        bool complete;  // else fail
        bool quietResult;
        const char* message;
        std::vector<std::string> sounds;
        std::vector<std::string> titles;
    };
    const Case kCases[] = {
        {"primary", 0, MOT_PRIMARY, "goal", false, true, false, "done", {"new", "completed"}, {"goal", "done"}},
        {"secondary prefix", 0, MOT_SECONDARY, "side", false, false, false, "", {"new", "failed"},
         {"missionglobals.secobjprefix|.: |side"}},
        {"quiet add, loud completion", 0, MOT_PRIMARY, "goal", true, true, false, "won", {"completed"}, {"won"}},
        {"quiet completion keeps its title", 0, MOT_PRIMARY, "", false, true, true, "won", {"new"}, {"won"}},
        {"empty text: sound, no title", 0, MOT_PRIMARY, "", false, true, true, "", {"new"}, {}},
        {"hidden never", 0, MOT_HIDDEN, "secret", false, true, false, "found", {}, {}},
        {"marker kinds never", 0, MOT_MARKER2, "m", false, true, false, "x", {}, {}},
        {"another slot never", 1, MOT_PRIMARY, "goal", false, true, false, "done", {}, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        sounds.clear();
        titles.clear();
        TvGlobals::Instance().m_ObjectiveSounds.ResetClock();
        Objectives o(static_cast<unsigned int>(c.slot));
        TvExtrapolated::CalcTimeSum = 10.0f;
        o.ObjectiveAdd("n", c.text, c.type, c.quietAdd);
        TvExtrapolated::CalcTimeSum = 20.0f;
        if (c.complete)
            o.ObjectiveCompleted("n", c.message, c.quietResult);
        else
            o.ObjectiveFailed("n", c.message, c.quietResult);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(ObjectiveAnnouncementsTest, ThreeObjectivesInOneFrame)
{
    for (const char* name : {"a", "b", "c"})
        Slot(0).ObjectiveAdd(name, name, MOT_PRIMARY, false);
    EXPECT_EQ(sounds.size(), 1u);
    const std::vector<std::string> expected = {"a", "b", "c"};
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(panelRefreshes, 3);
}

} // namespace
} // namespace missiontest
