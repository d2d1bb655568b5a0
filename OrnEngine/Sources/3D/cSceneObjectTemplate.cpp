#include "3D/cSceneObjectTemplate.h"

#include "3D/c3dNode.h"
#include "3D/c3dNodeCreator.h"
#include "3D/cSceneManager.h"
#include "3D/cSceneResource.h"

namespace Orn
{

cSceneObjectTemplate::cSceneObjectTemplate(const tString<char>& name)
    : m_Name(name)
{
}

cSceneObjectTemplate::~cSceneObjectTemplate()
{
    for (cSceneResource* resource : m_Resources)
        SafeRelease(resource);
    // At exit the manager may already be gone; a new one is not made just to forget a name.
    if (cSceneManager::s_Instance.load(std::memory_order_acquire) != nullptr)
        cSceneManager::Instance().Unload(m_Name, this);
    for (sSceneItem* item : m_Items)
        delete item;
}

void cSceneObjectTemplate::AddResource(cSceneResource* resource)
{
    m_Resources.push_back(resource);
}

void cSceneObjectTemplate::AddItem(sSceneItem* item)
{
    m_Items.push_back(item);
}

cSceneObject* cSceneObjectTemplate::CreateEmptyInstance()
{
    return new cSceneObject(this);
}

cSceneObject* cSceneObjectTemplate::CreateInstance(unsigned long flags, float)
{
    cSceneObject* instance = CreateEmptyInstance();
    instance->m_Nodes.assign(m_Items.size(), nullptr);
    cDefault3dNodeCreator defaultCreator;
    const int32_t resourceCount = static_cast<int32_t>(m_Resources.size());

    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        const sSceneItem& item = *m_Items[i];
        c3dNodeCreator* creator = &defaultCreator;
        for (int32_t index : item.resources)
            if (index >= 0 && index < resourceCount)
                if (c3dNodeCreator* own = m_Resources[static_cast<size_t>(index)]->GetNodeCreator())
                    creator = own;
        const tString<char> name =
            item.name.IsEmpty() ? tString<char>("<node ") + static_cast<int>(i) + ">" : item.name;
        c3dNode* node = creator->Create(name);
        instance->m_Nodes[i] = node;
        node->SetLocalMatrix(item.matrix);
        node->localBox = item.box;
        if (i == 0)
            continue;
        // A parent must be an earlier item; anything else hangs under the root.
        c3dNode* parent = item.parent >= 0 && static_cast<size_t>(item.parent) < i
                              ? instance->m_Nodes[static_cast<size_t>(item.parent)]
                              : instance->m_Nodes[0];
        node->SetParent(parent);
    }
    if (!m_Items.empty())
    {
        instance->m_Root = instance->m_Nodes[0];
        // The tree now holds every node but the root through parent references.
        for (size_t i = 1; i < instance->m_Nodes.size(); ++i)
            instance->m_Nodes[i]->Release();
    }

    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        sSceneItem* item = m_Items[i];
        for (int32_t index : item->resources)
            if (index >= 0 && index < resourceCount)
                m_Resources[static_cast<size_t>(index)]->AddInstance(instance, item, instance->m_Nodes[i], flags);
    }
    return instance;
}

cSceneObject::cSceneObject(cSceneObjectTemplate* objectTemplate)
    : m_Template(objectTemplate)
{
    m_Template->AddRef();
}

cSceneObject::~cSceneObject()
{
    if (m_Root != nullptr)
        m_Root->Kill();
    m_Template->Release();
}

void cSceneObject::AddResourceInstance(cSceneResource* resource, c3dNode* node)
{
    m_ResourceInstances.push_back({node, resource});
    m_ByType[resource->GetTypeID()].push_back({node, resource});
}

const std::vector<cSceneObject::sItem>* cSceneObject::GetInstancesByType(unsigned long typeId) const
{
    const auto found = m_ByType.find(typeId);
    return found != m_ByType.end() ? &found->second : nullptr;
}

} // namespace Orn
