// The first battle's island: the height map source against the scene's "AvoidZone" outlines
// (every sample higher than an outline's depth lies inside it, one outline per depth the
// battle's ships steer by), and the ".nav" the data build makes from the source: it
// round-trips through navtool's dumper and the terrain grid reads its climb layers.
#include "MountedData.h"

#include "TerrainGrid.h"
#include "TerrainGridLayer.h"
#include "System/Mac_cFile.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace SampleData;

namespace {

const char kHeightSource[] = "/universe/scenes/battle01.nav.heights";
const char kSceneSource[] = "/universe/scenes/battle01.scn";
const char kStagedNav[] = "universe/scenes/battle01.nav";

struct IslandHeights {
    double origin = 0.0;
    double cellSize = 0.0;
    int size = 0;
    std::vector<double> metres;  // rows by world z, columns by world x
    double At(int column, int row) const { return metres[static_cast<size_t>(row) * size + column]; }
};

// Runs the source in a state without libraries, as navtool does, and takes its "heights".
bool ReadIslandHeights(const std::string& text, IslandHeights& map, std::string& why)
{
    lua_State* L = luaL_newstate();
    bool ok = luaL_loadbuffer(L, text.data(), text.size(), "heights") == 0 && lua_pcall(L, 0, 1, 0) == 0 &&
              lua_istable(L, -1);
    if (ok) {
        lua_getfield(L, -1, "heights");
        lua_getfield(L, -1, "origin");
        lua_getfield(L, -2, "cellSize");
        lua_getfield(L, -3, "rows");
        map.origin = lua_tonumber(L, -3);
        map.cellSize = lua_tonumber(L, -2);
        map.size = static_cast<int>(lua_objlen(L, -1));
        ok = map.size >= 2 && map.cellSize > 0.0;
        for (int j = 1; ok && j <= map.size; ++j) {
            lua_rawgeti(L, -1, j);
            ok = lua_istable(L, -1) && static_cast<int>(lua_objlen(L, -1)) == map.size;
            for (int i = 1; ok && i <= map.size; ++i) {
                lua_rawgeti(L, -1, i);
                ok = lua_type(L, -1) == LUA_TNUMBER;
                map.metres.push_back(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    }
    if (!ok)
        why = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "no square \"heights\" grid";
    lua_close(L);
    return ok;
}

struct Outline {
    std::string name;
    int depth = 0;
    std::vector<std::pair<double, double>> points;  // world x, z
};

// The scene's game paths named "AvoidZone…", with the depth the avoid map gives them: 0, or
// for "AvoidZoneG <word> <depth> #<nnn>" the number. Every path of the scene sits at the
// origin unrotated, so its points are world positions.
std::vector<Outline> ReadOutlines(const std::string& scene)
{
    std::vector<Outline> outlines;
    const std::regex entity("entity \"(AvoidZone[^\"]*)\" \\( Path \\)");
    const std::regex point("Pos = \\((-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)\\);");
    for (std::sregex_iterator it(scene.begin(), scene.end(), entity), end; it != end; ++it) {
        Outline o;
        o.name = (*it)[1];
        int depth = 0;
        if (o.name.rfind("AvoidZoneG", 0) == 0 && std::sscanf(o.name.c_str(), "AvoidZoneG %*s %d #%*03d", &depth) == 1)
            o.depth = depth;
        const size_t from = static_cast<size_t>(it->position(0));
        const size_t to = scene.find("\nentity ", from + 1);
        const std::string body = scene.substr(from, to == std::string::npos ? std::string::npos : to - from);
        EXPECT_NE(body.find("localframe 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1 ;"), std::string::npos) << o.name;
        for (std::sregex_iterator p(body.begin(), body.end(), point), stop; p != stop; ++p)
            o.points.emplace_back(std::stod((*p)[1]), std::stod((*p)[3]));
        outlines.push_back(o);
    }
    return outlines;
}

// Even-odd rule: whether the point lies inside the closed polygon.
bool InsideOutline(const Outline& o, double x, double z)
{
    bool inside = false;
    for (size_t i = 0, j = o.points.size() - 1; i < o.points.size(); j = i++) {
        const auto& a = o.points[i];
        const auto& b = o.points[j];
        if ((a.second > z) != (b.second > z) &&
            x < (b.first - a.first) * (z - a.second) / (b.second - a.second) + a.first)
            inside = !inside;
    }
    return inside;
}

class IslandData : public MountedData {
protected:
    void SetUp() override
    {
        MountedData::SetUp();
        std::string why;
        ASSERT_TRUE(ReadIslandHeights(ReadText(SourceDataDir() + kHeightSource), m_Heights, why)) << why;
        m_Outlines = ReadOutlines(ReadText(SourceDataDir() + kSceneSource));
        ASSERT_FALSE(m_Outlines.empty());
    }

    double WorldX(int column) const { return column * m_Heights.cellSize - m_Heights.origin; }
    double WorldZ(int row) const { return row * m_Heights.cellSize - m_Heights.origin; }

    IslandHeights m_Heights;
    std::vector<Outline> m_Outlines;
};

} // namespace

TEST_F(IslandData, EveryHeightAboveAnOutlinesDepthLiesInsideThatOutline)
{
    // The island is land above the sea and a shelf that falls below every depth in the map.
    double highest = -1e9, lowest = 1e9;
    for (double h : m_Heights.metres) {
        highest = std::max(highest, h);
        lowest = std::min(lowest, h);
    }
    EXPECT_GT(highest, 50.0);
    EXPECT_LT(lowest, -10.0);
    for (const Outline& o : m_Outlines) {
        SCOPED_TRACE(o.name);
        ASSERT_GE(o.points.size(), 3u);
        int above = 0;
        for (int row = 0; row < m_Heights.size; ++row)
            for (int column = 0; column < m_Heights.size; ++column) {
                if (!(m_Heights.At(column, row) > -o.depth))
                    continue;
                ++above;
                EXPECT_TRUE(InsideOutline(o, WorldX(column), WorldZ(row)))
                    << "height " << m_Heights.At(column, row) << " at x " << WorldX(column) << ", z "
                    << WorldZ(row) << " lies outside the outline of depth " << o.depth;
            }
        EXPECT_GT(above, 0);
    }
    // The map reaches beyond the outlines: its edge is open sea deeper than any of them.
    for (int k = 0; k < m_Heights.size; ++k)
        for (const double h : {m_Heights.At(k, 0), m_Heights.At(0, k), m_Heights.At(k, m_Heights.size - 1),
                               m_Heights.At(m_Heights.size - 1, k)})
            EXPECT_LT(h, -10.0);
}

TEST_F(IslandData, EachDepthTheBattlesShipsSteerByHasItsOutline)
{
    // Depth 0, and the destroyers' (6, 8), the light cruiser's and the cargo ship's (8, 10)
    // wall and avoid depths of ShipGlobals.lua's single-player table.
    std::set<int> depths;
    for (const Outline& o : m_Outlines)
        EXPECT_TRUE(depths.insert(o.depth).second) << "a second outline of depth " << o.depth << ": " << o.name;
    EXPECT_EQ(depths, (std::set<int>{0, 6, 8, 10}));
    // A deeper outline holds every shallower one.
    for (const Outline& deep : m_Outlines)
        for (const Outline& shallow : m_Outlines) {
            if (shallow.depth >= deep.depth)
                continue;
            for (const auto& p : shallow.points) {
                EXPECT_TRUE(InsideOutline(deep, p.first * 0.999, p.second * 0.999))
                    << shallow.name << " reaches outside " << deep.name;
            }
        }
}

TEST_F(IslandData, TheStagedNavRoundTripsThroughTheDumperAndItsLayersClearTheIsland)
{
    Bytes nav;
    ASSERT_TRUE(Read(kStagedNav, nav)) << "the package holds no " << kStagedNav;
    const std::string dir = ScratchDir();
    WriteFile(dir + "/battle01.nav", std::string(nav.begin(), nav.end()));
    const ToolRun dump = RunTool("navtool", {"dump", dir + "/battle01.nav"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    WriteFile(dir + "/again.lua", dump.out);
    const ToolRun write = RunTool("navtool", {"write", dir + "/again.lua", dir + "/again.nav"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    Bytes again;
    ASSERT_TRUE(ReadFile(dir + "/again.nav", again));
    EXPECT_TRUE(again == nav) << "the dump does not write the same bytes";

    Orn::Mac_cFile* file = m_Fs->Open(kStagedNav, Orn::cFileBase::eOpenExisting);
    ASSERT_NE(file, nullptr);
    TerrainGrid& grid = TerrainGrid::Instance();
    const bool read = grid.ReadFrom(*file, kStagedNav);
    file->Release();
    ASSERT_TRUE(read);
    ASSERT_EQ(grid.GetLayerCount(), 3u);
    double peak = -1e9;
    int peakColumn = 0, peakRow = 0;
    for (int row = 0; row < m_Heights.size; ++row)
        for (int column = 0; column < m_Heights.size; ++column)
            if (m_Heights.At(column, row) > peak) {
                peak = m_Heights.At(column, row);
                peakColumn = column;
                peakRow = row;
            }
    float lastSlope = 0.0f;
    for (size_t k = 0; k < grid.GetLayerCount(); ++k) {
        const TerrainGridLayer& layer = *grid.GetLayerAt(k);
        SCOPED_TRACE("layer " + std::to_string(k));
        EXPECT_GT(layer.GetSlope(), lastSlope);
        lastSlope = layer.GetSlope();
        ASSERT_EQ(layer.GetSize(), static_cast<uint32_t>(m_Heights.size));
        EXPECT_FLOAT_EQ(layer.GetOrigin(), static_cast<float>(m_Heights.origin));
        EXPECT_FLOAT_EQ(layer.GetCellSize(), static_cast<float>(m_Heights.cellSize));
        // Every sample clears the land under it, and the open sea's edge is flat.
        for (int row = 0; row < m_Heights.size; ++row)
            for (int column = 0; column < m_Heights.size; ++column)
                EXPECT_GE(layer.GetSample(column, row) * layer.GetHeightScale(), m_Heights.At(column, row));
        EXPECT_EQ(layer.GetSample(0, 0), 0);
        EXPECT_NEAR(layer.GetHeight(static_cast<float>(WorldX(peakColumn)), static_cast<float>(WorldZ(peakRow))),
                    peak, layer.GetHeightScale());
    }
    // Off the shore the gentle climb still has the hill ahead; the steep one does not.
    const int column = peakColumn + static_cast<int>(600.0 / m_Heights.cellSize);
    ASSERT_LT(m_Heights.At(column, peakRow), 0.0);
    EXPECT_GT(grid.GetLayerAt(0)->GetSample(column, peakRow), 0);
    EXPECT_EQ(grid.GetLayerAt(2)->GetSample(column, peakRow), 0);
    // The next test starts from the default grid again.
    TerrainGrid::ResetInstance();
}

TEST(IslandNavTool, AHeightMapDescriptionWithBadHeightsOrNoRowsIsRefusedAndWritesNothing)
{
    const std::string dir = ScratchDir();
    struct Case { const char* what; const char* text; const char* reason; };
    const Case kCases[] = {
        {"no heights to make rows from", "return { layers = { { name = 'a', heightScale = 2, slope = 0.1 } } }",
         "no \"rows\" and no \"heights\""},
        {"a fraction", "return { heights = { origin = 0, cellSize = 10, rows = { {0, 1.5}, {0, 0} } },"
                       " layers = { { heightScale = 2, slope = 0.1 } } }",
         "heights row 1: height 2 is not a whole number"},
        {"a ragged row", "return { heights = { origin = 0, cellSize = 10, rows = { {0, 1}, {0} } },"
                         " layers = { { heightScale = 2, slope = 0.1 } } }",
         "heights row 2: not a list of 2 heights"},
        {"no cell size", "return { heights = { origin = 0, cellSize = 0, rows = { {0, 1}, {0, 0} } },"
                         " layers = { { heightScale = 2, slope = 0.1 } } }",
         "\"cellSize\" is not positive"},
        {"a zero height scale", "return { heights = { origin = 0, cellSize = 10, rows = { {0, 1}, {0, 0} } },"
                                " layers = { { heightScale = 0, slope = 0.1 } } }",
         "\"heightScale\" is not positive"},
        {"a map too large to climb", "local r = {} for i = 1, 257 do r[i] = 0 end local rows = {}"
                                     " for j = 1, 257 do rows[j] = r end"
                                     " return { heights = { origin = 0, cellSize = 10, rows = rows },"
                                     " layers = { { heightScale = 2, slope = 0.1 } } }",
         "the grid needs 2 to 256 rows"},
        {"all land, too much to climb", "local r = {} for i = 1, 200 do r[i] = 1 end local rows = {}"
                                        " for j = 1, 200 do rows[j] = r end"
                                        " return { heights = { origin = 0, cellSize = 10, rows = rows },"
                                        " layers = { { heightScale = 2, slope = 0.1 } } }",
         "take too long to make"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir + "/bad.lua", c.text);
        const ToolRun run = RunTool("navtool", {"write", dir + "/bad.lua", dir + "/bad.nav"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(dir + "/bad.nav"));
    }
    // A small map: the layer rises by whole height units over the land and climbs away from it.
    WriteFile(dir + "/hill.lua", "return { heights = { origin = 10, cellSize = 10, rows = { {-5, 0, -5}, {0, 7, 0}, "
                                 "{-5, 0, -5} } }, layers = { { name = 'x', heightScale = 2, slope = 0.25 } } }");
    ASSERT_EQ(RunTool("navtool", {"write", dir + "/hill.lua", dir + "/hill.nav"}).exitCode, 0);
    const ToolRun dump = RunTool("navtool", {"dump", dir + "/hill.nav"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // Centre 7 m: 4 units; sides 7 - 2.5 = 4.5 m: 3 units; corners 7 - 3.54 = 3.46 m: 2 units.
    EXPECT_NE(dump.out.find("origin = 10, cellSize = 10, heightScale = 2, slope = 0.25"), std::string::npos)
        << dump.out;
    EXPECT_NE(dump.out.find("{2, 3, 2},\n        {3, 4, 3},\n        {2, 3, 2},"), std::string::npos) << dump.out;
}
