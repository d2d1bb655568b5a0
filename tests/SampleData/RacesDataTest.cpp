// The staged "Scripts/datatables/Races.lua" read by the race loader: every party's race named
// and coloured.
#include "MountedData.h"

#include "MRaces.h"

using namespace SampleData;

namespace {

class RacesData : public MountedScriptData {
protected:
    void TearDown() override
    {
        MRace::UnloadLib();
        races.clear();
        MountedScriptData::TearDown();
    }
};

TEST_F(RacesData, EveryRaceHasANameAndAColour)
{
    ASSERT_TRUE(MRace::LoadLib());
    ASSERT_EQ(races.size(), 3u);
    for (MRace* race : races) {
        ASSERT_NE(race, nullptr);
        EXPECT_FALSE(race->m_Name.IsEmpty()) << race->m_Race;
        float sum = race->m_Color[0] + race->m_Color[1] + race->m_Color[2];
        EXPECT_GT(sum, 0.0f) << race->m_Race;
        EXPECT_EQ(race->m_Color[3], 1.0f);
    }
}

} // namespace
