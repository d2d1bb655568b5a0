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
    for (int i = 1; i < m_Count; ++i) {
        m_Free.push_back(static_cast<unsigned short>(m_Base + i));
        m_Nodes[static_cast<size_t>(i)].m_Queued = true;
    }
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
    if (m_Free.empty()) {
        for (int i = 1; i < m_Count; ++i) {
            sNode& node = m_Nodes[static_cast<size_t>(i)];
            if (node.m_Owner == nullptr && !node.m_Queued) {
                node.m_Queued = true;
                m_Free.push_back(static_cast<unsigned short>(m_Base + i));
            }
        }
    }
    unsigned short id = 0;
    if (requested == 0) {
        if (m_Free.empty())
            return 0;
        id = m_Free.front();
        m_Free.pop_front();
    } else {
        if (!IsFree(requested))
            return 0;
        id = requested;
        m_Free.erase(std::find(m_Free.begin(), m_Free.end(), id));
    }
    sNode& node = m_Nodes[static_cast<size_t>(id - m_Base)];
    node.m_Queued = false;
    node.m_Owner = owner;
    return id;
}

void UniqueIdCont::ReleaseId(unsigned short id)
{
    if (!IsInRange(id))
        return;
    sNode& node = m_Nodes[static_cast<size_t>(id - m_Base)];
    node.m_Owner = nullptr;
    if (!node.m_Queued) {
        node.m_Queued = true;
        m_Free.push_back(id);
    }
}
