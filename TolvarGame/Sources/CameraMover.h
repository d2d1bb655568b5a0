#pragma once
// The base of every game camera: an entity of the game scene whose local matrix is the
// camera's placement. A subclass writes that matrix in its Move and ends with Step, which
// keeps the eye out of solid objects and the sea, places the engine camera, measures the
// camera's velocity (at most 2500 units a second) and keeps the shake level and the sway
// phases current. The game object holds one active mover; the mover does not own its camera.
//
// The shake level stays within [shakeBase, shakeMax] when sources add to it and decays toward
// shakeBase; nothing turns shake or sway into an offset of the view.

#include "SEntity.h"
#include "TvExtrapolated.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

class SGameEntity;

namespace Orn
{
class cCamera;
}

class CameraMover : public SEntity, public TvExtrapolated
{
public:
    CameraMover();
    ~CameraMover() override;

    Orn::cVector3 GetVelocity() const override { return velocity; }
    bool IsA(EntityTypes type) const override;
    TvExtrapolated* GetExtrapolated() override { return this; }
    void OnRealKill() override;
    void Move(float seconds) override { Step(seconds); }

    virtual Orn::cMatrix4x4 GetFrameMatrix() { return frameMatrix; }
    virtual void SetLookTo(SGameEntity* target, float a, float b, float c, float d);
    virtual void SetLookTo(Orn::cVector3 target, float a, float b, float c, float d);
    // The camera's world matrix; the identity without a camera.
    virtual Orn::cMatrix4x4 GetListenerMatrix();
    // Subclasses copy what they keep from the mover they replace.
    virtual void InitWithPrevCameraMover(CameraMover* previous) { (void)previous; }
    // 0 no sea test, 1 keep samples at or above the waves and 1.5 high, 2 pull submerged
    // samples back toward the eye at wave height.
    virtual int GetOceanExcludeMode() { return 2; }
    virtual const char* GetHimbilimbiCategory() { return "Default"; }
    // The entity the camera follows; the eye of the exclusion tests stands above it.
    virtual SEntity* ExcludeBaseEntity() { return nullptr; }

    void SetCamera(Orn::cCamera* cam) { camera = cam; }
    Orn::cCamera* GetCamera() const { return camera; }
    void Step(float dt);
    void Exclude();

    void ClearShake() { shake = 0.0f; }
    void SetShakeMax(float m);
    void SetShakeBase(float b);
    void SetShakeDecay(float d) { shakeDecay = d; }
    void Shake(float strength);
    void ShakeMin(float strength);
    void SetHimbilimbi(const Orn::cVector3& amplitude, const Orn::cVector3& speed);

    Orn::cVector3 lastPosition;
    Orn::cVector3 velocity;
    Orn::cCamera* camera = nullptr;
    float shake = 0.0f;
    float shakeMax = 0.0f;
    float shakeBase = 0.0f;
    float shakeDecay = 0.0f;
    Orn::cVector3 himbilimbiAmplitude;
    Orn::cVector3 himbilimbiSpeed{1.0f, 1.0f, 1.0f};
    Orn::cVector3 himbilimbiPhase;
    Orn::cMatrix4x4 frameMatrix = Orn::cMatrix4x4::Identity();
    Orn::cMatrix4x4 listenerMatrix = Orn::cMatrix4x4::Identity();
    bool stepEnabled = true;

    // The torpedo camera's smoothing.
    static inline float ysmooth = 0.04f;
    static inline float smooth = 0.08f;
    static inline float timestep = 0.03f;
    static inline float ydist = 3.0f;
    static inline float zdist = 30.0f;
};

// Unit length in place; a vector of squared length 1e-10 or less is scaled by 100000 instead.
Orn::cVector3& VNormalize(Orn::cVector3& v);

// The line through (x0, y0) and (x1, y1) at x, limited to the range of y0 and y1; y0 when the
// line is vertical.
template <class T>
T LinearLimit(T x0, T y0, T x1, T y1, T x)
{
    if (x1 == x0)
        return y0;
    const T y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    const T low = y0 < y1 ? y0 : y1;
    const T high = y0 < y1 ? y1 : y0;
    return y < low ? low : (y > high ? high : y);
}
