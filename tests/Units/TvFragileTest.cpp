#include "TvFragile.h"

#include "EntityHit.h"
#include "SScene.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class FragileTestClass : public TvFragileClass
{
public:
    const char* GetTypeStr() const override { return "TEST"; }
    float GetUnderwaterArmour() const override { return m_Underwater; }
    float m_Underwater = 0.0f;
};

// The networked parts are the replication pass's; these tests only need them to exist.
class TestFragile : public TvFragile
{
public:
    explicit TestFragile(unsigned short id) : TvFragile(id) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

struct World
{
    int mode = 0;
    int localParty = 0;
    int difficulty = 0;
    std::vector<int> sentHP;
    std::vector<int> sentLevels;
    std::vector<int> partGroups;
    std::vector<std::string> events;
};
World* g_World = nullptr;

class TvFragileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_World = &world;
        TvFragile::GameLink& link = TvFragile::s_GameLink;
        link.networkMode = [] { return g_World->mode; };
        link.localParty = [] { return g_World->localParty; };
        link.difficulty = [] { return g_World->difficulty; };
        // Hit-point multipliers 1, 2 and 4 of the three difficulties: damage × 1, 1/2, 1/4.
        link.damageMultiplier = [](int index) { return index == 0 ? 1.0f : index == 1 ? 0.5f : 0.25f; };
        link.sendHP = [](TvFragile&, uint8_t v) { g_World->sentHP.push_back(v); };
        link.sendDamagedGFXLevel = [](TvFragile&, int level) { g_World->sentLevels.push_back(level); };
        link.createShipPartGroup = [](const Orn::cVector3&, int type) { g_World->partGroups.push_back(type); };
        link.reportHPEvent = [](TvFragile&, const char* kind, float from, float to) {
            g_World->events.push_back(std::string(kind) + " " + std::to_string(from) + " " + std::to_string(to));
        };
        type = new FragileTestClass;
        type->m_HP = 100.0f;
        type->m_Armour = 5.0f;
        type->m_Underwater = 20.0f;
    }
    void TearDown() override
    {
        for (TvFragile* f : made)
            delete f;
        type->Release();
        TvFragile::ResetGameLink();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
        MNetEntity::ResetStatics();
        g_World = nullptr;
    }
    TvFragile* Make(EntityTypes kind = ET_FRAGILE, TvFragile* parent = nullptr)
    {
        auto* f = new TestFragile(0);
        f->mType = kind;
        f->m_FragileClass = type;
        f->SetHierarchy(parent, &scene, Orn::cMatrix4x4::Identity());
        f->Init();
        made.push_back(f);
        return f;
    }

    World world;
    FragileTestClass* type = nullptr;
    SScene scene;
    std::vector<TvFragile*> made;
};

TEST_F(TvFragileTest, InitCopiesTheTypeAndStartsWhole)
{
    TvFragile* f = Make();
    EXPECT_FLOAT_EQ(f->GetHP(), 100.0f);
    EXPECT_FLOAT_EQ(f->GetMaxHP(), 100.0f);
    EXPECT_FLOAT_EQ(f->m_Armour, 5.0f);
    EXPECT_TRUE(f->m_RepairEnabled);
    EXPECT_EQ(f->m_Numbering, -1);
    EXPECT_EQ(f->m_LastSentHP, 63);
    EXPECT_FLOAT_EQ(f->m_LastDamageEfxFraction, 99.9f);
    EXPECT_FLOAT_EQ(f->GetHPPercentage(), 1.0f);
}

TEST_F(TvFragileTest, IsAAnswersTheBaseFamiliesAndItsOwnType)
{
    struct Case { EntityTypes own; EntityTypes asked; bool answer; };
    const Case kCases[] = {
        {ET_FRAGILE, ET_NULL, true},        {ET_FRAGILE, ET_GAMEENTITY, true},
        {ET_SHIP, ET_NETENTITY, true},      {ET_SHIP, ET_FRAGILE, true},
        {ET_SHIP, ET_SHIP, true},           {ET_SHIP, ET_SCRIPTENTITY, false},
        {ET_FRAGILE, ET_VEHICLE, false},    {ET_SCRIPTENTITY, ET_SCRIPTENTITY, true},
    };
    for (const Case& c : kCases)
    {
        // Entities live on the heap only: their memory comes zero-filled.
        auto* f = new TestFragile(0);
        made.push_back(f);
        f->mType = c.own;
        EXPECT_EQ(f->IsA(c.asked), c.answer) << c.own << " asked " << c.asked;
    }
}

