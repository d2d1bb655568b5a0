// The map border: the default rectangle and its twelve zones, rescaling, the zone of a point,
// the nearest zone with its party filter, exit points and crossings.
#include "GameTestSupport.h"

using GameTest::GameFixture;

namespace {

void ExpectAt(const Orn::cVector3& v, float x, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 0.01f) << what;
    EXPECT_NEAR(v.z, z, 0.01f) << what;
}

} // namespace

TEST_F(GameFixture, DefaultBorderHasThreeZonesAnEdge)
{
    m_Game->InitDefBorder();
    ExpectAt(m_Game->m_BorderNW, -10000.0f, 10000.0f, "north-west");
    ExpectAt(m_Game->m_BorderSE, 10000.0f, -10000.0f, "south-east");
    for (int direction = 0; direction < 4; ++direction)
    {
        ASSERT_EQ(m_Game->m_BorderZones[direction].size(), 3u);
        float total = 0.0f;
        for (const auto& zone : m_Game->m_BorderZones[direction])
        {
            EXPECT_NEAR(zone->length, 6666.667f, 0.01f);
            EXPECT_EQ(zone->party, 2);
            EXPECT_EQ(zone->direction, direction);
            total += zone->length;
        }
        EXPECT_FLOAT_EQ(total, 20000.0f) << GGame::mBorderDirName[direction];
    }
    const GGame::MBorderZone& first = *m_Game->m_BorderZones[GGame::BORDER_NORTH][0];
    ExpectAt(first.corners[0], -10950.0f, 10950.0f, "outer start, moved back");
    ExpectAt(first.corners[1], -9950.0f, 10050.0f, "inner start");
    ExpectAt(first.corners[2], -3383.333f, 10050.0f, "inner end");
    const GGame::MBorderZone& lastWest = *m_Game->m_BorderZones[GGame::BORDER_WEST][2];
    ExpectAt(lastWest.corners[3], -10950.0f, -10950.0f, "west outer end, moved on");
    EXPECT_EQ(lastWest.index, 2);
    ExpectAt(m_Game->GetBorderMiddlePos(), 0.0f, 0.0f, "middle");
}

TEST_F(GameFixture, ReplacingTheBorderRescalesItsZones)
{
    struct Case { float nwX, nwZ, seX, seZ; float northLength; float eastLength; };
    const Case kCases[] = {
        {-15000.0f, 10000.0f, 15000.0f, -10000.0f, 10000.0f, 6666.667f},
        {-10000.0f, 5000.0f, 10000.0f, -5000.0f, 6666.667f, 3333.333f},
    };
    for (const Case& c : kCases)
    {
        m_Game->InitDefBorder();
        m_Game->SetBorderParty(GGame::BORDER_NORTH, 1, 0);
        m_Game->SetBorderNWSE(Orn::cVector3(c.nwX, 0, c.nwZ), Orn::cVector3(c.seX, 0, c.seZ));
        for (const auto& zone : m_Game->m_BorderZones[GGame::BORDER_NORTH])
            EXPECT_NEAR(zone->length, c.northLength, 0.01f) << c.nwX;
        for (const auto& zone : m_Game->m_BorderZones[GGame::BORDER_EAST])
            EXPECT_NEAR(zone->length, c.eastLength, 0.01f) << c.nwZ;
        EXPECT_EQ(m_Game->m_BorderZones[GGame::BORDER_NORTH][1]->party, 0);
    }
    // A border of no width cannot scale: the zones keep their lengths, the last takes the rest.
    m_Game->InitDefBorder();
    m_Game->SetBorderNWSE(Orn::cVector3(0, 0, 10000), Orn::cVector3(0, 0, -10000));
    m_Game->SetBorderNWSE(Orn::cVector3(-100, 0, 10000), Orn::cVector3(100, 0, -10000));
    for (const auto& zone : m_Game->m_BorderZones[GGame::BORDER_SOUTH])
        EXPECT_TRUE(std::isfinite(zone->length));
}

TEST_F(GameFixture, PartyOfAZoneOutsideTheListIsIgnored)
{
    m_Game->InitDefBorder();
    for (const auto& [direction, index] : std::vector<std::pair<int, int>>{{0, 3}, {0, -1}, {4, 0}, {-1, 0}})
        m_Game->SetBorderParty(direction, index, 1);
    for (const auto& list : m_Game->m_BorderZones)
        for (const auto& zone : list)
            EXPECT_EQ(zone->party, 2);
}

TEST_F(GameFixture, ZoneOfAPointBeyondTheBorder)
{
    m_Game->InitDefBorder();
    struct Case { float x, z; int direction; int index; };
    const Case kCases[] = {
        {10200.0f, 10500.0f, GGame::BORDER_NORTH, 2},  // north 500 beats east 200
        {10500.0f, 10200.0f, GGame::BORDER_EAST, 0},
        {-12000.0f, 0.0f, GGame::BORDER_WEST, 1},
        {0.0f, -10001.0f, GGame::BORDER_SOUTH, 1},
        {-9000.0f, 10001.0f, GGame::BORDER_NORTH, 0},
        {0.0f, 0.0f, -1, -1},
        // Equally far beyond two edges: no direction.
        {10500.0f, 10500.0f, -1, -1},
    };
    for (const Case& c : kCases)
    {
        const GGame::MBorderZone* zone = m_Game->GetBorderZone(Orn::cVector3(c.x, 0, c.z));
        if (c.direction < 0)
        {
            EXPECT_EQ(zone, nullptr) << c.x << "," << c.z;
            continue;
        }
        ASSERT_NE(zone, nullptr) << c.x << "," << c.z;
        EXPECT_EQ(zone->direction, c.direction) << c.x << "," << c.z;
        EXPECT_EQ(zone->index, c.index) << c.x << "," << c.z;
    }
}

