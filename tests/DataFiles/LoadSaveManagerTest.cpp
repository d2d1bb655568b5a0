#include "SaveFixture.h"

#include "LuaLoadInterface.h"
#include "LuaAPI/cLua.h"

#include <string>

namespace {

int ReadGlobal(const char* name, int fallback)
{
    Orn::cLua* lua = LoadSaveManager::GetLua();
    if (lua == nullptr)
        return fallback;
    LuaLoadInterface in(lua->GetGlobalTable());
    int value = fallback;
    in.LoadValue(name, value);
    return value;
}

int s_Steps = 0;
int s_StateSeen = -1;

} // namespace

using LoadSaveManagerTest = SaveFixture;

TEST_F(LoadSaveManagerTest, BadSaveTextFailsAndIsNeverPartlyApplied)
{
    ASSERT_TRUE(Store("P", 2, "Checkpoint = 1\n"));
    m_Layer->LoadSlot("P", 2);
    m_Layer->DoProtocol();
    ASSERT_EQ(m_Layer->GetProtocolState(), 0);
    ASSERT_EQ(ReadGlobal("Checkpoint", 0), 1);

    struct Case { const char* what; std::string text; };
    const Case kCases[] = {
        {"error half way", "Checkpoint = 2\nPartial = 5\nerror('broken')\n"},
        {"syntax error", "Checkpoint = 2\nPartial = {\n"},
        {"no os library", "Checkpoint = 2\nPartial = 5\nos.exit(1)\n"},
        {"no io library", "Checkpoint = 2\nPartial = 5\nio.open('/etc/passwd')\n"},
        {"no file loading", "Checkpoint = 2\nPartial = 5\ndofile('x.lua')\n"},
        {"no chunk loading", "Checkpoint = 2\nPartial = 5\nloadstring('Partial = 6')()\n"},
        {"bytecode", std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12)},
        {"endless loop", "Checkpoint = 2\nPartial = 5\nwhile true do end\n"},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(Store("P", 2, c.text)) << c.what;
        m_Layer->LoadSlot("P", 2);
        m_Layer->DoProtocol();
        EXPECT_EQ(m_Layer->GetProtocolState(), Orn::cLoadSave::STATE_FAILED) << c.what;
        EXPECT_STREQ(m_Layer->GetMessage().GetText(), "globals.loadfailed") << c.what;
        EXPECT_EQ(ReadGlobal("Checkpoint", 0), 1) << c.what;
        EXPECT_EQ(ReadGlobal("Partial", -1), -1) << c.what;
        EXPECT_EQ(m_Layer->GetLua(), LoadSaveManager::GetLua());
    }
}

TEST_F(LoadSaveManagerTest, DoProtocolRunsAStepAndCallsBackOnce)
{
    s_Steps = 0;
    m_Layer->OpenWriteSlot("P", 1);
    LoadSaveManager::DoProtocol([] {
        ++s_Steps;
        s_StateSeen = Orn::cLoadSave::s_InstanceDirect->GetProtocolState();
        const char text[] = "PlayerProfile = { level = 3 }\n";
        Orn::cLoadSave::s_InstanceDirect->AppendText(text, sizeof text - 1);
        LoadSaveManager::DoProtocol([] { ++s_Steps; });
    });
    EXPECT_EQ(s_StateSeen, Orn::cLoadSave::STATE_WRITING);
    EXPECT_EQ(s_Steps, 2);
    EXPECT_FALSE(LoadSaveManager::IsCallbackPending());
    EXPECT_TRUE(m_Layer->IsSlotUsedImpl("P", 1));

    m_Layer->LoadSlot("P", 1);
    LoadSaveManager::DoProtocol(nullptr);
    Orn::cLua* lua = LoadSaveManager::GetLua();
    ASSERT_NE(lua, nullptr);
    LuaLoadInterface in(lua->GetGlobalTable());
    in.EnterTable("PlayerProfile");
    int level = 0;
    in.LoadValue("level", level);
    EXPECT_EQ(level, 3);

    LoadSaveManager::CleanUpLua();
    EXPECT_EQ(ReadGlobal("PlayerProfile", -7), -7);
}

TEST(LoadSaveManager, StaticStuffIdsAreStablePerNameAndLocal)
{
    LoadSaveManager::ResetStaticStuffIDs();
    const unsigned short a = LoadSaveManager::GetStaticStuffID("Harbour_Crane");
    const unsigned short b = LoadSaveManager::GetStaticStuffID("Lighthouse");
    EXPECT_EQ(a, LoadSaveManager::kStaticIdFirst);
    EXPECT_EQ(b, LoadSaveManager::kStaticIdFirst + 1);
    EXPECT_EQ(LoadSaveManager::GetStaticStuffID("harbour_crane"), a);
    for (int i = 0; i < 2000; ++i)
        LoadSaveManager::GetStaticStuffID(("n" + std::to_string(i)).c_str());
    EXPECT_EQ(LoadSaveManager::GetStaticStuffID("one too many"), 0);
    EXPECT_EQ(LoadSaveManager::GetStaticStuffID("Lighthouse"), b);
    LoadSaveManager::ResetStaticStuffIDs();
}
