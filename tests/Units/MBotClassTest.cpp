#include "MBotClasses.h"
#include "System/OrnString.h"

#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string g_RobotsFile;
bool g_HaveRobots = true;

bool ReadRobots(const char* path, std::string& out)
{
    if (!g_HaveRobots || Orn::StringCompareNoCase(path, MBotClass::kFileName) != 0)
        return false;
    out = g_RobotsFile;
    return true;
}

class MBotClassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_HaveRobots = true;
        // An earlier test in this process may have started a game, which installs the navigator's
        // class factory; these tests count the classes built without it.
        m_NavigatorFactory = MBotClass::CreateNavigatorBotClass;
        MBotClass::CreateNavigatorBotClass = nullptr;
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadRobots;
        Orn::cLua::SetFileSystem(fs);
    }
    void TearDown() override
    {
        MBotClass::UnloadLib();
        MBotClass::CreateNavigatorBotClass = m_NavigatorFactory;
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
    }
    MBotClass* (*m_NavigatorFactory)() = nullptr;
    static const MAATailGunnerBotClass* Tail() { return static_cast<const MAATailGunnerBotClass*>(TailGunnerBotClass); }
};

const char* const kLevels[] = {"SPNormal", "MPNormal", "SPVeteran", "MPVeteran", "Elite", "Stun"};

// A "Robots" table whose every section has all six levels, empty unless given.
std::string RobotsWith(const std::string& extra)
{
    std::string s = "local function levels(t) t = t or {} for _, n in ipairs({";
    for (const char* l : kLevels)
        s += std::string("'") + l + "',";
    s += "}) do t[n] = t[n] or {} end return t end\nRobots = {\n";
    for (const char* section : {"AAFlakBot", "TailGunnerBot", "AAGunnerBot", "PilotBot", "ArtillerySubDirectorBot",
                                "ArtilleryGunnerBot", "TorpedoBot", "DepthChargeBot", "NavigatorBot"})
        s += std::string("  ") + section + " = levels(),\n";
    s += "}\n" + extra;
    return s;
}

TEST_F(MBotClassTest, EveryKindIsBuiltAndFoundIgnoringCase)
{
    g_RobotsFile = RobotsWith("");
    UnitsTest::LogCapture log;
    ASSERT_TRUE(MBotClass::LoadLib());
    struct Case { const char* name; MBotClass* kind; };
    const Case kCases[] = {
        {"AAFlakBot", AAFlakBotClass},       {"TailGunnerBot", TailGunnerBotClass},
        {"AAGunnerBot", AAGunnerClass},     {"PilotBot", PilotBotClass},
        {"ArtillerySubDirectorBot", ArtillerySubDirectorBotClass},
        {"ArtilleryGunnerBot", ArtilleryGunnerBotClass},
        {"TorpedoBot", TorpedoGunnerBotClass}, {"DepthChargeBot", DepthChargeGunnerBotClass},
    };
    for (const Case& c : kCases)
    {
        ASSERT_NE(c.kind, nullptr) << c.name;
        EXPECT_EQ(MBotClass::Find(c.name), c.kind) << c.name;
        EXPECT_STREQ(c.kind->GetName(), c.name);
    }
    EXPECT_EQ(MBotClass::Find("aagunnerbot"), AAGunnerClass);
    EXPECT_EQ(MBotClass::BotClasses().size(), 8u);
    // No navigator factory in these tests: no navigator class.
    EXPECT_EQ(NavigatorBotClass, nullptr);
}

TEST_F(MBotClassTest, MissingKeysTakeTheirDefaultsAtEveryLevel)
{
    g_RobotsFile = RobotsWith("");
    ASSERT_TRUE(MBotClass::LoadLib());
    const auto* dc = static_cast<const MDepthChargeGunnerBotClass*>(DepthChargeGunnerBotClass);
    for (int i = 0; i < MBotClass::kLevelCount; ++i)
    {
        const MAATailGunnerBotClass::Level& t = Tail()->mLevels[i];
        EXPECT_EQ(t.AimPeriodMin, 0.2f) << i;
        EXPECT_EQ(t.AimPeriodMax, 0.5f) << i;
        EXPECT_EQ(t.AngleError, 1.5f) << i;
        EXPECT_EQ(t.ShootRange, 800.0f) << i;
        EXPECT_EQ(t.BulletThrowMul, 1.0f) << i;
        const MDepthChargeGunnerBotClass::Level& d = dc->mLevels[i];
        EXPECT_EQ(d.ContinuousFireTime, 0.5f) << i;
        EXPECT_EQ(d.FireDelayMin, 0.0f) << i;
        EXPECT_EQ(d.FireDelayMax, 0.5f) << i;
        EXPECT_EQ(d.BulletThrowMul, 0.0f) << i;
    }
    EXPECT_EQ(AAGunnerClass->NoTargetTimeUntilRest, MBotClass::kNoRest);
}

