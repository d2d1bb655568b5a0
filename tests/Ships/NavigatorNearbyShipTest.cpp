// Nearby-ship avoidance on real ships: the tracked list, the real and predicted footprints,
// the passing sides two ships agree on through the side message, and the turn window.
#include "MMultiMsg.h"
#include "MShipMsgs.h"
#include "NavShipFixture.h"
#include "NavigatorNearbyShip.h"
#include "ShipPhysics.h"
#include "WireBits.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using NavigatorBot::Controller;
using Orn::cVector2;

namespace
{

constexpr float kNbPi = 3.14159265f;

const char* const kBeamDestroyer =
    "{ Length = 100, Width = 12, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";

const char* const kNoHeightShip =
    "{ Length = 100, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";

struct SideRequest
{
    MShip* own;
    MShip* other;
    int side;
};
std::vector<SideRequest> gSideRequests;

struct NearbyShipTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        MMultiMsg::RegisterGameMsgs();
        gSideRequests.clear();
        savedSend = Controller::sSendAvoidSide;
        Controller::sSendAvoidSide = [](MShip& own, MShip& other, int side) {
            gSideRequests.push_back({&own, &other, side});
        };
    }
    void TearDown() override
    {
        Controller::sSendAvoidSide = savedSend;
        NavShipFixture::TearDown();
    }
    MShip* Ship(const cVector2& at, float heading = 0.0f) { return Make(at, heading, kBeamDestroyer); }
    static Controller& Ctl(MShip* ship) { return Nav(ship)->mData.controller; }
    // The controller tracking the other ship, its entry refreshed once.
    static Controller::NearbyShip& Track(Controller& c, MShip* other)
    {
        c.AddShip(other);
        c.CollectNearbyShips(0.05f);
        return *c.FindNearbyShip(other);
    }
    static void Steer(MShip* ship, float speed)
    {
        ship->GetPhysics()->SetSpd(speed);
        Controller& c = Ctl(ship);
        c.Init(true);
        c.moveDir = 1;
        c.wantedHeading = ship->GetHeading();
        c.targetDist = c.pathLength = 5000.0f;
    }
    // Carries the queued side requests out the way the server does: each goes over the wire
    // as message 143 and through the requesting ship's command dispatcher.
    static void Deliver()
    {
        std::vector<SideRequest> queued;
        queued.swap(gSideRequests);
        for (const SideRequest& r : queued)
            DeliverSide(r.own, r.other, r.side);
    }
    static void DeliverSide(MShip* own, MShip* other, int side)
    {
        MShip::MNearbyShipAvoidMsg msg;
        msg.mOtherId = other->mId;
        msg.mSide = side;
        OutputBuffer out(256);
        msg.Send(out);
        std::unique_ptr<MMultiMsg> back = wirebits::Parse(out);
        ASSERT_NE(back, nullptr);
        auto* received = dynamic_cast<MShip::MNearbyShipAvoidMsg*>(back.get());
        ASSERT_NE(received, nullptr);
        EXPECT_TRUE(own->DoCmdSwitch(*received));
    }

    void (*savedSend)(MShip&, MShip&, int) = nullptr;
};

} // namespace

TEST_F(NearbyShipTest, AShipOfferedTwiceKeepsOneEntryThatLivesOnlyWhileOffered)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 400});
    Controller& c = Ctl(own);
    const float life = 1.2f + ShipGlobals::Instance().ShipAvoidanceCollectTimer[1];
    c.AddShip(other);
    ASSERT_EQ(c.nearbyShipCount, 1);
    c.nearbyShips[0]->lifeTime = 0.5f;
    c.AddShip(other);
    EXPECT_EQ(c.nearbyShipCount, 1);
    EXPECT_FLOAT_EQ(c.nearbyShips[0]->lifeTime, life);
    c.AddShip(nullptr);
    EXPECT_EQ(c.nearbyShipCount, 1);
    c.CollectNearbyShips(life - 0.1f);
    EXPECT_EQ(c.nearbyShipCount, 1);
    c.CollectNearbyShips(0.2f);
    EXPECT_EQ(c.nearbyShipCount, 0);
    EXPECT_EQ(c.FindNearbyShip(other), nullptr);
}

