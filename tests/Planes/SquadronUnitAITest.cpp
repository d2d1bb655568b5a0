// A squadron's own judgement: how its stance's rule values targets (attack-list priority plus a
// distance term), which target the list keeps, when the AI gives a temporary attack, and when it
// ends an order that can no longer be flown.

#include "MSquadronUnitAI.h"

#include "MDevice.h"
#include "PlaneParams.h"
#include "SquadronFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// An entity whose orders another entity carries (a fort of a base).
class UnitAIOwnedEntity : public PilotTest::KindEntity
{
public:
    UnitAIOwnedEntity(std::vector<EntityTypes> kinds, SGameEntity* owner)
        : KindEntity(std::move(kinds))
        , mOwner(owner)
    {
    }
    SGameEntity* SillyConceptEntity() override { return mOwner; }
    SGameEntity* mOwner;
};

// A pilot command that says whether breaking off now is safe.
class UnitAIRunCmd : public PilotTest::FakeCmd
{
public:
    using FakeCmd::FakeCmd;
    bool SafeToCancelAttack() override { return mSafe; }
    bool mSafe = false;
};

void UnitAIPut(SEntity* e, const Orn::cVector3& p)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    e->SetLocal(m);
}

class SquadronUnitAITest : public SquadronTest::SquadronFixture
{
protected:
    static inline std::vector<MNetEntity*> s_Enemies;
    static inline int s_Scans = 0;
    static inline bool s_Sees = true;

    void SetUp() override
    {
        SquadronFixture::SetUp();
        s_Enemies.clear();
        s_Scans = 0;
        s_Sees = true;
        MSquadronUnitAI::s_Link.reconEnemies = [](const MPlaneSquadron&, std::vector<MNetEntity*>& out) {
            ++s_Scans;
            out = s_Enemies;
        };
        MSquadronUnitAI::s_Link.leaderSees = [](const MPlane&, const MNetEntity&) { return s_Sees; };
        MSquadGameUnit::s_SquadLink.guardDist = [] { return 2000.0f; };
        // Every platform still holds its ordnance.
        MPlane::s_PlaneLink.platformHasOrdnance = [](MBombPlatform* p, EntityTypes, bool) { return p != nullptr; };
        deviceReload = MDevice::sReloadEnabled;
        MDevice::sReloadEnabled = false;
        lists = &PlaneParams::Instance();
        for (PlaneParams::List* l : {&lists->depthChargeList, &lists->diveBombList, &lists->levelBombList,
                                     &lists->torpedoList, &lists->fighterGunList, &lists->nonFighterGunList,
                                     &lists->kamikazeList, &lists->rocketList})
            l->clear();
        UnitAIPut(squadron, {0.0f, 0.0f, 0.0f});
    }

    void TearDown() override
    {
        MDevice::sReloadEnabled = deviceReload;
        for (auto& s : enemySquadrons)
            s->planeCount = 0;
        enemySquadrons.clear();
        PlaneParams::ResetInstance();
        MSquadronUnitAI::ResetLink();
        SquadronFixture::TearDown();
    }

    MSquadronUnitAI& AI() { return *squadUnit->GetSquadronAI(); }

    // A unit (a vehicle of the kinds) at the point.
    PilotTest::KindEntity* At(std::vector<EntityTypes> kinds, const Orn::cVector3& p, int party = 1)
    {
        kinds.push_back(ET_VEHICLE);
        PilotTest::KindEntity* e = Target(std::move(kinds), party);
        UnitAIPut(e, p);
        return e;
    }

    // An enemy squadron led by a plane of the kind, at the point.
    MPlaneSquadron* EnemySquadron(SquadronTest::Kind kind, const Orn::cVector3& p)
    {
        enemySquadrons.push_back(std::make_unique<MPlaneSquadron>(0));
        MPlaneSquadron* enemy = enemySquadrons.back().get();
        enemy->mParty = SEntity::_Party(1);
        MPlane* leader = Add(kind);
        --squadron->planeCount;
        leader->m_Squadron = enemy;
        leader->mParty = SEntity::_Party(1);
        enemy->planes[enemy->planeCount++] = leader;
        UnitAIPut(enemy, p);
        UnitAIPut(leader, p);
        return enemy;
    }

