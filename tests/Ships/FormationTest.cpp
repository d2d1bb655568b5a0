// Ship formations: founding, joining, leaving and the leader hand-over, the layouts and places
// along the leader's track, widths, the in-position test, rearrangement and the save record.
#include "MCruiser.h"
#include "MDestroyer.h"
#include "MFormation.h"

#include "GGame.h"
#include "InnerComm.h"
#include "LuaLoadInterface.h"
#include "ShipGlobals.h"
#include "PlacedShips.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

const char* const kFormDestroyer =
    "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.1,"
    " MaxRotAngleChangeRatio = 0.05 }";
const char* const kFormSlowDestroyer =
    "{ Length = 100, Height = 10, MaxSpeed = 8, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.1,"
    " MaxRotAngleChangeRatio = 0.05 }";

struct FormationTest : ShipsTest::PlacedShips
{
    void SetUp() override
    {
        PlacedShips::SetUp();
        ShipGlobals& g = ShipGlobals::Instance();
        g.FormationShipDist = 200.0f;
        g.FollowerMaxDist = 1000.0f;
        destroyer = Type<MDestroyerClass>(kFormDestroyer);
    }
    void TearDown() override
    {
        SetActUnit(nullptr);
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        PlacedShips::TearDown();
    }

    MShipClass* destroyer = nullptr;
};

TEST_F(FormationTest, FoundingJoiningAndLeavingKeepTheSlotsInOrder)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MFormation* f = MFormation::CreateFormation(lead);
    EXPECT_EQ(f->mCount, 1);
    EXPECT_EQ(f->GetUnit(0), lead);
    EXPECT_EQ(f->mLeader, lead);
    EXPECT_EQ(f->mType, ET_SHIP);
    EXPECT_EQ(f->GetMaxSpeed(), 10.0f);
    EXPECT_EQ(lead->mFormation, f);
    EXPECT_TRUE(InnerComm::IsConnected(lead, f));

    MShip* slow = Ship(Type<MDestroyerClass>(kFormSlowDestroyer), 200, -100);
    MShip* third = Ship(destroyer, 0, -300);
    f->AddUnit(slow);
    f->AddUnit(third);
    ASSERT_EQ(f->mCount, 3);
    EXPECT_EQ(f->GetMaxSpeed(), 8.0f) << "the slowest class";
    const MFormation::FormPosition* s1 = f->GetFormPosition(slow);
    ASSERT_NE(s1, nullptr);
    EXPECT_NEAR(s1->mX[0], -200.0f, 1e-3f) << "its own place: 200 m to +x of a track along +z";
    EXPECT_NEAR(s1->mZ[0], 100.0f, 1e-3f);
    const float kStandard[3][2] = {{200, 0}, {0, 200}, {0, -200}};
    for (int set = 1; set < 4; ++set)
    {
        EXPECT_EQ(s1->mX[set], kStandard[set - 1][0]) << set;
        EXPECT_EQ(s1->mZ[set], kStandard[set - 1][1]) << set;
    }
    f->AddUnit(slow);
    EXPECT_EQ(f->mCount, 3) << "a member joins once";

    const float thirdZ = f->GetFormPosition(third)->mZ[0];
    f->RemoveUnit(slow, false);
    ASSERT_EQ(f->mCount, 2);
    EXPECT_EQ(f->GetUnit(1), third) << "later slots move down";
    EXPECT_EQ(f->GetFormPosition(1)->mZ[0], thirdZ) << "with their places";
    EXPECT_EQ(slow->mFormation, nullptr);
    EXPECT_FALSE(InnerComm::IsConnected(slow, f));
    EXPECT_EQ(f->GetMaxSpeed(), 10.0f);
    f->RemoveUnit(slow, false);
    EXPECT_EQ(f->mCount, 2) << "a stranger changes nothing";

    f->EntityKilled(third);
    EXPECT_EQ(f->mCount, 1);
    EXPECT_EQ(third->mFormation, nullptr);
    f->RemoveUnit(lead, false);
    EXPECT_EQ(lead->mFormation, nullptr) << "the last one out: the record is gone";
}

