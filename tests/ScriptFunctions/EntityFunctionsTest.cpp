#include "ScriptTestSupport.h"

#include "SScriptEntity.h"

#include <string>

namespace
{

using scripttest::NamedEntity;

class EntityFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        StartHost(nullptr);
        // Each think appends "<name>" (or "<name>:<values>" for a message) to the log.
        ASSERT_EQ(Run("log = {} "
                      "function Tick(t, ...) "
                      "  local s = t.Label or t.ID "
                      "  for i = 1, select('#', ...) do s = s .. ':' .. tostring(select(i, ...)) end "
                      "  log[#log + 1] = s "
                      "end "
                      "function Joined() return table.concat(log, ' ') end"),
                  "");
    }
    // Runs scheduler passes of one tick each; the pass numbers (from 1) in which `label` thought.
    std::string Passes(int count, const char* label)
    {
        std::string out;
        for (int pass = 1; pass <= count; ++pass)
        {
            Run("log = {}");
            SGameEntity::DoScript(0.05f);
            if (Eval("Joined()").find(label) != std::string::npos)
                out += std::to_string(pass) + " ";
        }
        return out;
    }
};

TEST_F(EntityFunctionsTest, WaitsEndInTheirPassThenThinkingFollowsTheBeat)
{
    NamedEntity* e = Make(ET_DESTROYER, ET_SHIP, "A");
    const std::string t = Key(e);
    ASSERT_EQ(Run(t + ".Label = 'A'; SetThink(" + t + ", 'Tick')"), "");
    // The first pass joins it; the beat falls on passes 61, 121, ... after that.
    struct Case { const char* call; int passes; const char* expected; };
    const Case kCases[] = {
        {"SetWait(%s, 0.1)", 70, "10 "},        // at least half a second
        {"SetWait(%s, 2)", 70, "41 "},
        {"SetWait(%s, 'x')", 12, "10 "},
        {"ClearWait(%s)", 70, "60 "},            // back on the beat, not at once
    };
    SGameEntity::DoScript(0.05f);  // joins and consumes the first beat
    for (int i = 0; i < 59; ++i)
        SGameEntity::DoScript(0.05f);
    // The beat is now one pass away: ThinkTime below 0 next pass.
    for (const Case& c : kCases)
    {
        char call[128];
        std::snprintf(call, sizeof(call), c.call, t.c_str());
        ASSERT_EQ(Run(call), "") << call;
        if (std::string(c.call).rfind("ClearWait", 0) == 0)
        {
            // A wait cleared before it ran out: thinking on the next beat.
            ASSERT_EQ(Run("SetWait(" + t + ", 30)"), "");
            SGameEntity::DoScript(0.05f);
            ASSERT_EQ(Run(call), "");
            SGameEntity::ThinkTime = 3.0f - 0.05f;  // next beat 60 passes away
        }
        else
            SGameEntity::ThinkTime = 100.0f;  // no beat in the window
        EXPECT_EQ(Passes(c.passes, "A"), c.expected) << call;
    }
}

TEST_F(EntityFunctionsTest, ThinkFunctionsAreSetReplacedAndCleared)
{
    NamedEntity* e = Make(ET_DESTROYER, ET_SHIP, "A");
    const std::string t = Key(e);
    ASSERT_EQ(Run("function Other(t) log[#log + 1] = 'other' end"), "");
    ASSERT_EQ(Run("SetThink(" + t + ", 'Tick'); SetThink(" + t + ", 'Other')"), "");
    EXPECT_EQ(SGameEntity::NewScripteds.GetCount(), 1);  // registered once
    SGameEntity::DoScript(0.05f);
    Run("log = {}");
    SGameEntity::ThinkTime = -1.0f;
    SGameEntity::DoScript(0.05f);
    EXPECT_EQ(Eval("Joined()"), "other");
    ASSERT_EQ(Run("SetThink(" + t + ", nil)"), "");
    Run("log = {}");
    SGameEntity::ThinkTime = -1.0f;
    SGameEntity::DoScript(0.05f);
    EXPECT_EQ(Eval("Joined()"), "");
    EXPECT_EQ(SGameEntity::Scripteds.GetCount(), 0);
    ASSERT_EQ(Run("SetThink(" + t + ", 'Tick'); ClearThink(" + t + ")"), "");
    EXPECT_EQ(e->mThinkFunction, nullptr);
}

TEST_F(EntityFunctionsTest, ScriptObjectsAreMadeCalledMessagedAndDeleted)
{
    ASSERT_EQ(Run("function Make(t, a, b) t.Label = 'S'; t.Args = tostring(a) .. ',' .. tostring(b) "
                  "  SetThink(t, 'Tick') end "
                  "s = CreateScript('Make', 1, 2) "
                  "bare = CreateScript('Make')"),
              "");
    EXPECT_EQ(Eval("s.Args"), "1,2");
    EXPECT_EQ(Eval("bare.Args"), "nil,nil");
    EXPECT_EQ(Eval("s.Type"), "SCRIPTENTITY");
    EXPECT_GE(std::stoi(Eval("s.ID")), static_cast<int>(SGameEntity::kFirstLocalId));
    // Not found by name, found by id as the very same table.
    EXPECT_EQ(Eval("FindEntityByID(tonumber(s.ID)) == s"), "true");
    EXPECT_EQ(Eval("FindEntityByID(9000)"), "nil");
    EXPECT_EQ(Eval("FindEntityByID(17)"), "nil");

    ASSERT_EQ(Run("log = {} Message(s, true, 5, 'go') Message(bare) "), "");
    EXPECT_EQ(Eval("Joined()"), "S:1:5:go S");

    EXPECT_EQ(Eval("TrulyDead(s)"), "false");
    ASSERT_EQ(Run("DeleteScript(s) DeleteScript(s)"), "");
    EXPECT_EQ(Eval("TrulyDead(s)"), "false");  // dying, not yet finally killed
    SEntity::GarbageCollection();
    EXPECT_EQ(Eval("TrulyDead(s)"), "true");
    ASSERT_EQ(Run("DeleteScript(s)"), "");
}

TEST_F(EntityFunctionsTest, FullLocalPoolGivesNoScriptObject)
{
    // Take every local id.
    std::vector<unsigned short> taken;
    while (unsigned short id = SGameEntity::mLocalIdCont.AllocId(0, &taken))
        taken.push_back(id);
    EXPECT_EQ(Eval("CreateScript('print')"), "nil");
    for (unsigned short id : taken)
        SGameEntity::mLocalIdCont.ReleaseId(id);
}

TEST_F(EntityFunctionsTest, LookupsAndVectors)
{
    NamedEntity* e = Make(ET_DESTROYER, ET_SHIP, "Hood");
    EXPECT_EQ(Eval("FindEntity('HOOD') == " + Key(e)), "true");
    EXPECT_EQ(Eval("FindEntityByID(" + std::to_string(e->mId) + ") == FindEntity('hood')"), "true");
    EXPECT_EQ(Eval("FindEntity('nobody')"), "nil");
    const std::string v = "DoVector3(1, -2.5)";
    EXPECT_EQ(Eval(v + ".x .. ',' .. " + v + ".y .. ',' .. " + v + ".z"), "1,-2.5,0");
    EXPECT_EQ(Eval("TrulyDead({})"), "true");
}

} // namespace
