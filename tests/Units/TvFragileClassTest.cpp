#include "TvFragileClass.h"

#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class TestClass : public TvFragileClass
{
public:
    const char* GetTypeStr() const override { return "TEST"; }
};

// Reads T of the script into a new type; the caller releases it.
TestClass* Read(const char* script)
{
    UnitsTest::Script s(script);
    EXPECT_TRUE(s.Ran()) << script;
    auto* c = new TestClass;
    c->m_TablePath = "VehicleClass[7]";
    Orn::cLua::cVariable t = s.Global("T");
    c->ProcessParams(t);
    return c;
}

TEST(TvFragileClass, ScalarKeysAndTheirDefaults)
{
    struct Case { const char* script; float hp; float armour; int explosion; bool unique; const char* mesh; };
    const Case kCases[] = {
        {"T = {}", 100.0f, 0.0f, -1, false, ""},
        {"T = { HP = '250', Armour = 3, Unique = 1 }", 100.0f, 3.0f, -1, false, ""},
        {"T = { HP = 250, ExplosionType = 2.5 }", 250.0f, 0.0f, -1, false, ""},
        {"T = { ExplosionType = 3, Unique = true, Mesh = 'a.omod' }", 100.0f, 0.0f, 3, true, "a.omod"},
        {"T = { ExplosionType = 0 }", 100.0f, 0.0f, 0, false, ""},
    };
    for (const Case& c : kCases)
    {
        TestClass* t = Read(c.script);
        EXPECT_FLOAT_EQ(t->m_HP, c.hp) << c.script;
        EXPECT_FLOAT_EQ(t->m_Armour, c.armour) << c.script;
        EXPECT_EQ(t->m_ExplosionType, c.explosion) << c.script;
        EXPECT_EQ(t->m_Unique, c.unique) << c.script;
        EXPECT_STREQ(t->m_Mesh.GetText(), c.mesh) << c.script;
        EXPECT_FALSE(t->m_Prepared);
        t->Release();
    }
}

TEST(TvFragileClass, NameIsCopiedAndMissingNameStaysNull)
{
    TestClass* named = Read("T = { Name = 'Fletcher', Comment = 'DD' }");
    ASSERT_NE(named->m_Name, nullptr);
    EXPECT_STREQ(named->m_Name, "Fletcher");
    EXPECT_STREQ(named->m_Comment.GetText(), "DD");
    named->Release();
    TestClass* unnamed = Read("T = { Name = 5 }");
    EXPECT_EQ(unnamed->m_Name, nullptr);
    unnamed->Release();
}

TEST(TvFragileClass, WrongKindsAreLoggedWithTheKeyPath)
{
    UnitsTest::LogCapture log;
    TestClass* t = Read("T = { HP = 'many', Damage = 3 }");
    EXPECT_FLOAT_EQ(t->m_HP, 100.0f);
    EXPECT_TRUE(log.Has("VehicleClass[7].HP")) << "HP";
    EXPECT_TRUE(log.Has("VehicleClass[7].Damage")) << "Damage";
    EXPECT_TRUE(t->m_Sections.empty());
    t->Release();
}

TEST(TvFragileClass, SectionsReadCategoryIndexAndFailureOdds)
{
    TestClass* t = Read("T = { Damage = { Sections = {"
                        " { MshCategory = 'Underwater', Index = 2.7, FailureChance = 25, FireEfx = 9 },"
                        " { MshCategory = 'keel', FailureDamageThreshold = 40 },"
                        " 'not a table' } } }");
    ASSERT_EQ(t->m_Sections.size(), 3u);
    // Script array order is the traversal order for an array part.
    const TvFragileClass::_DamageSection& a = t->m_Sections[0];
    EXPECT_EQ(a.m_Category, 4);
    EXPECT_EQ(a.m_Index, 2);
    EXPECT_FLOAT_EQ(a.m_FailureChance, 0.25f);
    EXPECT_FLOAT_EQ(a.m_FailureDamageThreshold, -1.0f);
    EXPECT_EQ(a.m_FireEfxId, 9);
    const TvFragileClass::_DamageSection& b = t->m_Sections[1];
    EXPECT_EQ(b.m_Category, -1);
    EXPECT_FLOAT_EQ(b.m_FailureChance, -1.0f);
    EXPECT_FLOAT_EQ(b.m_FailureDamageThreshold, 40.0f);
    const TvFragileClass::_DamageSection& c = t->m_Sections[2];
    EXPECT_EQ(c.m_Category, -1);
    EXPECT_EQ(c.m_Index, 0);
    EXPECT_FLOAT_EQ(c.m_FailureChance, -1.0f);
    t->Release();
}

