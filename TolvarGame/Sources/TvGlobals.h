#pragma once

// The game-wide tuning record, read once from the table "Globals" of
// "Scripts/datatables/Globals.lua" when the game object is built, and read-only afterwards
// (readers on any thread read fields directly).
//
// The file runs in a data-only script state. A missing file, "Globals" table, sub-table or
// colour is reported and leaves the affected fields at their empty values; a difficulty
// multiplier of 0 (whose reciprocal is stored) is refused and stored as 1. Both make
// InitGlobals answer false.

#include "Math/cColRGBAf.h"
#include "ObjectiveSoundItem.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <vector>

class TvGlobals : public Orn::tSingleton<TvGlobals>
{
public:
    struct Difficulty
    {
        std::vector<float> m_HPMultipliers;          // reciprocal of the table's value
        std::vector<float> m_ScoreMultipliers;
        std::vector<float> m_LockRadiusMultipliers;
        std::vector<float> m_PlayerCheatMultipliers;  // reciprocal of the table's value
    };

    static constexpr const char* kFileName = "Scripts/datatables/Globals.lua";
    static constexpr int kKillReasonCount = 7;
    static constexpr int kMapUnitColorCount = 10;
    static constexpr int kMapMarkerColorCount = 6;
    static constexpr int kChatColorCount = 11;
    static constexpr int kFovScaleCount = 3;

    TvGlobals() = default;
    ~TvGlobals() override = default;

    // Reads the file and fills every field; false when something was missing or refused (each
    // reported through the script host's log).
    bool InitGlobals();

    float m_UnitCameraSpeedMul = 0.0f;
    float m_LimboMinTime = 0.0f;
    std::vector<Orn::tString<char>> m_ExtraEffects;
    Difficulty m_Difficulty;
    float m_LockRadiusZoomModifier = 0.0f;
    float m_DamageYellow = 0.0f;
    float m_DamageRed = 0.0f;
    float m_MalfunctionRepairTreshold = 0.0f;
    float m_MinimapRange = 0.0f;
    float m_VisibilityRange = 0.0f;
    float m_CameraShakeGlobalMultiplier = 0.0f;
    float m_CameraShakeStrengthMax = 0.0f;
    float m_CameraShakeDecay = 0.0f;
    float m_WarningScrollSpeedActual = 0.0f;
    float m_WarningScrollSpeedHistory = 0.0f;
    float m_WeaponDirectorThinkTime = 0.0f;
    float m_SafeToFireCacheTimeOut = 0.0f;
    float m_TargetHeightAdd = 0.0f;
    float m_ViewerHeightAdd = 0.0f;
    float m_TargetHeightMul = 0.0f;
    float m_ViewerHeightMul = 0.0f;
    float m_VisibleTimeOut = 0.0f;
    float m_InvisibleTimeOut = 0.0f;
    // harm, landed, soft, exited, captured, sold, other.
    Orn::tString<char> m_KillReasonMessages[kKillReasonCount];
    float m_BlackoutDefaultTime = 0.0f;
    float m_MarkTargetsRadiusSq = 0.0f;
    float m_NormalSizeDist = 0.0f;
    float m_MinIconZoom = 0.0f;
    float m_MaxIconZoom = 0.0f;
    // Factors of the options' field of view per zoom-rate kind; 0 is always 1.
    float m_FovScales[kFovScaleCount] = {};
    float m_UnitSellTime = 0.0f;
    float m_UnitSellTimeSingle = 0.0f;
    // us, usAI, jap, japAI, neutral, selected, target, usTarget, japTarget, dead.
    Orn::cColRGBAf m_MapUnitColors[kMapUnitColorCount];
    Orn::cColRGBAf m_MapMarkerColors[kMapMarkerColorCount];
    Orn::cColRGBAf m_ChatColors[kChatColorCount];
    float m_MapZoomTime = 0.0f;
    float m_MapGlobalScale = 0.0f;
    ObjectiveSoundItem m_ObjectiveSounds;
    float m_SpawnAttemptDelay = 0.0f;
    float m_SpawnPlaneDelayRange = 0.0f;
    float m_SpawnPlaneDelayDistance = 0.0f;
};
