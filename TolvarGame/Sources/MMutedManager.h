#pragma once

// The mute table of a multiplayer session: up to eight online users and who mutes whom. A user
// holds at most one slot (the first used slot with its id); unknown ids and a ninth user are
// ignored and every query about them answers false.

#include <cstdint>

class MMutedManager
{
public:
    static constexpr int kSlots = 8;

    MMutedManager() { Init(); }

    void Init();
    void AddXUID(uint64_t id);
    void RemoveXUID(uint64_t id);
    // Either of two different users mutes the other.
    bool IsMuted(uint64_t a, uint64_t b) const;
    // a mutes b (a and b different users).
    bool MutedOnGui(uint64_t a, uint64_t b) const;
    void SetMuted(uint64_t a, uint64_t b);
    void ClearMuted(uint64_t a, uint64_t b);
    void PrintDebugInfo() const {}

    bool m_Muted[kSlots][kSlots] = {};
    uint64_t m_Ids[kSlots] = {};
    bool m_Used[kSlots] = {};

private:
    int Find(uint64_t id) const;
    void ClearSlot(int slot);
};