TEST_F(FormationTest, TheMemberFarthestAheadTakesOverAndCarriesTheTrackOn)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MShip* behind = Ship(destroyer, 100, -40);
    MShip* ahead = Ship(destroyer, -100, -20);
    MFormation* f = MFormation::CreateFormation(lead);
    f->AddUnit(behind);
    f->AddUnit(ahead);
    f->GetFormPosition(behind)->mZ[0] = 40.0f;
    f->GetFormPosition(ahead)->mZ[0] = -20.0f;
    f->mShape = 2;
    EXPECT_EQ(f->GetNewAvailableLeader(behind), lead) << "a follower leaving keeps the leader";
    EXPECT_EQ(f->GetNewAvailableLeader(lead), ahead);
    EXPECT_EQ(f->mShape, 0);

    Orn::cVector3 before;
    ahead->GetPastPos(300.0f, &before, nullptr, nullptr);
    f->RemoveUnit(lead, true);
    EXPECT_EQ(f->mLeader, ahead);
    EXPECT_EQ(f->mCount, 2);
    Orn::cVector3 after;
    ahead->GetPastPos(300.0f, &after, nullptr, nullptr);
    EXPECT_NE(after.z, before.z) << "the new leader carries on the old one's track";

    ahead->mKillRequested = true;
    EXPECT_EQ(f->GetNewAvailableLeader(ahead), behind);
    EXPECT_EQ(f->GetNewAvailableLeader(behind), ahead) << "the leader is answered even when marked";
}

TEST_F(FormationTest, LayoutsTakeTheTableEntriesInSlotOrder)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MFormation* f = MFormation::CreateFormation(lead);
    std::vector<MShip*> followers;
    for (int i = 0; i < 4; ++i)
    {
        followers.push_back(Ship(destroyer, 50.0f * static_cast<float>(i + 1), -100));
        f->AddUnit(followers.back());
    }
    const float s = 200.0f;
    struct Case
    {
        int shape;
        float x[4];
        float z[4];
    };
    const Case kCases[] = {
        {1, {s, -s, 2 * s, -2 * s}, {0, 0, 0, 0}},
        {2, {0, 0, 0, 0}, {1.5f * s, -1.5f * s, 3 * s, -3 * s}},
        {3, {0, -s, s, 0}, {-1.5f * s, -0.75f * s, -0.75f * s, 1.5f * s}},
    };
    for (const Case& c : kCases)
    {
        f->SetFormationShape(c.shape);
        EXPECT_EQ(f->mShape, 0) << "the shape field stays";
        EXPECT_EQ(f->GetFormPosition(lead)->mX[0], 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(f->GetFormPosition(followers[i])->mX[0], c.x[i]) << c.shape << " follower " << i;
            EXPECT_FLOAT_EQ(f->GetFormPosition(followers[i])->mZ[0], c.z[i]) << c.shape << " follower " << i;
        }
    }
    // A leader in the middle slot: the others still take entries 1 to 4.
    f->mLeader = followers[1];
    f->SetFormationShape(1);
    EXPECT_FLOAT_EQ(f->GetFormPosition(lead)->mX[0], s);
    EXPECT_FLOAT_EQ(f->GetFormPosition(followers[0])->mX[0], -s);
    EXPECT_FLOAT_EQ(f->GetFormPosition(followers[1])->mX[0], 0.0f);
    EXPECT_FLOAT_EQ(f->GetFormPosition(followers[2])->mX[0], 2 * s);
    EXPECT_FLOAT_EQ(f->GetFormPosition(followers[3])->mX[0], -2 * s);
    f->mLeader = lead;

    EXPECT_EQ(MFormation::RelFormPosX(2, 12), MFormation::RelFormPosX(2, 2)) << "diamond entry 12 is entry 2";
    EXPECT_EQ(MFormation::RelFormPosZ(2, 12), MFormation::RelFormPosZ(2, 2));
    EXPECT_EQ(MFormation::RelFormPosX(0, 24), -12.0f);
    EXPECT_EQ(MFormation::RelFormPosZ(1, 23), 12.0f);
    EXPECT_EQ(MFormation::RelFormPosZ(2, 24), -14.0f);
}