TEST_F(TvFragileTest, JoinsAndLeavesTheNetAndFragileLists)
{
    TvFragile* f = Make();
    for (EntityTypes list : {ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE})
        EXPECT_NE(scene.TypeList(list).Find(f), nullptr) << list;
    f->RemoveFromTypeList();
    for (EntityTypes list : {ET_GAMEENTITY, ET_NETENTITY, ET_FRAGILE})
        EXPECT_EQ(scene.TypeList(list).Find(f), nullptr) << list;
}

TEST_F(TvFragileTest, SetHPClampsAndClearsTheSoleAttackerNearFullHealth)
{
    struct Case { float value; float stored; int soleAttackerAfter; };
    const Case kCases[] = {
        {-5.0f, 0.0f, 1}, {110.0f, 100.0f, -1}, {99.5f, 99.5f, -1}, {98.5f, 98.5f, 1},
    };
    for (const Case& c : kCases)
    {
        TvFragile* f = Make();
        f->SetHP(50.0f);
        f->mSingleAttacker = 1;
        f->SetHP(c.value);
        EXPECT_FLOAT_EQ(f->GetHP(), c.stored) << c.value;
        EXPECT_EQ(f->mSingleAttacker, c.soleAttackerAfter) << c.value;
    }
}

TEST_F(TvFragileTest, ZeroHitPointsMakeDeadMeat)
{
    TvFragile* f = Make();
    f->SetHP(0.0f);
    EXPECT_TRUE(f->mDeadMeatRequested);
    // Damage to an object at 0 is ignored, repair is applied.
    f->ProcessDamageChange(10.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 0.0f);
    f->RepairDamage(10.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 10.0f);
}

TEST_F(TvFragileTest, DifficultyScalesOnlyTheLocalPlayersParty)
{
    struct Case { int mode; int party; int difficulty; float expected; };
    const Case kCases[] = {
        {0, 1, 2, 60.0f},   // single player, enemy: unchanged
        {0, 0, 0, 60.0f},   // own party, multiplier 1
        {0, 0, 1, 80.0f},   // own party, multiplier 2 halves the damage
        {0, 0, 2, 90.0f},
        {1, 1, 0, 90.0f},   // network game: index 2 for every party
        {1, 0, 0, 90.0f},
    };
    for (const Case& c : kCases)
    {
        world.mode = c.mode;
        world.localParty = 0;
        world.difficulty = c.difficulty;
        TvFragile* f = Make();
        f->mParty = static_cast<SEntity::_Party>(c.party);
        f->AddDamage(40.0f);
        EXPECT_FLOAT_EQ(f->GetHP(), c.expected) << c.mode << " " << c.party << " " << c.difficulty;
    }
}

TEST_F(TvFragileTest, ClientIgnoresDamageAndFollowsTheServer)
{
    world.mode = 2;
    TvFragile* f = Make();
    f->AddDamage(40.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 100.0f);
    f->ReceiveHP(128);
    EXPECT_NEAR(f->GetHP(), 50.2f, 0.01f);
    f->ReceiveHP(255);
    EXPECT_EQ(f->GetHP(), 100.0f);
    EXPECT_TRUE(world.sentHP.empty());
}

TEST_F(TvFragileTest, InvincibilityFloorStopsDamageButNotRepair)
{
    TvFragile* f = Make();
    f->SetInvincible(0.5f);
    f->SetHP(60.0f);
    f->ProcessDamageChange(30.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 50.0f);
    f->ProcessDamageChange(30.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 50.0f);
    f->RepairDamage(10.0f);
    EXPECT_FLOAT_EQ(f->GetHP(), 60.0f);
}

TEST_F(TvFragileTest, HitPointChangesAreReportedAsDamageOrRepair)
{
    TvFragile* f = Make();
    f->ProcessDamageChange(25.0f);
    f->RepairDamage(5.0f);
    f->RepairDamage(50.0f);  // to the maximum
    f->RepairDamage(5.0f);   // no change, no report
    ASSERT_EQ(world.events.size(), 3u);
    EXPECT_EQ(world.events[0], "damage 1.000000 0.750000");
    EXPECT_EQ(world.events[1], "repair 0.750000 0.800000");
    EXPECT_EQ(world.events[2], "repair 0.800000 1.000000");
}