TEST_F(MBotClassTest, EachLevelSubTableFillsItsOwnSkill)
{
    g_RobotsFile = RobotsWith(
        "Robots.AAGunnerBot.NoTargetTimeUntilRest = 10\n"
        "Robots.AAGunnerBot.SPNormal = { ConstAngleError = 1 }\n"
        "Robots.AAGunnerBot.MPNormal = { ConstAngleError = 3 }\n"
        "Robots.AAGunnerBot.SPVeteran = { ConstAngleError = 2 }\n"
        "Robots.AAGunnerBot.MPVeteran = { ConstAngleError = 4 }\n"
        "Robots.AAGunnerBot.Elite = { ConstAngleError = 5, BulletThrowMul = 0.5 }\n"
        "Robots.AAGunnerBot.Stun = { ConstAngleError = 'lots' }\n"
        "Robots.DepthChargeBot.Elite = { FireDelay = { 0.25, 2 } }\n");
    ASSERT_TRUE(MBotClass::LoadLib());
    const auto* aa = static_cast<const MAAGunnerBotClass*>(AAGunnerClass);
    EXPECT_EQ(aa->NoTargetTimeUntilRest, 10.0f);
    const float expected[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};  // a text reads as its default
    for (int i = 0; i < MBotClass::kLevelCount; ++i)
        EXPECT_EQ(aa->mLevels[i].ConstAngleError, expected[i]) << i;
    EXPECT_EQ(aa->mLevels[SKILL_ELITE].BulletThrowMul, 0.5f);
    EXPECT_EQ(aa->mLevels[SKILL_NORMAL_SP].BulletThrowMul, 0.0f);
    const auto* dc = static_cast<const MDepthChargeGunnerBotClass*>(DepthChargeGunnerBotClass);
    EXPECT_EQ(dc->mLevels[SKILL_ELITE].FireDelayMin, 0.25f);
    EXPECT_EQ(dc->mLevels[SKILL_ELITE].FireDelayMax, 2.0f);
    EXPECT_EQ(dc->mLevels[SKILL_STUN].FireDelayMax, 0.5f);
}

TEST_F(MBotClassTest, AFailedCheckIsLoggedAndTheClassStillUsed)
{
    g_RobotsFile = RobotsWith("Robots.TailGunnerBot.Elite = { ShootRange = 399 }\n");
    UnitsTest::LogCapture log;
    ASSERT_TRUE(MBotClass::LoadLib());
    ASSERT_NE(TailGunnerBotClass, nullptr);
    EXPECT_EQ(Tail()->mLevels[SKILL_ELITE].ShootRange, 399.0f);
    EXPECT_FALSE(TailGunnerBotClass->Check());
    EXPECT_TRUE(log.Has("ShootRange >= 400"));
    EXPECT_TRUE(log.Has("Robots.TailGunnerBot fails its checks"));
}

TEST_F(MBotClassTest, BadTablesGiveDefaultsAndNameTheKeyPath)
{
    struct Case { const char* what; std::string file; bool have; const char* logged; };
    const Case kCases[] = {
        {"no file", "", false, "not read"},
        {"no Robots table", "Robots = 5", true, "no table \"Robots\""},
        {"section of the wrong kind", RobotsWith("Robots.AAFlakBot = 'flak'"), true, "Robots.AAFlakBot is not a table"},
        {"missing level", RobotsWith("Robots.TorpedoBot.Elite = nil"), true, "Robots.TorpedoBot.Elite is not a table"},
        {"script error", "Robots = {", true, "not read"},
    };
    for (const Case& c : kCases)
    {
        g_RobotsFile = c.file;
        g_HaveRobots = c.have;
        UnitsTest::LogCapture log;
        MBotClass::LoadLib();
        EXPECT_TRUE(log.Has(c.logged)) << c.what;
        ASSERT_NE(TailGunnerBotClass, nullptr) << c.what;
        EXPECT_EQ(Tail()->mLevels[SKILL_ELITE].ShootRange, 800.0f) << c.what;
        EXPECT_NE(TorpedoGunnerBotClass, nullptr) << c.what;
        MBotClass::UnloadLib();
    }
}

TEST_F(MBotClassTest, UnloadFreesTheClassesAndClearsTheKinds)
{
    g_RobotsFile = RobotsWith("");
    ASSERT_TRUE(MBotClass::LoadLib());
    MBotClass::UnloadLib();
    EXPECT_TRUE(MBotClass::BotClasses().empty());
    EXPECT_EQ(AAGunnerClass, nullptr);
    EXPECT_EQ(MBotClass::Find("AAGunnerBot"), nullptr);
}

TEST_F(MBotClassTest, ASecondClassUnderATakenNameIsNotRegistered)
{
    g_RobotsFile = RobotsWith("");
    ASSERT_TRUE(MBotClass::LoadLib());
    auto* second = new MAAGunnerBotClass;
    second->SetName("aagunnerBOT");
    Orn::cLua lua;
    EXPECT_FALSE(MBotClass::FetchBotClass(second, Orn::cLua::cVariable()));
    EXPECT_EQ(MBotClass::Find("AAGunnerBot"), AAGunnerClass);
    delete second;
}

} // namespace