TEST_F(NearbyShipTest, RealBoxIsShiftedAndStretchedBySpeed)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 400});
    Ctl(own).AddShip(other);
    Controller::NearbyShip& e = *Ctl(own).nearbyShips[0];
    struct Case
    {
        float speed;
        float shift;      // centre moved along the heading
        float halfLength; // 0.55 x 100 + |shift|
    };
    // Ahead the shift is twice the speed, capped at a quarter length; astern it is not capped.
    const Case kCases[] = {{0.0f, 0.0f, 55.0f}, {5.0f, 10.0f, 65.0f}, {20.0f, 25.0f, 80.0f}, {-20.0f, -40.0f, 95.0f}};
    for (const Case& k : kCases)
    {
        other->GetPhysics()->SetSpd(k.speed);
        e.InitPos();
        EXPECT_NEAR(e.realPos.y, 400.0f + k.shift, 1e-3f) << k.speed;
        EXPECT_NEAR(e.realHalfLength, k.halfLength, 1e-3f) << k.speed;
        EXPECT_TRUE(e.IsInsideRealPos(cVector2(0.0f, 400.0f + k.shift + k.halfLength - 0.5f)) || e.invalid);
    }
}

TEST_F(NearbyShipTest, PredictedBox)
{
    MShip* own = Ship({0, 0});
    Controller& c = Ctl(own);
    // A ship close by is predicted where it is.
    MShip* close = Ship({0, 120});
    // A ship coming head on is predicted nearer and smaller.
    MShip* far = Ship({0, 400}, kNbPi);
    // One that would need too long to reach shrinks to nothing.
    MShip* remote = Ship({0, 1000});
    // A hull without a height never overlaps the own one.
    MShip* flat = Make({300, 0}, 0.0f, kNoHeightShip);
    far->GetPhysics()->SetSpd(5.0f);
    remote->GetPhysics()->SetSpd(2.0f);
    for (MShip* s : {close, far, remote, flat})
        c.AddShip(s);
    c.CollectNearbyShips(0.05f);
    ASSERT_EQ(c.nearbyShipCount, 4);

    const Controller::NearbyShip& a = *c.FindNearbyShip(close);
    EXPECT_FALSE(a.invalid);
    EXPECT_EQ(a.estPos, a.realPos);
    EXPECT_FLOAT_EQ(a.estHalfLength, a.realHalfLength);

    const Controller::NearbyShip& b = *c.FindNearbyShip(far);
    EXPECT_FALSE(b.invalid);
    EXPECT_LT(b.estPos.y, b.realPos.y - 1.0f);
    EXPECT_LT(b.estHalfLength, b.realHalfLength);
    EXPECT_GT(b.estHalfLength, 0.0f);
    EXPECT_TRUE(b.IsInsideEstimatedPos(b.estPos));
    EXPECT_FALSE(b.IsInsideEstimatedPos(b.realPos));

    EXPECT_TRUE(c.FindNearbyShip(remote)->invalid);

    const Controller::NearbyShip& d = *c.FindNearbyShip(flat);
    EXPECT_TRUE(d.invalid);
    EXPECT_FLOAT_EQ(d.estHalfLength, 1.0f);
    EXPECT_FLOAT_EQ(d.estHalfWidth, 1.0f);
    EXPECT_FLOAT_EQ(d.otherTop, -1000.0f);
    EXPECT_FLOAT_EQ(d.otherBottom, -1000.0f);
    // An invalid entry is never hit and gives no corner of its own.
    float dist = 1e6f;
    EXPECT_FALSE(d.CheckLineHit(cVector2(300.0f, -500.0f), cVector2(0.0f, 1.0f), dist));
    EXPECT_EQ(d.GetClosestPosToDir(cVector2(1.0f, 0.0f)), d.estPos);
}