TEST_F(TvFragileTest, ServerSendsEachNewEighthBitValueOnce)
{
    world.mode = 1;
    TvFragile* f = Make();
    struct Step { float hp; std::vector<int> sent; };
    const Step kSteps[] = {
        {50.0f, {128}},
        {50.1f, {128}},        // still 128: nothing new
        {100.0f, {128, 255}},  // 256 is sent as 255
        {0.2f, {128, 255, 0}},
    };
    for (const Step& s : kSteps)
    {
        f->SetHP(s.hp);
        EXPECT_EQ(world.sentHP, s.sent) << s.hp;
    }
    // A client rebuilding full health gets the maximum exactly.
    world.mode = 2;
    TvFragile* client = Make();
    client->SetHP(10.0f);
    client->ReceiveHP(255);
    EXPECT_EQ(client->GetHP(), client->GetMaxHP());
}

TEST_F(TvFragileTest, HitChoosesArmourByPlaceAndKind)
{
    struct Case { EntityTypes kind; float y; int category; bool blast; float expected; };
    const Case kCases[] = {
        {ET_SHIP, -1.0f, 9, false, 100.0f - (50.0f - 20.0f)},      // ship below water: underwater
        {ET_SHIP, 1.0f, 9, false, 100.0f - (50.0f - 5.0f)},        // ship above water: armour
        {ET_FRAGILE, -1.0f, 9, false, 100.0f - (50.0f - 5.0f)},    // not a ship
        {ET_FRAGILE, 1.0f, 4, true, 100.0f - (50.0f - 20.0f)},     // blast on an underwater zone
        {ET_FRAGILE, 1.0f, 9, true, 100.0f - (50.0f - 5.0f)},
    };
    for (const Case& c : kCases)
    {
        TvFragile* f = Make(c.kind);
        cEntityHit hit;
        hit.pos = Orn::cVector3(0.0f, c.y, 0.0f);
        if (c.blast)
        {
            hit.blastRange = 10.0f;
            hit.blastDamage = 50.0f;
            hit.contacts.PushBack(cEntityHit::sContact{c.category, 0, 0.0f});
        }
        else
        {
            hit.zoneIndex = 0;
            hit.hitDamage = 50.0f;
        }
        EXPECT_TRUE(f->OnHitSpec(hit));
        EXPECT_FLOAT_EQ(f->GetHP(), c.expected) << c.kind << " " << c.y << " " << c.category;
        EXPECT_FLOAT_EQ(hit.damageDone, 100.0f - c.expected);
    }
}

TEST_F(TvFragileTest, HitAppliesDirectThenTheBestBlastOnce)
{
    TvFragile* f = Make();
    cEntityHit hit;
    hit.zoneIndex = 1;
    hit.hitDamage = 15.0f;  // 10 after armour
    hit.blastRange = 10.0f;
    hit.blastDamage = 25.0f;
    hit.contacts.PushBack(cEntityHit::sContact{9, -1, 0.0f});  // no zone: skipped
    hit.contacts.PushBack(cEntityHit::sContact{9, 0, 5.0f});   // 12.5 - 5 = 7.5
    hit.contacts.PushBack(cEntityHit::sContact{9, 1, 0.0f});   // 20
    hit.contacts.PushBack(cEntityHit::sContact{9, 2, 0.0f});   // 20 again: not applied twice
    f->OnHitSpec(hit);
    EXPECT_FLOAT_EQ(f->GetHP(), 100.0f - 10.0f - 20.0f);
    EXPECT_FLOAT_EQ(hit.damageDone, 20.0f);
}

TEST_F(TvFragileTest, HitStoppedByArmourAppliesNothing)
{
    TvFragile* f = Make();
    cEntityHit hit;
    hit.zoneIndex = 0;
    hit.hitDamage = 5.0f;  // exactly the armour
    hit.blastRange = 10.0f;
    hit.blastDamage = 4.0f;
    hit.contacts.PushBack(cEntityHit::sContact{9, 0, 0.0f});
    f->OnHitSpec(hit);
    EXPECT_FLOAT_EQ(f->GetHP(), 100.0f);
    EXPECT_FLOAT_EQ(hit.damageDone, 0.0f);
    EXPECT_TRUE(world.events.empty());
}

TEST_F(TvFragileTest, RisingDamageLookThrowsShipPartsAndTheServerTellsClients)
{
    struct Case { int explosionType; int mode; std::vector<int> levels; std::vector<int> groups; std::vector<int> sent; };
    const Case kCases[] = {
        {3, 1, {2, 1, 1, 3}, {3, 3}, {2, 1, 3}},
        {-1, 1, {2, 3}, {}, {2, 3}},
        {0, 0, {1}, {0}, {}},
        {3, 2, {2}, {3}, {}},
    };
    for (const Case& c : kCases)
    {
        world.mode = c.mode;
        world.partGroups.clear();
        world.sentLevels.clear();
        type->m_ExplosionType = c.explosionType;
        TvFragile* f = Make();
        for (int level : c.levels)
            f->SetDamagedGFXLevel(level);
        EXPECT_EQ(f->GetDamagedGFXLevel(), c.levels.back());
        EXPECT_EQ(world.partGroups, c.groups) << c.explosionType << " mode " << c.mode;
        EXPECT_EQ(world.sentLevels, c.sent) << c.explosionType << " mode " << c.mode;
    }
}