TEST_F(FormationTest, AFarJoinerIsDrawnInAndFollowersSteerToTheirPlaces)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MShip* far = Ship(destroyer, 0, -3000);
    MFormation* f = MFormation::CreateFormation(lead);
    f->AddUnit(far);
    const Orn::cVector3 rel = f->GetRelPosition(far);
    EXPECT_NEAR(rel.z, -1000.0f, 1e-2f) << "scaled to FollowerMaxDist in the same direction";
    EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
    EXPECT_NEAR(f->GetFormPosition(far)->mZ[0], 1000.0f, 1e-2f);
    EXPECT_EQ(f->GetRelPosition(nullptr).z, 0.0f);

    MShip* wing = Ship(destroyer, 200, -100);
    f->AddUnit(wing);
    MFormation::FollowerPosition place;
    f->GetFollowerPosition(wing, place, 1.0f, 1.0f);
    EXPECT_NEAR(place.mX, 200.0f, 1e-2f);
    EXPECT_NEAR(place.mZ, -100.0f, 1e-2f);
    EXPECT_NEAR(place.mDirZ, 1.0f, 1e-5f);
    EXPECT_NEAR(place.mLateral, -200.0f, 1e-2f);
    EXPECT_NEAR(place.mAlong, 100.0f, 1e-2f);
    f->GetFollowerPosition(wing, place, 0.5f, 2.0f);
    EXPECT_NEAR(place.mX, 100.0f, 1e-2f) << "scaled sideways";
    EXPECT_NEAR(place.mZ, -200.0f, 1e-2f) << "scaled along";

    MFormation::FollowerPosition own;
    f->GetFollowerPosition(lead, own, 1.0f, 1.0f);
    EXPECT_EQ(own.mX, 0.0f);
    EXPECT_EQ(own.mZ, 0.0f);
    EXPECT_NEAR(own.mDirZ, 1.0f, 1e-5f);
    EXPECT_NEAR(own.mDirX, 0.0f, 1e-5f);
    EXPECT_EQ(own.mLateral, 0.0f);
    EXPECT_EQ(own.mTurnRate, 0.0f);

    EXPECT_FALSE(f->InPosition(1.0f)) << "the far one is 2 km short of its place";
    f->RemoveUnit(far, false);
    EXPECT_TRUE(f->InPosition(1.0f));
    MoveTo(wing, 250, -100);
    EXPECT_FALSE(f->InPosition(10.0f));
    EXPECT_TRUE(f->InPosition(60.0f));
    f->RemoveUnit(wing, false);
    EXPECT_TRUE(f->InPosition(0.0f)) << "a leader alone is in position";
    f->mLeader = nullptr;
    EXPECT_FALSE(f->InPosition(1000.0f)) << "without a leader";
    f->mLeader = lead;
}

TEST_F(FormationTest, WidthsAndTurnCircleHaveTheirFloors)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MFormation* f = MFormation::CreateFormation(lead);
    MShip* a = Ship(destroyer, 0, -200);
    MShip* b = Ship(destroyer, 0, -400);
    f->AddUnit(a);
    f->AddUnit(b);
    EXPECT_EQ(f->GetLeftWidth(), 5.0f) << "a column";
    EXPECT_EQ(f->GetRightWidth(), 5.0f);
    f->GetFormPosition(a)->mX[0] = 2000.0f;
    f->GetFormPosition(b)->mX[0] = -150.0f;
    EXPECT_EQ(f->GetLeftWidth(), 400.0f);
    EXPECT_EQ(f->GetRightWidth(), 150.0f);
    EXPECT_EQ(f->GetEnabledLeaderMaxSpd(), MFormation::kNoSpeedLimit) << "no limits reported";
    f->LimitLeaderMaxSpd(a, 6.0f);
    EXPECT_EQ(f->GetEnabledLeaderMaxSpd(), 6.0f);
    EXPECT_GE(f->GetFollowersTurnCircle(), 100.0f);
}

TEST_F(FormationTest, CrossedSistersSwapButOtherClassesAndThePlayersShipDoNot)
{
    MShipClass* cruiser = Type<MCruiserClass>(kFormDestroyer);
    MShip* lead = Ship(cruiser, 0, 0);
    MShip* a = Ship(destroyer, -200, -100);
    MShip* b = Ship(destroyer, 200, -100);
    MShip* c = Ship(cruiser, 0, -300);
    MFormation* f = MFormation::CreateFormation(lead);
    f->AddUnit(a);
    f->AddUnit(b);
    f->AddUnit(c);
    // Cross their places: each stands on the other's.
    std::swap(f->GetFormPosition(1)->mX[0], f->GetFormPosition(2)->mX[0]);
    f->GetFormPosition(1)->mSpeedLimit = 3.0f;
    SetActUnit(b);
    f->TryRearrange();
    EXPECT_EQ(f->GetUnit(1), a) << "never while the player steers a member";
    SetActUnit(nullptr);
    f->TryRearrange();
    EXPECT_EQ(f->GetUnit(1), b);
    EXPECT_EQ(f->GetUnit(2), a);
    EXPECT_EQ(f->GetFormPosition(2)->mSpeedLimit, 3.0f) << "the limit goes with the unit";
    EXPECT_EQ(f->GetUnit(3), c);

    // A destroyer and a cruiser on each other's places stay put.
    std::swap(f->GetFormPosition(2)->mX[0], f->GetFormPosition(3)->mX[0]);
    std::swap(f->GetFormPosition(2)->mZ[0], f->GetFormPosition(3)->mZ[0]);
    f->TryRearrange();
    EXPECT_EQ(f->GetUnit(2), a);
    EXPECT_EQ(f->GetUnit(3), c);
}

