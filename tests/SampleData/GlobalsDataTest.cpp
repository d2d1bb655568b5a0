// The staged "Scripts/datatables/Globals.lua" read by the game's own reader through the mounted
// data folder: every key present, every value usable.
#include "MountedData.h"

#include "LuaAPI/cLua.h"
#include "TvGlobals.h"

#include <cmath>
#include <string>
#include <vector>

using namespace SampleData;

namespace {

class GlobalsData : public MountedScriptData {};

TEST_F(GlobalsData, EveryKeyIsPresentAndUsable)
{
    TvGlobals g;
    ASSERT_TRUE(g.InitGlobals());
    // A missing scalar key would read as 0 without a message.
    const float kScalars[] = {
        g.m_UnitCameraSpeedMul, g.m_LimboMinTime, g.m_LockRadiusZoomModifier, g.m_DamageYellow,
        g.m_DamageRed, g.m_MalfunctionRepairTreshold, g.m_MinimapRange, g.m_VisibilityRange,
        g.m_CameraShakeGlobalMultiplier, g.m_CameraShakeStrengthMax, g.m_CameraShakeDecay,
        g.m_WarningScrollSpeedActual, g.m_WarningScrollSpeedHistory, g.m_WeaponDirectorThinkTime,
        g.m_SafeToFireCacheTimeOut, g.m_TargetHeightAdd, g.m_ViewerHeightAdd, g.m_TargetHeightMul,
        g.m_ViewerHeightMul, g.m_VisibleTimeOut, g.m_InvisibleTimeOut, g.m_BlackoutDefaultTime,
        g.m_MarkTargetsRadiusSq, g.m_NormalSizeDist, g.m_MinIconZoom, g.m_MaxIconZoom,
        g.m_FovScales[1], g.m_FovScales[2], g.m_UnitSellTime, g.m_UnitSellTimeSingle,
        g.m_MapZoomTime, g.m_MapGlobalScale, g.m_SpawnAttemptDelay, g.m_SpawnPlaneDelayRange,
        g.m_SpawnPlaneDelayDistance,
    };
    for (size_t i = 0; i < sizeof kScalars / sizeof kScalars[0]; ++i)
        EXPECT_TRUE(std::isfinite(kScalars[i]) && kScalars[i] > 0.0f) << "scalar " << i;
    EXPECT_LT(g.m_DamageRed, g.m_DamageYellow);
    EXPECT_LE(g.m_MinIconZoom, g.m_MaxIconZoom);

    ASSERT_EQ(g.m_Difficulty.m_HPMultipliers.size(), 3u);
    EXPECT_EQ(g.m_Difficulty.m_ScoreMultipliers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(g.m_Difficulty.m_ScoreMultipliers[i], 0.0f) << i;
        EXPECT_GT(g.m_Difficulty.m_LockRadiusMultipliers[i], 0.0f) << i;
    }
    EXPECT_EQ(g.m_ExtraEffects.size(), 2u);
    for (const Orn::tString<char>& text : g.m_KillReasonMessages)
        EXPECT_FALSE(text.IsEmpty());
    for (int slot = 0; slot < OBJECTIVE_SOUND_COUNT; ++slot)
        EXPECT_FALSE(g.m_ObjectiveSounds.GetSoundName(static_cast<ObjectiveSound>(slot)).IsEmpty());
    // Every colour is visible.
    for (const Orn::cColRGBAf& c : g.m_MapUnitColors)
        EXPECT_GT(c.a, 0.0f);
    for (const Orn::cColRGBAf& c : g.m_MapMarkerColors)
        EXPECT_GT(c.a, 0.0f);
    for (const Orn::cColRGBAf& c : g.m_ChatColors)
        EXPECT_GT(c.a, 0.0f);
}

} // namespace
