// The terrain height grid: layer heights, layer choice, and ".nav" files made with navtool.
#include "TerrainGrid.h"
#include "TerrainGridLayer.h"
#include "ToolRun.h"

#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using GridBytes = std::vector<uint8_t>;

// A memory file over bytes, released at the end of the scope.
class GridFile
{
public:
    explicit GridFile(const GridBytes& bytes)
        : m_File(Orn::cMemoryFile::DuplicateMemory(bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                                                   bytes.size()))
    {
    }
    ~GridFile() { m_File->Release(); }
    Orn::Mac_cFile& operator*() const { return *m_File; }

private:
    Orn::cMemoryFile* m_File;
};

std::string GridDir()
{
    const std::string dir = std::string(TestPaths::HomeDir()) + "/navgrid-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes the description and makes the ".nav" with navtool; empty bytes when the tool refused.
GridBytes MakeNav(const std::string& description, std::string* err = nullptr)
{
    const std::string dir = GridDir();
    std::ofstream(dir + "/grid.lua", std::ios::binary) << description;
    std::filesystem::remove(dir + "/grid.nav");
    const ToolRun::Result r = ToolRun::Run("navtool", {"write", dir + "/grid.lua", dir + "/grid.nav"});
    if (err != nullptr)
        *err = r.err;
    if (r.exitCode != 0)
        return {};
    const std::string bytes = ToolRun::Slurp(dir + "/grid.nav");
    return GridBytes(bytes.begin(), bytes.end());
}

const char* const kTwoLayers = R"(return {
  header = "two layers",
  layers = {
    { name = "flat", origin = 0, cellSize = 100, heightScale = 1, slope = 0.1,
      rows = { {0, 10}, {20, 30} } },
    { name = "steep", origin = 0, cellSize = 10, heightScale = 2, slope = 0.5,
      rows = { {0, 10, 20}, {30, 40, 50}, {60, 70, 80} } },
  },
})";

// Keeps the file system's log lines of one test.
class GridLog
{
public:
    GridLog()
    {
        Orn::cFileSystem::SetLogSink([this](const char* line) { m_Lines.push_back(line); });
    }
    ~GridLog() { Orn::cFileSystem::SetLogSink(nullptr); }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

class TerrainGridTest : public ::testing::Test
{
protected:
    void SetUp() override { TerrainGrid::ResetInstance(); }
    void TearDown() override { TerrainGrid::ResetInstance(); }
};

} // namespace

TEST_F(TerrainGridTest, DefaultLayersAreFlatWithTenTwentySeventyDegrees)
{
    TerrainGrid& grid = TerrainGrid::Instance();
    ASSERT_EQ(grid.GetLayerCount(), 3u);
    const float angles[] = {0.17453294f, 0.34906587f, 1.2217306f};
    for (size_t k = 0; k < 3; ++k)
    {
        const TerrainGridLayer* layer = grid.GetLayerAt(k);
        EXPECT_FLOAT_EQ(layer->GetSlope(), std::tan(angles[k]));
        EXPECT_EQ(layer->GetSize(), 10u);
        EXPECT_FLOAT_EQ(layer->GetCellSize(), 2400.0f);
        for (float p : {-20000.0f, -12000.0f, 0.0f, 5000.5f, 11999.0f, 40000.0f})
            EXPECT_EQ(layer->GetHeight(p, -p), 0.0f);
    }
}

TEST_F(TerrainGridTest, LayerChoiceTakesSteepestSlopeBelowTheAskedOne)
{
    struct Case
    {
        float value;
        bool isAngle;
        size_t layer;
    };
    const Case kCases[] = {
        {0.08726646f, true, 0}, // 5 degrees: nothing below, the first layer
        {0.2617994f, true, 0},  // 15
        {1.0471976f, true, 1},  // 60
        {1.5f, true, 2},
        {0.0f, false, 0},
        {std::tan(0.17453294f), false, 0}, // equal to the smallest slope is not below it
    };
    TerrainGrid& grid = TerrainGrid::Instance();
    for (const Case& c : kCases)
        EXPECT_EQ(grid.GetLayer(c.value, c.isAngle), grid.GetLayerAt(c.layer)) << c.value << " " << c.isAngle;
}

