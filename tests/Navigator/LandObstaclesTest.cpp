// The navigator's land look-ahead: lines kept about a point, and the heading that clears a coast.
#include "NavTestSupport.h"

#include "NavigatorController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;
using Land = NavigatorBot::Controller::LandObstacles;
using Orn::cVector2;

namespace
{

class LandObstaclesTest : public ::testing::Test
{
protected:
    void TearDown() override { AIMap::ResetInstance(); }

    Land::DirCheckParams North(cVector2 start, float length, float width = 0.0f)
    {
        Land::DirCheckParams p;
        p.start = start;
        p.dir = cVector2(0, 1);
        p.length = length;
        p.leftWidth = p.rightWidth = width;
        p.heading = 42.0f;
        return p;
    }
};

} // namespace

TEST_F(LandObstaclesTest, BoxGrowsAndKeepsItsLinesWhileTheAreaFits)
{
    MapOf({{0, Points{{-1000, 200}, {1000, 200}, {1000, 400}, {-1000, 400}}}});
    Land land;
    land.CollectCheckLines({{0, 0}, 100, 100, 0});
    EXPECT_EQ(land.box.m_Min, cVector2(-500, -500));
    EXPECT_TRUE(land.HasLines());
    const MAvoidZone::AvoidLine* first = land.lines.GetLines();
    land.CollectCheckLines({{300, 0}, 100, 100, 0});
    EXPECT_EQ(land.lines.GetLines(), first); // still inside: nothing collected again
    land.CollectCheckLines({{450, 0}, 100, 100, 0});
    EXPECT_EQ(land.box.m_Min, cVector2(-50, -500));
    land.Disable();
    EXPECT_FALSE(land.HasLines());
    EXPECT_EQ(land.depth, -1);
}

TEST_F(LandObstaclesTest, CheckDirTurnsAlongTheCoast)
{
    MapOf({{0, Points{{-1000, 200}, {1000, 200}, {1000, 400}, {-1000, 400}}}});
    Land land;
    Land::DirCheckParams shortProbe = North({100, 0}, 9.0f);
    EXPECT_FALSE(land.CheckDir(shortProbe));
    EXPECT_EQ(shortProbe.heading, 42.0f);

    Land::DirCheckParams clear = North({100, -1000}, 500.0f);
    EXPECT_FALSE(land.CheckDir(clear));

    // Either way past the coast turns to where the coast leaves the probe's circle.
    Land::DirCheckParams blocked = North({100, 0}, 500.0f);
    ASSERT_TRUE(land.CheckDir(blocked));
    EXPECT_NEAR(std::fabs(AngleSub(blocked.heading, 0.0f)), std::atan2(std::sqrt(500.0f * 500 - 200.0f * 200), 200.0f),
                2e-3f);

    // Nearer one end of the coast the cheaper way round wins.
    MapOf({{0, Points{{-1000, 200}, {150, 200}, {150, 400}, {-1000, 400}}}});
    Land other;
    Land::DirCheckParams nearEnd = North({100, 0}, 500.0f);
    ASSERT_TRUE(other.CheckDir(nearEnd));
    EXPECT_GT(nearEnd.heading, 0.0f);
    EXPECT_LT(nearEnd.heading, 0.7f);
}

TEST_F(LandObstaclesTest, CorridorLeansAwayFromACoastBeside)
{
    // A coast running north 20 m to the right of the probe.
    MapOf({{0, Points{{20, -100}, {400, -100}, {400, 900}, {20, 900}}}});
    Land land;
    Land::DirCheckParams p = North({0, 0}, 500.0f, 30.0f);
    ASSERT_TRUE(land.CheckDir(p));
    EXPECT_LT(AngleSub(p.heading, 0.0f), 0.0f); // turned to port, away from it
    Land::DirCheckParams narrow = North({0, 0}, 500.0f, 10.0f);
    EXPECT_FALSE(land.CheckDir(narrow));
}
