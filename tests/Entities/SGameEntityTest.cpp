#include "SGameEntity.h"

#include "SScene.h"
#include "TvExtrapolated.h"

#include "EntitySaveStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace
{

class SGameEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override { SEntity::mCreatedEntityPtrList.clear(); }
    SGameEntity* Make(bool networked, uint16_t id = 0)
    {
        auto* e = new SGameEntity(networked, id);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        return e;
    }
    SScene scene;
};

using entitytest::RecordedLoad;
using entitytest::RecordingSave;

// A network entity that records the give-up commands it would send.
struct NetEntity : SGameEntity
{
    NetEntity() : SGameEntity(true, 0) { mType = ET_NETENTITY; }
    void GiveUpRole(unsigned int mask, _Players owner) override
    {
        sent.push_back({mask, static_cast<int>(owner)});
    }
    std::vector<std::pair<unsigned, int>> sent;
};

TEST_F(SGameEntityTest, IdsComeInQueueOrderAndReleasedIdsJoinTheEnd)
{
    SGameEntity* a = Make(true);
    SGameEntity* b = Make(true);
    SGameEntity* l = Make(false);
    SGameEntity* r = Make(true, 77);
    EXPECT_EQ(a->mId, 1);
    EXPECT_EQ(b->mId, 2);
    EXPECT_EQ(l->mId, 4097);
    EXPECT_EQ(r->mId, 77);
    EXPECT_EQ(SGameEntity::FromId(2), b);
    EXPECT_EQ(SGameEntity::FromId(4097), l);
    delete a;
    EXPECT_EQ(SGameEntity::FromId(1), nullptr);
    EXPECT_EQ(Make(true)->mId, 3);
    EXPECT_EQ(Make(true, 2)->mId, 0);  // taken: refused
}

TEST_F(SGameEntityTest, ExhaustedRangeGivesIdNoneAndReleasesNothing)
{
    std::vector<std::unique_ptr<SGameEntity>> all;
    for (int i = 0; i < 4095; ++i)
        all.emplace_back(new SGameEntity(false, 0));
    EXPECT_EQ(all.back()->mId, 8191);
    auto extra = std::make_unique<SGameEntity>(false, 0);
    EXPECT_EQ(extra->mId, 0);
    EXPECT_EQ(EntityToSaveId<SGameEntity>(extra.get()), 0);
    extra.reset();
    EXPECT_EQ(SGameEntity::mLocalIdCont.GetFreeCount(), 0);
    SEntity::mCreatedEntityPtrList.clear();
}

TEST_F(SGameEntityTest, FreshEntityTypeRolesAndListMembership)
{
    SGameEntity* e = Make(true);
    EXPECT_EQ(e->mOwnerPlayer, SGameEntity::PLAYER_ANY);
    EXPECT_TRUE(e->IsA(ET_NULL) && e->IsA(ET_GAMEENTITY));
    EXPECT_FALSE(e->IsA(ET_NETENTITY));
    EXPECT_EQ(e->GetRoleAvailableFlags(5), SGameEntity::kAllRoles);
    EXPECT_FALSE(e->IsRoleOwnerAny(3));
    EXPECT_EQ(scene.TypeList(ET_GAMEENTITY).GetCount(), 1);

    // Roles: bad players and role indexes (as from a damaged message) change nothing.
    struct Case { unsigned role; int player; bool taken; };
    const Case kCases[] = {{2, 3, true}, {9, 3, false}, {2, 10, false}, {2, -1, false}, {4, 9, false}};
    for (const Case& c : kCases)
    {
        e->SetRoleOwner(2, SGameEntity::PLAYER_NONE);
        e->SetRoleOwner(c.role, c.player);
        EXPECT_EQ(e->IsRoleOwnerAny(c.player), c.taken) << c.role << " " << c.player;
    }
    EXPECT_FALSE(e->SetRoleAvailableFlags(1, 10));
    EXPECT_TRUE(e->SetRoleAvailableFlags(4, SGameEntity::PLAYER_NONE));
    EXPECT_FALSE(e->IsAnyPlayerAvailableInRole(2));
    EXPECT_EQ(e->GetRoleAvailableFlags(0), SGameEntity::kAllRoles & ~4u);

    e->mPlayerInControl = true;
    e->SetRoleOwner(0, SGameEntity::PLAYER_NONE);
    EXPECT_FALSE(e->mPlayerInControl);

    e->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    EXPECT_EQ(scene.TypeList(ET_GAMEENTITY).GetCount(), 0);
}

int PartyOfSlot(int slot)
{
    return slot == 3 ? SEntity::PARTY_1 : SEntity::PARTY_0;
}

