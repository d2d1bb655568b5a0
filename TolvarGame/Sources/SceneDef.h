#pragma once
// One scene of the game's scene list: built-in defaults, then filled from the header and root
// properties of its scene file on every header read.

#include "SceneWorldParams.h"
#include "System/OrnString.h"

#include <vector>

#include <cstdint>

class SceneDef
{
public:
    static constexpr int kPlayerBlocks = 8;
    static constexpr int kMultiStates = 11;
    static constexpr int kMaxPlayers = 8;
    // The index of the single-player stage script.
    static constexpr int kSoloStage = 8;

    struct UnitPool
    {
        int32_t icon = 0;
        int32_t count = 0;
    };
    struct UnitEntry
    {
        Orn::tString<char> name;
        int32_t icon = 0;
        int32_t classId = 0;
        Orn::tString<char> className;
        UnitPool pools[4];
    };
    struct PlayerBlock
    {
        int32_t party = 0;
        int32_t race = 0;
        UnitEntry units[5];
    };
    struct Colour
    {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    };

    SceneDef() = default;
    virtual ~SceneDef() = default;

    PlayerBlock mPlayers[kPlayerBlocks];
    bool mGroundCollision = true;
    bool mHasPrecache = false;
    int32_t mDummyAIEnabled = 3;
    Orn::tString<char> mPath;
    bool mFileExists = true;
    Orn::tString<char> mFileSystemLua;
    Orn::tString<char> mTitle;
    Orn::tString<char> mStageScripts[kMultiStates];
    Orn::tString<char> mLocKitPaths;
    int32_t mMaxPlayerNum = 0;
    int32_t mCompetitiveModeParty = 0;
    bool mSimpleOcean = false;
    Colour mWaterTracerColor;
    Orn::tString<char> mSkyBox = "sky_001";
    // Only a float value sets it.
    float mSkyBoxRotate = 0.0f;
    float mSkyBoxLuminance = 1.0f;
    Orn::tString<char> mSunEffect;
    Orn::tString<char> mThunderStormEffect;
    // A scene without a light block keeps every particle.
    float mParticleMultiplier = 1.0f;
    bool mMessageFilter = false;
    int32_t mUniqueId = -1;

    // What the root properties fill for the world services.
    static constexpr int kMaxCloudAreas = 5;
    TvOceanWeatherParam mOceanWeatherParam;
    cWaterParticleParam mWaterParticleParam;
    cBeamParam mBeamParam;
    std::vector<Orn::tString<char>> mAffterEffects;
    Colour mCloudAmbientColor{0.2f, 0.2f, 0.2f, 0.0f};
    Colour mCloudSunColor{0.8f, 0.8f, 0.8f, 0.0f};
    Colour mCloudBottomColor{0.1f, 0.1f, 0.3f, 0.0f};
    Orn::tString<char> mColorizeTexture, mColorizeTextureUW, mColorizeTextureOldFilm, mColorizeTextureOldFilmUW;
    int32_t mCloudAreaCount = 0;
    SCloudArea mCloudAreas[kMaxCloudAreas];
    // How many times the clouds were generated from the areas.
    int32_t mCloudGenerations = 0;
    sAmbientSound mAmbientSounds[3];
    sGameMusic mPredefMusic[2][9];
    // Lighting.
    Colour mAmbientColor{0.5f, 0.5f, 0.5f, 1.0f};
    Colour mUWAmbientColor{0.5f, 0.5f, 0.5f, 1.0f};
    Colour mAmbientCubeColor[6];
    Colour mDiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    Colour mUWDiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    Colour mSpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mDiffuseLuminance = 1.0f;
    float mSpecularLuminance = 1.0f;
    float mLightHorizontalAngle = 0.6108653f;
    float mLightVerticalAngle = 0.6108653f;
    float mLightHorizontalAngleCopy = 0.6108653f;
    float mLightVerticalAngleCopy = 0.6108653f;
};
