#pragma once
// The damage smoke of one ship: a number of smoke columns on deck that grows with the lost hit
// points (slots are never taken away), each renewed every 5 to 10 s at a new place with a new
// definition while the ship keeps being hit, and left to die out after a quiet spell of 30 s or
// once the ship is 5 m under water. Runs every frame on every machine.

#include "TvEfx.h"

#include <vector>

class MShip;

class MDamageSmokeManager
{
public:
    struct Smoke
    {
        Orn::tRefPtr<TvEfx> Efx;
        float Timer = 0.0f;
    };

    // Seconds without a direct hit after which no smoke is renewed.
    static constexpr float kQuietTime = 30.0f;
    // Depth of the ship's origin below which no smoke is started.
    static constexpr float kNoSmokeDepth = -5.0f;

    MDamageSmokeManager() = default;
    MDamageSmokeManager(const MDamageSmokeManager&) = delete;
    MDamageSmokeManager& operator=(const MDamageSmokeManager&) = delete;
    // Live smokes fade out instead of ending at once.
    virtual ~MDamageSmokeManager();

    // x: the damage fraction, 0 intact, 1 no hit points left.
    void SetDamage(float x);
    void Move(float dt);

    float Alpha = 1.0f;
    std::vector<Smoke> Smokes;
    std::vector<Orn::tRefPtr<TvEfxDef>> SmokeEffects;
    MShip* Owner = nullptr;
    int MaxSmokes = 0;
    float TimeSinceHit = 60.0f;

private:
    void Spawn(Smoke& slot);
};
