#include "ScriptWatch.h"

#include "MissionTestSupport.h"
#include "TestPaths.h"

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace missiontest
{
namespace
{

class ScriptWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Watch = this;
        ASSERT_TRUE(game.InitDataState());
        ScriptWatch::s_GameLua = [] { return &s_Watch->game; };
    }
    void TearDown() override
    {
        ScriptWatch::s_GameLua = nullptr;
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
        s_Watch = nullptr;
    }
    std::vector<std::string> List(const ScriptWatch& w) const
    {
        std::vector<std::string> out;
        for (const auto& p : w.GetWatches())
            out.emplace_back(p.GetText());
        return out;
    }

    static inline ScriptWatchTest* s_Watch = nullptr;
    Orn::cLua game;
};

TEST_F(ScriptWatchTest, PathsAreKeptOnceIgnoringCase)
{
    ScriptWatch w;
    w.AddWatch("Mission.Stage");
    w.AddWatch("other");
    w.AddWatch("MISSION.stage");
    EXPECT_EQ(List(w), (std::vector<std::string>{"other", "MISSION.stage"}));
    w.RemoveWatch("Other");
    w.RemoveWatch("absent");
    EXPECT_EQ(List(w), (std::vector<std::string>{"MISSION.stage"}));
}

TEST_F(ScriptWatchTest, WatchFileAddsThenRemoves)
{
    ScriptWatch w;
    w.AddWatch("kept");
    const std::string file = "__AddWatch = { 'a', 'b', 7, {} } __RemoveWatch = { 'B', 'kept' } __PerfAnalyzer = {}";
    EXPECT_TRUE(w.RefreshWatchesFromText(file));
    const std::vector<std::string> once = List(w);
    EXPECT_EQ(once.size(), 2u);
    EXPECT_NE(std::find(once.begin(), once.end(), "a"), once.end());
    EXPECT_NE(std::find(once.begin(), once.end(), "7"), once.end());
    // Twice the same file: the same list.
    EXPECT_TRUE(w.RefreshWatchesFromText(file));
    std::vector<std::string> twice = List(w);
    std::vector<std::string> sortedOnce = once;
    std::sort(twice.begin(), twice.end());
    std::sort(sortedOnce.begin(), sortedOnce.end());
    EXPECT_EQ(twice, sortedOnce);
    // The file cannot reach outside its own state.
    EXPECT_FALSE(w.RefreshWatchesFromText("os.exit(1)"));
    EXPECT_FALSE(w.RefreshWatchesFromText("__AddWatch = { 'x' } error('broken')"));
    EXPECT_EQ(List(w).back(), "x");
}

TEST_F(ScriptWatchTest, TheGamesWatchFileThroughTheFileSystem)
{
    Orn::sLuaFileSystem fs;
    fs.ReadFile = [](const char* path, std::string& out) {
        if (std::string(path) != ScriptWatch::kFileName)
            return false;
        std::ifstream in(std::string(TestPaths::SourceDir()) + "/data/" + path);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !out.empty();
    };
    Orn::cLua::SetFileSystem(fs);
    ScriptWatch w;
    EXPECT_TRUE(w.RefreshWatchesFromFile());
    EXPECT_EQ(List(w), (std::vector<std::string>{"Mission"}));
    // A missing file changes nothing.
    Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
    EXPECT_FALSE(w.RefreshWatchesFromFile());
    EXPECT_EQ(w.GetWatches().size(), 1u);
}

TEST_F(ScriptWatchTest, WatchTextLines)
{
    ASSERT_TRUE(game.DoString("M = { n = 2.5, three = { a = 1, b = 2, c = 3 }, one = { x = 'y' },"
                              " nest = { t = {} }, five = { 1, 2, 3, 4, 5 } }"));
    ScriptWatch w;
    w.Move(0.05f);
    EXPECT_EQ(w.GetText(), "");
    for (const char* path : {"M.n", "M.missing", "M.one", "M.nest", "M.five"})
        w.AddWatch(path);
    w.Move(0.05f);
    const std::string all = w.GetText();
    EXPECT_EQ(all.substr(0, all.find("M.five")),
              "M.n: 2.5\nM.missing: invalid\nM.one: table ({x=y,})\nM.nest: table ({t={...},})\n");
    // Five entries: three of them, each with its comma, then "...".
    const std::string five = all.substr(all.find("M.five"));
    EXPECT_EQ(std::count(five.begin(), five.end(), '='), 3) << five;
    EXPECT_EQ(five.substr(five.size() - 7), ",...})\n") << five;
    // Exactly three entries: all three, then "...", whatever their order.
    ScriptWatch three;
    three.AddWatch("M.three");
    three.Move(0.05f);
    const std::string text = three.GetText();
    for (const char* entry : {"a=1,", "b=2,", "c=3,"})
        EXPECT_NE(text.find(entry), std::string::npos) << text;
    EXPECT_NE(text.find(",...})\n"), std::string::npos) << text;
}

TEST_F(ScriptWatchTest, PointersNameTheirEntityOrNothing)
{
    SGameEntity::mEntIdCont.Reset();
    SScene scene;
    SScene::GameScene = &scene;
    auto* unit = new TestVehicle();
    unit->mName = "Hood";
    unit->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    lua_State* L = game.GetState();
    lua_pushlightuserdata(L, unit);
    lua_setglobal(L, "P");
    static int s_Other = 0;
    lua_pushlightuserdata(L, &s_Other);
    lua_setglobal(L, "Q");
    ScriptWatch w;
    w.AddWatch("P");
    w.AddWatch("Q");
    w.Move(0.05f);
    EXPECT_EQ(w.GetText(), "P: ptr->" + std::to_string(unit->mId) + " (Hood)\nQ: ptr->x (invalid)\n");
    delete unit;
    SScene::GameScene = nullptr;
    SEntity::mCreatedEntityPtrList.clear();
    MNetEntity::ResetStatics();
}

} // namespace
} // namespace missiontest