    void Stance(MGameUnit::MFireStance stance)
    {
        squadUnit->SetFireStance(stance);
        squadUnit->ProcessCmds();
    }

    // One step of the AI; the orders it gave are applied.
    void Step()
    {
        AI().Move(0.05f);
        squadUnit->ProcessCmds();
    }

    PlaneParams* lists = nullptr;
    bool deviceReload = false;
    std::vector<std::unique_ptr<MPlaneSquadron>> enemySquadrons;
};

// ---- target rules ----

TEST_F(SquadronUnitAITest, FreeAttackValuesPriorityPlusHalfOverDistance)
{
    Add(SquadronTest::Kind::DiveBomber, ET_BOMB);
    lists->diveBombList = {ET_DESTROYER, ET_CRUISER, ET_SHIP};
    struct Case
    {
        const char* name;
        std::vector<EntityTypes> kinds;
        float distance;
        int party;
        float value;
    };
    const Case cases[] = {
        {"priority 3 at 10 m", {ET_SHIP, ET_DESTROYER}, 10.0f, 1, 3.05f},
        {"priority 3 at 0.5 m", {ET_SHIP, ET_DESTROYER}, 0.5f, 1, 3.5f},
        {"priority 3 at 200 m", {ET_SHIP, ET_DESTROYER}, 200.0f, 1, 3.0025f},
        {"priority 2 at 1 m", {ET_SHIP, ET_CRUISER}, 1.0f, 1, 2.5f},
        {"last entry at 5 m", {ET_SHIP}, 5.0f, 1, 1.1f},
        {"own ship: no attack", {ET_SHIP, ET_DESTROYER}, 10.0f, 0, 0.0f},
        {"a torpedo boat takes no bombs: strafe, not listed", {ET_SHIP, ET_TORPEDOBOAT}, 10.0f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PilotTest::KindEntity* e = At(c.kinds, {0.0f, 0.0f, c.distance}, c.party);
        EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(e), c.value);
    }
    // Unseen or untouchable targets are worth nothing; hold fire values nothing at all.
    PilotTest::KindEntity* e = At({ET_SHIP, ET_DESTROYER}, {0.0f, 0.0f, 10.0f});
    EXPECT_FLOAT_EQ(AI().holdFire.getTargetValue(e), 0.0f);
    EXPECT_FALSE(AI().holdFire.needUpdate());
    s_Sees = false;
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(e), 0.0f);
    s_Sees = true;
    e->mUntouchable = true;
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(e), 0.0f);
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(nullptr), 0.0f);
}

TEST_F(SquadronUnitAITest, SurfaceAttacksCountOnlyUnderFreeAttack)
{
    // Torpedo-carrying fighters: a destroyer is a torpedo target, but under guard only a gun
    // attack may value it, and the gun list is empty.
    Add(SquadronTest::Kind::Fighter, ET_TORPEDO);
    lists->torpedoList = {ET_DESTROYER};
    PilotTest::KindEntity* destroyer = At({ET_SHIP, ET_DESTROYER}, {0.0f, 0.0f, 100.0f});
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(destroyer), 1.005f);
    EXPECT_FLOAT_EQ(AI().guard.getTargetValue(destroyer), 0.0f);
    lists->fighterGunList = {ET_SHIP};
    EXPECT_GT(AI().guard.getTargetValue(destroyer), 1.0f);
}

TEST_F(SquadronUnitAITest, AnEnemySquadronIsValuedThroughItsLeader)
{
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_LEVELBOMBER, ET_FIGHTER};
    MPlaneSquadron* bombers = EnemySquadron(SquadronTest::Kind::LevelBomber, {0.0f, 0.0f, 50.0f});
    MPlaneSquadron* fighters = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 0.0f, 50.0f});
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(bombers), 2.01f);
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(fighters), 1.01f);
    // A squadron without planes is no target.
    fighters->planeCount = 0;
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(fighters), 0.0f);
    // A non-fighter squadron's gun attacks use the other list.
    squadron->planeCount = 0;
    Add(SquadronTest::Kind::DiveBomber);
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(bombers), 0.0f);
    lists->nonFighterGunList = {ET_LEVELBOMBER};
    EXPECT_FLOAT_EQ(AI().freeAttack.getTargetValue(bombers), 1.01f);
}

