#include "SceneWorldParams.h"

#include <algorithm>

float TvOceanWeatherParam::m_AngDelsUnderWater[4];
float TvOceanWeatherParam::m_AnglesOverWater[3];
float TvOceanWeatherParam::m_DeltasOverWater[3];
float TvOceanWeatherParam::m_Basic___ShoreH_DirtH_SimpleDist_SimpleFog[4];
float TvOceanWeatherParam::m_Ground___slope_UV_maskUV[3];
float TvOceanWeatherParam::m_UW___slope_UV[2];
float TvOceanWeatherParam::m_Snoise___Div_Max_UV[3];
float TvOceanWeatherParam::m_Hnoise___Div_Max[2];
float TvOceanWeatherParam::m_NormalPowersCS[2];
float TvOceanWeatherParam::m_NormalPowersGDR[3];
float TvOceanWeatherParam::m_UWColor0[4];
float TvOceanWeatherParam::m_UWColor1[4];
float TvOceanWeatherParam::m_UWColor2[4];
float TvOceanWeatherParam::m_UW_Coral_Subtypes[5];
float TvOceanWeatherParam::m_UW_Rock_Subtypes[5];
float TvOceanWeatherParam::m_UW_Sand_Subtypes[5];
float TvOceanWeatherParam::m_SHORE_Rock_Subtypes[5];
float TvOceanWeatherParam::m_SHORE_Sand_Subtypes[5];
float TvOceanWeatherParam::m_GROUND_Grass_Subtypes[5];
float TvOceanWeatherParam::m_GROUND_Dirt_Subtypes[5];
float TvOceanWeatherParam::m_GROUND_Rock_Subtypes[5];
float TvOceanWeatherParam::m_StaticShot_Size_OffsetX_OffsetY[3];
Orn::tString<char> TvOceanWeatherParam::m_TerrainLUT = "white.tga";

namespace
{

template <size_t N>
void Fill(float (&target)[N], std::initializer_list<float> values)
{
    std::copy(values.begin(), values.end(), target);
}

} // namespace

TvOceanWeatherParam::TvOceanWeatherParam()
{
    ResetTerrainParams();
}

void TvOceanWeatherParam::ResetTerrainParams()
{
    Fill(m_AngDelsUnderWater, {0.002f, 0.05f, 0.02f, 0.05f});
    Fill(m_AnglesOverWater, {0.3f, 0.01f, 0.3f});
    Fill(m_DeltasOverWater, {0.1f, 0.15f, 0.15f});
    Fill(m_Basic___ShoreH_DirtH_SimpleDist_SimpleFog, {3.5f, 30.0f, 150000.0f, 0.8f});
    Fill(m_Ground___slope_UV_maskUV, {0.7f, 2.0f, 4.0f});
    Fill(m_UW___slope_UV, {0.03f, 2.0f});
    Fill(m_Snoise___Div_Max_UV, {6.0f, 1.0f, 3.0f});
    Fill(m_Hnoise___Div_Max, {6.0f, 1.0f});
    Fill(m_NormalPowersCS, {1.0f, 1.0f});
    Fill(m_NormalPowersGDR, {1.0f, 1.0f, 1.0f});
    for (float* colour : {m_UWColor0, m_UWColor1, m_UWColor2})
    {
        colour[0] = colour[1] = colour[2] = 0.0f;
        colour[3] = 1.0f;
    }
    for (float* subtypes : {m_UW_Coral_Subtypes, m_UW_Rock_Subtypes, m_UW_Sand_Subtypes, m_SHORE_Rock_Subtypes,
                            m_SHORE_Sand_Subtypes, m_GROUND_Grass_Subtypes, m_GROUND_Dirt_Subtypes,
                            m_GROUND_Rock_Subtypes})
        std::fill(subtypes, subtypes + 5, 0.2f);
    Fill(m_StaticShot_Size_OffsetX_OffsetY, {1000.0f, 0.0f, 0.0f});
    m_TerrainLUT = "white.tga";
}