TEST_F(GameFixture, NearestZoneHonoursThePartyFilter)
{
    EXPECT_EQ(m_Game->GetClosestBorderZone(Orn::cVector3(), -1), nullptr);
    m_Game->InitDefBorder();
    m_Game->SetBorderParty(GGame::BORDER_SOUTH, 1, 1);
    struct Case { int filter; int direction; int index; };
    const Case kCases[] = {
        {-1, GGame::BORDER_NORTH, 1},
        {1, GGame::BORDER_SOUTH, 1},
        // No zone of side 0: that side is not widened to the others.
        {0, -1, -1},
        // Another filter that matches nothing falls back to every zone.
        {5, GGame::BORDER_NORTH, 1},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 point;
        Orn::cVector3 normal;
        const GGame::MBorderZone* zone = m_Game->GetClosestBorderZone(Orn::cVector3(100, 7, 9000), c.filter, &point, &normal);
        if (c.direction < 0)
        {
            EXPECT_EQ(zone, nullptr) << c.filter;
            continue;
        }
        ASSERT_NE(zone, nullptr) << c.filter;
        EXPECT_EQ(zone->direction, c.direction) << c.filter;
        EXPECT_EQ(zone->index, c.index) << c.filter;
        EXPECT_FLOAT_EQ(point.y, 7.0f);
        EXPECT_FLOAT_EQ(normal.z, c.direction == GGame::BORDER_NORTH ? 1.0f : -1.0f);
    }
    const GGame::BorderParams params = m_Game->GetClosestBorderParams(Orn::cVector3(100, 0, 9000), 500.0f, -1);
    ASSERT_NE(params.zone, nullptr);
    ExpectAt(params.entry, 100.0f, 9550.0f, "entry inside the map");
    EXPECT_GT(params.direction.z, 0.0f);
    EXPECT_NEAR(params.direction.x * params.direction.x + params.direction.z * params.direction.z, 1.0f, 1e-4f);
}

TEST_F(GameFixture, ExitPointsOfTargetsOutsideTheBorder)
{
    m_Game->InitDefBorder();
    struct Case { Orn::cVector3 a, p; bool outside; float px, pz, ex, ez; };
    const Case kCases[] = {
        // Straight east: the pulled target is too close in z, so it goes back; reach 150000.
        {{0, 0, 0}, {20000, 0, 0}, true, 20000.0f, 0.0f, 170000.0f, 0.0f},
        {{0, 0, 0}, {5000, 0, 5000}, false, 5000.0f, 5000.0f, 0.0f, 0.0f},
        // Diagonal north-east: pulled inside along the line, reach 3000 / 0.7071.
        {{0, 0, 0}, {20000, 0, 20000}, true, 9999.0f, 10000.0f, 12999.0f, 10000.0f + 3000.0f * 10000.0f / 9999.0f},
        // The start on the target's vertical line: no division by zero.
        {{-20000, 0, 0}, {-20000, 0, 30000}, true, -20000.0f, 30000.0f, -20000.0f, 180000.0f},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 p = c.p;
        Orn::cVector3 e(-1, -1, -1);
        EXPECT_EQ(m_Game->CalcExitPos(c.a, p, e), c.outside) << c.p.x << "," << c.p.z;
        ExpectAt(p, c.px, c.pz, "target");
        if (c.outside)
        {
            ExpectAt(e, c.ex, c.ez, "exit");
            EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.z));
        }
    }
}

TEST_F(GameFixture, CrossingsReportTheFirstEdgeInOrder)
{
    m_Game->InitDefBorder();
    struct Case { Orn::cVector3 a, b; bool crossed; float x, z; float startX, startZ; };
    const Case kCases[] = {
        {{0, 0, 0}, {0, 0, 20000}, true, 0.0f, 10000.0f, -10000.0f, 10000.0f},
        {{0, 0, 0}, {-20000, 0, 0}, true, -10000.0f, 0.0f, -10000.0f, -10000.0f},
        // Through the north-east corner: north before east.
        {{0, 0, 0}, {20000, 0, 20000}, true, 10000.0f, 10000.0f, -10000.0f, 10000.0f},
        {{0, 0, 0}, {100, 0, 100}, false, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 cross, start(1, 2, 3), end(4, 5, 6);
        bool crossed = true;
        m_Game->GetBorderCrossPoints(c.a, c.b, cross, start, end, crossed);
        EXPECT_EQ(crossed, c.crossed) << c.b.x << "," << c.b.z;
        if (!c.crossed)
        {
            ExpectAt(start, 1.0f, 3.0f, "untouched edge start");
            continue;
        }
        ExpectAt(cross, c.x, c.z, "cross");
        ExpectAt(start, c.startX, c.startZ, "edge start");
    }
}