TEST_F(SquadronUnitAITest, GuardAcceptsOnlyTargetsInsideTheGuardCircle)
{
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_SHIP};
    // No guarded point: anything goes.
    PilotTest::KindEntity* far = At({ET_SHIP}, {9000.0f, 0.0f, 0.0f});
    EXPECT_TRUE(AI().guard.isValidTarget(far));
    OrderTo(Command_MoveTo, {1000.0f, 3000.0f, 0.0f});
    struct Case
    {
        float x;
        float height;
        bool valid;
    };
    // The circle is flat: height does not count.
    const Case cases[] = {
        {2999.0f, 0.0f, true}, {2999.0f, 5000.0f, true}, {3001.0f, 0.0f, false}, {-1001.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(AI().guard.isValidTarget(At({ET_SHIP}, {c.x, c.height, 0.0f})), c.valid);
    }
}

TEST_F(SquadronUnitAITest, GuardPrefersTheTargetNearerTheGuardedPoint)
{
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_SHIP};
    OrderTo(Command_MoveTo, {1000.0f, 0.0f, 0.0f});
    PilotTest::KindEntity* nearUs = At({ET_SHIP}, {-300.0f, 0.0f, 0.0f});
    PilotTest::KindEntity* nearPoint = At({ET_SHIP}, {700.0f, 0.0f, 0.0f});
    // 300 + 0.5 x 1300 against 700 + 0.5 x 300.
    EXPECT_FLOAT_EQ(AI().guard.getTargetDist(nearUs), 950.0f);
    EXPECT_FLOAT_EQ(AI().guard.getTargetDist(nearPoint), 850.0f);
    s_Enemies = {nearUs, nearPoint};
    MSquadronUnitAI::TargetList& list = AI().targetList;
    list.rule = &AI().guard;
    list.updateTargetList(0.0f);
    EXPECT_EQ(list.target, nearPoint);
    list.rule = &AI().freeAttack;
    list.target = nullptr;
    list.updateTargetList(0.0f);
    EXPECT_EQ(list.target, nearUs);
}

// ---- target list ----

TEST_F(SquadronUnitAITest, TheListSkipsPlanesBaseDefencesAndRetreatedSquadrons)
{
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_FIGHTER, ET_LANDFORT};
    MSquadronUnitAI::TargetList& list = AI().targetList;
    list.rule = &AI().freeAttack;
    MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 0.0f, 400.0f});
    PilotTest::KindEntity* airfield = At({ET_AIRFIELD}, {0.0f, 0.0f, 900.0f});
    auto baseFort = std::make_unique<UnitAIOwnedEntity>(std::vector<EntityTypes>{ET_LANDFORT, ET_VEHICLE}, airfield);
    baseFort->mParty = SEntity::_Party(1);
    UnitAIPut(baseFort.get(), {0.0f, 0.0f, 10.0f});
    PilotTest::KindEntity* freeFort = At({ET_LANDFORT}, {0.0f, 0.0f, 800.0f});

    EXPECT_FALSE(list.isValidTarget(enemy->planes[0])) << "single planes are no targets";
    EXPECT_TRUE(list.isValidTarget(enemy));
    EXPECT_FALSE(list.isValidTarget(baseFort.get()));
    EXPECT_TRUE(list.isValidTarget(freeFort));

    // The plane alone is never chosen, though it is nearest; its squadron is.
    s_Enemies = {enemy->planes[0], baseFort.get(), enemy, freeFort};
    list.updateTargetList(0.0f);
    EXPECT_EQ(list.target, enemy);
    enemy->retreatInProgress = true;
    UnitAIPut(enemy, {5000.0f, 0.0f, 0.0f});
    list.target = nullptr;
    list.updateTargetList(0.0f);
    EXPECT_EQ(list.target, freeFort);
}