TEST_F(FormationTest, TheSaveRecordRoundTripsAndRefusesMembersBeyondTwentyFour)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MShip* a = Ship(destroyer, 200, -100);
    MShip* b = Ship(destroyer, -200, -100);
    MFormation* f = MFormation::CreateFormation(lead);
    f->AddUnit(a);
    f->AddUnit(b);
    f->mShape = 3;
    f->LimitLeaderMaxSpd(a, 4.0f);
    std::string text;
    {
        DirectSaveInterface out(&text);
        out.PushTable("F");
        f->Save(out);
        out.ExitTable();
    }
    for (const char* key : {"leader", "type", "shape", "maxSpeed", "unitList", "unitID", "relativePosition", "dist"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    const MFormation::FormPosition saved = *f->GetFormPosition(a);

    // A second formation over the same ships, restored from the text: b is gone by then.
    auto load = [&](const std::string& src) -> MFormation* {
        Orn::cLua lua;
        EXPECT_TRUE(lua.InitDataState());
        EXPECT_TRUE(lua.DoString(src.c_str()));
        LuaLoadInterface in(lua.GetGlobalTable());
        in.EnterTable("F");
        MFormation* r = MFormation::RestoreFormation(in);
        in.ExitTable();
        return r;
    };
    for (MShip* s : {lead, a, b})
        f->RemoveUnit(s, false);
    ships.erase(std::find(ships.begin(), ships.end(), b));
    delete b;
    MFormation* r = load(text);
    ASSERT_EQ(r->mCount, 3) << "the missing member keeps its slot";
    EXPECT_EQ(r->mLeader, lead);
    EXPECT_EQ(r->mType, ET_SHIP);
    EXPECT_EQ(r->mShape, 3);
    EXPECT_EQ(r->GetUnit(1), a);
    EXPECT_EQ(r->GetUnit(2), nullptr);
    EXPECT_EQ(a->mFormation, r);
    EXPECT_TRUE(InnerComm::IsConnected(a, r));
    const MFormation::FormPosition* back = r->GetFormPosition(a);
    for (int set = 0; set < 4; ++set)
    {
        EXPECT_EQ(back->mX[set], saved.mX[set]) << set;
        EXPECT_EQ(back->mZ[set], saved.mZ[set]) << set;
    }
    EXPECT_EQ(back->mRelativePosition.x, saved.mRelativePosition.x);
    EXPECT_EQ(back->mSpeedLimit, MFormation::kNoSpeedLimit) << "limits are not saved";
    EXPECT_EQ(r->GetEnabledLeaderMaxSpd(), MFormation::kNoSpeedLimit);
    r->RemoveUnit(a, false);
    r->RemoveUnit(lead, false);
    ASSERT_EQ(r->mCount, 1) << "only the empty slot is left";
    delete r;

    // Thirty saved members: the first 24 are kept.
    std::string many = "F = { type = 6, shape = 0, maxSpeed = 10, unitList = {";
    for (int k = 0; k < 30; ++k)
        many += "[" + std::to_string(k) + "] = { dist = { [0] = { x = " + std::to_string(k) + ", z = 0 } } },";
    many += "} }";
    MFormation* big = load(many);
    EXPECT_EQ(big->mCount, MFormation::kMaxUnits);
    EXPECT_EQ(big->GetFormPosition(23)->mX[0], 23.0f);
    delete big;
}

TEST_F(FormationTest, AFullFormationRefusesAJoin)
{
    MShip* lead = Ship(destroyer, 0, 0);
    MFormation* f = MFormation::CreateFormation(lead);
    for (int i = 1; i < MFormation::kMaxUnits; ++i)
        f->AddUnit(Ship(destroyer, 10.0f * static_cast<float>(i), -100));
    ASSERT_EQ(f->mCount, MFormation::kMaxUnits);
    MShip* extra = Ship(destroyer, 0, -500);
    f->AddUnit(extra);
    EXPECT_EQ(f->mCount, MFormation::kMaxUnits);
    EXPECT_EQ(extra->mFormation, nullptr);
    EXPECT_FALSE(InnerComm::IsConnected(extra, f));
}

} // namespace
