// The profile's save slot: choosing and creating it, writing the profile back, and reading it
// from a slot, each chain ending in its callback once; failures leave no slot or reset.
#include "MPlayerProfile.h"

#include "../DataFiles/SaveFixture.h"
#include "cOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

int g_SlotCallbacks = 0;
int g_AutosavesDeleted = 0;

void CountSlotCallback()
{
    ++g_SlotCallbacks;
}

class ProfileSlotTest : public SaveFixture
{
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        g_SlotCallbacks = 0;
        g_AutosavesDeleted = 0;
        MPlayerProfile::Hooks() = sPlayerProfileHooks{};
        MPlayerProfile::Hooks().DeleteActCheckpoint = [] { ++g_AutosavesDeleted; };
        profile.InitDefault();
    }
    void TearDown() override
    {
        MPlayerProfile::Hooks() = sPlayerProfileHooks{};
        cOptions::SetProfileSlot(MPlayerProfile::Text());
        SaveFixture::TearDown();
    }
    bool Used(const char* slot, int sub) { return m_Layer->IsSlotUsedImpl(slot, sub); }
    MPlayerProfile profile;
};

TEST_F(ProfileSlotTest, ANewSlotGetsTheOptionsAndTheProfileBeforeTheCallback)
{
    profile.SetSlot("Pilot", &CountSlotCallback, false);
    EXPECT_EQ(g_SlotCallbacks, 1);
    EXPECT_TRUE(profile.HasSlot());
    EXPECT_TRUE(Used("Pilot", Orn::cLoadSave::SUBSLOT_OPTIONS));
    EXPECT_TRUE(Used("Pilot", Orn::cLoadSave::SUBSLOT_PROFILE));
    EXPECT_STREQ(cOptions::GetProfileSlot().GetText(), "Pilot");

    // The same slot in another letter case: the name is taken, nothing else happens.
    profile.SetSlot("PILOT", &CountSlotCallback, false);
    EXPECT_EQ(g_SlotCallbacks, 1);
    EXPECT_STREQ(profile.m_SlotName.GetText(), "PILOT");
}

TEST_F(ProfileSlotTest, AnExportedProfileImportsIntoAnother)
{
    profile.SetSlot("Pilot", nullptr, false);
    profile.m_JapanNoseArt = 5;
    profile.m_Difficulty = 2;
    profile.Export(true, &CountSlotCallback);
    EXPECT_EQ(g_SlotCallbacks, 1);
    EXPECT_EQ(g_AutosavesDeleted, 1) << "the autosave goes once the profile is written";

    MPlayerProfile other;
    other.InitDefault();
    other.Import("Pilot", &CountSlotCallback);
    EXPECT_EQ(g_SlotCallbacks, 2);
    EXPECT_EQ(other.m_JapanNoseArt, 5);
    EXPECT_EQ(other.m_Difficulty, 2);
    EXPECT_STREQ(other.m_SlotName.GetText(), "Pilot");
}

TEST_F(ProfileSlotTest, WithoutASlotNothingIsWrittenAndAnEmptySlotResets)
{
    profile.Export(true, &CountSlotCallback);
    EXPECT_EQ(g_SlotCallbacks, 1);
    EXPECT_EQ(g_AutosavesDeleted, 1);
    profile.Export(false, &CountSlotCallback);
    EXPECT_EQ(g_AutosavesDeleted, 1);

    profile.m_Name = "Changed";
    profile.Import("Nobody", &CountSlotCallback);
    EXPECT_EQ(g_SlotCallbacks, 3);
    EXPECT_FALSE(profile.HasSlot());
    EXPECT_STREQ(profile.m_Name.GetText(), "globals.newplayer") << "reset to a fresh profile";
}

TEST_F(ProfileSlotTest, AFailedCreationLeavesNoSlot)
{
    const std::string tooLong(Orn::cLoadSave::kMaxSlotNameBytes + 1, 'x');
    profile.SetSlot(MPlayerProfile::Text(tooLong.c_str()), &CountSlotCallback, false);
    EXPECT_EQ(g_SlotCallbacks, 1);
    EXPECT_FALSE(profile.HasSlot());
    EXPECT_TRUE(cOptions::GetProfileSlot().IsEmpty());
}

} // namespace
