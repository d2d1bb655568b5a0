// The script authors' functions: inert logging, random numbers, the distance unit's key and the
// script watch list.
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "ScriptWatch.h"
#include "cOptions.h"

#include <memory>
#include <string>

namespace
{

class LoggingFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override { StartHost(nullptr); }
};

} // namespace

TEST_F(LoggingFunctionsTest, LogAndAssertCallsReturnNothingAndNeverStopTheScript)
{
    const char* calls[] = {"Log('a', 1, {})", "LogToFile({x = {y = {}}}, 5)", "LogToConsole()", "SETLOG(true)",
                           "Assert(false, 'boom')", "Assert()", "UnlockAllMission(1)"};
    for (const char* call : calls)
        EXPECT_EQ(Eval(std::string("select('#', ") + call + ")"), "0") << call;
}

TEST_F(LoggingFunctionsTest, RandomStaysWithinItsBoundsAndTruncates)
{
    struct Case { const char* args; int lo; int hi; };
    const Case cases[] = {{"", 0, 32767}, {"0", 0, 0}, {"6", 0, 6}, {"3, 3", 3, 3}, {"2, 5", 2, 5}, {"-1, 0", -1, 0}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(Run(std::string("lo, hi = 1e9, -1e9 for i = 1, 300 do local r = random(") + c.args +
                      ") lo = math.min(lo, r) hi = math.max(hi, r) assert(r == math.floor(r) or r < 0) end"),
                  "")
            << c.args;
        EXPECT_GE(std::stoi(Eval("lo")), c.lo) << c.args;
        EXPECT_LE(std::stoi(Eval("hi")), c.hi + 1) << c.args;  // hi + 1 itself about 3 in 10^8
    }
    EXPECT_EQ(Eval("random(3, 3)"), "3");
    EXPECT_EQ(Eval("select('#', random(1, 2, 3))"), "0");
    EXPECT_NE(Eval("random(0/0)").find("random failed"), std::string::npos);
}

TEST_F(LoggingFunctionsTest, MeasureNamesTheChosenDistanceUnit)
{
    const bool saved = Options.imperial;
    Options.imperial = false;
    EXPECT_EQ(Eval("GetMeasure()"), "globals.kilometer");
    Options.imperial = true;
    EXPECT_EQ(Eval("GetMeasure()"), "globals.mile");
    Options.imperial = saved;
}

TEST_F(LoggingFunctionsTest, WatchesKeepOneEntryPerNameInAnyCase)
{
    EXPECT_EQ(Run("AddWatch('Mission.State')"), "AddWatch failed: not available");
    auto game = std::make_unique<GGame>("cachedload");
    game->m_ScriptWatch = std::make_unique<ScriptWatch>();
    ASSERT_EQ(Run("AddWatch('Mission.State') AddWatch('Other') AddWatch('mission.state')"), "");
    const auto& watches = game->m_ScriptWatch->GetWatches();
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_STREQ(watches[1].c_str(), "mission.state");
    ASSERT_EQ(Run("RemoveWatch('MISSION.STATE')"), "");
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_STREQ(watches[0].c_str(), "Other");
    EXPECT_NE(Run("AddWatch({})"), "");
}
