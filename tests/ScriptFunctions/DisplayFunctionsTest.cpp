// Hit points set by scripts and the HUD's HP and score frames.
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "MNetEntityMsgs.h"
#include "TvFragile.h"
#include "TvLuaInterfaceAccess.h"

#include <string>
#include <vector>

namespace
{

class HudRecorder : public TvLuaInterfaceAccess
{
public:
    bool ShowUnitHP(int slot, const std::vector<SGameEntity*>& units, const std::string& label) override
    {
        std::string line = "hp " + std::to_string(slot) + " [" + label + "]";
        for (SGameEntity* u : units)
            line += " " + std::string(u->mName.c_str());
        calls.push_back(line);
        return true;
    }
    bool HideUnitHP(int slot) override
    {
        calls.push_back("hide hp " + std::to_string(slot));
        return true;
    }
    bool ShowScore(int index, int slot, const std::string& a, const std::string& b, int ca, int cb) override
    {
        calls.push_back("score " + std::to_string(index) + " " + std::to_string(slot) + " " + a + "|" + b + " " +
                        std::to_string(ca) + " " + std::to_string(cb));
        return true;
    }
    bool HideScore(int index, int slot) override
    {
        calls.push_back("hide score " + std::to_string(index) + " " + std::to_string(slot));
        return true;
    }
    std::vector<std::string> calls;
};

class HpFragile : public TvFragile
{
public:
    explicit HpFragile(const char* name) : TvFragile(0) { mName = name; }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

class DisplayFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        SetTvLuaInterfaceAccess(&hud);
        StartHost(nullptr);
    }
    void TearDown() override
    {
        SetTvLuaInterfaceAccess(nullptr);
        ScriptFixture::TearDown();
    }
    HpFragile* Fragile(float hp, float max)
    {
        auto* f = Place(new HpFragile("hull"));
        f->m_MaxHP = max;
        f->m_HP = hp;
        return f;
    }
    HudRecorder hud;
};

} // namespace

TEST_F(DisplayFunctionsTest, SetHPClampsAndOverrideHPSetsTheMaximum)
{
    struct Case { const char* call; float hp; float max; };
    const Case cases[] = {
        {"SetHP", -10.0f, 1000.0f},  {"SetHP", 5000.0f, 1000.0f}, {"SetHP", 250.0f, 1000.0f},
        {"OverrideHP", 500.0f, 500.0f},
    };
    const float wantHP[] = {0.0f, 1000.0f, 250.0f, 500.0f};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        HpFragile* f = Fragile(800.0f, 1000.0f);
        ASSERT_EQ(Run(std::string(cases[i].call) + "(" + Key(f) + ", " + std::to_string(cases[i].hp) + ")"), "");
        EXPECT_FLOAT_EQ(f->GetHP(), wantHP[i]) << cases[i].call << " " << cases[i].hp;
        EXPECT_FLOAT_EQ(f->GetMaxHP(), cases[i].max) << cases[i].call;
    }
}

TEST_F(DisplayFunctionsTest, OverrideHPRefusesAMaximumOfZeroOrLessAndNonUnits)
{
    HpFragile* f = Fragile(800.0f, 1000.0f);
    auto* rock = Make(ET_GAMEENTITY, ET_GAMEENTITY, "rock");
    const std::string calls[] = {"OverrideHP(" + Key(f) + ", 0)", "OverrideHP(" + Key(f) + ", -5)",
                                 "OverrideHP(" + Key(f) + ", 0/0)", "SetHP(" + Key(rock) + ", 5)",
                                 "SetHP(nil, 5)"};
    for (const std::string& call : calls)
        EXPECT_NE(Run(call), "") << call;
    EXPECT_FLOAT_EQ(f->GetHP(), 800.0f);
    EXPECT_FLOAT_EQ(f->GetMaxHP(), 1000.0f);
}

TEST_F(DisplayFunctionsTest, UnitHPFrameTakesItsSlotOnlyFromAWholeNumber)
{
    auto* a = Place(new scripttest::OrderedUnit(ET_DESTROYER, kTvUnitShip, "alpha"));
    auto* b = Place(new scripttest::OrderedUnit(ET_DESTROYER, kTvUnitShip, "bravo"));
    const std::string units = "{" + Key(a) + ", {ID = 9999}, " + Key(b) + "}";
    struct Case { std::string args; std::string expected; };
    const Case cases[] = {
        {units, "hp 0 [] alpha bravo"},
        {"2, " + units + ", 'Convoy'", "hp 2 [Convoy] alpha bravo"},
        {"2, " + units + ", 5", "hp 2 [] alpha bravo"},
        {"2.5, " + units, ""},  // 2.5 is no slot, and is then no table
        {"3, 'x'", ""},
        {"{{ID = 9999}}", ""},  // no live unit
        {"", ""},
    };
    for (const Case& c : cases)
    {
        hud.calls.clear();
        ASSERT_EQ(Run("DisplayUnitHP(" + c.args + ")"), "") << c.args;
        EXPECT_EQ(hud.calls.empty() ? std::string() : hud.calls.back(), c.expected) << c.args;
        EXPECT_LE(hud.calls.size(), 1u);
    }
}

TEST_F(DisplayFunctionsTest, ScoreFramesNeedFourOrSixArguments)
{
    struct Case { const char* call; const char* expected; };
    const Case cases[] = {
        {"DisplayScores(3, 1, 'Kills', 12)", "score 3 1 Kills|12 -1 -1"},
        {"DisplayScores(3, 1, 'Kills', 12, 2, 5)", "score 3 1 Kills|12 2 5"},
        {"DisplayScores(3, 1, 'Kills', 12, 2)", ""},
        {"DisplayScores(3, 1, 'Kills')", ""},
        {"HideScoreDisplay()", "hide score 0 0"},
        {"HideScoreDisplay(4, 6)", "hide score 4 6"},
        {"HideUnitHP()", "hide hp 0"},
        {"HideUnitHP(7)", "hide hp 7"},
    };
    for (const Case& c : cases)
    {
        hud.calls.clear();
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(hud.calls.empty() ? std::string() : hud.calls.back(), c.expected) << c.call;
    }
    SetTvLuaInterfaceAccess(nullptr);
    EXPECT_EQ(Run("HideUnitHP()"), "HideUnitHP failed: not available");
}
