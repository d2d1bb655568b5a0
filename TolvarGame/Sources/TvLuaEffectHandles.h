#pragma once
// The effects that scripts started, named to them by handles that are never addresses: a slot
// number and the slot's generation packed into a light userdata's value. A slot is reused
// only with a new generation, so the handle of an effect that has ended names nothing. The
// table holds each effect until it is over; then the slot is free again.
#include "System/OrnRefCounter.h"

#include <cstdint>
#include <vector>

class TvEfx;

class TvLuaEffectHandles
{
public:
    // The handle of a newly held effect; 0 when the effect is null.
    static uintptr_t Add(const Orn::tRefPtr<TvEfx>& efx);
    // The running effect of the handle; null for 0, a foreign value or an effect that is over.
    static TvEfx* Find(uintptr_t handle);
    // Kills every held effect at once.
    static void KillAll();
    // Lets go of the effects that are over.
    static void Prune();
    static size_t HeldCount();
    // Forgets everything (scene end, tests).
    static void Reset();

private:
    struct sSlot
    {
        Orn::tRefPtr<TvEfx> efx;
        uint32_t generation = 0;
    };
    static std::vector<sSlot>& Slots();
};