TEST_F(SquadronUnitAITest, AHeldTargetYieldsOnlyToAClearlyBetterOne)
{
    Add(SquadronTest::Kind::DiveBomber, ET_BOMB);
    lists->diveBombList = {ET_DESTROYER, ET_CRUISER, ET_SHIP};
    MSquadronUnitAI::TargetList& list = AI().targetList;
    list.rule = &AI().freeAttack;
    // Held 3.02 (25 m); newcomers 3.06 and 3.08.
    PilotTest::KindEntity* held = At({ET_SHIP, ET_DESTROYER}, {0.0f, 0.0f, 25.0f});
    struct Case
    {
        float distance;
        bool replaced;
    };
    for (const Case& c : {Case{0.5f / 0.06f, false}, Case{6.25f, true}})
    {
        SCOPED_TRACE(c.distance);
        PilotTest::KindEntity* newcomer = At({ET_SHIP, ET_DESTROYER}, {c.distance, 0.0f, 0.0f});
        s_Enemies = {newcomer};
        list.target = held;
        list.updateTargetList(0.0f);
        EXPECT_EQ(list.target, c.replaced ? newcomer : held);
    }
    // Of two equal values the first in the enemy list wins.
    PilotTest::KindEntity* a = At({ET_SHIP, ET_CRUISER}, {0.0f, 0.0f, 40.0f});
    PilotTest::KindEntity* b = At({ET_SHIP, ET_CRUISER}, {40.0f, 0.0f, 0.0f});
    for (const auto& order : {std::vector<MNetEntity*>{a, b}, std::vector<MNetEntity*>{b, a}})
    {
        s_Enemies = order;
        list.target = nullptr;
        list.updateTargetList(0.0f);
        EXPECT_EQ(list.target, order.front());
    }
    // Nothing worth anything: no target.
    s_Enemies = {At({ET_SHIP, ET_DESTROYER}, {0.0f, 0.0f, 10.0f}, 0)};
    list.target = nullptr;
    list.updateTargetList(0.0f);
    EXPECT_EQ(list.target, nullptr);
}

// ---- the step ----

TEST_F(SquadronUnitAITest, TheStanceChoosesTheRule)
{
    Add(SquadronTest::Kind::Fighter);
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 900.0f});
    struct Case
    {
        MGameUnit::MFireStance stance;
        const MSquadronUnitAI::TargetRule* rule;
    };
    MSquadronUnitAI& ai = AI();
    const Case cases[] = {{MGameUnit::StanceHoldFire, &ai.holdFire},
                          {MGameUnit::StanceFreeFire, &ai.guard},
                          {MGameUnit::StanceFreeAttack, &ai.freeAttack},
                          {MGameUnit::StanceFreeMove, &ai.holdFire}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stance));
        Stance(c.stance);
        EXPECT_EQ(ai.getTargetRule(), c.rule);
    }
    // Unarmed, the squadron holds its fire; a kamikaze without a gun attacks freely whatever
    // its order.
    s_LeaderGun = false;
    EXPECT_EQ(ai.getTargetRule(), &ai.holdFire);
    squadron->planeCount = 0;
    Add(SquadronTest::Kind::Kamikaze);
    Stance(MGameUnit::StanceHoldFire);
    EXPECT_EQ(ai.getTargetRule(), &ai.freeAttack);
}

TEST_F(SquadronUnitAITest, FreeAttackFromAStopComesBackToWhereItStood)
{
    Add(SquadronTest::Kind::Fighter);
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_FIGHTER};
    UnitAIPut(squadron, {100.0f, 800.0f, -50.0f});
    squadUnit->AddPrimaryCommand(&Command_Stop, CmdTarget());
    squadUnit->ProcessCmds();
    Stance(MGameUnit::StanceFreeAttack);
    MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 800.0f, 600.0f});
    s_Enemies = {enemy};
    Step();
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_MoveTo);
    const CmdTarget& back = squadUnit->mPrimaryCmds[0].mTarget;
    EXPECT_TRUE(back.mHasPoint);
    EXPECT_FALSE(back.mHasEntity);
    EXPECT_FLOAT_EQ(back.mPoint.x, 100.0f);
    EXPECT_FLOAT_EQ(back.mPoint.y, 800.0f);
    EXPECT_FLOAT_EQ(back.mPoint.z, -50.0f);
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
    EXPECT_EQ(squadUnit->mTempCmd.mTarget.Resolve(), enemy);
    EXPECT_EQ(squadUnit->mCmdMode, 2);
    // The list is refreshed every step while the temporary order runs only as the leash needs.
    const int scans = s_Scans;
    Step();
    EXPECT_EQ(s_Scans, scans);
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
}