TEST(TvFragileClass, DamageSectionLookupFallsBackToTheFirst)
{
    TestClass* t = Read("T = { Damage = { Sections = {"
                        " { MshCategory = 'body', Index = 0 }, { MshCategory = 'engine', Index = 1 } } } }");
    EXPECT_EQ(t->GetDamageSection(3, 1), &t->m_Sections[1]);
    EXPECT_EQ(t->GetDamageSection(9, 0), &t->m_Sections[0]);
    EXPECT_EQ(t->GetDamageSection(3, 0), &t->m_Sections[0]);
    t->Release();
    TestClass* empty = Read("T = {}");
    EXPECT_EQ(empty->GetDamageSection(0, 0), nullptr);
    empty->Release();
}

TEST(TvFragileClass, EffectStepsStandUnderDecimalTexts)
{
    struct Case { const char* script; size_t steps; };
    const Case kCases[] = {
        {"T = { FakeExplosionEffects = { ['0'] = { 0.5, 1, 2, 3 }, ['1'] = { 0.25 } } }", 2},
        {"T = { FakeExplosionEffects = { { 0.5, 1, 2, 3 }, { 0.25 } } }", 0},
        {"T = { FakeExplosionEffects = { ['0'] = {}, ['2'] = {} } }", 1},
    };
    for (const Case& c : kCases)
    {
        TestClass* t = Read(c.script);
        EXPECT_EQ(t->m_FakeExplEffects.size(), c.steps) << c.script;
        t->Release();
    }
    TestClass* t = Read(kCases[0].script);
    const TvFragileClass::_FakeExplEffect& s0 = t->m_FakeExplEffects[0];
    EXPECT_FLOAT_EQ(s0.m_HPThreshold, 0.5f);
    EXPECT_EQ(s0.m_PointIndex, 1);
    EXPECT_EQ(s0.m_ShipPartGroup, 2);
    EXPECT_EQ(s0.m_EffectId, 3);
    const TvFragileClass::_FakeExplEffect& s1 = t->m_FakeExplEffects[1];
    EXPECT_EQ(s1.m_PointIndex, 0);
    EXPECT_EQ(s1.m_EffectId, 0);
    t->Release();
}

TEST(TvFragileClass, CrewFiguresMapIndexToClassName)
{
    UnitsTest::LogCapture log;
    TestClass* t = Read("T = { Emberkek = { [3] = 'sailor', [1.9] = 'officer', [5] = 7 } }");
    ASSERT_EQ(t->m_Emberkek.size(), 2u);
    EXPECT_STREQ(t->m_Emberkek.at(1).m_FigureClass.GetText(), "officer");
    EXPECT_STREQ(t->m_Emberkek.at(3).m_FigureClass.GetText(), "sailor");
    EXPECT_TRUE(log.Has("Emberkek"));
    t->Release();
}

TEST(TvFragileClass, EnemyMeshNameNeedsTheFileAndADot)
{
    static std::set<std::string> files;
    auto exists = [](const Orn::tString<char>& name) { return files.count(name.GetText()) != 0; };
    struct Case { const char* mesh; std::set<std::string> present; const char* result; };
    const Case kCases[] = {
        {"a.omod", {"a.omod", "a_enemy.omod"}, "a_enemy.omod"},
        {"a.omod", {"a.omod"}, "a.omod"},
        {"ships/b.x.omod", {"ships/b_enemy.x.omod"}, "ships/b_enemy.x.omod"},
        {"nodot", {"nodot_enemy"}, "nodot"},
    };
    for (const Case& c : kCases)
    {
        files = c.present;
        EXPECT_STREQ(TvFragileClass::EnemyMeshName(Orn::tString<char>(c.mesh), exists).GetText(), c.result)
            << c.mesh;
    }
}

TEST(TvFragileClass, PrepareMarksPreparedAndAnswersFragile)
{
    TestClass* t = Read("T = { Mesh = '' }");
    t->Prepare(false);
    EXPECT_TRUE(t->m_Prepared);
    EXPECT_EQ(t->m_Template, nullptr);
    EXPECT_TRUE(t->IsA(ET_FRAGILE));
    EXPECT_FALSE(t->IsA(ET_VEHICLE));
    EXPECT_EQ(t->GetType(), ET_FRAGILE);
    EXPECT_TRUE(t->Check());
    t->Release();
}

} // namespace
