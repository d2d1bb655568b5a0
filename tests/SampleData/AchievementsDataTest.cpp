// The sample achievement table read by the game's reader: the rank ladder the scoring and the
// menus climb, the four badge counters, and every key in one of the known groups.
#include "MountedData.h"

#include "Achievements.h"

#include <string>

using namespace SampleData;

namespace {

using AchievementsData = MountedScriptData;

TEST_F(AchievementsData, TheSampleTableHoldsTheRankLadderAndTheBadges)
{
    const Achievements table;
    ASSERT_GT(table.GetNumOfAwards(), 0);
    const Achievements::AwardTypeStruct* rank = table.Find("RANK");
    ASSERT_NE(rank, nullptr);
    ASSERT_EQ(rank->Params.size(), static_cast<size_t>(Achievements::kRankCount)) << "a score for each rank";
    EXPECT_EQ(rank->Params.front(), 0) << "every player holds the first rank";
    for (size_t i = 1; i < rank->Params.size(); ++i)
        EXPECT_GT(rank->Params[i], rank->Params[i - 1]) << "rank " << i + 1;
    for (const char* badge : {"BU", "BW", "BM", "BO"})
        EXPECT_NE(table.Find(badge), nullptr) << badge;
    for (const auto& [key, record] : table.m_Records)
    {
        const bool grouped = key == "RANK" || key[0] == 'B' || key.rfind("RANK_", 0) == 0 ||
                             key.rfind("CA_", 0) == 0 || key.rfind("MA_", 0) == 0 || key.rfind("AO_", 0) == 0 ||
                             key.rfind("RUA_", 0) == 0 || key.rfind("GA_", 0) == 0 || key.rfind("SA_", 0) == 0;
        EXPECT_TRUE(grouped) << key;
        EXPECT_FALSE(record.Name.IsEmpty()) << key;
        EXPECT_LT(record.XLastAchievementID, 100) << key;
    }
}

} // namespace
