#pragma once

#include <cstddef>
#include <vector>

namespace Dyn {

class Scene;
struct ContactInformation;

// An island: manifolds whose dynamic bodies are connected through contacts.
class InteractionGroup
{
public:
    int GetManifoldNum() const { return int(manifolds.size()); }
    void AddManifold(ContactInformation* m) { manifolds.push_back(m); }
    ContactInformation* GetManifold(int i) const { return manifolds[size_t(i)]; }

    std::vector<ContactInformation*> manifolds;
};

class InteractionGroupManager
{
public:
    explicit InteractionGroupManager(Scene* scene) : m_scene(scene) {}

    void CreateGroups();
    void ResetGroupIndices();
    void SleepGroups();
    int GetGroupCount() const { return m_groupCount; }
    InteractionGroup& GetGroup(int i) { return m_groups[size_t(i)]; }

private:
    Scene* m_scene;
    std::vector<InteractionGroup> m_groups;
    int m_groupCount = 0;
    std::vector<ContactInformation*> m_stack;
};

} // namespace Dyn