TEST_F(NearbyShipTest, LineAndArcProbesMeetTheBox)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 400});
    Controller& c = Ctl(own);
    const Controller::NearbyShip& e = Track(c, other);
    ASSERT_FALSE(e.invalid);
    float dist = 1000.0f;
    EXPECT_TRUE(e.CheckLineHit(cVector2(0.0f, 0.0f), cVector2(0.0f, 1.0f), dist));
    EXPECT_NEAR(dist, 400.0f - e.estHalfLength, 1e-2f);
    float shorter = 100.0f;
    EXPECT_FALSE(e.CheckLineHit(cVector2(0.0f, 0.0f), cVector2(0.0f, 1.0f), shorter));
    float beside = 1000.0f;
    EXPECT_FALSE(e.CheckLineHit(cVector2(e.estHalfWidth + 5.0f, 0.0f), cVector2(0.0f, 1.0f), beside));
    float behind = 1000.0f;
    EXPECT_FALSE(e.CheckLineHit(cVector2(0.0f, 0.0f), cVector2(0.0f, -1.0f), behind));
    // A turn circle through the box: the arc stops where it first touches it.
    const cVector2 centre(400.0f, 400.0f);
    const float start = AngleSub(3.9269908f, 0.0f);
    float end = AngleAdd(start, kNbPi / 2.0f);
    EXPECT_TRUE(e.CheckCircleArcHit(centre, 400.0f, start, end));
    EXPECT_GT(AngleSub(end, start), 0.1f);
    EXPECT_LT(AngleSub(end, start), kNbPi / 2.0f - 0.1f);
    float whole = AngleAdd(start, kNbPi / 2.0f);
    EXPECT_FALSE(e.CheckCircleArcHit(centre, 100.0f, start, whole));
    // An arc that ends before the box does not reach it.
    float shortArc = AngleAdd(start, 0.2f);
    EXPECT_FALSE(e.CheckCircleArcHit(centre, 400.0f, start, shortArc));
}

TEST_F(NearbyShipTest, HeadOnShipsAgreeOnSidesThroughTheSideMessage)
{
    struct Case
    {
        float offset; // the second ship's x
        int side;     // -1: either, as long as both take it
    };
    // A ship to the right is passed on its left and one to the left on its right; the other
    // ship sees the same and both turn the same way. Dead ahead either side does.
    const Case kCases[] = {{20.0f, Controller::AS_LEFT}, {-20.0f, Controller::AS_RIGHT}, {0.0f, -1}};
    for (const Case& k : kCases)
    {
        MShip* a = Ship({0, 0});
        MShip* b = Ship({k.offset, 600}, kNbPi);
        Steer(a, 5.0f);
        Steer(b, 5.0f);
        Ctl(a).AddShip(b);
        Ctl(b).AddShip(a);
        for (MShip* s : {a, b})
            Ctl(s).CollectNearbyShips(0.05f);
        for (MShip* s : {a, b})
            Ctl(s).SetNearbyShipsAvoidSides(0.05f);
        ASSERT_EQ(gSideRequests.size(), 2u) << k.offset;
        // Nothing changes before the message is carried out.
        EXPECT_EQ(Ctl(a).nearbyShips[0]->avoidSide, Controller::AS_NONE);
        Deliver();
        const Controller::NearbyShip& ea = *Ctl(a).FindNearbyShip(b);
        const Controller::NearbyShip& eb = *Ctl(b).FindNearbyShip(a);
        if (k.side >= 0)
        {
            EXPECT_EQ(ea.avoidSide, k.side) << k.offset;
        }
        EXPECT_NE(ea.avoidSide, Controller::AS_NONE);
        EXPECT_EQ(eb.avoidSide, ea.avoidSide) << k.offset;
        EXPECT_EQ(ea.giveWayState, 0);
        EXPECT_FLOAT_EQ(ea.sideTimer, 0.9f);
        // The timer holds the side for 0.9 s.
        Ctl(a).SetNearbyShipsAvoidSides(0.5f);
        EXPECT_TRUE(gSideRequests.empty());
        FreeShips();
    }
}

