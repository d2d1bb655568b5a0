// A net entity's save table: its recon records by party (value and forced level; the level
// follows the value on loading, nobody is told), the player-command flag and the last attacker,
// and saved values that are out of range.
#include "MNetEntity.h"

#include "LuaLoadInterface.h"
#include "NetTestSupport.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::TestEntity;

class ReconSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        MNetEntity::sReconLevelChanged = [](MNetEntity&, int party, int, int) { ++g_Told[party]; };
        for (int& n : g_Told)
            n = 0;
    }
    void TearDown() override
    {
        MNetEntity::ResetStatics();
        MNetEntity::sReconLevelChanged = nullptr;
    }
    static std::string SaveOf(MNetEntity& e)
    {
        std::string text;
        DirectSaveInterface out(&text);
        out.PushTable("E");
        e.Save(out);
        out.ExitTable();
        return text;
    }
    // Loads the record of the text into a fresh entity.
    std::unique_ptr<TestEntity> LoadOf(const std::string& text)
    {
        EXPECT_TRUE(lua.InitDataState());
        EXPECT_TRUE(lua.DoString(text.c_str())) << text;
        auto back = std::make_unique<TestEntity>();
        LuaLoadInterface in(lua.GetGlobalTable());
        in.EnterTable("E");
        back->LoadNetEntityRecord(in);
        in.ExitTable();
        return back;
    }

    static inline int g_Told[3] = {};
    Orn::cLua lua;
};

TEST_F(ReconSaveTest, RecordsRoundTripWithoutNotifying)
{
    auto e = std::make_unique<TestEntity>();
    auto attacker = std::make_unique<TestEntity>();
    e->mParties[0].mValue = 0.49f;
    e->mParties[2].mValue = 0.5f;
    e->mParties[2].mOverride = true;
    e->mParties[2].mOverrideLevel = MReconDataParty::LEVEL_SPOTTED;
    e->mHasPlrCmd = true;
    e->mLastBanto.SetId(attacker->mId);
    e->mLastBantoPlayerIndex = 3;
    const std::string text = SaveOf(*e);
    EXPECT_NE(text.find("_reconData"), std::string::npos) << text;
    EXPECT_EQ(text.find("[1] = {"), std::string::npos) << "party 1 knows nothing: no table\n" << text;

    const std::unique_ptr<TestEntity> back = LoadOf(text);
    EXPECT_FLOAT_EQ(back->mParties[0].mValue, 0.49f);
    EXPECT_EQ(back->mParties[0].mLevel, MReconDataParty::LEVEL_SPOTTED);
    EXPECT_FALSE(back->mParties[0].mOverride);
    EXPECT_EQ(back->mParties[1].mLevel, MReconDataParty::LEVEL_NONE);
    EXPECT_EQ(back->mParties[2].mLevel, MReconDataParty::LEVEL_IDENTIFIED);
    EXPECT_TRUE(back->mParties[2].mOverride);
    EXPECT_EQ(back->GetReconLevel(2), MReconDataParty::LEVEL_SPOTTED) << "the forced level is in force";
    EXPECT_EQ(back->mParties[0].GetObserver(), nullptr);
    EXPECT_TRUE(back->mHasPlrCmd);
    EXPECT_EQ(back->mLastBanto.GetId(), attacker->mId);
    EXPECT_EQ(back->mLastBantoPlayerIndex, 3);
    EXPECT_EQ(g_Told[0] + g_Told[1] + g_Told[2], 0) << "loading tells nobody";
}

TEST_F(ReconSaveTest, OutOfRangeValuesLoadHarmlessly)
{
    struct Case
    {
        const char* record;
        float value;
        bool forced;
        int attacker;
        int playerIndex;
    };
    const Case kCases[] = {
        {"E = { _netEntity = { _reconData = { [0] = { value = 7, forcedLevel = 9 } } } }", 1.0f, false, 0, -1},
        {"E = { _netEntity = { _reconData = { [0] = { value = -2, forcedLevel = 2 } } } }", 0.0f, true, 0, -1},
        {"E = { _netEntity = { _reconData = { [0] = { value = 0/0 } }, lastBanto = { id = 70000 } } }", 0.0f, false,
         0, -1},
        {"E = { _netEntity = { _reconData = 5, lastBantoPlayerIndex = 99, hasPlrCmd = 'yes' } }", 0.0f, false, 0, -1},
        {"E = { _netEntity = { _reconData = { [0] = 'x', [5] = { value = 1 } } } }", 0.0f, false, 0, -1},
        {"E = {}", 0.0f, false, 0, -1},
    };
    for (const Case& c : kCases)
    {
        const std::unique_ptr<TestEntity> back = LoadOf(c.record);
        EXPECT_FLOAT_EQ(back->mParties[0].mValue, c.value) << c.record;
        EXPECT_EQ(back->mParties[0].mLevel, MReconDataParty::LevelOfValue(c.value)) << c.record;
        EXPECT_EQ(back->mParties[0].mOverride, c.forced) << c.record;
        EXPECT_EQ(back->mLastBanto.GetId(), c.attacker) << c.record;
        EXPECT_EQ(back->mLastBantoPlayerIndex, c.playerIndex) << c.record;
    }
}

} // namespace
