#include "Collision/InteractionGroupManager.h"

#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

namespace Dyn {

void InteractionGroupManager::ResetGroupIndices()
{
    const PooledList<Body>& bodies = m_scene->GetDynamicBodies();
    for (Body* b = bodies.First(); b; b = bodies.Next(b))
        b->groupMark = -1;
    ContactInformationManager* cm = m_scene->GetCollisionSystem()->GetContactManager();
    for (ContactInformation* m = cm->First(); m; m = cm->Next(m))
        m->groupMark = -1;
}

void InteractionGroupManager::CreateGroups()
{
    for (InteractionGroup& g : m_groups)
        g.manifolds.clear();
    m_groupCount = 0;
    size_t used = 0;
    ResetGroupIndices();

    ContactInformationManager* cm = m_scene->GetCollisionSystem()->GetContactManager();
    m_stack.clear();
    m_stack.reserve(size_t(cm->GetManifoldNum()));
    for (ContactInformation* s = cm->First(); s; s = cm->Next(s))
    {
        if (s->count == 0 || s->groupMark != -1 || (s->bodyA->NotMoving() && s->bodyB->NotMoving()))
            continue;
        ++m_groupCount;
        if (used == m_groups.size())
            m_groups.emplace_back();
        InteractionGroup& group = m_groups[used++];
        m_stack.push_back(s);
        s->groupMark = 0;
        while (!m_stack.empty())
        {
            ContactInformation* m = m_stack.back();
            m_stack.pop_back();
            group.AddManifold(m);
            Body* ends[2] = {m->bodyA, m->bodyB};
            for (Body* b : ends)
            {
                if (!b->IsDynamic() || b->groupMark != -1)
                    continue;
                b->groupMark = 0;
                for (ContactInformation* m3 : b->GetContacts())
                {
                    if (m3->count == 0 || m3->groupMark != -1)
                        continue;
                    m_stack.push_back(m3);
                    m3->groupMark = 0;
                    m3->bodyA->SetToActive();
                    m3->bodyB->SetToActive();
                }
            }
        }
    }
}

void InteractionGroupManager::SleepGroups()
{
    for (int i = 0; i < m_groupCount; ++i)
    {
        InteractionGroup& g = m_groups[size_t(i)];
        if (g.manifolds.empty())
            continue;
        bool resting = true;
        for (ContactInformation* m : g.manifolds)
            if (m->bodyA->IsMoving() || m->bodyB->IsMoving())
            {
                resting = false;
                break;
            }
        if (!resting)
            continue;
        for (ContactInformation* m : g.manifolds)
        {
            m->bodyA->SetToSleeping();
            m->bodyB->SetToSleeping();
        }
    }
    for (InteractionGroup& g : m_groups)
        g.manifolds.clear();
    m_groupCount = 0;
}

} // namespace Dyn