TEST_F(SquadronUnitAITest, NonFightersGuardingTakeOnlyAirTargets)
{
    // Stance 1 gives torpedo bombers behaviour 1: surface targets are left alone.
    Add(SquadronTest::Kind::DiveBomber, ET_TORPEDO);
    lists->nonFighterGunList = {ET_SHIP, ET_DIVEBOMBER};
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 0.0f});
    Stance(MGameUnit::StanceFreeFire);
    ASSERT_EQ(squadUnit->GetBehaviour(), 1);
    s_Enemies = {At({ET_SHIP}, {0.0f, 0.0f, 300.0f})};
    Step();
    EXPECT_EQ(AI().targetList.target, s_Enemies.front()) << "valued, but not attacked";
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, nullptr);
    EXPECT_EQ(squadUnit->mCmdMode, 1);
    MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::DiveBomber, {0.0f, 500.0f, 900.0f});
    s_Enemies = {enemy};
    Step();
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
    EXPECT_EQ(squadUnit->mTempCmd.mTarget.Resolve(), enemy);
}

TEST_F(SquadronUnitAITest, NoAutomaticTargetsWithoutFreeFireOrForAPerson)
{
    MPlane* leader = Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_FIGHTER};
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 0.0f});
    MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 500.0f, 900.0f});
    s_Enemies = {enemy};
    for (MGameUnit::MFireStance stance : {MGameUnit::StanceHoldFire, MGameUnit::StanceFreeMove})
    {
        Stance(stance);
        Step();
        EXPECT_EQ(s_Scans, 0);
        EXPECT_EQ(squadUnit->mTempCmd.mCmd, nullptr);
    }
    // A person flies the leader: only an ordered attack run lets the AI choose.
    Stance(MGameUnit::StanceFreeAttack);
    leader->mPlayerInControl = true;
    Step();
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, nullptr);
    squadron->attackRun = 2;
    Step();
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
    // Holding fire ends the automatic attack at the next step.
    Stance(MGameUnit::StanceHoldFire);
    Step();
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, nullptr);
    EXPECT_EQ(squadUnit->mCmdMode, 1);
}

TEST_F(SquadronUnitAITest, AGuardedAttackEndsBeyondTheLeash)
{
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_FIGHTER};
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 0.0f});
    Stance(MGameUnit::StanceFreeFire);
    struct Case
    {
        float guardDists;
        bool goesOn;
    };
    for (const Case& c : {Case{1.2f, true}, Case{1.3f, false}})
    {
        SCOPED_TRACE(c.guardDists);
        MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 500.0f, 1000.0f});
        s_Enemies = {enemy};
        Step();
        ASSERT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
        s_Enemies.clear();
        UnitAIPut(enemy->planes[0], {0.0f, 9000.0f, 2000.0f * c.guardDists});
        UnitAIPut(enemy, {0.0f, 9000.0f, 2000.0f * c.guardDists});
        Step();
        EXPECT_EQ(squadUnit->mTempCmd.mCmd != nullptr, c.goesOn);
        squadUnit->SetTemporaryCommandReadyState(MGameUnit::CmdDone);
        squadUnit->ProcessCmds();
    }
}

TEST_F(SquadronUnitAITest, AnAttackWithoutAFittingKindGivesNoOrder)
{
    // The squadron is valued through its leader, an enemy; the squadron itself is neutral and
    // fits no attack.
    Add(SquadronTest::Kind::Fighter);
    lists->fighterGunList = {ET_FIGHTER};
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 0.0f});
    Stance(MGameUnit::StanceFreeAttack);
    MPlaneSquadron* odd = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 500.0f, 900.0f});
    odd->mParty = SEntity::PARTY_NEUTRAL;
    s_Enemies = {odd};
    Step();
    EXPECT_EQ(AI().targetList.target, odd);
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, nullptr);
    EXPECT_EQ(squadUnit->mCmdMode, 1);
    odd->mParty = SEntity::_Party(1);
    Step();
    EXPECT_EQ(squadUnit->mTempCmd.mCmd, &Command_DogfightAttack);
}

// ---- ending orders ----

