// Avoid zones traced from a landscape's blocked cells: outline tracing and erasing, the
// outline simplification, and a generation over the scene's landscapes.
#include "AIMap.h"
#include "AvoidHeightGrid.h"
#include "NavTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Orn::cVector2;
using Orn::cVector3;

namespace
{

// A landscape drawn as text rows ('#' blocked), 10 m per element, with its map origin at the
// world origin.
class TextLandscape : public AIMap::Landscape
{
public:
    explicit TextLandscape(std::vector<std::string> rows)
        : mRows(std::move(rows))
    {
    }
    SEntity* GetEntity() const override { return nullptr; }
    float GetMapElementSize() const override { return 10.0f; }
    int GetMapSizeX() const override { return static_cast<int>(mRows[0].size()); }
    int GetMapSizeY() const override { return static_cast<int>(mRows.size()); }
    void FillAvoidHeightMap(AvoidHeightGrid& grid, int, const AIMap::AvoidZoneGeneratorParams&) override
    {
        for (int y = 0; y < GetMapSizeY(); ++y)
            for (int x = 0; x < GetMapSizeX(); ++x)
                grid.At(x, y) = mRows[y][x] == '#' ? 1 : 0;
    }
    cVector2 MapSpaceToWorldSpace(float x, float y) const override { return cVector2(10.0f * x, 10.0f * y); }
    // A grid filled from the text.
    AvoidHeightGrid Grid()
    {
        AvoidHeightGrid grid(GetMapSizeX(), GetMapSizeY());
        FillAvoidHeightMap(grid, 1, {});
        return grid;
    }

private:
    std::vector<std::string> mRows;
};

std::vector<AIMap::Landscape*> gTraceLandscapes;

struct AvoidZoneTraceTest : ::testing::Test
{
    void SetUp() override
    {
        AIMap::ResetInstance();
        gTraceLandscapes.clear();
    }
    void TearDown() override
    {
        AIMap::sSceneLandscapes = nullptr;
        AIMap::ResetInstance();
    }
};

} // namespace

TEST_F(AvoidZoneTraceTest, ARectangleGivesItsCornersAndIsErased)
{
    TextLandscape land({"......", "..###.", "..###.", "......"});
    AvoidHeightGrid grid = land.Grid();
    std::unique_ptr<AIMap::AvoidZoneData> zone(AIMap::Instance().SearchAvoidZone(land, grid, 1));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->name, "unnamed");
    const std::vector<cVector3> corners = {{20, 0, 10}, {40, 0, 10}, {40, 0, 20}, {20, 0, 20}};
    ASSERT_EQ(zone->points.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
    {
        EXPECT_FLOAT_EQ(zone->points[i].x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(zone->points[i].z, corners[i].z) << i;
    }
    for (int y = 0; y < grid.Columns(); ++y)
        for (int x = 0; x < grid.Rows(); ++x)
        {
            EXPECT_EQ(grid.At(x, y), 0) << x << "," << y;
        }
    EXPECT_EQ(AIMap::Instance().SearchAvoidZone(land, grid, 1), nullptr);
}

TEST_F(AvoidZoneTraceTest, ALoneCellIsNoZone)
{
    // Beside a free cell the trace steps over and back, two points, both cells keep their
    // marks; in the first column it stops at the grid's edge.
    struct Case
    {
        const char* row;
        int cell;
        int markedNeighbour; // -1: none
    };
    const Case kCases[] = {{"..#..", 2, 1}, {"#....", 0, -1}};
    for (const Case& k : kCases)
    {
        TextLandscape land({".....", k.row, "....."});
        AvoidHeightGrid grid = land.Grid();
        EXPECT_EQ(AIMap::Instance().SearchAvoidZone(land, grid, 1), nullptr) << k.row;
        EXPECT_GE(grid.At(k.cell, 1), 64) << k.row;
        if (k.markedNeighbour >= 0)
        {
            EXPECT_GE(grid.At(k.markedNeighbour, 1), 64) << k.row;
        }
        int marked = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                marked += grid.At(x, y) != 0 ? 1 : 0;
        EXPECT_EQ(marked, k.markedNeighbour >= 0 ? 2 : 1) << k.row;
    }
}

TEST_F(AvoidZoneTraceTest, NeighboursOffTheGridReadAsTheOutsideValue)
{
    TextLandscape land({"#..", "...", "..#"});
    const AvoidHeightGrid grid = land.Grid();
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 3, 3, 0, 0, 7, -5), -5);
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 3, 3, 1, 1, 7, -5), 1);
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 3, 3, 1, 1, 3, -5), 1);
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 3, 3, 1, 1, 2, -5), 0);
    // A direction outside 0..7 reads the cell itself.
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 3, 3, 2, 2, 9, -5), 1);
    // A smaller window than the grid counts as the edge.
    EXPECT_EQ(AIMap::GetAvoidHeightMapNeightValue(grid, 2, 2, 1, 1, 3, -5), -5);
    int x = 4, y = 4;
    AIMap::DoAvoidHeightMapStep(x, y, 5);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    AIMap::DoAvoidHeightMapStep(x, y, 8);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
}

