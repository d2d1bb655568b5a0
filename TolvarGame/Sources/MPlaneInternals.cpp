#include "MPlaneInternals.h"

#include "TvEfx.h"

MEngineManager::SoundEfx::SoundEfx() = default;
MEngineManager::SoundEfx::~SoundEfx() = default;

MEngineManager::Engine::Engine() = default;
MEngineManager::Engine::~Engine() = default;

MEngineManager::MEngineManager() = default;

MEngineManager::~MEngineManager()
{
    for (Engine* e : engines)
        delete e;
}

MPlanePartAnimator::MPlanePartAnimator() = default;
MPlanePartAnimator::~MPlanePartAnimator() = default;

MPlaneDamageSmokeManager::MPlaneDamageSmokeManager() = default;
MPlaneDamageSmokeManager::~MPlaneDamageSmokeManager() = default;

namespace
{

// Stops an effect, leaves it to the effects manager to drop once it is over, and lets go of it.
void DropEngineEffect(Orn::tRefPtr<TvEfx>& efx)
{
    if (efx)
    {
        efx->Stop();
        efx->m_ReleaseWhenEnded = 1;
    }
    efx = nullptr;
}

} // namespace

void MEngineManager::Engine::init(Orn::c3dNode*, Orn::c3dNode*, int, float)
{
    reset();
}

void MEngineManager::Engine::reset()
{
    wrecked = false;
    DropEngineEffect(fireEffect);
}

void MEngineManager::Engine::reset(bool)
{
    reset();
}

void MEngineManager::Engine::wreck()
{
    wrecked = true;
}

void MEngineManager::Engine::calcMove(float, float) {}

void MEngineManager::Engine::extrapolate(float) {}

void MEngineManager::Engine::updateVisibility() {}

void MPlanePartAnimator::Part::Step(float dt, float now)
{
    if ((current == 1.0f && target) || (current == 0.0f && !target))
    {
        moving = false;
        return;
    }
    moving = true;
    current += target ? rate * dt : -rate * dt;
    current = current < 0.0f ? 0.0f : (current > 1.0f ? 1.0f : current);
    lastTime = now;
}

void MPlanePartAnimator::Move(float dt)
{
    // Wings unfold fully before the gear moves; the gear is fully up before the doors move.
    wings.Step(dt, m_Now);
    if (!wings.enabled || wings.current == 1.0f)
        gears.Step(dt, m_Now);
    if (!gears.enabled || gears.current == 0.0f)
        bayDoor.Step(dt, m_Now);
    if (!gears.moving && !wings.moving && !bayDoor.moving)
        mEnabled = false;
}
