#include "Collision/ContactInformationManager.h"

#include "Physics/Body.h"

namespace Dyn {

ContactInformationManager::ContactInformationManager(Scene* scene) : m_scene(scene) {}

ContactInformation* ContactInformationManager::GetManifold(Body* a, Body* b)
{
    LockGuard<CriticalSection> guard(m_lock);
    // A pair has one manifold, listed by both bodies: the shorter list is searched (a floor
    // touched by hundreds of bodies has a long one).
    if (b->GetContacts().size() < a->GetContacts().size())
    {
        for (ContactInformation* m : b->GetContacts())
            if (m->bodyA == a && m->bodyB == b)
                return m;
    }
    else if (ContactInformation* m = a->GetContactInfo(b))
        return m;
    ContactInformation* m = m_list.Create();
    m->Init(a, b);
    return m;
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