TEST_F(SGameEntityTest, AvailabilityClosingAHeldRoleGivesItUpAndASlotSetsTheParty)
{
    SGameEntity::PlayerParty = PartyOfSlot;
    struct Case
    {
        const char* what;
        int op;  // 0 SetOwnerPlayer(value), 1 SetRoleAvailableFlags(mask, value), 2 Change(mask, 9, value)
        unsigned mask;
        int value;
        std::vector<std::pair<unsigned, int>> sent;
        SEntity::_Party party;
        unsigned openTo2;  // GetRoleAvailableFlags(2) afterwards
    };
    const Case kCases[] = {
        {"owner 3", 0, 0, 3, {}, SEntity::PARTY_1, 0},
        {"close role 2", 1, 4, SGameEntity::PLAYER_NONE, {{4u, 1}}, SEntity::PARTY_NEUTRAL, 511u & ~4u},
        {"close free role 3", 1, 8, SGameEntity::PLAYER_NONE, {}, SEntity::PARTY_NEUTRAL, 511u & ~8u},
        {"open to 2", 1, 511, 2, {}, SEntity::PARTY_0, 511},
        {"change open ones", 2, 511, 2, {}, SEntity::PARTY_NEUTRAL, 511u & ~32u},
    };
    for (const Case& c : kCases)
    {
        auto* e = new NetEntity;
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        e->mParty = SEntity::PARTY_NEUTRAL;
        e->SetRoleOwner(2, 1);
        if (c.op == 2)
            e->mRoleAvailable[5] = static_cast<SGameEntity::_Players>(4);
        e->sent.clear();
        if (c.op == 0)
            e->SetOwnerPlayer(c.value);
        else if (c.op == 1)
            EXPECT_TRUE(e->SetRoleAvailableFlags(c.mask, c.value));
        else
            e->ChangeRoleAvailableFlags(c.mask, SGameEntity::PLAYER_ANY, c.value);
        EXPECT_EQ(e->sent, c.sent) << c.what;
        EXPECT_EQ(e->mParty, c.party) << c.what;
        EXPECT_EQ(e->GetRoleAvailableFlags(2), c.openTo2) << c.what;
        if (c.op == 2)
        {
            EXPECT_EQ(e->mRoleAvailable[5], 4) << "a role open to one player only is left alone";
        }
    }
    SGameEntity* plain = Make(true);
    plain->SetRoleOwner(2, 1);
    EXPECT_TRUE(plain->SetRoleAvailableFlags(4, SGameEntity::PLAYER_NONE));
    plain->SetOwnerPlayer(10);
    EXPECT_EQ(plain->mOwnerPlayer, SGameEntity::PLAYER_ANY);
    SGameEntity::PlayerParty = nullptr;
}

TEST_F(SGameEntityTest, Role0OwnerChangeReportsTheUsagePeriodOfVehicles)
{
    static std::vector<std::pair<int, float>> reports;
    reports.clear();
    SGameEntity::UsageReport = [](int slot, SGameEntity*, float seconds) { reports.push_back({slot, seconds}); };
    TvExtrapolated::CalcTimeSum = 10.0f;
    SGameEntity* v = Make(true);
    v->mType = ET_VEHICLE;
    SGameEntity* path = Make(true);
    struct Case { SGameEntity* e; unsigned role; int player; float now; size_t reports; };
    const Case kCases[] = {
        {v, 0, 2, 12.0f, 0},  // nobody held role 0 before
        {v, 3, 8, 13.0f, 0},  // other roles report nothing
        {v, 0, 8, 15.5f, 1},  // slot 2's period: 12 to 15.5
        {path, 0, 4, 16.0f, 1},
        {path, 0, 8, 17.0f, 1},  // not a vehicle
    };
    for (const Case& c : kCases)
    {
        TvExtrapolated::CalcTimeSum = c.now;
        c.e->SetRoleOwner(c.role, c.player);
        EXPECT_EQ(reports.size(), c.reports) << c.role << " " << c.player;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 2);
    EXPECT_FLOAT_EQ(reports[0].second, 3.5f);
    TvExtrapolated::CalcTimeSum = 0.0f;
    SGameEntity::UsageReport = nullptr;
}