TEST_F(SquadronUnitAITest, SpentOrdnanceEndsTheOrderUnlessItReloads)
{
    MPlane* p = Add(SquadronTest::Kind::LevelBomber);
    squadron->planeClass = p->GetPlaneClass();
    // Only reloadable bombs are left.
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool withReload) {
        return withReload && t == ET_BOMB;
    };
    MPlane::s_PlaneLink.platformHasOrdnance = [](MBombPlatform*, EntityTypes, bool withReload) { return withReload; };
    p->m_BombPlatforms[0] = SquadronTest::OrdnancePlatform(ET_BOMB);
    p->m_NumBombPlatforms = 1;
    PilotTest::KindEntity* ship = At({ET_SHIP}, {0.0f, 0.0f, 500.0f});
    squadUnit->AddPrimaryCommand(&Command_LevelBombAttack, [&] {
        CmdTarget t;
        t.Init(ship, 0.0f);
        return t;
    }());
    squadUnit->ProcessCmds();
    MDevice::sReloadEnabled = true;
    Step();
    EXPECT_FALSE(AI().finishRequested);
    EXPECT_FALSE(AI().cancelRequested);
    EXPECT_EQ(squadUnit->GetCurrentCommand(), &Command_LevelBombAttack);
    MDevice::sReloadEnabled = false;
    AI().Move(0.05f);
    EXPECT_TRUE(AI().finishRequested) << "bombers finish";
    squadUnit->ProcessCmds();
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
    EXPECT_FALSE(AI().finishRequested) << "a new order starts clean";
}

TEST_F(SquadronUnitAITest, AnOrderIsBrokenOffOnlyWhenThePilotsSayItIsSafe)
{
    MPlane* p = Add(SquadronTest::Kind::Fighter, ET_DEPTHCHARGE);
    squadron->planeClass = p->GetPlaneClass();
    auto* bot = new MPilotBot;
    bot->Init(p->GetExtrapolated());
    p->m_PilotBot = bot;
    PilotTest::KindEntity* sub = At({ET_SHIP, ET_SUBMARINE}, {0.0f, -20.0f, 500.0f});
    sub->mParties[0].mLevel = MReconDataParty::LEVEL_SPOTTED;
    CmdTarget t;
    t.Init(sub, 0.0f);
    squadUnit->AddPrimaryCommand(&Command_DepthChargeAttack, t);
    squadUnit->ProcessCmds();
    Step();
    EXPECT_FALSE(AI().cancelRequested);
    // The party loses the submarine; a pilot in the middle of its run holds the order.
    sub->mParties[0].mLevel = MReconDataParty::LEVEL_NONE;
    auto* run = new UnitAIRunCmd(bot, &log, "run");
    bot->InsertCmd(run);
    ASSERT_EQ(bot->GetActiveCmd(), run);
    Step();
    EXPECT_TRUE(AI().cancelRequested);
    EXPECT_EQ(squadUnit->GetCurrentCommand(), &Command_DepthChargeAttack);
    run->mSafe = true;
    Step();
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
}

TEST_F(SquadronUnitAITest, ALostCommandBuildingIsStillFlownTo)
{
    MPlane* p = Add(SquadronTest::Kind::LevelBomber, ET_PARATROOPER);
    squadron->planeClass = p->GetPlaneClass();
    PilotTest::KindEntity* building = At({ET_COMMANDBUILDING}, {0.0f, 0.0f, 500.0f});
    CmdTarget t;
    t.Init(building, 0.0f);
    squadUnit->AddPrimaryCommand(&Command_LevelBombAttack, t);
    squadUnit->ProcessCmds();
    Step();
    ASSERT_EQ(squadUnit->GetCurrentCommand(), &Command_LevelBombAttack);
    building->mParty = squadron->mParty;
    Step();
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_MoveTo);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mTarget.Resolve(), building);
}

TEST_F(SquadronUnitAITest, ANonFighterThatFiredItsLastRocketFinishes)
{
    MPlane* p = Add(SquadronTest::Kind::DiveBomber, ET_ROCKET);
    squadron->planeClass = p->GetPlaneClass();
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 3000.0f});
    Step();
    EXPECT_TRUE(AI().hadRockets);
    p->m_NumBombPlatforms = 0;
    AI().Move(0.05f);
    EXPECT_TRUE(AI().finishRequested);
    squadUnit->ProcessCmds();
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
}