TEST_F(NearbyShipTest, ConflictingSidesAreSettledByWhoReachesTheCrossingFirst)
{
    struct Case
    {
        cVector2 otherPos;
        float otherHeading;
        int ownGiveWay;   // the own ship's outcome
        int ownSide;      // the side it ends with after asking for the left
    };
    const Case kCases[] = {
        // Crossing from starboard, the other ship reaches the crossing first: the own ship adopts its side.
        {{150, 200}, -kNbPi / 2.0f, 2, Controller::AS_RIGHT},
        // The own ship reaches it first: it keeps its request.
        {{250, 100}, -kNbPi / 2.0f, 1, Controller::AS_LEFT},
        // Parallel courses never conflict: each keeps its own request.
        {{60, 200}, 0.0f, 0, Controller::AS_LEFT},
    };
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* other = Ship(k.otherPos, k.otherHeading);
        Steer(own, 5.0f);
        Steer(other, 5.0f);
        Ctl(own).AddShip(other);
        Ctl(other).AddShip(own);
        Ctl(own).CollectNearbyShips(0.05f);
        Ctl(other).CollectNearbyShips(0.05f);
        Ctl(other).FindNearbyShip(own)->avoidSide = Controller::AS_RIGHT;
        Nav(own)->SetAndCheckAvoidSide(other, Controller::AS_LEFT);
        const Controller::NearbyShip& e = *Ctl(own).FindNearbyShip(other);
        EXPECT_EQ(e.giveWayState, k.ownGiveWay) << k.otherPos.x;
        EXPECT_EQ(e.avoidSide, k.ownSide) << k.otherPos.x;
        EXPECT_TRUE(e.cornerValid);
        FreeShips();
    }
}

TEST_F(NearbyShipTest, SideMessagesOutsideTheThreeSidesAreDropped)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 500}, kNbPi);
    Ctl(own).AddShip(other);
    Ctl(own).CollectNearbyShips(0.05f);
    Controller::NearbyShip& e = *Ctl(own).nearbyShips[0];
    e.avoidSide = Controller::AS_RIGHT;
    for (int side : {-1, 3, -4})
    {
        DeliverSide(own, other, side);
        EXPECT_EQ(e.avoidSide, Controller::AS_RIGHT) << side;
    }
    DeliverSide(own, other, Controller::AS_LEFT);
    EXPECT_EQ(e.avoidSide, Controller::AS_LEFT);
    // A ship the own navigator does not track is ignored.
    MShip* stranger = Ship({900, 0});
    Nav(own)->SetAndCheckAvoidSide(stranger, Controller::AS_RIGHT);
    EXPECT_EQ(Ctl(own).FindNearbyShip(stranger), nullptr);
}

TEST_F(NearbyShipTest, TurnWindowKeepsTheHeadingClearOfTheCornerToPass)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 400});
    Steer(own, 5.0f);
    Controller& c = Ctl(own);
    Controller::NearbyShip& e = Track(c, other);
    struct Case
    {
        int side;
        float wanted;
        bool turnsLeft;
    };
    // Passing it on its left the heading stays left of its near-left corner; on its right, right
    // of the near-right corner; a heading already clear is kept.
    const Case kCases[] = {
        {Controller::AS_LEFT, 0.0f, true},
        {Controller::AS_RIGHT, 0.0f, false},
        {Controller::AS_LEFT, -1.0f, true},
    };
    for (const Case& k : kCases)
    {
        e.avoidSide = static_cast<Controller::AvoidSideEnum>(k.side);
        c.wantedHeading = k.wanted;
        c.holdTimer = -1.0f;
        c.nearbyTurnLimit = -1.0f;
        c.CalcNearbyShipsTurnModifier();
        ASSERT_TRUE(e.cornerValid);
        const float corner = e.cornerHeading;
        if (k.wanted != 0.0f)
            EXPECT_NEAR(c.wantedHeading, k.wanted, 1e-5f);
        else if (k.turnsLeft)
            EXPECT_NEAR(c.wantedHeading, corner, 1e-4f);
        else
            EXPECT_NEAR(c.wantedHeading, corner, 1e-4f);
        EXPECT_EQ(c.wantedHeading < 0.0f, k.turnsLeft) << k.side;
        EXPECT_FLOAT_EQ(c.holdTimer, 3.0f);
        EXPECT_NEAR(c.nearbyTurnLimit, std::sqrt(e.cornerDistSq), 1e-3f);
    }
    // Ships of a party the navigator does not avoid open no window.
    e.avoidSide = Controller::AS_LEFT;
    c.avoidedParties = -1;
    c.wantedHeading = 0.0f;
    c.CalcNearbyShipsTurnModifier();
    EXPECT_FLOAT_EQ(c.wantedHeading, 0.0f);
}