TEST_F(AvoidZoneTraceTest, SimplificationKeepsTheCornersOfAStraightEdgedOutline)
{
    AIMap::AvoidZoneData zone;
    // A 100 m square walked in 10 m steps: 40 points, the corners at 0, 10, 20 and 30.
    const cVector2 corner[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 10; ++i)
        {
            const cVector2 p = corner[side] + (corner[(side + 1) % 4] - corner[side]) * (0.1f * static_cast<float>(i));
            zone.points.push_back(cVector3(p.x, 0.0f, p.y));
        }
    AIMap::AvoidZoneGeneratorParams params;
    params.sampleDistance = 3.0f;
    AIMap::Instance().OptimizeAvoidPath(zone, params);
    ASSERT_EQ(zone.points.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(zone.points[i].x, corner[i].x) << i;
        EXPECT_FLOAT_EQ(zone.points[i].z, corner[i].y) << i;
    }
    // Nine points or fewer are left as they are, straight or not.
    AIMap::AvoidZoneData small;
    for (int i = 0; i < 9; ++i)
        small.points.push_back(cVector3(static_cast<float>(i), 0.0f, 0.0f));
    AIMap::Instance().OptimizeAvoidPath(small, params);
    EXPECT_EQ(small.points.size(), 9u);
}

TEST_F(AvoidZoneTraceTest, TheBandIsNarrowerOnTheLeft)
{
    // Bumps off a straight run: 2.8 m to the right fits the 3 m band, 2.8 m to the left
    // does not (2.5 m is the left limit).
    struct Case
    {
        float bump; // lateral offset of point 5, positive to the right of the run
        bool kept;
    };
    const Case kCases[] = {{2.8f, false}, {-2.8f, true}, {-2.4f, false}};
    for (const Case& k : kCases)
    {
        AIMap::AvoidZoneData zone;
        // Along +x with z up: the right of the run is -z.
        for (int i = 0; i <= 10; ++i)
            zone.points.push_back(cVector3(10.0f * static_cast<float>(i), 0.0f, i == 5 ? -k.bump : 0.0f));
        zone.points.push_back(cVector3(100.0f, 0.0f, 500.0f));
        zone.points.push_back(cVector3(0.0f, 0.0f, 500.0f));
        AIMap::AvoidZoneGeneratorParams params;
        params.sampleDistance = 3.0f;
        AIMap::Instance().OptimizeAvoidPath(zone, params);
        bool found = false;
        for (const cVector3& p : zone.points)
            found = found || (p.x == 50.0f && p.z != 0.0f);
        EXPECT_EQ(found, k.kept) << k.bump;
        EXPECT_FLOAT_EQ(zone.points[0].x, 0.0f);
        EXPECT_FLOAT_EQ(zone.points[0].z, 0.0f);
    }
}

TEST_F(AvoidZoneTraceTest, GenerationOverTheSceneNumbersItsZonesAndClearsTheLayer)
{
    TextLandscape first({"......", ".##...", ".##...", "......"});
    TextLandscape second({".......", "....##.", "....##.", ".......", ".##....", ".##....", "......."});
    gTraceLandscapes = {&first, &second};
    AIMap::sSceneLandscapes = [] { return gTraceLandscapes; };
    AIMap& map = navtest::MapOf({{5, navtest::Square(0, 0, 100)}});
    ASSERT_EQ(map.GetAvoidLayer(5)->IsInside(cVector2(50, 50)) != nullptr, true);
    AIMap::AvoidZoneGeneratorParams params;
    params.depth = 5.7f;
    params.sampleDistance = 25.0f;
    map.GenerateAvoidZoneFromLandscape(nullptr, params);
    EXPECT_EQ(map.GetAvoidLayer(5)->IsInside(cVector2(50, 50)), nullptr);
    ASSERT_EQ(params.generatedZones.size(), 3u);
    EXPECT_EQ(params.generatedZones[0]->name, "AvoidZoneG all 5 #001");
    EXPECT_EQ(params.generatedZones[1]->name, "AvoidZoneG all 5 #002");
    EXPECT_EQ(params.generatedZones[2]->name, "AvoidZoneG all 5 #003");
    EXPECT_FLOAT_EQ(params.elementSize, 10.0f);
    EXPECT_FLOAT_EQ(params.sampleDistance, 10.0f);
    EXPECT_EQ(params.gridStep, 3);
    for (AIMap::AvoidZoneData* z : params.generatedZones)
    {
        EXPECT_EQ(z->points.size(), 4u);
        delete z;
    }
}