TEST_F(TerrainGridTest, HeightsInterpolateInsideAndHoldAtTheEdges)
{
    const GridBytes nav = MakeNav(kTwoLayers);
    ASSERT_FALSE(nav.empty());
    TerrainGrid& grid = TerrainGrid::Instance();
    ASSERT_TRUE(grid.ReadFrom(*GridFile(nav), "two.nav"));
    ASSERT_EQ(grid.GetLayerCount(), 2u);
    const TerrainGridLayer* two = grid.GetLayerAt(0);
    const TerrainGridLayer* three = grid.GetLayerAt(1);
    struct Case
    {
        const TerrainGridLayer* layer;
        float x, z, height;
    };
    const Case kCases[] = {
        // 2 x 2: both coordinates held to cell 0 with no fraction, so always sample (0, 0).
        {two, 0, 0, 0},
        {two, 50, 0, 0},
        {two, 50, 50, 0},
        {two, 1000, 1000, 0},
        // 3 x 3, scale 2: half-way along row 0, the middle of cell (0, 0), and the held corner.
        {three, 5, 0, (0 + 10) * 0.5f * 2},
        {three, 5, 5, (0 + 10 + 30 + 40) * 0.25f * 2},
        {three, 25, 25, 40 * 2},
        {three, -30, 5, (0 + 30) * 0.5f * 2},
        {three, NAN, NAN, 0},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(c.layer->GetHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
}

TEST_F(TerrainGridTest, ResetFlattensEveryLayerAndKeepsSlopes)
{
    TerrainGrid& grid = TerrainGrid::Instance();
    ASSERT_TRUE(grid.ReadFrom(*GridFile(MakeNav(kTwoLayers))));
    grid.ResetLayers();
    ASSERT_EQ(grid.GetLayerCount(), 2u);
    EXPECT_FLOAT_EQ(grid.GetLayerAt(1)->GetSlope(), 0.5f);
    EXPECT_EQ(grid.GetLayerAt(1)->GetSize(), 10u);
    EXPECT_EQ(grid.GetLayerAt(1)->GetHeight(5, 5), 0.0f);
}

TEST_F(TerrainGridTest, NoLayersGivesNoLayer)
{
    TerrainGrid& grid = TerrainGrid::Instance();
    const GridBytes nav = MakeNav("return { header = 'empty', layers = {} }");
    ASSERT_FALSE(nav.empty());
    ASSERT_TRUE(grid.ReadFrom(*GridFile(nav)));
    EXPECT_EQ(grid.GetLayerCount(), 0u);
    EXPECT_EQ(grid.GetLayer(1.0f, true), nullptr);
}

TEST_F(TerrainGridTest, ToolDumpWritesTheSameBytesBack)
{
    const GridBytes nav = MakeNav(kTwoLayers);
    ASSERT_FALSE(nav.empty());
    const std::string dir = GridDir();
    const ToolRun::Result dump = ToolRun::Run("navtool", {"dump", dir + "/grid.nav"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"steep\""), std::string::npos);
    EXPECT_EQ(MakeNav(dump.out), nav);
}

TEST_F(TerrainGridTest, ToolRefusesBadDescriptions)
{
    const char* const kBad[] = {
        "return 5",
        "return { layers = { { origin = 0, cellSize = 0, heightScale = 1, slope = 0, rows = {{0,0},{0,0}} } } }",
        "return { layers = { { origin = 0, cellSize = 1, heightScale = 1, slope = 0, rows = {{0}} } } }",
        "return { layers = { { origin = 0, cellSize = 1, heightScale = 1, slope = 0, rows = {{0,256},{0,0}} } } }",
        "return { layers = { { origin = 0, cellSize = 1, heightScale = 1, slope = 0, rows = {{0,0},{0}} } } }",
        "return { layers = { { origin = 0/0, cellSize = 1, heightScale = 1, slope = 0, rows = {{0,0},{0,0}} } } }",
        "error('broken')",
    };
    for (const char* description : kBad)
    {
        std::string err;
        EXPECT_TRUE(MakeNav(description, &err).empty()) << description;
        EXPECT_NE(err.find("navtool:"), std::string::npos) << description;
    }
}

TEST_F(TerrainGridTest, DamagedFilesAreRefusedWholeAndTheGridKeepsItsLayers)
{
    const GridBytes good = MakeNav(kTwoLayers);
    ASSERT_FALSE(good.empty());
    // Offsets in the first record: header 4 + 10, count 4, name 4 + 4, origin, size, cell size.
    const size_t header = 4 + 10 + 4;
    const size_t sizeAt = header + 8 + 4;
    const size_t cellAt = sizeAt + 4;
    auto patched = [&good](size_t at, uint32_t value) {
        GridBytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    const uint32_t nanBits = 0x7fc00000u;
    const uint32_t infBits = 0x7f800000u;
    struct Case
    {
        const char* what;
        GridBytes bytes;
    };
    const Case kCases[] = {
        {"cut in the last heights", GridBytes(good.begin(), good.end() - 1)},
        {"cut in a record", GridBytes(good.begin(), good.begin() + sizeAt + 2)},
        {"cut in the header", GridBytes(good.begin(), good.begin() + 6)},
        {"empty", GridBytes()},
        {"size 1", patched(sizeAt, 1)},
        {"size 0", patched(sizeAt, 0)},
        {"size beyond the bytes", patched(sizeAt, 65536)},
        {"cell size 0", patched(cellAt, 0)},
        {"cell size NaN", patched(cellAt, nanBits)},
        {"origin infinite", patched(header + 8, infBits)},
        {"header length beyond the bytes", patched(0, 0xfffffff0u)},
        {"name length beyond the bytes", patched(header, 1000)},
        {"layer count beyond the bytes", patched(4 + 10, 1000000)},
    };
    for (const Case& c : kCases)
    {
        TerrainGrid::ResetInstance();
        TerrainGrid& grid = TerrainGrid::Instance();
        GridLog log;
        EXPECT_FALSE(grid.ReadFrom(*GridFile(c.bytes), "bad.nav")) << c.what;
        EXPECT_EQ(grid.GetLayerCount(), 3u) << c.what;
        EXPECT_EQ(grid.GetLayerAt(0)->GetSize(), 10u) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find("bad.nav"), std::string::npos) << c.what;
    }
}
