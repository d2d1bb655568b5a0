// A party's recon pass: own units as observers, values growing by the best single observer's
// gain, the result lists by level, squadrons and convoys from their members, forced levels,
// the client that computes nothing, killed units leaving at once, and the 3-second timer.
#include "MRecon.h"

#include "GameSessionTest.h"
#include "InnerComm.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using nettest::TestEntity;

// A unit of the battle as the pass meets it: a vehicle observer when `vehicle`, a member of a
// group through its concept entity.
class ReconUnit : public TestEntity
{
public:
    ReconUnit(uint16_t id, EntityTypes type, bool vehicle)
        : TestEntity(id, type)
        , mVehicle(vehicle)
    {
    }
    bool IsA(EntityTypes type) const override { return (mVehicle && type == ET_VEHICLE) || TestEntity::IsA(type); }
    SGameEntity* SillyConceptEntity() override { return mGroup != nullptr ? mGroup : this; }

    bool mVehicle;
    SGameEntity* mGroup = nullptr;
};

// Gain per second of observation for each (observer, subject) pair in reach.
std::map<std::pair<const MNetEntity*, const MNetEntity*>, float> g_ReconRates;

bool FakeReconCheck(MNetEntity* observer, MNetEntity* subject, int mask, float dt, float* gain)
{
    EXPECT_EQ(mask, 255) << "the pass asks with every sensor kind";
    const auto it = g_ReconRates.find({observer, subject});
    if (it == g_ReconRates.end())
        return false;
    *gain = it->second * dt;
    return true;
}