TEST_F(SquadronUnitAITest, ALandingEndsWhenTheBaseChangesSidesWhileAPlayerMayTakeOver)
{
    Add(SquadronTest::Kind::Fighter);
    PilotTest::KindEntity* carrier = At({ET_SHIP, ET_MOTHERSHIP}, {0.0f, 0.0f, 800.0f}, 0);
    struct Case
    {
        SGameEntity::_Players roleZero;
        bool ends;
    };
    for (const Case& c : {Case{SGameEntity::PLAYER_NONE, false}, Case{SGameEntity::PLAYER_ANY, true}})
    {
        SCOPED_TRACE(static_cast<int>(c.roleZero));
        carrier->mParty = squadron->mParty;
        squadron->mRoleAvailable[0] = c.roleZero;
        Order(Command_Land, carrier);
        ASSERT_EQ(squadUnit->GetCurrentCommand(), &Command_Land);
        Step();
        EXPECT_EQ(squadUnit->GetCurrentCommand(), &Command_Land);
        carrier->mParty = SEntity::_Party(1);
        Step();
        EXPECT_EQ(squadUnit->GetCurrentCommand() == nullptr, c.ends);
    }
}

TEST_F(SquadronUnitAITest, ADogfightEndsWhenTheRetreatingEnemyIsAllOutside)
{
    Add(SquadronTest::Kind::Fighter);
    MPlaneSquadron* enemy = EnemySquadron(SquadronTest::Kind::Fighter, {0.0f, 500.0f, 900.0f});
    auto enemyUnit = std::make_unique<MSquadGameUnit>(enemy, enemy);
    enemy->gameUnit = enemyUnit.get();
    enemyUnit->AddPrimaryCommand(&Command_Retreat, CmdTarget::Point({0.0f, 0.0f, 5000.0f}));
    enemyUnit->ProcessCmds();
    ASSERT_EQ(enemyUnit->GetCurrentCommand(), &Command_Retreat);
    CmdTarget t;
    t.Init(enemy, 0.0f);
    squadUnit->AddPrimaryCommand(&Command_DogfightAttack, t);
    squadUnit->ProcessCmds();
    // Still inside the border (1000 m): the dogfight goes on; beyond it, it ends.
    Step();
    EXPECT_EQ(squadUnit->GetCurrentCommand(), &Command_DogfightAttack);
    UnitAIPut(enemy->planes[0], {0.0f, 500.0f, 1200.0f});
    Step();
    EXPECT_EQ(squadUnit->GetCurrentCommand(), nullptr);
    enemy->gameUnit = nullptr;
}

TEST_F(SquadronUnitAITest, ALostTargetCancelsAndAChangedOrderForgetsIt)
{
    Add(SquadronTest::Kind::Fighter);
    OrderTo(Command_MoveTo, {0.0f, 500.0f, 3000.0f});
    AI().targetLost = true;
    AI().moveTargetInvalidation();
    EXPECT_TRUE(AI().cancelRequested);
    AI().ActCommandChanged(true);
    EXPECT_FALSE(AI().cancelRequested);
    EXPECT_FALSE(AI().targetLost);
    EXPECT_FALSE(AI().finishRequested);
}

TEST_F(SquadronUnitAITest, GuardDistanceIsFlatAndANamelessTargetIsOutside)
{
    Add(SquadronTest::Kind::Fighter);
    EXPECT_TRUE(AI().checkGuardDistance(CmdTarget::Point({1e6f, 0.0f, 0.0f}), 1.0f)) << "no patrol point";
    OrderTo(Command_MoveTo, {100.0f, 0.0f, 100.0f});
    struct Case
    {
        Orn::cVector3 at;
        float factor;
        bool inside;
    };
    const Case cases[] = {
        {{100.0f, 9000.0f, 2099.0f}, 1.0f, true},
        {{100.0f, 0.0f, 2101.0f}, 1.0f, false},
        {{100.0f, 0.0f, 2101.0f}, 1.25f, true},
        {{2600.0f, 0.0f, 100.0f}, 1.25f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AI().checkGuardDistance(CmdTarget::Point(c.at), c.factor), c.inside) << c.at.x << " " << c.at.z;
    CmdTarget gone;
    gone.mHasEntity = true;
    gone.mEntityId = 4000;
    EXPECT_FALSE(AI().checkGuardDistance(gone, 1.0f));
}

} // namespace
