#include "UniqueIdCont.h"

#include <algorithm>

UniqueIdCont::UniqueIdCont(int base, int count)
    : m_Base(base < 0 ? 0 : (base > 0xFFFF ? 0xFFFF : base)),
      m_Count(count < 0 ? 0 : std::min(count, 0x10000 - m_Base))
{
    Reset();
}

void UniqueIdCont::Reset()
{
    m_Nodes.assign(static_cast<size_t>(m_Count), sNode());
    m_Free.clear();
    m_FreeCount = 0;
    m_NullOwned = 0;
    m_NextStamp = 0;
    for (int i = 1; i < m_Count; ++i)
        Queue(static_cast<unsigned short>(m_Base + i));
}

void UniqueIdCont::Queue(unsigned short id)
{
    sNode& node = m_Nodes[static_cast<size_t>(id - m_Base)];
    node.m_Queued = true;
    node.m_Stamp = ++m_NextStamp;
    m_Free.push_back({id, node.m_Stamp});
    ++m_FreeCount;
}

bool UniqueIdCont::IsLive(const sEntry& entry) const
{
    const sNode& node = m_Nodes[static_cast<size_t>(entry.m_Id - m_Base)];
    return node.m_Queued && node.m_Stamp == entry.m_Stamp;
}

bool UniqueIdCont::IsInRange(unsigned short id) const
{
    return id > m_Base && id < m_Base + m_Count;
}

bool UniqueIdCont::IsFree(unsigned short id) const
{
    return IsInRange(id) && m_Nodes[static_cast<size_t>(id - m_Base)].m_Queued;
}

void* UniqueIdCont::Get(unsigned short id) const
{
    return IsInRange(id) ? m_Nodes[static_cast<size_t>(id - m_Base)].m_Owner : nullptr;
}

unsigned short UniqueIdCont::AllocId(unsigned short requested, void* owner)
{
    if (m_FreeCount == 0 && m_NullOwned > 0) {
        for (int i = 1; i < m_Count; ++i) {
            const sNode& node = m_Nodes[static_cast<size_t>(i)];
            if (node.m_Owner == nullptr && !node.m_Queued)
                Queue(static_cast<unsigned short>(m_Base + i));
        }
        m_NullOwned = 0;
    }
    unsigned short id = 0;
    if (requested == 0) {
        while (!m_Free.empty() && !IsLive(m_Free.front()))
            m_Free.pop_front();
        if (m_Free.empty())
            return 0;
        id = m_Free.front().m_Id;
        m_Free.pop_front();
    } else {
        if (!IsFree(requested))
            return 0;
        id = requested;
        // Its queue entry goes stale; drop the stale ones once they outnumber the range.
        if (m_Free.size() > 2 * static_cast<size_t>(m_Count) + 16) {
            std::deque<sEntry> live;
            for (const sEntry& entry : m_Free)
                if (IsLive(entry) && entry.m_Id != id)
                    live.push_back(entry);
            m_Free.swap(live);
        }
    }
    sNode& node = m_Nodes[static_cast<size_t>(id - m_Base)];
    node.m_Queued = false;
    node.m_Owner = owner;
    --m_FreeCount;
    if (owner == nullptr)
        ++m_NullOwned;
    return id;
}

void UniqueIdCont::ReleaseId(unsigned short id)
{
    if (!IsInRange(id))
        return;
    sNode& node = m_Nodes[static_cast<size_t>(id - m_Base)];
    if (node.m_Queued)
        return;
    if (node.m_Owner == nullptr)
        --m_NullOwned;
    node.m_Owner = nullptr;
    Queue(id);
}
