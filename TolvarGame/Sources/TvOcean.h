#pragma once
// The sea of a mission as the world asks about it: the surface height under a point, its
// normal, and where a segment crosses it. Heights are world metres on y; the rest level is 0.
//
// The game object creates one ocean at scene start and makes it current; code that runs with
// no current ocean (tools, tests, a server before the scene) reads a calm sea through the
// static helpers. A simple ocean is flat. Until the wave field is driven, every ocean answers
// a calm sea too; SurfaceHeight is where the wave field's height comes in.

#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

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

    // The scene's ocean, or null; not held here: the game object owns it.
    static TvOcean* GetCurrent();
    static void SetCurrent(TvOcean* ocean);
    // The current ocean's answers, a calm sea without one.
    static float CurrentWaveHeight(float x, float z);
    static Orn::cVector3 CurrentWaveNormal(float x, float z);

protected:
    // The wave part of the height before damping; 0 here.
    virtual float SurfaceHeight(float x, float z) const;

private:
    bool m_SimpleOcean;
};
