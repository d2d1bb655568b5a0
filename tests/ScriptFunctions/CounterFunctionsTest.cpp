// Ignored kills, party losses, the counters panel's timer and the stick option, from scripts.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "GICounters.h"
#include "Scoring.h"
#include "cOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

class CounterFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        StartHost(nullptr);
        GICounters::SetActive(&counters);
        savedSwap = Options.swapSticks;
    }
    void TearDown() override
    {
        Options.swapSticks = savedSwap;
        GICounters::SetActive(nullptr);
        game.reset();
        ScriptFixture::TearDown();
    }
    Scoring& Score() { return *game->m_Scoring; }
    // The loss of the name in the party's tally of every slot, when all slots agree; -999 if not.
    int32_t Loss(int party, const char* name)
    {
        int32_t first = -1;
        for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
        {
            const PlayerSceneScore& r = *Score().Record(slot);
            const auto& tally = party == 0 ? r.allied_losses : r.japanese_losses;
            const auto it = tally.find(name);
            const int32_t v = it != tally.end() ? it->second : -1;
            if (slot == 0)
                first = v;
            else if (v != first)
                return -999;
        }
        return first;
    }

    std::unique_ptr<GGame> game;
    GICounters counters;
    scripttest::ScriptLogCapture capture;
    std::vector<std::string>& log = capture.lines;
    bool savedSwap = false;
};

TEST_F(CounterFunctionsTest, PartyLossesGoToEverySlotOfThatPartyOnly)
{
    struct Case { const char* call; int party; const char* name; int32_t loss; };
    const Case kCases[] = {
        {"Scoring_AddPartyLoss(1, 'Destroyer')", 1, "Destroyer", 1},
        {"Scoring_AddPartyLoss(1, 'Destroyer', 4)", 1, "Destroyer", 5},
        {"Scoring_AddPartyLoss(1, 'Destroyer', -6)", 1, "Destroyer", -1},
        {"Scoring_AddPartyLoss(1, 'Destroyer', nil)", 1, "Destroyer", -1},  // nil counts 0
        {"Scoring_AddPartyLoss(0, 'Zero', 0)", 0, "Zero", 0},                // entry made, at 0
        {"Scoring_AddPartyLoss(2, 'Destroyer', 9)", 1, "Destroyer", -1},
        {"Scoring_AddPartyLoss(-1, 'Destroyer', 9)", 0, "Destroyer", -1},    // -1: no entry
        {"Scoring_AddPartyLoss(0, 'Big', 2147483647) Scoring_AddPartyLoss(0, 'Big', 5)", 0, "Big", 2147483647},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(Loss(c.party, c.name), c.loss) << c.call;
    }
    EXPECT_EQ(Loss(0, "Destroyer"), -1);
    EXPECT_EQ(Loss(1, "Zero"), -1);
    EXPECT_TRUE(log.empty());
    // A missing name is logged and adds nothing.
    ASSERT_EQ(Run("Scoring_AddPartyLoss(0)"), "");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Scoring_AddPartyLoss failed:"), std::string::npos) << log[0];
}

TEST_F(CounterFunctionsTest, IgnoredKillsHoldLiveEntitiesUntilTheSceneStarts)
{
    scripttest::NamedEntity* squadron = Make(ET_PLANESQUADRON, ET_PLANESQUADRON, "Wing");
    scripttest::NamedEntity* other = Make(ET_PLANESQUADRON, ET_PLANESQUADRON, "Other");
    ASSERT_EQ(Run("Scoring_IgnoreEntityKill(" + Key(squadron) + ") Scoring_IgnoreEntityKill(" + Key(squadron) + ")"), "");
    EXPECT_EQ(Score().IgnoredKillCount(), 1u);
    EXPECT_TRUE(Score().IsKillIgnored(squadron));
    EXPECT_FALSE(Score().IsKillIgnored(other));
    EXPECT_FALSE(Score().IsKillIgnored(nullptr));
    // Tables naming nothing add nothing (no null entry), a value that is no table raises.
    for (const char* bad : {"{}", "{ID = 4000}", ""})
        EXPECT_EQ(Run(std::string("Scoring_IgnoreEntityKill(") + bad + ")"), "") << bad;
    EXPECT_EQ(log.size(), 3u);
    EXPECT_NE(Run("Scoring_IgnoreEntityKill(5)").find("Scoring_IgnoreEntityKill failed:"), std::string::npos);
    EXPECT_EQ(Score().IgnoredKillCount(), 1u);
    Score().SceneStarted();
    EXPECT_FALSE(Score().IsKillIgnored(squadron));
    ASSERT_EQ(Run("Scoring_IgnoreEntityKill(" + Key(other) + ")"), "");
    Score().Clear();
    EXPECT_EQ(Score().IgnoredKillCount(), 0u);
}

TEST_F(CounterFunctionsTest, TheTimerFormatIsChosenOnceFromTheTimeSet)
{
    struct Case { const char* time; float countDown; const char* text; };
    const Case kCases[] = {
        {"3600", 0.0f, "01:00:00"},
        {"3599.5", 0.0f, "59:59"},
        {"59", 0.0f, "59"},
        {"60", 0.0f, "01:00"},
        {"3700", 200.0f, "00:58:20"},  // keeps hours below an hour
        {"'90'", 0.0f, "01:30"},       // a numeric text reads as its number
        {"1e30", 0.0f, "99:59:59"},
        {"75", 15.5f, "00:59"},
        {"10", 10.0f, ""},              // ran out: hidden
        {"0", 0.0f, ""},
        {"-5", 0.0f, ""},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(std::string("SetCounterTimer(") + c.time + ")"), "") << c.time;
        counters.Move(c.countDown);
        EXPECT_EQ(counters.GetTimerText(), c.text) << c.time;
        EXPECT_EQ(counters.IsTimerShown(), c.text[0] != 0) << c.time;
    }
    EXPECT_TRUE(log.empty());
    // NaN, and no panel to show it on: logged, the panel unchanged.
    ASSERT_EQ(Run("SetCounterTimer(30) SetCounterTimer(0/0)"), "");
    EXPECT_EQ(counters.GetTimerText(), "30");
    GICounters::SetActive(nullptr);
    ASSERT_EQ(Run("SetCounterTimer(20)"), "");
    EXPECT_EQ(counters.GetTimerText(), "30");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("SetCounterTimer failed: not available"), std::string::npos) << log[1];
}

TEST_F(CounterFunctionsTest, SwapSticksReadsTheOptionAtTheCall)
{
    for (bool swap : {true, false})
    {
        Options.swapSticks = swap;
        EXPECT_EQ(Eval("IsSwapSticksEnabled(1, 'x')"), swap ? "true" : "false");
        EXPECT_EQ(Eval("select('#', IsSwapSticksEnabled())"), "1");
    }
}

} // namespace
