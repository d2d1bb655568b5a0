#pragma once
// Small helpers every flight command uses: the commands' random stream, the plane tuning
// table, horizontal distance and the level-flight wish.

#include "MPilotBotCmd.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"

#include "Math/cVector3.h"
#include "System/LoadInterface.h"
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

// A leader's default travel altitude for its squadron: none while a script holds the altitude,
// none while a script's new value is pending or counting down; the pending mark is spent.
inline void OfferTravelAlt(MPlaneSquadron::PilotBotSettings& s, float alt)
{
    if (s.travelAltHold)
        return;
    if (s.travelAltTimer < 0.0f && !s.newtravelalt)
    {
        s.maxtravelalt = alt;
        s.enablealtrnd = true;
    }
    s.newtravelalt = false;
}

// The same for the attack altitude.
inline void OfferAttackAlt(MPlaneSquadron::PilotBotSettings& s, float alt)
{
    if (s.attackAltHold)
        return;
    if (s.attackAltTimer < 0.0f && !s.newattackalt)
    {
        s.maxattackalt = alt;
        s.enablealtrnd = true;
    }
    s.newattackalt = false;
}

// A saved timer; a period that is not finite and positive takes the command's own, a time
// that is not finite fires at once.
inline void LoadTimer(LoadInterface& l, const char* key, AI::Timer& timer, float period)
{
    LoadInterfaceSubTable t = l.GetTable(key);
    timer.load(t);
    if (!std::isfinite(timer.mFreq) || !(timer.mFreq > 0.0f))
        timer.mFreq = period;
    if (!std::isfinite(timer.mTime))
        timer.mTime = 0.0f;
}

// A cruise speed wish: held by the speed law, without the dive correction flag.
inline void SetSpeed(MPilotBotDecision& d, float speed)
{
    d.mTrgSpeed = speed;
    d.mNoSpeedCorr = false;
    d.mSpeedMode = 1;
}
}  // namespace PilotFlightCommon
