#pragma once
// A loaded model and its instances. The template holds the resources read from the model file
// and its hierarchy items; every object showing the model makes an instance from it: a tree of
// fresh nodes, one per item, with each resource instanced onto its item's node.
//
// References: the template holds one on each resource; each instance holds one on its
// template; the scene manager's cache holds none, and the template leaves the cache when it
// dies. Items are owned by their template.

#include "Math/cAABox.h"
#include "Math/cMatrix4x4.h"
#include "Math/cSphere.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Orn
{

class c3dNode;
class cSceneObject;
class cSceneResource;

// One hierarchy item of a model file.
struct sSceneItem
{
    int32_t parent = -1;
    tString<char> name;
    // A file item without a matrix gets the identity.
    cMatrix4x4 matrix = cMatrix4x4::Identity();
    std::vector<int32_t> resources;
    uint32_t flags = 0;  // bit 0: group node; bit 1: group bounds follow the children
    cSphere sphere{0.0f, 0.0f, 0.0f, 1e10f};
    cAABox box{{-1e10f, -1e10f, -1e10f}, {1e10f, 1e10f, 1e10f}};
};

class cSceneObjectTemplate : public cRefCounter
{
public:
    explicit cSceneObjectTemplate(const tString<char>& name);
    ~cSceneObjectTemplate() override;

    // Builds an instance with one reference for the caller; the flags go to every resource.
    virtual cSceneObject* CreateInstance(unsigned long flags, float unused);
    // Takes over the caller's reference.
    virtual void AddResource(cSceneResource* resource);
    virtual cSceneObject* CreateEmptyInstance();

    // Takes ownership.
    void AddItem(sSceneItem* item);

    const tString<char>& GetName() const { return m_Name; }
    size_t GetResourceCount() const { return m_Resources.size(); }
    cSceneResource* GetResource(size_t index) const { return m_Resources[index]; }
    size_t GetItemCount() const { return m_Items.size(); }
    const sSceneItem* GetItem(size_t index) const { return m_Items[index]; }

    cAABox m_ModelBox{};
    int32_t m_Size = 0;  // bytes its load consumed

private:
    tString<char> m_Name;
    std::vector<cSceneResource*> m_Resources;
    std::vector<sSceneItem*> m_Items;
};

class cSceneObjectTemplateCreator
{
public:
    virtual ~cSceneObjectTemplateCreator() = default;
    virtual cSceneObjectTemplate* Create(const tString<char>& name) const = 0;
};

class cDefaultSceneObjectTemplateCreator : public cSceneObjectTemplateCreator
{
public:
    cSceneObjectTemplate* Create(const tString<char>& name) const override
    {
        return new cSceneObjectTemplate(name);
    }
};

class cSceneObject : public cRefCounter
{
public:
    struct sItem
    {
        c3dNode* node = nullptr;
        cSceneResource* resource = nullptr;
    };

    explicit cSceneObject(cSceneObjectTemplate* objectTemplate);
    // Kills the node tree (every item's node hangs below the root), then drops the template.
    ~cSceneObject() override;
    cSceneObject(const cSceneObject&) = delete;
    cSceneObject& operator=(const cSceneObject&) = delete;

    virtual void AddResourceInstance(cSceneResource* resource, c3dNode* node);

    unsigned GetNumItems() const { return static_cast<unsigned>(m_ResourceInstances.size()); }
    cSceneResource* GetItemResource(unsigned index) const { return m_ResourceInstances[index].resource; }
    const std::vector<sItem>& GetResourceInstances() const { return m_ResourceInstances; }
    // The pairs whose resource has the type id; null when none.
    const std::vector<sItem>* GetInstancesByType(unsigned long typeId) const;

    cSceneObjectTemplate* GetTemplate() const { return m_Template; }
    c3dNode* GetRoot() const { return m_Root; }
    const std::vector<c3dNode*>& GetNodes() const { return m_Nodes; }

private:
    friend class cSceneObjectTemplate;

    cSceneObjectTemplate* m_Template;
    c3dNode* m_Root = nullptr;
    std::vector<c3dNode*> m_Nodes;
    std::vector<sItem> m_ResourceInstances;
    std::map<unsigned long, std::vector<sItem>> m_ByType;
};

} // namespace Orn
