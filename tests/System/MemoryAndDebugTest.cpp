#include "System/OrnCommon.h"
#include "System/cDebugFeatures.h"
#include "System/cMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(cMemoryWin32, FiguresAndDump)
{
    MTB_DumpMemBlocks("nothing");
    EXPECT_STREQ(MTB_LastDump(), "") << "no instance: no output";
    auto memory = std::make_unique<Orn::cMemoryWin32>();
    EXPECT_EQ(Orn::cMemory::s_InstanceDirect, memory.get());
    EXPECT_EQ(memory->GetFree(), 1073741824);
    EXPECT_EQ(memory->GetAllocated(), 0);
    EXPECT_FALSE(memory->IsLowMemory());
    MTB_DumpMemBlocks("After scene term");
    const std::string sep(73, '=');
    EXPECT_EQ(std::string(MTB_LastDump()),
              sep + "\nAfter scene termAlloc at startup:       0K Phy allocated:       0K");
    MTB_DumpMemBlocks(nullptr);
    EXPECT_EQ(std::string(MTB_LastDump()), sep + "\nAlloc at startup:       0K Phy allocated:       0K");
    memory.reset();
    EXPECT_EQ(Orn::cMemory::s_InstanceDirect, nullptr);
    EXPECT_EQ(Orn::ReferenceAspect, 0.75f);
}

TEST(cDebugFeatures, FeaturesProfilesAndTheAnyFlag)
{
    Orn::cDebugFeatures::ResetInstance();
    Orn::cDebugFeatures* f = Orn::cDebugFeatures::InstancePtr();
    EXPECT_EQ(f->GetNumFeatures(), 0);
    EXPECT_FALSE(f->IsFeatureEnabled(0));
    EXPECT_STREQ(f->GetFeatureName(3).GetText(), "");

    f->AddFeature("wire");
    f->AddFeature("boxes");
    f->EnableFeature(0, true);  // no profile selected: nothing
    EXPECT_FALSE(f->IsFeatureEnabled(0));
    EXPECT_STREQ(f->GetFeatureName(9).GetText(), "boxes") << "past the end: the last one";

    f->AddProfile("dev");
    f->AddProfile("art");
    f->SetCurrentProfileIndex(-1);
    f->SetCurrentProfileIndex(2);
    EXPECT_STREQ(f->GetCurrentProfileName().GetText(), "");
    f->SetCurrentProfileIndex(0);
    EXPECT_STREQ(f->GetCurrentProfileName().GetText(), "dev");
    f->EnableFeature(0, true);
    f->EnableFeature(1, true);
    EXPECT_TRUE(f->IsFeatureEnabled(1));
    f->EnableFeature(0, false);
    EXPECT_TRUE(f->IsFeatureEnabled(1)) << "another feature stays on";
    f->EnableFeature(1, false);
    EXPECT_FALSE(f->IsFeatureEnabled(1));
    f->EnableFeature(1, true);
    f->SetCurrentProfileIndex(1);
    EXPECT_FALSE(f->IsFeatureEnabled(1)) << "the other profile has it off";
    EXPECT_EQ(f->GetCurrentProfileIndex(), 1);
    f->EnableFeature(5, true);  // past the features: nothing
    EXPECT_FALSE(f->IsFeatureEnabled(5));
    for (int i = 2; i < Orn::cDebugFeatures::kMaxFeatures; ++i)
        ASSERT_TRUE(f->AddFeature("x"));
    EXPECT_FALSE(f->AddFeature("one too many"));
    f->LogFeatureList();
    Orn::cDebugFeatures::ResetInstance();
}
