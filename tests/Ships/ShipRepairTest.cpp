// A ship's damage control: failures rolled from hits, their repair and their effects through
// message 155, fire and leak timers under the crews' priority, and the repair messages.
#include "ShipSessionFixture.h"

#include "EntityHit.h"
#include "ShipRepair.h"
#include "System/OrnRandom.h"

namespace
{

using namespace shiptest;

struct RepairReports
{
    int failures = 0;
    int fires = 0;
    int leaks = 0;
    int survived = 0;
    int potential = 0;
};
RepairReports* g_RepairReports = nullptr;

const char* const kRepairShip = "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, HP = 1000,"
                                " Damage = { Sections = { { MshCategory = 'body', Index = 0, FireEfx = 9 },"
                                " { MshCategory = 'engineroom', Index = 1 },"
                                " { MshCategory = 'steering', Index = 0, FailureChance = 50, FailureDamageThreshold = 0 } } } }";

class ShipRepairTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        g_RepairReports = &reports;
        ShipRepair::ReportLink& l = ShipRepair::s_Reports;
        l.failure = [](MShip&, const Orn::tString<char>&, float) { ++g_RepairReports->failures; };
        l.fire = [](MShip&, float) { ++g_RepairReports->fires; };
        l.leak = [](MShip&, float) { ++g_RepairReports->leaks; };
        l.surviveFailures = [](MShip&) { ++g_RepairReports->survived; };
        l.potentialSurviveFailures = [](MShip&) { ++g_RepairReports->potential; };
        ShipGlobals& g = ShipGlobals::Instance();
        g.Failures.clear();
        for (const auto& f : {std::make_pair(9, "Hole"), std::make_pair(5, "EngineJam"), std::make_pair(7, "SteeringJam")})
        {
            ShipGlobals::FailureTable t;
            t.section = f.first;
            t.FailureName = f.second;
            t.FailureDuration = 10.0f;
            g.Failures.push_back(t);
        }
    }
    void TearDown() override
    {
        ShipRepair::ResetReports();
        g_RepairReports = nullptr;
        ShipSessionFixture::TearDown();
    }
    static cEntityHit SectionHit(int category, int index)
    {
        cEntityHit hit;
        hit.zoneCategory = category;
        hit.zoneIndex = index;
        return hit;
    }
    // Runs the queued messages; the count of those of the type.
    size_t Run(int type = -1)
    {
        size_t n = 0;
        for (size_t i = 0; i < Session().GetMsgCount(); ++i)
            if (type < 0 || static_cast<const MMultiMsg*>(Session().GetMsg(i))->GetType() == type)
                ++n;
        Session().NetworkProcMsgs();
        return n;
    }
    RepairReports reports;
};

TEST_F(ShipRepairTest, FailuresFollowTheChanceOfTheDamage)
{
    MShip* ship = Make(kRepairShip);
    ShipRepair& repair = *ship->GetRepair();
    Orn::ThreadRandom::SetSeed(1, 20261217u);
    const int kTrials = 2000;
    int failed = 0;
    for (int i = 0; i < kTrials; ++i)
    {
        repair.GenerateFailure(SectionHit(9, 0), 100.0f);
        if (repair.GetTimedFailures().empty())
            continue;
        ++failed;
        repair.ClearAllDamage();
        repair.Update(0.05f);
        Run();
    }
    // 5 % of 100 damage against the threshold 100: three deviations either side.
    EXPECT_GT(failed, 71);
    EXPECT_LT(failed, 129);
    EXPECT_EQ(reports.failures, failed);

    for (int i = 0; i < 20; ++i)
    {
        repair.GenerateFailure(SectionHit(9, 0), 2000.0f);
        ASSERT_EQ(repair.GetTimedFailures().size(), 1u) << "a hit of 2000 always fails";
        repair.ClearAllDamage();
        repair.Update(0.05f);
        Run();
    }
    // A section of its own: threshold 0 with a chance fails every hit that does harm.
    repair.GenerateFailure(SectionHit(7, 0), 0.001f);
    EXPECT_TRUE(repair.IsFailureBySection(7));
    // Hits that name no section, or one the ship lacks, roll nothing.
    repair.GenerateFailure(SectionHit(9, -1), 5000.0f);
    repair.GenerateFailure(SectionHit(3, 0), 5000.0f);
    EXPECT_EQ(repair.GetTimedFailures().size(), 1u);
}