TEST_F(NearbyShipTest, NearestCornersWinWhenTheWindowCloses)
{
    MShip* own = Ship({0, 0});
    // Passing the near one on its right asks for a right turn, the far one on its left for a left turn.
    MShip* nearShip = Ship({-40, 300});
    MShip* farShip = Ship({40, 700});
    Steer(own, 5.0f);
    Controller& c = Ctl(own);
    c.AddShip(nearShip);
    Track(c, farShip);
    c.FindNearbyShip(nearShip)->avoidSide = Controller::AS_RIGHT;
    c.FindNearbyShip(farShip)->avoidSide = Controller::AS_LEFT;
    c.wantedHeading = 0.0f;
    c.CalcNearbyShipsTurnModifier();
    const Controller::NearbyShip& n = *c.FindNearbyShip(nearShip);
    const Controller::NearbyShip& f = *c.FindNearbyShip(farShip);
    ASSERT_TRUE(n.cornerValid && f.cornerValid);
    const float lo = AngleSub(n.cornerHeading, 0.0f);
    const float hi = AngleSub(f.cornerHeading, 0.0f);
    ASSERT_LT(hi, lo);
    // The nearer corner's bound holds and the window stays 0.01 rad wide past it.
    EXPECT_GE(c.wantedHeading, lo - 1e-5f);
    EXPECT_LE(c.wantedHeading, lo + 0.01f + 1e-5f);
    EXPECT_NEAR(c.nearbyTurnLimit, std::sqrt(n.cornerDistSq), 1e-3f);
}

TEST_F(NearbyShipTest, AStoppedShipClearsSidesInsteadOfChoosing)
{
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 400});
    Controller& c = Ctl(own);
    Controller::NearbyShip& e = Track(c, other);
    e.avoidSide = Controller::AS_LEFT;
    c.moveDir = 0;
    c.SetNearbyShipsAvoidSides(0.05f);
    EXPECT_EQ(e.avoidSide, Controller::AS_NONE);
    EXPECT_TRUE(gSideRequests.empty());
}

TEST_F(NearbyShipTest, HitDetectorsMeetShipsAndSteerForTheCornerOfTheirSide)
{
    struct Case
    {
        int side;
        int detectorSide; // 1 left corner, 2 right corner
    };
    const Case kCases[] = {{Controller::AS_LEFT, 1}, {Controller::AS_RIGHT, 2}};
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* other = Ship({0, 150});
        Steer(own, 5.0f);
        Controller& c = Ctl(own);
        Controller::NearbyShip& e = Track(c, other);
        e.avoidSide = static_cast<Controller::AvoidSideEnum>(k.side);
        e.lifeTime = 0.1f;
        for (int i : {2, 3})
        {
            Controller::HitDetector& d = c.detectors[i];
            d.length = 300.0f;
            d.CheckHit(c);
            EXPECT_TRUE(d.active) << i;
            EXPECT_EQ(d.hitShip, &e) << i;
            EXPECT_EQ(d.side, k.detectorSide) << i;
            EXPECT_EQ(AngleSub(d.avoidHeading, 0.0f) > 0.0f, k.detectorSide == 2) << i;
        }
        // A ship being avoided stays listed.
        EXPECT_FLOAT_EQ(e.lifeTime, 1.0f + ShipGlobals::Instance().ShipAvoidanceCollectTimer[1]);
        // The astern probes never see it.
        Controller::HitDetector& back = c.detectors[8];
        back.length = 300.0f;
        back.CheckHit(c);
        EXPECT_FALSE(back.active);
        FreeShips();
    }
}

TEST_F(NearbyShipTest, ShipsInsideTheOwnReachPushTheHeadingAway)
{
    struct Case
    {
        float otherX;
        int cornerSide;
        int turn; // -1 left, 0 none, 1 right
    };
    const Case kCases[] = {
        {60.0f, 0, -1},  // on the right: turn left
        {-60.0f, 0, 1},  // on the left: turn right
        {-60.0f, 1, 0},  // rounding a corner that forbids turning right
        {400.0f, 0, 0},  // beyond two thirds of the two lengths: no push
    };
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* other = Ship({k.otherX, 0});
        Steer(own, 5.0f);
        Controller& c = Ctl(own);
        Track(c, other);
        c.cornerSide = k.cornerSide;
        c.wantedHeading = 0.0f;
        c.NextDirCorrigation(0.05f);
        const float turn = AngleSub(c.wantedHeading, 0.0f);
        if (k.turn == 0)
            EXPECT_FLOAT_EQ(turn, 0.0f) << k.otherX;
        else
        {
            EXPECT_EQ(turn > 0.0f, k.turn > 0) << k.otherX;
            EXPECT_GT(std::fabs(turn), 0.05f) << k.otherX;
            EXPECT_LE(std::fabs(turn), 1.8f * 0.3f + 1e-5f) << k.otherX;
        }
        FreeShips();
    }
}

