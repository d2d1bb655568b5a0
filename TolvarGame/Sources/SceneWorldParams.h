#pragma once
// The world records a scene's root properties fill: the ocean-weather record (with its
// process-wide terrain blend parameters), the underwater particle and beam records, cloud
// areas, ambient sounds and predefined music. The ocean, weather, sky, terrain and sound
// services read them when the scene starts.

#include "Math/cColRGBAf.h"
#include "System/OrnString.h"

#include <cstdint>

struct TvOceanWeatherParam
{
    TvOceanWeatherParam();
    // Every construction resets the shared terrain parameters too.
    static void ResetTerrainParams();

    // Weather.
    bool m_CloudsAffectedByWind = true;
    bool m_IsRain = false;
    int32_t m_RainDropNum = 1400;
    float m_RainSpeed[3] = {6.0f, -12.0f, 3.0f};
    // Bytes from lowest: B, G, R, A.
    uint32_t m_RainColor = (128u << 24) | (208u << 16) | (208u << 8) | 255u;
    float m_RainDropLengthMin = 0.15f;
    float m_RainDropLengthMax = 1.05f;
    Orn::cColRGBAf m_FogColor{0.644f, 0.64f, 0.667f, 0.0f};
    Orn::cColRGBAf m_DirFogColor[4] = {{0.4f, 0.4f, 0.4f, 0.0f}, {0.4f, 0.4f, 0.4f, 0.0f},
                                       {0.4f, 0.4f, 0.4f, 0.0f}, {0.4f, 0.4f, 0.4f, 0.0f}};
    float m_LinFogDistDensity = 0.7f;
    float m_LinFogDistStart = 100.0f;
    float m_LinFogDistEnd = 7500.0f;
    float m_LinFogHeightDensity = 0.7f;
    float m_LinFogHeightEnd = 200.0f;
    float m_LinFogUWHeightEnd = -120.0f;
    float m_ObjectRenderClip = 30000.0f;
    float m_ReflectRenderClip = 30000.0f;
    float m_RefractRenderClip = 30000.0f;
    float m_ShadowRenderClip = 30000.0f;
    float m_FoliageRenderClip = 30000.0f;
    float m_FoliageLowResDist = 30000.0f;

    // Ocean; fields without a named default start at 0.
    float m_FoamScrollSpeed = 0.0f, m_FoamNoiseScrollSpeed = 0.0f, m_FoamFadeRange = 0.0f, m_FoamHeight = 0.0f,
          m_FoamScale = 0.0f, m_FoamNoiseScale = 0.0f;
    bool m_UseFoam = false;
    Orn::tString<char> m_FoamTexture, m_FoamNoiseTexture;
    Orn::tString<char> m_WaveDampModel;
    float m_WaveFalloff = 0.6f;
    float m_WaveLayerScale = 100.0f;
    float m_WaveTimeScale = 1.0f;
    float m_WaveDampeningDepth = 0.0f, m_WaveDampeningPower = 0.0f, m_WaveDampeningScale = 0.0f;
    float m_WindDirection = 0.5f;
    float m_WindSpeed = 64.0f;
    float m_WaveHeight = 80.0f;
    float m_ChoppyWavesFactor = 0.04f;
    float m_WaveHeightScale = 1.0f;
    float m_UWExpDistMaxdist = 800.0f;
    float m_UWExpDistMinvalue = 0.97f;
    float m_UWExpHeightCutdepth = -200.0f;
    float m_UWExpHeightMaxdepth = -140.0f;
    float m_UWExpHeightMaxvalue = 0.995f;
    Orn::cColRGBAf m_UWFogColor{0.2157f, 0.2392f, 0.1294f, 1.0f};
    float m_CausticsScale = 0.3f;
    Orn::cColRGBAf m_CausticsColor{0.644f, 0.64f, 0.867f, 0.0f};
    Orn::tString<char> m_CausticsType = "CausticsDayLight";
    float m_SkyReflBaseFact = 0.0f, m_SkyReflPowExp = 0.0f, m_SkyReflPowDiv = 0.0f, m_SkyReflDesatFact = 0.0f;
    Orn::cColRGBAf m_LocalReflectionTint{0.0f, 0.0f, 0.0f, 0.0f};
    Orn::cColRGBAf m_ReflectionTint{0.13f, 0.28f, 0.31f, 1.0f};
    Orn::cColRGBAf m_RefractionTint{0.13f, 0.28f, 0.31f, 1.0f};
    Orn::cColRGBAf m_UWRefractionTint{0.13f, 0.28f, 0.31f, 1.0f};
    float m_UWBaseGlowStrength = 80.0f;
    float m_UWSkyGlowStrength = 0.2f;
    float m_UWSunSpotStrength = 80.0f;
    Orn::cColRGBAf m_SprayTintColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_ShadowStrength = 0.0f, m_RefractionTintExponent = 0.0f, m_RefractionTintPower = 0.0f,
          m_DeepWaterRefractionExponent = 0.0f, m_DeepWaterRefractionTintPower = 0.0f, m_RefractionMaxDepth = 0.0f,
          m_RefractionDepthFadeRange = 0.0f, m_FresnelExponent = 0.0f, m_FresnelScale = 0.0f,
          m_FresnelOffset = 0.0f, m_ShoreFadeDepth = 0.0f, m_ShoreFadeRange = 0.0f, m_ShoreFadePower = 0.0f;
    Orn::cColRGBAf m_RefrSpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_UnderWaterRefrIndex = 0.9f;
    float m_ReflectionMultiplier = 1.0f;
    float m_FinalMultiplier = 1.0f;
    float m_NormalMapLayerScale[3] = {};
    float m_NormalMapLayerScrollSpeed[3] = {};
    Orn::tString<char> m_NormalMapTexture;