TEST_F(ShipRepairTest, OneFailurePerKindAtATime)
{
    MShip* ship = Make(kRepairShip);
    ShipRepair& repair = *ship->GetRepair();
    repair.GenerateFailure(SectionHit(9, 0), 5000.0f);
    repair.GenerateFailure(SectionHit(9, 0), 5000.0f);
    repair.GenerateFailure(SectionHit(5, 1), 5000.0f);
    ASSERT_EQ(repair.GetTimedFailures().size(), 2u);
    EXPECT_EQ(Run(MMultiMsg::MT_SHIP_SECTIONFAILUREEFX), 2u);
    EXPECT_TRUE(ship->EngineJam);
    EXPECT_FLOAT_EQ(repair.GetEngineFailureTimeLeft(), 10.0f);

    // Ten seconds of repair at the plain rate end both; the exact zero ends too.
    repair.m_RepairPriority = -1;
    for (int i = 0; i < 199; ++i)
        repair.Update(0.05f);
    EXPECT_EQ(repair.GetTimedFailures().size(), 2u);
    repair.Update(0.05f);
    EXPECT_TRUE(repair.GetTimedFailures().empty());
    EXPECT_EQ(Run(MMultiMsg::MT_SHIP_SECTIONFAILUREEFX), 2u);
    EXPECT_FALSE(ship->EngineJam);
}

TEST_F(ShipRepairTest, PriorityOnFireHalvesTheHarmNotTheTime)
{
    ShipGlobals::Instance().FireTickDamage = 10.0f;
    MShip* ship = Make(kRepairShip);
    ShipRepair& repair = *ship->GetRepair();
    repair.BodyRepairEnable(false);
    repair.m_RepairPriority = ShipRepair::RP_FIRE;
    repair.AddFireDamage(3.0f);
    EXPECT_EQ(reports.fires, 1);
    const float before = ship->GetHP();
    repair.Update(0.05f);
    EXPECT_NEAR(before - ship->GetHP(), 0.25f, 1e-4f);
    for (int i = 1; i < 59; ++i)
        repair.Update(0.05f);
    EXPECT_GT(repair.GetFireDamage(), 0.0f) << "still burning after 2.95 s";
    repair.Update(0.05f);
    repair.Update(0.05f);
    EXPECT_FLOAT_EQ(repair.GetFireDamage(), 0.0f);
    EXPECT_NEAR(before - ship->GetHP(), 15.0f, 0.01f);
    EXPECT_EQ(reports.survived, 1);
    repair.Update(0.05f);
    EXPECT_EQ(reports.survived, 1) << "reported once";

    // A leak shortened by a second warns nobody.
    repair.AddLeakDamage(2.0f);
    repair.AddLeakDamage(-1.0f);
    EXPECT_EQ(reports.leaks, 1);
    EXPECT_FLOAT_EQ(repair.GetLeakDamage(), 1.0f);
    // More fire than hit points is a potential survival.
    repair.AddFireDamage(1000.0f);
    EXPECT_EQ(reports.potential, 1);
}

TEST_F(ShipRepairTest, ClearingEndsFailuresThroughTheirMessages)
{
    MShip* ship = Make(kRepairShip);
    ShipRepair& repair = *ship->GetRepair();
    repair.FailureRepairEnable(false);
    repair.GenerateFailure(SectionHit(9, 0), 5000.0f);
    repair.GenerateFakeEngineFailure(nullptr);
    EXPECT_FLOAT_EQ(repair.GetEngineFailureTimeLeft(), 1e10f);
    Run();
    for (int i = 0; i < 100; ++i)
        repair.Update(0.05f);
    EXPECT_EQ(repair.GetTimedFailures().size(), 2u) << "no repair, no end";
    repair.ClearAllDamage();
    EXPECT_EQ(repair.GetTimedFailures().size(), 2u) << "they end at the next step";
    repair.Update(0.05f);
    EXPECT_TRUE(repair.GetTimedFailures().empty());
    EXPECT_EQ(Run(MMultiMsg::MT_SHIP_SECTIONFAILUREEFX), 2u);
}