TEST_F(NearbyShipTest, AShipOnTheTurningArcBlocksTheWay)
{
    struct Case
    {
        cVector2 at;
        float speed;
        bool astern;
        int wayState;
    };
    const Case kCases[] = {
        {{65, 153}, 3.0f, false, 2},  // a moving ship on the arc: wait for it
        {{65, 153}, 0.0f, false, 3},  // a still one: the way is blocked
        {{-400, 400}, 0.0f, false, 0},
        // Going astern and swinging the stern to starboard, the arc runs round the port circle.
        {{-32, -118}, 0.0f, true, 3},
        {{32, -118}, 0.0f, true, 0},
    };
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* other = Ship(k.at, kNbPi / 2.0f);
        other->GetPhysics()->SetSpd(k.speed);
        Steer(own, 5.0f);
        Controller& c = Ctl(own);
        c.turnRadius90 = 200.0f;
        c.circleCentreOffset = std::sqrt(200.0f * 200.0f - 50.0f * 50.0f);
        c.bowArcAngle = 45.0f / 300.0f;
        c.UpdateShipPosition();
        Track(c, other);
        c.moveDir = k.astern ? 2 : 1;
        c.wantedHeading = k.astern ? AngleAdd(kNbPi, 1.0f) : kNbPi / 2.0f;
        c.wayCheckTimer = -1.0f;
        c.holdTimer = -1.0f;
        c.SetWayState(0.05f);
        EXPECT_EQ(c.wayState, k.wayState) << k.at.x << "," << k.at.y;
        EXPECT_EQ(c.holdTimer >= 3.0f, k.wayState != 0) << k.at.x;
        if (k.wayState != 0)
        {
            EXPECT_FLOAT_EQ(c.obstacleDist, 0.0f);
        }
        FreeShips();
    }
}

TEST_F(NearbyShipTest, TwoDestroyersOrderedThroughEachOtherPassAtADistance)
{
    Orn::ThreadRandom::SetSeed(1, 29);
    ShipGlobals& g = ShipGlobals::Instance();
    g.ShipAvoidanceCollectTimer[0] = 1.0f;
    g.ShipAvoidanceCollectTimer[1] = 2.0f;
    g.CollectDist = 1500.0f;
    g.CollectHitTime = 30.0f;
    SScene::GameScene = &scene;
    // Sides are carried out at once, as on a server.
    Controller::sSendAvoidSide = [](MShip& own, MShip& other, int side) { DeliverSide(&own, &other, side); };
    MShip* a = Ship({0, 0});
    MShip* b = Ship({5, 1400}, kNbPi);
    Order(a, &Command_MoveTo, CmdTarget::Point(Orn::cVector3(0, 0, 2800)));
    Order(b, &Command_MoveTo, CmdTarget::Point(Orn::cVector3(0, 0, -1400)));
    float closest = 1e9f;
    bool passed = false;
    bool agreed = false;
    for (int i = 0; i < 20 * 400 && !passed; ++i)
    {
        Tick(a);
        Tick(b);
        closest = std::min(closest, std::sqrt((Where(a) - Where(b)).LengthSq()));
        passed = Where(a).y > Where(b).y + 200.0f;
        const Controller::NearbyShip* ea = Ctl(a).FindNearbyShip(b);
        const Controller::NearbyShip* eb = Ctl(b).FindNearbyShip(a);
        agreed = agreed || (ea != nullptr && eb != nullptr && ea->avoidSide != Controller::AS_NONE &&
                            ea->avoidSide == eb->avoidSide);
    }
    ASSERT_TRUE(passed);
    EXPECT_TRUE(agreed);
    // With agreed sides they keep well clear (unagreed, the probes alone let them pass
    // about 18 m apart, centre to centre).
    EXPECT_GT(closest, 30.0f);
}

