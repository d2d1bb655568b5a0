#include "DamageRangeTable.h"
#include "GGame.h"
#include "MVehicle.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(DamageRangeTable, ReadingInterpolatesBetweenEntries)
{
    DamageRangeTable t;
    for (int k = 0; k < DamageRangeTable::kCount; ++k)
        t.m_Entries[k] = static_cast<float>(100 - k);
    struct Case { float distance; float damage; };
    const Case kCases[] = {
        {50.0f, 100.0f}, {10.0f, 100.0f}, {-5.0f, 100.0f}, {100.0f, 99.0f}, {125.0f, 98.5f},
        {3000.0f, 41.0f}, {2990.0f, 41.2f}, {5000.0f, 41.0f},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(t.GetDamage(c.distance), c.damage, 1e-4f) << c.distance;
    EXPECT_EQ(t.GetMaxDamage(), 100.0f);
}

TEST(DamageRangeTable, FarthestDamagingDistance)
{
    DamageRangeTable t;
    EXPECT_EQ(t.GetMinNonDamageDist(), 0.0f);
    for (int k = 0; k < 10; ++k)
        t.m_Entries[k] = 5.0f;
    EXPECT_EQ(t.GetMinNonDamageDist(), 500.0f);
    t.m_Entries[59] = 0.5f;
    EXPECT_EQ(t.GetMinNonDamageDist(), 3000.0f);
    t.Clear();
    EXPECT_EQ(t.GetMaxDamage(), 0.0f);
}

TEST(ProjectileDamage, PenetrationAndMeanDamage)
{
    ProjectileDamage p;
    p.m_DamageMin = 20.0f;
    p.m_DamageMax = 60.0f;
    p.m_BlastDamageMin = 10.0f;
    p.m_BlastDamageMax = 40.0f;
    struct Case { float armour; float factor; float mean; };
    const Case kCases[] = {
        {20.0f, 1.0f, 20.0f},   // at lo: whole, (hi - lo) / 2
        {60.0f, 0.0f, 0.0f},    // at hi: no harm
        {40.0f, 0.5f, 10.0f},
        {5.0f, 1.0f, 35.0f},    // below lo: capped at 1, (lo + hi) / 2 - a
    };
    for (const Case& c : kCases)
    {
        EXPECT_FLOAT_EQ(p.PenetrationFactor(c.armour), c.factor) << c.armour;
        EXPECT_FLOAT_EQ(p.MeanDamageAboveArmour(c.armour), c.mean) << c.armour;
    }
    ProjectileDamage flat;
    flat.m_DamageMin = flat.m_DamageMax = 30.0f;
    EXPECT_EQ(flat.PenetrationFactor(100.0f), 1.0f);
}

class DamageTestKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "TestKind"; }
    float GetUnderwaterArmour() const override { return 35.0f; }
};

class DamageUnit : public MVehicle
{
public:
    explicit DamageUnit(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

class DamageTaken : public ::testing::Test
{
protected:
    void SetUp() override
    {
        type = new DamageTestKind;
        type->m_HP = 100.0f;
        type->m_Armour = 20.0f;
        TvFragile::s_GameLink.difficulty = [] { return 2; };
        // Hit-point multiplier 2 on the hardest difficulty, player-damage factor 1/4.
        TvFragile::s_GameLink.damageMultiplier = [](int index) { return index == 2 ? 0.5f : 1.0f; };
        MVehicle::s_VehicleLink.playerDamageFactor = [](int difficulty) { return difficulty == 2 ? 0.25f : 1.0f; };
    }
    void TearDown() override
    {
        for (DamageUnit* u : made)
            delete u;
        type->Release();
        TvFragile::ResetGameLink();
        MVehicle::ResetVehicleLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
    }
    DamageUnit* Make(int owner, int party)
    {
        auto* u = new DamageUnit(type);
        u->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        u->Init();
        u->mRoleOwner[0] = static_cast<SGameEntity::_Players>(owner);
        u->mParty = static_cast<SEntity::_Party>(party);
        made.push_back(u);
        return u;
    }
    DamageTestKind* type = nullptr;
    SScene scene;
    std::vector<DamageUnit*> made;
};

TEST_F(DamageTaken, PlayersOwnUnitTakesBothDifficultyFactors)
{
    GGame game("cachedload");
    game.m_MultiPlayer.SetMyPlayerIndex(0);
    TvFragile::s_GameLink.localParty = [] { return 0; };
    struct Case { int mode; int owner; int party; float hp; };
    const Case kCases[] = {
        {0, 0, 0, 100.0f - 80.0f * 0.25f * 0.5f},  // own unit of the own party: both factors
        {0, 5, 0, 100.0f - 80.0f * 0.5f},          // another slot's unit of the own party
        {0, 8, 1, 100.0f - 80.0f},                 // an enemy
        {1, 0, 0, 100.0f - 80.0f * 0.5f},          // network game: no player factor
    };
    for (const Case& c : kCases)
    {
        game.m_MultiPlayer.SetNetworkMode(c.mode);
        DamageUnit* u = Make(c.owner, c.party);
        u->AddDamage(80.0f);
        EXPECT_FLOAT_EQ(u->GetHP(), c.hp) << c.mode << " " << c.owner << " " << c.party;
    }
    game.m_MultiPlayer.SetNetworkMode(0);
}

TEST_F(DamageTaken, RunningInferiorFailureDropsDamage)
{
    DamageUnit* u = Make(8, 1);
    u->m_InferiorFailure = 1;
    u->m_FailureTimer = 2.0f;
    u->AddDamage(30.0f);
    EXPECT_EQ(u->GetHP(), 100.0f);
    u->m_FailureTimer = 0.0f;
    u->AddDamage(30.0f);
    EXPECT_EQ(u->GetHP(), 70.0f);
}

TEST_F(DamageTaken, HitsToDie)
{
    DamageUnit* u = Make(8, 1);
    ProjectileDamage shell;
    shell.m_DamageMin = 20.0f;
    shell.m_DamageMax = 60.0f;
    shell.m_WaterDamage = 2.0f;
    struct Case { const ProjectileDamage* p; bool underwater; float expected; float hits; };
    const Case kCases[] = {
        {&shell, false, 0.0f, 100.0f / ((20.0f + 2.0f * 3.0f * 0.5f) * 1.0f)},
        {&shell, false, 40.0f, 60.0f / 23.0f},
        {&shell, true, 0.0f, 100.0f / ((12.5f + 3.0f) * 0.625f)},
        {&shell, false, 100.0f, 0.0f},
        {nullptr, false, 0.0f, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(u->GetNumHitsToDie(c.p, c.underwater, c.expected, 3.0f), c.hits) << c.expected;
    ProjectileDamage weak;
    weak.m_DamageMin = 5.0f;
    weak.m_DamageMax = 15.0f;
    EXPECT_EQ(u->GetNumHitsToDie(&weak, false, 0.0f, 3.0f), 3.4028235e38f);
}

} // namespace