TEST_F(TvFragileTest, FailuresAndControlFactorsAnswerFalse)
{
    TvFragile* f = Make();
    const Orn::tString<char> name("engine");
    bool value = true;
    float factor = 0.0f;
    EXPECT_FALSE(f->SetFailure(name, nullptr));
    EXPECT_FALSE(f->GetFailure(name, nullptr, value));
    EXPECT_FALSE(f->ClearFailure(name, nullptr));
    EXPECT_FALSE(f->SetControlFactor(name, 0, 1.0f));
    EXPECT_FALSE(f->GetControlFactor(name, 0, factor));
    EXPECT_EQ(f->GetGameObjectCloneOptions(), 6);
    EXPECT_EQ(f->GetExtrapolated(), static_cast<TvExtrapolated*>(f));
}

TEST_F(TvFragileTest, SectionDescriptorsFollowTheTypesSections)
{
    type->m_Sections.resize(2);
    type->m_Sections[0].m_Category = 9;
    type->m_Sections[1].m_Category = 4;
    type->m_Sections[1].m_Index = 3;
    TvFragile* f = Make();
    ASSERT_EQ(f->m_SectionDsc.size(), 2u);
    EXPECT_EQ(f->GetDamageSection(4, 3)->m_Section, &type->m_Sections[1]);
    EXPECT_EQ(f->GetDamageSection(9, 0)->m_Section, &type->m_Sections[0]);
    EXPECT_EQ(f->GetDamageSection(4, 0), nullptr);
}

// Records what Save writes, flattened to "table.key"; tables alone as "table/".
struct RecordingSave : SaveInterface
{
    void PushTable(const ScriptKey& key) override
    {
        path.push_back(key.m_Str.GetText());
        std::string name;
        for (const std::string& p : path)
            name += p + "/";
        tables.push_back(name);
    }
    void ExitTable() override { path.pop_back(); }
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override
    {
        std::string name;
        for (const std::string& p : path)
            name += p + ".";
        values[name + key.m_Str.GetText()] = value;
    }
    std::vector<std::string> path;
    std::vector<std::string> tables;
    std::map<std::string, ScriptValue> values;
};

TEST_F(TvFragileTest, SaveWritesTheLevelOnlyWhenNotZero)
{
    for (int level : {0, 2})
    {
        TvFragile* f = Make();
        f->ForceDamagedGFXLevel(level);
        RecordingSave s;
        f->Save(s);
        EXPECT_EQ(s.values.count("_fragile.damagedGFXLevel"), level != 0 ? 1u : 0u) << level;
        bool damageTable = false;
        for (const std::string& t : s.tables)
            damageTable = damageTable || t == "_fragile/damage/";
        EXPECT_TRUE(damageTable);
        EXPECT_TRUE(s.path.empty());
    }
}

// A reader over one flat map of "table.key" integers.
struct MapLoad : LoadInterface
{
    bool EnterTable(const ScriptKey& key) override
    {
        path.push_back(key.m_Str.GetText());
        return true;
    }
    void ExitTable() override { path.pop_back(); }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target) override
    {
        std::string name;
        for (const std::string& p : path)
            name += p + ".";
        auto it = ints.find(name + key.m_Str.GetText());
        if (it == ints.end())
            return false;
        target.Store(ScriptValue(it->second));
        return true;
    }
    bool LoadValue(const ScriptKey& key, const ScriptLeftValue& target, const ScriptValue& def) override
    {
        if (!LoadValue(key, target))
            target.Store(def);
        return true;
    }
    bool KeyExists(const ScriptKey&) override { return false; }
    int GetKeySet(ScriptKeySet&) override { return 0; }
    std::vector<std::string> path;
    std::map<std::string, int> ints;
};

TEST_F(TvFragileTest, RestoredLevelThrowsPartsOnceAndSendsNothing)
{
    world.mode = 1;
    type->m_ExplosionType = 3;
    TvFragile* f = Make();
    MapLoad l;
    l.ints["_fragile.damagedGFXLevel"] = 2;
    f->LoadFragileRecord(l);
    EXPECT_EQ(f->GetDamagedGFXLevel(), 2);
    EXPECT_EQ(world.partGroups, std::vector<int>{3});
    EXPECT_TRUE(world.sentLevels.empty());
}

} // namespace
