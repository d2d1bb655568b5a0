// The navigator's check whether the ship's party sees its order's target: a diving enemy
// must be in the party's reconnaissance lists, and while it is not, the navigator keeps the
// position where it was last seen.
#include "MRecon.h"
#include "MShipNavigatorBot.h"
#include "NavShipFixture.h"
#include "NavigatorAttackMoveDirector.h"

#include <gtest/gtest.h>

using NavigatorBot::NavigatorData;

namespace
{

bool g_SightDiving = false;

// A destroyer hull standing in for a submarine.
class SightBoat : public MDestroyer
{
public:
    using MDestroyer::MDestroyer;
    bool IsA(EntityTypes type) const override { return type == ET_SUBMARINE || MDestroyer::IsA(type); }
};

class SightBoatClass : public MDestroyerClass
{
public:
    SGameEntity* Generate(unsigned short id) override
    {
        auto* unit = new SightBoat(id);
        unit->SetClass(this);
        return unit;
    }
};

struct NavigatorTargetSightTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        MRecon::ResetStatics();
        MRecon::ClearRecons();
        g_SightDiving = false;
        NavigatorBot::AttackMoveDirector::s_Link.isSubmerged = [](SGameEntity*) { return g_SightDiving; };
        hunter = Make({0, 0});
        hunter->mParty = SEntity::PARTY_0;
        boat = MakeOf<SightBoatClass>({0, 1000});
        boat->mParty = SEntity::PARTY_1;
        CmdTarget t;
        t.Init(boat, 0.0f);
        Order(hunter, &Command_AttackMove, t);
    }
    void TearDown() override
    {
        if (MRecon* recon = MRecon::Existing(0))
            recon->mAllList.clear();
        MRecon::ClearRecons();
        MRecon::ResetStatics();
        NavigatorBot::AttackMoveDirector::ResetLink();
        NavShipFixture::TearDown();
    }
    // One decision step; the target check runs when `check` is set.
    void Decide(bool check)
    {
        NavigatorData& d = Nav(hunter)->mData;
        d.targetCheck.mTime = check ? 0.0f : 100.0f;
        d.move(0.25f);
    }
    void Seen(bool listed)
    {
        MRecon::RecList& list = MRecon::GetRecon(0)->mAllList;
        list.clear();
        if (listed)
            list.push_back(&record);
    }
    void MoveBoat(float x, float z)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, Orn::cVector3(x, 0.0f, z));
        boat->SetLocal(m);
    }

    MShip* hunter = nullptr;
    MShip* boat = nullptr;
    MRecon::MReconRec record;
};

} // namespace

TEST_F(NavigatorTargetSightTest, DivingEnemiesMustBeFoundByReconnaissance)
{
    record.mEntity = boat;
    struct Case
    {
        const char* what;
        int party;
        bool diving;
        bool listed;
        bool known;
    };
    const Case kCases[] = {
        {"an enemy on the surface", 1, false, false, true},
        {"a diving enemy nobody found", 1, true, false, false},
        {"a diving enemy in the party's lists", 1, true, true, true},
        {"a diving neutral nobody found", 2, true, false, false},
        {"a diving friend", 0, true, false, true},
    };
    NavigatorData& d = Nav(hunter)->mData;
    for (const Case& k : kCases)
    {
        boat->mParty = static_cast<SEntity::_Party>(k.party);
        g_SightDiving = k.diving;
        Seen(k.listed);
        d.targetKnown = !k.known;
        Decide(true);
        EXPECT_EQ(d.targetKnown, k.known) << k.what;
        EXPECT_EQ(d.targetEntity, boat) << k.what;
    }
    // Between checks the answer stands.
    g_SightDiving = false;
    Seen(false);
    d.targetKnown = false;
    Decide(false);
    EXPECT_FALSE(d.targetKnown);
}

TEST_F(NavigatorTargetSightTest, ALostTargetKeepsItsLastSeenPosition)
{
    NavigatorData& d = Nav(hunter)->mData;
    Decide(true);
    ASSERT_TRUE(d.targetKnown);
    EXPECT_NEAR(d.lastKnownTargetPos.z, 1000.0f, 0.01f);
    // It dives and runs.
    g_SightDiving = true;
    Decide(true);
    EXPECT_FALSE(d.targetKnown);
    MoveBoat(500.0f, 1200.0f);
    Decide(false);
    Decide(true);
    EXPECT_NEAR(d.lastKnownTargetPos.x, 0.0f, 0.01f);
    EXPECT_NEAR(d.lastKnownTargetPos.z, 1000.0f, 0.01f);
    // It surfaces: the position jumps at the next check, not before.
    g_SightDiving = false;
    Decide(false);
    EXPECT_NEAR(d.lastKnownTargetPos.x, 0.0f, 0.01f);
    Decide(true);
    EXPECT_NEAR(d.lastKnownTargetPos.x, 500.0f, 0.01f);
    EXPECT_NEAR(d.lastKnownTargetPos.z, 1200.0f, 0.01f);
}

TEST_F(NavigatorTargetSightTest, TheCheckRunsEveryTwoSecondsOutOfStepBetweenShips)
{
    NavigatorData& d = Nav(hunter)->mData;
    EXPECT_FLOAT_EQ(d.targetCheck.mFreq, 2.0f);
    EXPECT_LE(d.targetCheck.mTime, 0.0f);
    EXPECT_GE(d.targetCheck.mTime, -2.0f);
    // A diving boat is found lost within one period of steps, and no sooner than the timer says.
    g_SightDiving = true;
    d.targetCheck.mTime = 1.0f;
    int steps = 0;
    while (d.targetKnown && steps < 20)
    {
        d.move(0.25f);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}
