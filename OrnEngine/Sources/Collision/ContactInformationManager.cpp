#include "Collision/ContactInformationManager.h"

#include "Physics/Body.h"

namespace Dyn {

ContactInformationManager::ContactInformationManager(Scene* scene) : m_scene(scene) {}

ContactInformation* ContactInformationManager::FindManifold(const Body* a, const Body* b) const
{
    // A pair has one manifold, listed by both bodies: the shorter list is searched (a floor
    // touched by hundreds of bodies has a long one).
    if (b->GetContacts().size() < a->GetContacts().size())
    {
        for (ContactInformation* m : b->GetContacts())
            if (m->bodyA == a && m->bodyB == b)
                return m;
        return nullptr;
    }
    return a->GetContactInfo(b);
}

ContactInformation* ContactInformationManager::NewManifold(Body* a, Body* b)
{
    ContactInformation* m = m_list.Create();
    m->Init(a, b);
    return m;
}

ContactInformation* ContactInformationManager::GetManifold(Body* a, Body* b)
{
    LockGuard<CriticalSection> guard(m_lock);
    if (ContactInformation* m = FindManifold(a, b))
        return m;
    return NewManifold(a, b);
}

void ContactInformationManager::EraseManifold(ContactInformation* m)
{
    m->bodyA->EraseContactInfo(m);
    m->bodyB->EraseContactInfo(m);
    m_list.Destroy(m);
}

void ContactInformationManager::Update()
{
    for (ContactInformation* m = m_list.First(); m; m = m_list.Next(m))
        if (!(m->bodyA->IsSleeping() && m->bodyB->IsSleeping()))
            m->Update();
    ContactInformation* m = m_list.First();
    while (m)
    {
        ContactInformation* next = m_list.Next(m);
        if (m->count == 0)
            EraseManifold(m);
        m = next;
    }
}

} // namespace Dyn