TEST_F(ShipRepairTest, ClientsRollNothingButShowTheEffects)
{
    Become(2, kHelmSlot);
    MShip* ship = Make(kRepairShip);
    ShipRepair& repair = *ship->GetRepair();
    repair.GenerateFailure(SectionHit(9, 0), 5000.0f);
    EXPECT_TRUE(repair.GetTimedFailures().empty());
    repair.SectionFailureEfx(9, 0, true);
    EXPECT_EQ(repair.HasSectionEffect(9), ship->Get3dNode() != nullptr);
    repair.SectionFailureEfx(9, 0, false);
    EXPECT_FALSE(repair.HasSectionEffect(9));
    repair.SectionFailureEfx(40, 0, true);
    EXPECT_FALSE(repair.HasSectionEffect(19));
}

template <class T>
T RepairRoundTrip(const T& msg, bool& error)
{
    OutputBuffer out(256);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    std::vector<MMultiMsg*> parsed;
    const bool read = MMultiMsg::CreateAll(in, parsed);
    error = !read || parsed.size() != 1 || parsed[0]->GetType() != msg.GetType();
    T back;
    if (!error)
        back = *static_cast<const T*>(parsed[0]);
    for (MMultiMsg* p : parsed)
        delete p;
    return back;
}

TEST_F(ShipRepairTest, RepairMessagesCarryTheirFieldsAndRefuseNonsense)
{
    bool error = false;
    MShip::MSectionFailureEfxMsg efx(13, 19, true);
    efx.mEntityId = 321;
    const auto efxBack = RepairRoundTrip(efx, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(efxBack.mEntityId, 321);
    EXPECT_EQ(efxBack.mCategory, 13);
    EXPECT_EQ(efxBack.mIndex, 19);
    EXPECT_TRUE(efxBack.mOn);
    EXPECT_TRUE(efxBack.IsA(MMultiMsg::MT_SHIP_SECTIONFAILUREEFX));
    RepairRoundTrip(MShip::MSectionFailureEfxMsg(15, 0, true), error);
    EXPECT_TRUE(error) << "category beyond the table";
    RepairRoundTrip(MShip::MSectionFailureEfxMsg(3, 25, true), error);
    EXPECT_TRUE(error) << "section beyond the twenty";

    const struct
    {
        int kind;
        float amount;
        bool add;
        bool refused;
    } kDamage[] = {{0, 2.5f, true, false}, {1, -1.0f, false, false}, {2, 1.0f, true, true}, {-1, 1.0f, true, true}};
    for (const auto& c : kDamage)
    {
        const auto back = RepairRoundTrip(ShipRepair::AddSetDamageMsg(c.kind, c.amount, c.add), error);
        EXPECT_EQ(error, c.refused) << c.kind;
        if (c.refused)
            continue;
        EXPECT_EQ(back.mKind, c.kind);
        EXPECT_EQ(back.mAmount, c.amount);
        EXPECT_EQ(back.mAdd, c.add);
    }
    EXPECT_FALSE(RepairRoundTrip(ShipRepair::BodyRepairMsg(false), error).mOn);
    EXPECT_FALSE(error);
    for (int p = -2; p <= 6; ++p)
    {
        const auto back = RepairRoundTrip(ShipRepair::RepairPriorityMsg(p), error);
        EXPECT_EQ(error, p < 0 || p > 4) << p;
        if (!error)
        {
            EXPECT_EQ(back.mPriority, p);
        }
    }

    // Applied by the ship: the priority and the fire seconds.
    MShip* ship = Make(kRepairShip);
    ShipRepair::RepairPriorityMsg priority(4);
    priority.mEntityId = ship->mId;
    EXPECT_TRUE(ship->DoCmdSwitch(priority));
    EXPECT_EQ(ship->GetRepair()->m_RepairPriority, 4);
    ShipRepair::AddSetDamageMsg fire(0, 4.0f, false);
    EXPECT_TRUE(ship->DoCmdSwitch(fire));
    EXPECT_FLOAT_EQ(ship->GetRepair()->GetFireDamage(), 4.0f);
}

} // namespace
