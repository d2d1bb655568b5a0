#include "MMutedManager.h"

void MMutedManager::Init()
{
    for (int i = 0; i < kSlots; ++i)
    {
        m_Ids[i] = 0;
        m_Used[i] = false;
        for (int j = 0; j < kSlots; ++j)
            m_Muted[i][j] = false;
    }
}

int MMutedManager::Find(uint64_t id) const
{
    for (int i = 0; i < kSlots; ++i)
        if (m_Used[i] && m_Ids[i] == id)
            return i;
    return -1;
}

void MMutedManager::ClearSlot(int slot)
{
    for (int i = 0; i < kSlots; ++i)
    {
        m_Muted[slot][i] = false;
        m_Muted[i][slot] = false;
    }
}

void MMutedManager::AddXUID(uint64_t id)
{
    if (Find(id) >= 0)
        return;
    for (int i = 0; i < kSlots; ++i)
        if (!m_Used[i])
        {
            m_Used[i] = true;
            m_Ids[i] = id;
            ClearSlot(i);
            return;
        }
}

void MMutedManager::RemoveXUID(uint64_t id)
{
    const int slot = Find(id);
    if (slot < 0)
        return;
    m_Used[slot] = false;
    m_Ids[slot] = 0;
    ClearSlot(slot);
}

bool MMutedManager::IsMuted(uint64_t a, uint64_t b) const
{
    const int x = Find(a);
    const int y = Find(b);
    return x >= 0 && y >= 0 && x != y && (m_Muted[x][y] || m_Muted[y][x]);
}

bool MMutedManager::MutedOnGui(uint64_t a, uint64_t b) const
{
    const int x = Find(a);
    const int y = Find(b);
    return x >= 0 && y >= 0 && x != y && m_Muted[x][y];
}

void MMutedManager::SetMuted(uint64_t a, uint64_t b)
{
    const int x = Find(a);
    const int y = Find(b);
    if (x >= 0 && y >= 0)
        m_Muted[x][y] = true;
}

void MMutedManager::ClearMuted(uint64_t a, uint64_t b)
{
    const int x = Find(a);
    const int y = Find(b);
    if (x >= 0 && y >= 0)
        m_Muted[x][y] = false;
}
