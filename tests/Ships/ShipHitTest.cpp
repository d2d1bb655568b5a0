// One hit on a ship: what it sends (leaks, torques), what it refuses, and the per-tick damage
// bookkeeping.
#include "ShipSessionFixture.h"

#include "EntityHit.h"
#include "ShipRepair.h"

namespace
{

using namespace shiptest;

// A projectile of a chosen type flying at a chosen velocity.
class HitSource : public SGameEntity
{
public:
    HitSource(EntityTypes type, const Orn::cVector3& velocity)
        : SGameEntity(false, 0)
        , m_Velocity(velocity)
    {
        mType = type;
    }
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }

private:
    Orn::cVector3 m_Velocity;
};

class ShipHitTest : public ShipSessionFixture
{
protected:
    // The types of the messages queued, in order; the queue is run.
    std::vector<int> Sent()
    {
        std::vector<int> types;
        for (size_t i = 0; i < Session().GetMsgCount(); ++i)
            types.push_back(static_cast<const MMultiMsg*>(Session().GetMsg(i))->GetType());
        Session().NetworkProcMsgs();
        return types;
    }
    static cEntityHit Direct(float damage, const Orn::cVector3& at)
    {
        cEntityHit hit;
        hit.hitDamage = damage;
        hit.pos = at;
        hit.zoneCategory = 9;
        hit.zoneIndex = 0;
        return hit;
    }
};

