#include "TvEfx.h"

#include "3D/c3dNode.h"
#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace
{

struct EffectRecording : ::testing::Test
{
    void SetUp() override
    {
        TvEfxDef::Reset();
        TvEfxLog::Clear();
        TvEfxLog::Enable(true);
    }
    void TearDown() override
    {
        TvEfxLog::Enable(false);
        TvEfxLog::Clear();
        TvEfxDef::Reset();
    }
};

TEST_F(EffectRecording, DefinitionsAreCachedByIdAndIdsBelowOneGiveNone)
{
    EXPECT_FALSE(TvEfxDef::GetEffectDef(0));
    EXPECT_FALSE(TvEfxDef::GetEffectDef(-3));
    const Orn::tRefPtr<TvEfxDef> a = TvEfxDef::GetEffectDef(61);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), TvEfxDef::GetEffectDef(61).Get());
    EXPECT_EQ(a->m_Id, 61);

    TvEfxDef::s_EntryIsTable = [](int id) { return id != 74; };
    EXPECT_FALSE(TvEfxDef::GetEffectDef(74, true));
    EXPECT_TRUE(TvEfxDef::GetEffectDef(74, false));
}

Orn::cLua* g_EffectsLua = nullptr;

TEST_F(EffectRecording, NamesFindTheirEntryInAnyCaseAndTheLowerIdKeepsAShared)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("Effects = { [3] = { Name = 'Splash' }, [12] = { Name = 'BurningOil' },"
                             " [7] = { Name = 'splash' }, [9] = { Id = 1 }, Other = { Name = 'Wrong' } }"));
    // Without the script state no name is known, and a later lookup still finds the table.
    EXPECT_EQ(TvEfxDef::GetEfxId("BurningOil"), 0);
    g_EffectsLua = &lua;
    TvEfxDef::s_EffectsState = [] { return g_EffectsLua; };
    struct Case
    {
        const char* name;
        int id;
    };
    const Case kCases[] = {{"BurningOil", 12}, {"BURNINGOIL", 12}, {"splash", 3}, {"Wrong", 0}, {"Missing", 0}, {"", 0}};
    for (const Case& c : kCases)
    {
        EXPECT_EQ(TvEfxDef::GetEfxId(c.name), c.id) << c.name;
        const Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(Orn::tString<char>(c.name), true);
        EXPECT_EQ(def ? def->m_Id : 0, c.id) << c.name;
    }
    EXPECT_EQ(TvEfxDef::GetEffectDef(Orn::tString<char>("burningoil")).Get(), TvEfxDef::GetEffectDef(12).Get());
    g_EffectsLua = nullptr;
}

TEST_F(EffectRecording, InstancesRecordTheirLifeAndPlacement)
{
    EXPECT_FALSE(TvEfx::Get(Orn::tRefPtr<TvEfxDef>(), nullptr, Orn::cVector3(1, 2, 3), false, nullptr));

    Orn::c3dNode* node = new Orn::c3dNode("ship");
    node->SetLocalPosition(Orn::cVector3(100.0f, 0.0f, 0.0f));
    const Orn::tRefPtr<TvEfx> onNode =
        TvEfx::Get(TvEfxDef::GetEffectDef(5), node, Orn::cVector3(110.0f, 1.0f, 0.0f), false, false, nullptr);
    ASSERT_TRUE(onNode);
    // A world placement given with a node is kept relative to it.
    EXPECT_FLOAT_EQ(onNode->m_LocalMatrix.GetTranslation().x, 10.0f);
    EXPECT_FALSE(onNode->IsOver());

    onNode->Stop();
    onNode->Stop();
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Stop, 5), 1u);
    EXPECT_TRUE(onNode->IsOver());
    onNode->Restart();
    EXPECT_FALSE(onNode->IsOver());
    onNode->UpdateMe(0.05f, nullptr);
    EXPECT_FALSE(onNode->m_Stopped);

    onNode->GetActiveElement("engine")->SetParam("rpm", 0.5f);
    EXPECT_EQ(onNode->GetActiveElement("engine").Get(), onNode->GetActiveElement("ENGINE").Get());
    TvEfxManager::InstantKill(onNode);
    EXPECT_TRUE(onNode->m_Killed);

    const std::vector<TvEfxLog::Entry> log = TvEfxLog::Entries();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].m_Op, TvEfxLog::Create);
    EXPECT_TRUE(log[0].m_OnNode);
    EXPECT_EQ(log[2].m_Op, TvEfxLog::Restart);
    EXPECT_EQ(log[3].m_Op, TvEfxLog::Element);
    EXPECT_EQ(log[3].m_Name, "rpm");
    EXPECT_EQ(log[3].m_Value, 0.5f);
    EXPECT_EQ(log[4].m_Op, TvEfxLog::Kill);
    node->Kill();

    // With the log off nothing is kept.
    TvEfxLog::Enable(false);
    TvEfx::Get(TvEfxDef::GetEffectDef(7), nullptr, Orn::cVector3(0, 0, 0), true, nullptr);
    EXPECT_EQ(TvEfxLog::Entries().size(), 5u);
}

} // namespace
