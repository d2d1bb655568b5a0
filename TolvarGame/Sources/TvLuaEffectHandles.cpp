#include "TvLuaEffectHandles.h"

#include "TvEfx.h"

namespace
{
// Low 16 bits: the slot number plus one; above: the generation (never 0).
constexpr uintptr_t kSlotBits = 16;
constexpr uintptr_t kSlotMask = (uintptr_t(1) << kSlotBits) - 1;
constexpr size_t kMaxSlots = kSlotMask;
} // namespace

std::vector<TvLuaEffectHandles::sSlot>& TvLuaEffectHandles::Slots()
{
    static std::vector<sSlot> slots;
    return slots;
}

uintptr_t TvLuaEffectHandles::Add(const Orn::tRefPtr<TvEfx>& efx)
{
    if (efx.Get() == nullptr)
        return 0;
    Prune();
    std::vector<sSlot>& slots = Slots();
    size_t index = 0;
    while (index < slots.size() && slots[index].efx.Get() != nullptr)
        ++index;
    if (index == slots.size())
    {
        if (slots.size() >= kMaxSlots)
            return 0;
        slots.emplace_back();
    }
    sSlot& slot = slots[index];
    // Generations wrap within 32 bits but skip 0, which would make handle 0 possible.
    slot.generation = slot.generation + 1 != 0 ? slot.generation + 1 : 1;
    slot.efx = efx;
    return (static_cast<uintptr_t>(slot.generation) << kSlotBits) | (index + 1);
}

TvEfx* TvLuaEffectHandles::Find(uintptr_t handle)
{
    const uintptr_t number = handle & kSlotMask;
    std::vector<sSlot>& slots = Slots();
    if (number == 0 || number > slots.size())
        return nullptr;
    sSlot& slot = slots[number - 1];
    if (slot.efx.Get() == nullptr || static_cast<uintptr_t>(slot.generation) != (handle >> kSlotBits))
        return nullptr;
    if (slot.efx->IsOver())
    {
        slot.efx = nullptr;
        return nullptr;
    }
    return slot.efx.Get();
}

void TvLuaEffectHandles::KillAll()
{
    for (sSlot& slot : Slots())
        if (slot.efx.Get() != nullptr)
        {
            TvEfxManager::InstantKill(slot.efx.Get());
            slot.efx = nullptr;
        }
}

void TvLuaEffectHandles::Prune()
{
    for (sSlot& slot : Slots())
        if (slot.efx.Get() != nullptr && slot.efx->IsOver())
            slot.efx = nullptr;
}

size_t TvLuaEffectHandles::HeldCount()
{
    Prune();
    size_t n = 0;
    for (const sSlot& slot : Slots())
        n += slot.efx.Get() != nullptr ? 1 : 0;
    return n;
}

void TvLuaEffectHandles::Reset()
{
    Slots().clear();
}