TEST_F(ShipHitTest, DirectHitsOpenLeaksInWholeTensAtTheHitPoint)
{
    struct Case
    {
        float damage;
        float leak;  // the leak opened; 0 none
    };
    const Case kCases[] = {{9.0f, 0.0f}, {10.0f, 10.0f}, {129.0f, 120.0f}, {635.0f, 630.0f}, {5000.0f, 630.0f}};
    for (const Case& c : kCases)
    {
        MShip* ship = Make("{ Length = 100, Height = 10, MaxSpeed = 10, HP = 100000 }");
        Orn::cMatrix4x4 at = Orn::RotY(1.5707963f);
        at.SetRow(3, Orn::cVector3(1000.0f, 0.0f, 500.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
        cEntityHit hit = Direct(c.damage, Orn::cVector3(1010.0f, 2.0f, 497.0f));
        const float before = ship->GetHP();
        EXPECT_TRUE(ship->OnHitSpec(hit));
        EXPECT_FLOAT_EQ(before - ship->GetHP(), c.damage) << "the hull takes the hit";
        const std::vector<int> sent = Sent();
        ASSERT_EQ(sent.size(), c.leak > 0.0f ? 1u : 0u) << c.damage;
        if (c.leak == 0.0f)
            continue;
        EXPECT_EQ(sent[0], MMultiMsg::MT_SHIP_LEAK);
        ASSERT_EQ(ship->GetLeakManager()->GetLeaks().size(), 1u);
        const MLeakManager::Leak& leak = ship->GetLeakManager()->GetLeaks()[0];
        EXPECT_FLOAT_EQ(leak.m_Size, c.leak);
        // 10 m ahead (+x is the bow of a ship heading east) and 3 m to port, 2 m up.
        EXPECT_NEAR(leak.m_Pos.z, 10.0f, 1e-3f);
        EXPECT_NEAR(leak.m_Pos.x, 3.0f, 1e-3f);
        EXPECT_NEAR(leak.m_Pos.y, 2.0f, 1e-3f);
    }
}

TEST_F(ShipHitTest, DepthChargesOnlyHurtSubmarinesAndBlastsLeakAtTheHitPoint)
{
    MShip* ship = Make();
    // Entities live on the heap (they free themselves as zero-filled allocations).
    auto charge = std::make_unique<HitSource>(ET_DEPTHCHARGE, Orn::cVector3(0, -5, 0));
    cEntityHit hit = Direct(500.0f, Orn::cVector3(0, -10, 0));
    hit.bullet = charge.get();
    const float before = ship->GetHP();
    EXPECT_FALSE(ship->OnHitSpec(hit));
    EXPECT_FLOAT_EQ(ship->GetHP(), before);
    EXPECT_TRUE(Sent().empty());

    // No direct hit, three blast contacts: three leaks, all at the hit point.
    cEntityHit blast;
    blast.pos = Orn::cVector3(0, 0, 20);
    blast.blastDamage = 200.0f;
    blast.blastRange = 10.0f;
    blast.fullBlast = true;
    for (int i = 0; i < 3; ++i)
    {
        cEntityHit::sContact c;
        c.category = 9;
        c.index = i;
        blast.contacts.PushBack(c);
    }
    EXPECT_TRUE(ship->OnHitSpec(blast));
    EXPECT_EQ(Sent(), (std::vector<int>{MMultiMsg::MT_SHIP_LEAK, MMultiMsg::MT_SHIP_LEAK, MMultiMsg::MT_SHIP_LEAK}));
    for (const MLeakManager::Leak& l : ship->GetLeakManager()->GetLeaks())
        EXPECT_NEAR(l.m_Pos.z, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(before - ship->GetHP(), 200.0f) << "only the largest contact takes hit points";
}

TEST_F(ShipHitTest, ATorpedoRollsOnlyAShipHeavierThanFiveHundred)
{
    struct Case
    {
        const char* mass;
        int network;
        bool torque;
    };
    const Case kCases[] = {{"500", MMultiPlayer::NM_NONE, false},
                           {"500.5", MMultiPlayer::NM_NONE, true},
                           {"500.5", MMultiPlayer::NM_CLIENT, false}};
    ShipGlobals::Instance().TorpedoForce = 2.0f;
    ShipGlobals::Instance().TorpedoForcePower = 1.0f;
    for (const Case& c : kCases)
    {
        if (c.network == MMultiPlayer::NM_CLIENT)
            Become(MMultiPlayer::NM_CLIENT, kHelmSlot);
        MShip* ship = Make(std::string("{ Length = 100, Height = 10, MaxSpeed = 10, HP = 100000, Mass = ") + c.mass + " }");
        // A torpedo running along +x into a ship heading north (+z).
        auto torpedo = std::make_unique<HitSource>(ET_TORPEDO, Orn::cVector3(20, 0, 0));
        cEntityHit hit = Direct(3.0f, Orn::cVector3(-5, -2, 0));
        hit.bullet = torpedo.get();
        ship->OnHitSpec(hit);
        const ShipPhysics& hull = *ship->GetPhysics();
        Session().NetworkProcMsgs();
        if (c.torque)
        {
            // Along the ship's length, 2 x 3 x 500.5, its sense from the side it came from.
            EXPECT_NEAR(hull.GetTorqueSum().z, 3003.0f, 0.01f) << c.mass;
        }
        else
        {
            EXPECT_FLOAT_EQ(hull.GetTorqueSum().z, 0.0f) << c.mass << " " << c.network;
        }
    }
}

TEST_F(ShipHitTest, TheRepairStateRunsOnlyForALiveShipOfARepairingType)
{
    struct Case
    {
        const char* body;
        bool dead;
        bool runs;
    };
    const Case kCases[] = {
        {"{ Length = 100, Height = 10, MaxSpeed = 10 }", false, true},
        {"{ Length = 100, Height = 10, MaxSpeed = 10, Repair = false }", false, false},
        {"{ Length = 100, Height = 10, MaxSpeed = 10 }", true, false},
    };
    for (const Case& c : kCases)
    {
        MShip* ship = Make(c.body);
        ship->SetFailure(Orn::tString<char>("EngineJam"), static_cast<const Orn::cLua::cVariable*>(nullptr));
        Session().NetworkProcMsgs();
        auto& timed = const_cast<std::vector<ShipRepair::TimedFailure>&>(ship->GetRepair()->GetTimedFailures());
        ASSERT_EQ(timed.size(), 1u);
        timed[0].m_TimeLeft = 0.04f;
        ship->mDeadMeat = c.dead;
        ship->ManageDamage(0.05f);
        EXPECT_EQ(ship->GetRepair()->GetTimedFailures().empty(), c.runs) << c.body << " dead " << c.dead;
        ship->mDeadMeat = false;
    }
}

} // namespace
