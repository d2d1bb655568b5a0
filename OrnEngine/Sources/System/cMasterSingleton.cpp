#include "System/cMasterSingleton.h"

#include "System/cCriticalSection.h"

#include <algorithm>

namespace Orn
{

std::atomic<cMasterSingleton*> tBaseSingleton<cMasterSingleton>::s_InstanceBase{nullptr};

cMasterSingleton::cMasterSingleton()
{
    m_Erasables.reserve(256);
    m_Lock = cCriticalSection::Create();
}

cMasterSingleton::~cMasterSingleton()
{
    while (!m_Erasables.empty())
    {
        cErasable* last = m_Erasables.back();
        m_Erasables.pop_back();
        delete last;  // null slots are skipped by delete itself
    }
    DestroyCriticalSection(m_Lock);
    std::vector<cErasable*>().swap(m_Erasables);
}

void cMasterSingleton::Insert(cErasable* object)
{
    if (object != nullptr)
        m_Erasables.push_back(object);
}

void cMasterSingleton::Erase(cErasable* object)
{
    if (object == nullptr)
        return;
    auto it = std::find(m_Erasables.begin(), m_Erasables.end(), object);
    if (it != m_Erasables.end())
        *it = nullptr;
}

void cMasterSingleton::PutAfter(cErasable* object, cErasable* anchor)
{
    if (object == nullptr || anchor == nullptr || object == anchor)
        return;
    auto it = std::find(m_Erasables.begin(), m_Erasables.end(), object);
    if (it == m_Erasables.end())
        return;
    // Check the anchor first so that a refused call leaves the list as it was.
    auto anchorIt = std::find(m_Erasables.begin(), m_Erasables.end(), anchor);
    if (anchorIt == m_Erasables.end())
        return;
    m_Erasables.erase(it);
    anchorIt = std::find(m_Erasables.begin(), m_Erasables.end(), anchor);
    m_Erasables.insert(anchorIt + 1, object);
}

cMasterSingleton* tBaseSingleton<cMasterSingleton>::Create()
{
    // Normally first reached during static initialisation on one thread; the exchange keeps a
    // race between two first users from building two registries.
    cMasterSingleton* fresh = new cMasterSingleton();
    cMasterSingleton* expected = nullptr;
    if (s_InstanceBase.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;
    return expected;
}

void tBaseSingleton<cMasterSingleton>::DeleteInstance()
{
    cMasterSingleton* p = s_InstanceBase.load(std::memory_order_acquire);
    if (p == nullptr)
        return;
    delete p;
    s_InstanceBase.store(nullptr, std::memory_order_release);
}

} // namespace Orn
