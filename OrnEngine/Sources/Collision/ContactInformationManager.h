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
    // The manifold of the ordered body pair, created when absent. Takes the lock: callers on
    // several threads may ask at once.
    ContactInformation* GetManifold(Body* a, Body* b);
    // The manifold of the ordered body pair, or null. Reads only the two bodies' lists, so it
    // may run on many threads while no manifold is created or erased.
    ContactInformation* FindManifold(const Body* a, const Body* b) const;
    // Creates the pair's manifold; the caller knows it is absent and is the only writer.
    ContactInformation* NewManifold(Body* a, Body* b);
    void EraseManifold(ContactInformation* m);
    void Update();

private:
    PooledList<ContactInformation> m_list;
    Scene* m_scene;
    CriticalSection m_lock;
};

} // namespace Dyn
