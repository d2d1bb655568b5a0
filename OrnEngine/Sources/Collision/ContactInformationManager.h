#pragma once

#include "Collision/ContactInformation.h"
#include "Physics/CriticalSection.h"
#include "Physics/PooledList.h"

namespace Dyn {

class Scene;

// Owns every manifold of a scene.
class ContactInformationManager
{
public:
    explicit ContactInformationManager(Scene* scene);

    int GetManifoldNum() const { return m_list.Count(); }
    ContactInformation* First() const { return m_list.First(); }
    ContactInformation* Next(const ContactInformation* m) const { return m_list.Next(m); }
    // The manifold of the ordered body pair, created when absent.
    ContactInformation* GetManifold(Body* a, Body* b);
    void EraseManifold(ContactInformation* m);
    void Update();

private:
    PooledList<ContactInformation> m_list;
    Scene* m_scene;
    CriticalSection m_lock;
};

} // namespace Dyn
