#pragma once
// The sea of a mission as the world asks about it: the surface height under a point, its
// normal, and where a segment crosses it. Heights are world metres on y; the rest level is 0.
//
// The game object creates one ocean at scene start and makes it current; code that runs with
// no current ocean (tools, tests, a server before the scene) reads a calm sea through the
// static helpers. A simple ocean is flat. Otherwise the heights come from a 64 x 64 wave field
// that tiles the sea every patch (100 m), advanced on the CPU from the game step so that
// servers and headless runs float on the same waves; before the first step the sea is calm.

#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

class COceanWaveGenerator;
struct TvOceanWeatherParam;

namespace Orn
{
class cScene;
}

class TvOcean : public Orn::cRefCounter
{
public:
    TvOcean(Orn::cScene* scene, bool simpleOcean);
    ~TvOcean() override;

    float WaveHeight(float x, float z) const;
    // Unit normal from heights one metre either side.
    Orn::cVector3 WaveNormal(float x, float z) const;
    // Where the segment from above (meant above the water) to below crosses the surface,
    // within one unit.
    Orn::cVector3 FindWaterHit(Orn::cVector3 above, Orn::cVector3 below) const;
    // Whether the segment crosses the surface; hit is written only when it does.
    bool CheckWaterHit(Orn::cVector3 start, Orn::cVector3 end, Orn::cVector3& hit) const;

    bool IsSimpleOcean() const { return m_SimpleOcean; }
    // The scene's sea: wave height and chop, wind (direction in half-turns), the height scale,
    // the metres one patch covers and the speed of the waves' time.
    void SetParams(const TvOceanWeatherParam& params);
    // Moves the wave field to the given game time, scaled by the waves' time speed.
    void Update(float time);
    // The flattening of the waves over shallow water; 1 in open sea.
    virtual float GetWaveDampAmount(float x, float z) const;
    COceanWaveGenerator* GetWaveGenerator() const { return m_Generator; }
    void SetPatchSize(float metres);
    void SetHeightScale(float scale) { m_QueryHeightScale = scale; }

    // The scene's ocean, or null; not held here: the game object owns it.
    static TvOcean* GetCurrent();
    static void SetCurrent(TvOcean* ocean);
    // The current ocean's answers, a calm sea without one.
    static float CurrentWaveHeight(float x, float z);
    static Orn::cVector3 CurrentWaveNormal(float x, float z);

protected:
    // The wave part of the height before damping.
    virtual float SurfaceHeight(float x, float z) const;

private:
    bool m_SimpleOcean;
    COceanWaveGenerator* m_Generator = nullptr;
    float m_InvPatchSize = 0.01f;
    float m_QueryHeightScale = 1.0f;
    float m_WaveSpeed = 1.0f;
};