class ReconPassTest : public nettest::GameSessionTest
{
protected:
    void SetUp() override
    {
        GameSessionTest::SetUp();
        SScene::GameScene = &scene;
        MRecon::ResetStatics();
        MRecon::sReconCheck = &FakeReconCheck;
        g_ReconRates.clear();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    void TearDown() override
    {
        MRecon::ResetStatics();
        units.clear();
        SScene::GameScene = nullptr;
        TvExtrapolated::CalcTimeSum = 0.0f;
        GameSessionTest::TearDown();
    }
    ReconUnit* Unit(EntityTypes type, int party, bool vehicle = true)
    {
        units.push_back(std::make_unique<ReconUnit>(0, type, vehicle));
        ReconUnit* u = units.back().get();
        u->mParty = static_cast<SEntity::_Party>(party);
        u->Init();
        u->mInitialised = true;
        scene.TypeList(type).AddTail(u);
        return u;
    }
    // Three seconds pass and every party's pass runs.
    void Pass()
    {
        TvExtrapolated::CalcTimeSum += 3.0f;
        MRecon::ForceRecon();
    }
    static bool Holds(const MRecon::RecList& list, const MNetEntity* e)
    {
        return std::any_of(list.begin(), list.end(), [e](const MRecon::MReconRec* r) { return r->mEntity == e; });
    }
    static const MRecon::MReconRec* Find(const MRecon::RecList& list, const MNetEntity* e)
    {
        for (const MRecon::MReconRec* r : list)
            if (r->mEntity == e)
                return r;
        return nullptr;
    }

    SScene scene;
    std::vector<std::unique_ptr<ReconUnit>> units;
};

TEST_F(ReconPassTest, ValuesClampAndGiveTheirLevels)
{
    ReconUnit* unit = Unit(ET_DESTROYER, 1);
    ReconUnit* observer = Unit(ET_DESTROYER, 0);
    MReconDataParty& record = unit->mParties[0];
    struct Step
    {
        float x;
        bool add;
        float value;
        int level;
    };
    const Step kSteps[] = {
        {0.3f, false, 0.3f, 1}, {0.3f, true, 0.6f, 2}, {0.6f, true, 1.0f, 2},
        {-0.5f, false, 0.0f, 0}, {0.25f, false, 0.25f, 1}, {0.5f, false, 0.5f, 2}, {0.2499f, false, 0.2499f, 0},
    };
    for (const Step& s : kSteps)
    {
        record.Recon(s.x, s.add, observer, unit);
        EXPECT_FLOAT_EQ(record.mValue, s.value) << s.x;
        EXPECT_EQ(record.GetReconLevel(), s.level) << s.x;
        EXPECT_EQ(record.GetObserver(), observer);
    }
    InnerComm::EntityKilled(observer);
    EXPECT_EQ(record.GetObserver(), nullptr) << "a killed observer is forgotten";
    record.Recon(0.7f, false, observer, unit);
    record.SetNoreconValue(unit);
    EXPECT_EQ(record.mValue, 0.0f);
    EXPECT_EQ(record.GetReconLevel(), 0);
    EXPECT_EQ(record.GetObserver(), nullptr);
}

TEST_F(ReconPassTest, OwnUnitsAreKnownAtOnceAndOthersAreNot)
{
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* enemy = Unit(ET_CRUISER, 1);
    ReconUnit* neutral = Unit(ET_CARGO, 2);
    ReconUnit* ignored = Unit(ET_TESTOBJ, 1);
    for (int p = 0; p < 3; ++p)
        MRecon::GetRecon(p);
    MRecon::ForceRecon();
    MRecon* recon = MRecon::GetRecon(0);
    EXPECT_EQ(own->GetReconLevel(0), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_EQ(enemy->GetReconLevel(0), MReconDataParty::LEVEL_NONE);
    EXPECT_EQ(enemy->GetReconLevel(1), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_EQ(neutral->GetReconLevel(2), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_EQ(recon->mOwnList.size(), 1u);
    EXPECT_TRUE(recon->mEnemyList.empty());
    EXPECT_TRUE(recon->mUnknownList.empty());
    EXPECT_EQ(recon->mAllList.size(), 1u);
    EXPECT_FALSE(Holds(recon->mAllList, ignored));
    // The neutral party sees both sides as neutral and its own units as own.
    MRecon* neutralView = MRecon::GetRecon(2);
    EXPECT_TRUE(Holds(neutralView->mOwnList, neutral));
    EXPECT_EQ(MRecon::GetRelation(2, 2), 0);
    EXPECT_EQ(MRecon::GetRelation(2, 0), 2);
    EXPECT_EQ(MRecon::GetRelation(0, 2), 2);
    EXPECT_EQ(MRecon::GetRelation(0, 1), 1);
    EXPECT_EQ(MRecon::GetRelation(1, 1), 0);
    EXPECT_EQ(MRecon::GetRecon(3), nullptr);
}

TEST_F(ReconPassTest, AnObservedEnemyIsDetectedThenIdentifiedAndLostWhenOutOfReach)
{
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* second = Unit(ET_DESTROYER, 0);
    ReconUnit* enemy = Unit(ET_DESTROYER, 1);
    MRecon* recon = MRecon::GetRecon(0);
    MRecon::ForceRecon();
    g_ReconRates[{own, enemy}] = 0.1f;
    g_ReconRates[{second, enemy}] = 0.05f;  // observers do not add up
    struct Step
    {
        bool inReach;
        float value;
        int level;
        bool unknown;
        bool identified;
    };
    const Step kSteps[] = {
        {true, 0.3f, 1, true, false},
        {true, 0.6f, 2, false, true},
        {false, 0.0f, 0, false, false},
    };
    for (const Step& s : kSteps)
    {
        if (!s.inReach)
            g_ReconRates.clear();
        Pass();
        EXPECT_NEAR(enemy->mParties[0].mValue, s.value, 1e-5f);
        EXPECT_EQ(enemy->GetReconLevel(0), s.level);
        EXPECT_EQ(Holds(recon->mUnknownList, enemy), s.unknown) << s.value;
        EXPECT_EQ(Holds(recon->mEnemyList, enemy), s.identified) << s.value;
        EXPECT_EQ(Holds(recon->mAllList, enemy), s.unknown || s.identified) << s.value;
        EXPECT_EQ(enemy->mParties[0].GetObserver(), s.inReach ? own : nullptr) << "the best observer is kept";
    }
}

TEST_F(ReconPassTest, AForcedLevelIsLeftAloneAndDecidesTheList)
{
    Unit(ET_DESTROYER, 0);
    ReconUnit* enemy = Unit(ET_BATTLESHIP, 1);
    enemy->mParties[0].SetOverride(true, MReconDataParty::LEVEL_IDENTIFIED, enemy);
    MRecon* recon = MRecon::GetRecon(0);
    Pass();
    EXPECT_TRUE(Holds(recon->mEnemyList, enemy));
    EXPECT_EQ(recon->mAllList.back()->mEntity, enemy) << "own first, then the enemies";
}

TEST_F(ReconPassTest, SquadronsAndConvoysTakeTheBestLevelOfTheirMembers)
{
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* squadron = Unit(ET_PLANESQUADRON, 1, false);
    ReconUnit* plane = Unit(ET_FIGHTER, 1);
    plane->mGroup = squadron;
    ReconUnit* convoy = Unit(ET_LANDCONVOY, 1, false);
    std::vector<ReconUnit*> trucks;
    for (int i = 0; i < 3; ++i)
    {
        trucks.push_back(Unit(ET_LANDVEHICLE, 1));
        trucks.back()->mGroup = convoy;
    }
    MRecon* recon = MRecon::GetRecon(0);
    MRecon::ForceRecon();
    g_ReconRates[{own, plane}] = 0.1f;    // 0.3 after one pass: detected
    g_ReconRates[{own, trucks[0]}] = 0.1f;
    g_ReconRates[{own, trucks[1]}] = 0.2f;  // 0.6: identified
    Pass();
    EXPECT_EQ(squadron->GetReconLevel(0), MReconDataParty::LEVEL_SPOTTED);
    const MRecon::MReconRec* group = Find(recon->mUnknownList, squadron);
    ASSERT_NE(group, nullptr) << "the squadron is detected with its plane";
    ASSERT_EQ(group->mMembers.size(), 1u);
    EXPECT_EQ(group->mMembers[0]->mEntity, plane);
    EXPECT_EQ(convoy->GetReconLevel(0), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_TRUE(Holds(recon->mEnemyList, convoy));

    g_ReconRates.clear();
    Pass();
    EXPECT_EQ(squadron->GetReconLevel(0), MReconDataParty::LEVEL_NONE) << "squadrons start every pass unseen";
    EXPECT_EQ(convoy->GetReconLevel(0), MReconDataParty::LEVEL_IDENTIFIED) << "a convoy keeps its level";
    EXPECT_FALSE(Holds(recon->mAllList, convoy)) << "but its record is gone";
    EXPECT_FALSE(Holds(recon->mAllList, squadron));
}

TEST_F(ReconPassTest, AKilledUnitLeavesEveryListAtOnce)
{
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* enemy = Unit(ET_CRUISER, 1);
    MRecon* recon = MRecon::GetRecon(0);
    MRecon::ForceRecon();
    g_ReconRates[{own, enemy}] = 1.0f;
    Pass();
    ASSERT_TRUE(Holds(recon->mEnemyList, enemy));
    game->m_EntityListsValid = true;
    Session().SetMyPlayerIndex(0);
    Session().GetPlayer(0)->m_Party = SEntity::PARTY_0;
    InnerComm::EntityKilled(enemy);
    EXPECT_FALSE(Holds(recon->mEnemyList, enemy));
    EXPECT_FALSE(Holds(recon->mAllList, enemy));
    EXPECT_FALSE(game->m_EntityListsValid) << "the local party's lists are rebuilt";
    InnerComm::EntityKilled(own);
    EXPECT_TRUE(recon->mOwnList.empty());
    EXPECT_TRUE(recon->mAllList.empty());
}

TEST_F(ReconPassTest, APartyChangeMovesTheRecordToItsNewRelation)
{
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* turncoat = Unit(ET_DESTROYER, 1);
    MRecon* recon = MRecon::GetRecon(0);
    MRecon::ForceRecon();
    EXPECT_FALSE(Holds(recon->mOwnList, turncoat));
    turncoat->mParty = SEntity::PARTY_0;
    Pass();
    EXPECT_TRUE(Holds(recon->mOwnList, turncoat));
    EXPECT_EQ(turncoat->GetReconLevel(0), MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_TRUE(Holds(recon->mOwnList, own));
}

TEST_F(ReconPassTest, AClientComputesNothingAndFollowsTheServersLevels)
{
    Become(MMultiPlayer::NM_CLIENT);
    ReconUnit* own = Unit(ET_DESTROYER, 0);
    ReconUnit* enemy = Unit(ET_DESTROYER, 1);
    MRecon* recon = MRecon::GetRecon(0);
    g_ReconRates[{own, enemy}] = 1.0f;
    Pass();
    Pass();
    EXPECT_EQ(enemy->GetReconLevel(0), MReconDataParty::LEVEL_NONE);
    enemy->mParties[0].SetReconLevel(MReconDataParty::LEVEL_SPOTTED, enemy);  // the server's message
    Pass();
    EXPECT_TRUE(Holds(recon->mUnknownList, enemy));
}

TEST_F(ReconPassTest, TheTimerRunsAPassEverySixtyTicks)
{
    Unit(ET_DESTROYER, 0);
    MRecon* recon = MRecon::GetRecon(0);
    std::vector<int> passTicks;
    float lastPass = recon->mLastReconTime;
    TvExtrapolated::CalcTimeSum = 0.0f;
    for (int tick = 1; tick <= 130; ++tick)
    {
        TvExtrapolated::CalcTimeSum = 0.05f * static_cast<float>(tick);
        MRecon::Recon(0.05f);
        if (recon->mLastReconTime != lastPass)
        {
            passTicks.push_back(tick);
            lastPass = recon->mLastReconTime;
        }
    }
    EXPECT_EQ(passTicks, (std::vector<int>{1, 61, 121}));
    // A long step runs one pass; the countdown then stands at 0 and the next tick runs another.
    TvExtrapolated::CalcTimeSum = 100.0f;
    MRecon::Recon(10.0f);
    EXPECT_EQ(recon->mLastReconTime, 100.0f);
    TvExtrapolated::CalcTimeSum = 100.05f;
    MRecon::Recon(0.05f);
    EXPECT_FLOAT_EQ(recon->mLastReconTime, 100.05f);
}

} // namespace