TEST_F(SGameEntityTest, SavedThinkTimingAndRoleAvailabilityRoundTrip)
{
    struct Case { const char* think; bool timingSet; float timing; int role4; bool emptyRoles; };
    const Case kCases[] = {
        {nullptr, false, 0.0f, SGameEntity::PLAYER_ANY, true},
        {"Think", true, 2.5f, 3, false},
        {"Other", false, 0.0f, SGameEntity::PLAYER_NONE, false},
    };
    for (const Case& c : kCases)
    {
        SGameEntity* e = Make(true);
        if (c.think != nullptr)
        {
            e->mThinkFunction = new char[16];
            std::snprintf(e->mThinkFunction, 16, "%s", c.think);
        }
        e->mTimingSet = c.timingSet;
        e->mTiming = c.timing;
        e->mRoleAvailable[4] = static_cast<SGameEntity::_Players>(c.role4);
        RecordingSave save;
        e->Save(save);
        EXPECT_EQ(save.values.count("_gameEntity.thinkFunction"), c.think != nullptr ? 1u : 0u);
        EXPECT_EQ(save.values.count("_gameEntity.timing"), c.timingSet ? 1u : 0u);
        EXPECT_TRUE(save.tables.count("_gameEntity.roleAvailable"));
        EXPECT_EQ(save.values.count("_gameEntity.roleAvailable.4"), c.emptyRoles ? 0u : 1u);

        SGameEntity* r = Make(true);
        r->mRoleAvailable[7] = SGameEntity::PLAYER_NONE;  // restore opens what the save does not name
        RecordedLoad load(save);
        r->LoadGameEntityRecord(load);
        EXPECT_STREQ(r->mThinkFunction, c.think);
        EXPECT_EQ(r->mTimingSet, c.timingSet);
        EXPECT_EQ(r->mTiming, c.timing);
        EXPECT_EQ(r->mRoleAvailable[4], c.role4);
        EXPECT_EQ(r->mRoleAvailable[7], SGameEntity::PLAYER_ANY);
    }
    // A saved availability that names no player leaves the role open.
    RecordingSave bad;
    bad.path = {"_gameEntity", "roleAvailable"};
    bad.SaveValue(1, ScriptValue(42));
    SGameEntity* r = Make(true);
    RecordedLoad load(bad);
    r->LoadGameEntityRecord(load);
    EXPECT_EQ(r->mRoleAvailable[1], SGameEntity::PLAYER_ANY);
}

TEST_F(SGameEntityTest, RerotateTurnsAboutYAndKeepsThePosition)
{
    SGameEntity* e = Make(false);
    e->Relocate({3, 4, 5});
    EXPECT_EQ(e->WPosition().x, 3.0f);
    e->Rerotate(static_cast<float>(M_PI / 2));
    EXPECT_EQ(e->WPosition().z, 5.0f);
    EXPECT_NEAR(e->ValidateWorld().m[0][2], 1.0f, 1e-6f);
    EXPECT_NEAR(e->ValidateWorld().m[2][0], -1.0f, 1e-6f);
}

TEST_F(SGameEntityTest, SavedReferencesNameTheSameEntityAndADeadOneLoadsAsNull)
{
    SGameEntity* ship = Make(true);
    auto* gun = new SGameEntity(true, 0);
    gun->SetHierarchy(ship, &scene, Orn::cMatrix4x4::Identity());
    gun->Init();
    gun->mInvincible = 2.0f;

    RecordingSave save;
    gun->Save(save);
    const int parentId = save.values["parentID"].m_Int;
    EXPECT_EQ(parentId, ship->mId);
    EXPECT_TRUE(save.values.count("_entity.active"));
    EXPECT_FALSE(save.values.count("_entity.deadMeat"));
    EXPECT_TRUE(save.values.count("_entity.invincible"));

    EXPECT_EQ(EntityFromSaveId<SEntity>(parentId), ship);
    EXPECT_EQ(EntityFromSaveId<SGameEntity>(gun->mId), gun);
    struct Bad { int id; };
    for (const Bad& b : {Bad{0}, Bad{-1}, Bad{4096}, Bad{70000}, Bad{999}})
        EXPECT_EQ(EntityFromSaveId<SEntity>(b.id), nullptr) << b.id;
    ship->SetKill(SEntity::KR_HARM);
    EXPECT_EQ(EntityFromSaveId<SEntity>(parentId), nullptr);
}

} // namespace

#include "cScriptParam.h"

namespace
{

TEST_F(SGameEntityTest, ScriptParameterFromAnEntityCarriesItsIdAndNullCarriesZero)
{
    SGameEntity* e = Make(true, 300);
    struct Case { const SGameEntity* entity; uint16_t id; };
    for (const Case& c : {Case{e, 300}, Case{nullptr, 0}})
    {
        const cScriptParam p(c.entity);
        EXPECT_EQ(p.GetType(), cScriptParam::TYPE_ENTITY);
        EXPECT_EQ(p.GetEntityId(), c.id);
    }
}

} // namespace