    // Environment, terrain and lighting.
    Orn::tString<char> m_ReflCubemap = "white.tga";
    Orn::tString<char> m_OceanReflCubemap = "white.tga";
    Orn::tString<char> m_CloudShadowMap = "white.tga";
    Orn::tString<char> m_DiffAtlas = "white.tga";
    Orn::tString<char> m_NormAtlas = "white.tga";
    Orn::tString<char> m_MaskTexture = "white.tga";
    Orn::tString<char> m_NoiseTexture = "white.tga";
    Orn::tString<char> m_StaticShadowTexture = "white.tga";
    bool m_BushShadowAllowed = true;

    // Terrain blend parameters shared by every scene of the process.
    static float m_AngDelsUnderWater[4];
    static float m_AnglesOverWater[3];
    static float m_DeltasOverWater[3];
    static float m_Basic___ShoreH_DirtH_SimpleDist_SimpleFog[4];
    static float m_Ground___slope_UV_maskUV[3];
    static float m_UW___slope_UV[2];
    static float m_Snoise___Div_Max_UV[3];
    static float m_Hnoise___Div_Max[2];
    static float m_NormalPowersCS[2];
    static float m_NormalPowersGDR[3];
    static float m_UWColor0[4];
    static float m_UWColor1[4];
    static float m_UWColor2[4];
    static float m_UW_Coral_Subtypes[5];
    static float m_UW_Rock_Subtypes[5];
    static float m_UW_Sand_Subtypes[5];
    static float m_SHORE_Rock_Subtypes[5];
    static float m_SHORE_Sand_Subtypes[5];
    static float m_GROUND_Grass_Subtypes[5];
    static float m_GROUND_Dirt_Subtypes[5];
    static float m_GROUND_Rock_Subtypes[5];
    static float m_StaticShot_Size_OffsetX_OffsetY[3];
    static Orn::tString<char> m_TerrainLUT;
};

// The underwater particle and light-beam records share one layout.
struct cWaterParticleParam
{
    int32_t m_Count = 500;
    float m_Speed = 1.0f;
    Orn::tString<char> m_TextureFile = "white.dds";
    Orn::cColRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_Values[32] = {};
};
struct cBeamParam : cWaterParticleParam
{
};

struct SCloudArea
{
    float m_BoxMin[3] = {};
    float m_BoxMax[3] = {};
    int32_t m_CloudNum = 0;
    float m_SmallWeight = 0.0f;
    float m_MediumWeight = 0.0f;
    float m_BigWeight = 0.0f;
};

// A loaded sample of the sound system: its id there, 0 for none.
struct sAmbientSound
{
    int32_t m_Sample = 0;
    Orn::tString<char> m_SoundFile;
    float m_Distance = 0.0f;
    float m_Distance2 = 0.0f;
};

struct sGameMusic
{
    Orn::tString<char> m_SoundFile;
    Orn::tString<char> m_Channel;
    int32_t m_Sample = 0;
    float m_Factor = 1.0f;
};

// The render manager's parameter records of the post-processing block.
struct sHDRParams
{
    float BrightPassTreshold = 0.2f, BrightPassOffset = 0.8f, MiddleGray = 0.18f, AdaptationPercent = 0.98f,
          BloomScale = 1.0f, MinLuminance = 0.0f, MaxLuminance = 1000.0f, NewHDRParam0 = 3.0f, NewHDRParam1 = 10.0f;
    bool AntiBandingON = false;
    float ParticleLuminanceMul = 1.0f;
};
struct sMotionBlurParams
{
    float MaxVelocity = 1.0f, VelocityScale = 0.5f, MinSpeed = 100.0f, Divider = 600.0f, MaxBlur = 100.0f;
    float Unused[3] = {};
};
struct sWaveParams
{
    float HorizSpeed = 4.0f, HorizScale = 25.0f, HorizPhase = 0.0f, HorizAmplitude = 0.01f, VertSpeed = 2.7f,
          VertScale = 22.0f, VertPhase = 0.6f, VertAmplitude = 0.01f;
};
