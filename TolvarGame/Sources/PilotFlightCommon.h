#pragma once
// Small helpers every flight command uses: the commands' random stream, the plane tuning
// table, horizontal distance and the level-flight wish.

#include "MPilotBotCmd.h"
#include "PlaneGlobals.h"

#include "Math/cVector3.h"
#include "System/OrnRandom.h"

#include <cmath>

namespace PilotFlightCommon
{
// Every random draw of the pilot commands comes from stream 1.
inline float Random(float lo, float hi)
{
    return Orn::ThreadRandom::GetInRange(1, lo, hi);
}

inline const PlaneGlobals& Tuning()
{
    return PlaneGlobals::Instance();
}

// Horizontal distance; a squared distance of 1e-10 or less counts as 0.
inline float FlatDist(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    const float sq = dx * dx + dz * dz;
    return sq <= 1e-10f ? 0.0f : std::sqrt(sq);
}

// Wings and pitch level, as while the plane releases ordnance.
inline void LevelWings(MPilotBotDecision& d)
{
    d.mTrgPitch = 0.0f;
    d.mPitchMode = 2;
    d.mTrgRoll = 0.0f;
    d.mHdgMode = 1;
}

// A periodic timer that fires at the first step and then at a random phase.
inline AI::Timer PhasedTimer(float period)
{
    AI::Timer t;
    t.mFreq = period;
    t.mTime = -Random(0.0f, period);
    return t;
}

// The states of a command live in its own class: the active one is left before they go.
inline void LeaveActiveState(AI::FSM& fsm)
{
    if (fsm.mCurrent != nullptr)
    {
        AI::State* s = fsm.mCurrent;
        fsm.mCurrent = nullptr;
        s->leave();
    }
}

// A cruise speed wish: held by the speed law, without the dive correction flag.
inline void SetSpeed(MPilotBotDecision& d, float speed)
{
    d.mTrgSpeed = speed;
    d.mNoSpeedCorr = false;
    d.mSpeedMode = 1;
}
}  // namespace PilotFlightCommon