TEST_F(NearbyShipTest, AShipMetAgainstTheAgreedSideMakesTheShipBackOff)
{
    struct Case
    {
        bool agreed;    // the entry's side matches the corner the probe steers for
        float speed;    // of the ship met
        bool backsOff;
        float blocked;  // blocked time gained
    };
    const Case kCases[] = {{false, 0.0f, true, 2.0f}, {false, 5.0f, true, 0.0f}, {true, 0.0f, false, 0.0f}};
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* other = Ship({0, 150});
        other->GetPhysics()->SetSpd(k.speed);
        Steer(own, 5.0f);
        Controller& c = Ctl(own);
        c.HoldHeading(0.0f);
        c.wantedHeading = 0.0f;
        Controller::NearbyShip& e = Track(c, other);
        e.avoidSide = Controller::AS_LEFT;
        for (int i = 0; i < 6; ++i)
        {
            c.detectors[i].length = 300.0f;
            c.detectors[i].CheckHit(c);
        }
        ASSERT_TRUE(c.detectors[2].active || c.detectors[3].active);
        if (!k.agreed)
            e.avoidSide = Controller::AS_NONE;
        c.blockedTime = 0.0f;
        c.backOffTimer = -1.0f;
        c.Apply(0.05f);
        EXPECT_EQ(c.backOffTimer > 0.0f, k.backsOff) << k.agreed << " " << k.speed;
        EXPECT_FLOAT_EQ(c.blockedTime, k.blocked) << k.agreed << " " << k.speed;
        if (k.backsOff)
        {
            EXPECT_LE(c.cmd.thrustCmd, 0.0f);
        }
        FreeShips();
    }
}

TEST_F(NearbyShipTest, TheScanOffersShipsWithinReachAtTheSameHeight)
{
    ShipGlobals& g = ShipGlobals::Instance();
    g.CollectDist = 500.0f;
    g.CollectHitTime = 10.0f; // (10 + 10) x 10 = 200 m: the distance wins
    SScene::GameScene = &scene;
    MShip* own = Ship({0, 0});
    MShip* inReach = Ship({0, 590});
    MShip* beyond = Ship({0, -610});
    MShip* below = Ship({300, 0});
    Orn::cMatrix4x4 m = below->ValidateWorld();
    m.SetRow(3, Orn::cVector3(300.0f, -20.0f, 0.0f));
    below->SetLocal(m);
    below->InvalidateWorld();
    Nav(own)->mData.ScanShips();
    const Controller& c = Ctl(own);
    EXPECT_EQ(c.nearbyShipCount, 1);
    EXPECT_NE(c.FindNearbyShip(inReach), nullptr);
    EXPECT_EQ(c.FindNearbyShip(beyond), nullptr);
    EXPECT_EQ(c.FindNearbyShip(below), nullptr);
    EXPECT_EQ(c.FindNearbyShip(own), nullptr);
}

TEST_F(NearbyShipTest, SubmarinesOfOtherPartiesAreOfferedOnlyToSmallShipsAndBoats)
{
    struct Case
    {
        EntityTypes own;
        SEntity::_Party subParty;
        bool listed;
    };
    const Case kCases[] = {
        {ET_DESTROYER, SEntity::PARTY_1, false},
        {ET_DESTROYER, SEntity::PARTY_NEUTRAL, true},
        {ET_DESTROYER, SEntity::PARTY_0, true},
        {ET_SUBMARINE, SEntity::PARTY_1, true},
    };
    for (const Case& k : kCases)
    {
        MShip* own = Ship({0, 0});
        MShip* sub = Ship({0, 300});
        own->mParty = SEntity::PARTY_0;
        own->mType = k.own;
        sub->mType = ET_SUBMARINE;
        sub->mParty = k.subParty;
        Ctl(own).AddShip(sub);
        EXPECT_EQ(Ctl(own).FindNearbyShip(sub) != nullptr, k.listed) << k.own << " " << k.subParty;
        own->mType = sub->mType = ET_DESTROYER;
        FreeShips();
    }
    // A full list takes no more.
    MShip* own = Ship({0, 0});
    MShip* other = Ship({0, 300});
    Controller& c = Ctl(own);
    for (int i = 0; i < Controller::kMaxNearbyShips; ++i)
        c.nearbyShips[c.nearbyShipCount++] = new Controller::NearbyShip(nullptr, &c, 1.0f);
    c.AddShip(other);
    EXPECT_EQ(c.nearbyShipCount, Controller::kMaxNearbyShips);
    EXPECT_EQ(c.FindNearbyShip(other), nullptr);
}
