#include "SGameEntity.h"

#include "SScene.h"

#include <gtest/gtest.h>

#include <map>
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

// Records what Save writes, flattened to "table.key".
struct RecordingSave : SaveInterface
{
    void PushTable(const ScriptKey& key) override { path.push_back(key.m_Str.GetText()); }
    void ExitTable() override { path.pop_back(); }
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override
    {
        std::string name;
        for (const std::string& p : path)
            name += p + ".";
        values[name + key.m_Str.GetText()] = value;
    }
    std::vector<std::string> path;
    std::map<std::string, ScriptValue> values;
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
