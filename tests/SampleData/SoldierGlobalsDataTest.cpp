// The staged "Scripts/datatables/SoldierGlobals.lua" read by the game's own reader.
#include "MountedData.h"

#include "SoldierGlobals.h"

using namespace SampleData;

namespace {

class SoldierGlobalsData : public MountedScriptData {};

TEST_F(SoldierGlobalsData, EveryKeyIsPresentAndUsable)
{
    SoldierGlobals::ResetInstance();
    const SoldierGlobals& g = SoldierGlobals::Instance();
    EXPECT_GT(g.ShadowClipDistance, 0.0f);
    EXPECT_GT(g.FireEfxClipDistance, 0.0f);
    EXPECT_GT(g.ClipDistance, 0.0f);
    EXPECT_GT(g.MaxParatrooperGradient, 0.0f);
    EXPECT_LT(g.MaxParatrooperGradient, 1.5707964f);
    EXPECT_GT(g.ParachuteOpenAltitudeMin, 0.0f);
    EXPECT_LE(g.ParachuteOpenAltitudeMin, g.ParachuteOpenAltitudeMax);
    SoldierGlobals::ResetInstance();
}

} // namespace
