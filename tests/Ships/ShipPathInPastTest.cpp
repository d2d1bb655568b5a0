// The ship's past track and the navigator's corner clearance.
#include "MShipCornerDistManager.h"
#include "MShipPathInPast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void ExpectNear(const Orn::cVector3& a, const Orn::cVector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(ShipPathInPast, AClearedTrackRunsStraightBehindTheShip)
{
    MShipPathInPast path;
    path.ClearPath(Orn::cVector3(0, 0, 0), 0.0f);
    struct Case
    {
        float back;
        Orn::cVector3 pos;
    };
    const Case kCases[] = {
        {100.0f, {0, 0, -100}}, {75.0f, {0, 0, -75}}, {2000.0f, {0, 0, -1950}}, {-10.0f, {0, 0, 10}}, {0.0f, {0, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 pos;
        Orn::cVector3 dir;
        path.GetPastPos(c.back, &pos, &dir, nullptr);
        ExpectNear(pos, c.pos, "position");
        ExpectNear(dir, Orn::cVector3(0, 0, 1), "direction");
    }
    // Heading pi/2: the track runs along -x behind a ship heading +x.
    path.ClearPath(Orn::cVector3(10, 2, 0), 1.5707963f);
    Orn::cVector3 pos;
    path.GetPastPos(50.0f, &pos, nullptr, nullptr);
    ExpectNear(pos, Orn::cVector3(-40, 2, 0), "east");
}

TEST(ShipPathInPast, TheHeadFollowsInStepsAndNewPointsStartEveryFiftyMetres)
{
    MShipPathInPast path;
    path.ClearPath(Orn::cVector3(0, 0, 0), 0.0f);
    path.Update(Orn::cVector3(0, 0, 3), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(path.Points[path.Head].Pos.z, 0.0f) << "3 m: unchanged";
    path.Update(Orn::cVector3(0, 0, 4), 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(path.Points[path.Head].Pos.z, 4.0f) << "4 m: the head follows";
    EXPECT_FLOAT_EQ(path.Points[path.Head].Value, 0.25f);
    const int head = path.Head;
    float z = 4.0f;
    int newPoints = 0;
    int lastHead = head;
    for (int i = 0; i < 100; ++i)
    {
        z += 5.0f;
        path.Update(Orn::cVector3(0, 0, z), 0.0f, 0.0f);
        if (path.Head != lastHead)
        {
            ++newPoints;
            lastHead = path.Head;
        }
    }
    EXPECT_EQ(newPoints, 9) << "504 m sailed, a point beyond every 50 m";
    Orn::cVector3 pos;
    path.GetPastPos(0.0f, &pos, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pos.z, z);
    path.GetPastPos(200.0f, &pos, nullptr, nullptr);
    EXPECT_NEAR(pos.z, z - 200.0f, 1e-2f);
}

TEST(ShipPathInPast, AnInheritedTrackBlendsIntoTheOwnOne)
{
    MShipPathInPast leader;
    leader.ClearPath(Orn::cVector3(100, 0, 0), 0.0f);
    MShipPathInPast follower;
    follower.Inherit(leader, Orn::cVector3(100, 0, 0), Orn::cVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(follower.Offset.x, 100.0f);
    // 40 m sailed: a quarter of it, 10 m, comes off the offset.
    follower.Update(Orn::cVector3(0, 0, 40), 0.0f, 0.0f);
    EXPECT_NEAR(follower.Offset.x, 90.0f, 1e-3f);
    EXPECT_NEAR(follower.Points[follower.Head].Pos.x, 90.0f, 1e-3f);
}

TEST(ShipPathInPast, FormationPositionMeasuresAgainstTheTrack)
{
    MShipPathInPast path;
    path.ClearPath(Orn::cVector3(0, 0, 0), 0.0f);
    struct Case
    {
        Orn::cVector3 point;
        float lateral;
        float along;
    };
    const Case kCases[] = {
        {{20, 0, -100}, -20.0f, 100.0f},
        {{-15, 0, -130}, 15.0f, 130.0f},
        {{0, 0, -10}, 0.0f, 10.0f},
        {{5, 0, -5000}, -5.0f, 5000.0f},  // beyond the oldest point: its segment, extended
    };
    for (const Case& c : kCases)
    {
        float lateral = 0.0f;
        float along = 0.0f;
        path.CalcFormationPos(c.point, &lateral, &along);
        EXPECT_NEAR(lateral, c.lateral, 1e-3f) << c.point.z;
        EXPECT_NEAR(along, c.along, 1e-2f) << c.point.z;
    }
}

TEST(ShipCornerDist, CornersSlideExpireAndRememberThePreviousOne)
{
    MShipCornerDistManager m;
    const Orn::cVector2 far(500.0f, 500.0f);
    EXPECT_FLOAT_EQ(m.GetCornerDistAddon(far), 30.0f);

    const Orn::cVector2 a(0.0f, 0.0f);
    m.UpdateActCorner(a, 1, 30.0f, 70.0f);
    EXPECT_FLOAT_EQ(m.Target, 30.0f) << "target pulled into the bounds";
    m.Move(0.2f);
    EXPECT_FLOAT_EQ(m.Current, 10.0f) << "50 per second";
    EXPECT_FLOAT_EQ(m.GetCornerDistAddon(Orn::cVector2(5.0f, 5.0f)), 30.0f) << "within the bounds";

    // A corner 25 m away: the first becomes the previous one, and answers near its place.
    const Orn::cVector2 b(25.0f, 0.0f);
    m.UpdateActCorner(b, -1, 30.0f, 60.0f);
    EXPECT_TRUE(m.PrevActive);
    EXPECT_FLOAT_EQ(m.Low, -30.0f);
    EXPECT_FLOAT_EQ(m.High, -60.0f);
    EXPECT_FLOAT_EQ(m.Target, -30.0f);
    for (int i = 0; i < 10; ++i)
        m.Move(0.1f);
    EXPECT_FLOAT_EQ(m.Current, -30.0f);
    EXPECT_FLOAT_EQ(m.GetCornerDistAddon(b), 30.0f) << "the other side reads positive";
    EXPECT_FLOAT_EQ(m.GetCornerDistAddon(Orn::cVector2(-3.0f, 0.0f)), 30.0f) << "the previous bounds";

    // Two seconds without a corner: back to the defaults, and the value slides home in the
    // same step (at 50 per second).
    m.Move(0.95f);
    EXPECT_TRUE(m.Active);
    m.Move(0.1f);
    EXPECT_FALSE(m.Active);
    EXPECT_FALSE(m.PrevActive);
    EXPECT_FLOAT_EQ(m.Target, 0.0f);
    EXPECT_FLOAT_EQ(m.Current, -25.0f);
    m.Move(1.0f);
    EXPECT_FLOAT_EQ(m.Current, 0.0f);
    EXPECT_FLOAT_EQ(m.GetCornerDistAddon(b), 30.0f);
}

} // namespace
