#include "TvOcean.h"

#include "SceneWorldParams.h"
#include "3D/COceanWaveGenerator.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<TvOcean*> s_CurrentOcean{nullptr};
}

TvOcean::TvOcean(Orn::cScene*, bool simpleOcean)
    : m_SimpleOcean(simpleOcean)
    , m_Generator(simpleOcean ? nullptr : new COceanWaveGenerator())
{
}

TvOcean::~TvOcean()
{
    TvOcean* self = this;
    s_CurrentOcean.compare_exchange_strong(self, nullptr);
    if (m_Generator != nullptr)
        m_Generator->Release();
}

void TvOcean::SetParams(const TvOceanWeatherParam& p)
{
    if (m_Generator != nullptr)
    {
        m_Generator->SetWaves(p.m_WaveHeight, p.m_ChoppyWavesFactor);
        m_Generator->SetWind(3.1415927f * p.m_WindDirection, p.m_WindSpeed);
    }
    if (std::isfinite(p.m_WaveHeightScale))
        m_QueryHeightScale = p.m_WaveHeightScale;
    SetPatchSize(p.m_WaveLayerScale);
    if (std::isfinite(p.m_WaveTimeScale))
        m_WaveSpeed = p.m_WaveTimeScale;
}

void TvOcean::Update(float time)
{
    if (m_Generator != nullptr && std::isfinite(time))
        m_Generator->UpdateOceanMap(time * m_WaveSpeed);
}

void TvOcean::SetPatchSize(float metres)
{
    // A patch must cover some sea; anything else keeps the last size.
    if (std::isfinite(metres) && metres > 0.0f)
        m_InvPatchSize = 1.0f / metres;
}

float TvOcean::GetWaveDampAmount(float, float) const
{
    return 1.0f;
}

float TvOcean::SurfaceHeight(float x, float z) const
{
    if (m_Generator == nullptr)
        return 0.0f;
    const float u = x * m_InvPatchSize;
    const float v = z * m_InvPatchSize;
    if (!std::isfinite(u) || !std::isfinite(v))
        return 0.0f;
    return m_Generator->GetOceanHeightC(u - std::floor(u), v - std::floor(v)) * m_QueryHeightScale;
}

float TvOcean::WaveHeight(float x, float z) const
{
    return m_SimpleOcean ? 0.0f : SurfaceHeight(x, z) * GetWaveDampAmount(x, z);
}

Orn::cVector3 TvOcean::WaveNormal(float x, float z) const
{
    // The differences span two metres against a vertical part of 1, as the surface's shading
    // expects.
    const float dx = WaveHeight(x + 1.0f, z) - WaveHeight(x - 1.0f, z);
    const float dz = WaveHeight(x, z + 1.0f) - WaveHeight(x, z - 1.0f);
    const float length = std::sqrt(dx * dx + dz * dz + 1.0f);
    return Orn::cVector3(-dx / length, 1.0f / length, -dz / length);
}

Orn::cVector3 TvOcean::FindWaterHit(Orn::cVector3 a, Orn::cVector3 b) const
{
    Orn::cVector3 m = (a + b) * 0.5f;
    const Orn::cVector3 d = b - a;
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    float length = std::sqrt(lengthSq);
    if (std::fabs(static_cast<double>(b.y) - static_cast<double>(a.y)) <= 0.01 || lengthSq <= 1e-10f
        || !(length > 1.0f) || !std::isfinite(length))
        return m;
    bool movedAbove = false;
    // Bisection to one unit.
    while (length > 1.0f)
    {
        movedAbove = WaveHeight(m.x, m.z) < m.y;
        if (movedAbove)
            a = m;
        else
            b = m;
        m = (a + b) * 0.5f;
        length *= 0.5f;
    }
    return movedAbove ? b : m;
}

bool TvOcean::CheckWaterHit(Orn::cVector3 start, Orn::cVector3 end, Orn::cVector3& hit) const
{
    const bool startAbove = WaveHeight(start.x, start.z) < start.y;
    const bool endAbove = WaveHeight(end.x, end.z) < end.y;
    if (startAbove == endAbove)
        return false;
    hit = startAbove ? FindWaterHit(start, end) : FindWaterHit(end, start);
    return true;
}

TvOcean* TvOcean::GetCurrent()
{
    return s_CurrentOcean.load(std::memory_order_acquire);
}

void TvOcean::SetCurrent(TvOcean* ocean)
{
    s_CurrentOcean.store(ocean, std::memory_order_release);
}

float TvOcean::CurrentWaveHeight(float x, float z)
{
    const TvOcean* ocean = GetCurrent();
    return ocean != nullptr ? ocean->WaveHeight(x, z) : 0.0f;
}

Orn::cVector3 TvOcean::CurrentWaveNormal(float x, float z)
{
    const TvOcean* ocean = GetCurrent();
    return ocean != nullptr ? ocean->WaveNormal(x, z) : Orn::cVector3(0.0f, 1.0f, 0.0f);
}
