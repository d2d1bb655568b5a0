#include "3D/cSceneManager.h"

#include "3D/cSceneObjectTemplate.h"
#include "System/Mac_cFile.h"
#include "System/cChunk.h"
#include "System/cChunkStream.h"
#include "System/cFileSystem.h"
#include "System/cMemory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Orn
{

namespace
{

cSceneResource* SkipAsNull(cChunk& chunk)
{
    chunk.Skip();
    return new cNullSceneResource();
}

// The first characters of the name, as many as the prefix has, equal it ignoring case.
int32_t FreeMemory()
{
    cMemory* memory = cMemory::s_InstanceDirect;
    return memory != nullptr ? memory->GetFree() : 0;
}

bool StartsWithNoCase(const tString<char>& name, const char* prefix)
{
    return name.Substring(0, static_cast<int>(std::strlen(prefix))) == prefix;
}

} // namespace

cSceneResource* cAnimationHandler::Load(cChunk& chunk)
{
    return SkipAsNull(chunk);
}

cSceneResource* cBoneHandler::Load(cChunk& chunk)
{
    return SkipAsNull(chunk);
}

cSceneManager::cSceneManager()
    : m_DefaultCreator(new cDefaultSceneObjectTemplateCreator())
{
}

cSceneManager::~cSceneManager()
{
    delete m_DefaultCreator;
}

bool cSceneManager::RegisterHandler(cSceneResourceHandler* handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Handlers.emplace(handler->ChunkName(), handler).second;
}

cSceneResourceHandler* cSceneManager::FindHandler(const tString<char>& chunkName)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const auto found = m_Handlers.find(chunkName);
    return found != m_Handlers.end() ? found->second : nullptr;
}

void cSceneManager::SubstitutePath(tString<char>& name)
{
    tString<char> candidate;
    if (StartsWithNoCase(name, "models"))
        candidate = tString<char>("shaderfx/") + name;
    else if (StartsWithNoCase(name, "shaderfx/models"))
        candidate = name;
    else
        candidate = tString<char>("shaderfx/models/") + name;
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem != nullptr && fileSystem->FileExists(candidate))
        name = candidate;
}

cSceneObjectTemplate* cSceneManager::Load(tString<char>& name)
{
    return Load(name, *m_DefaultCreator);
}

cSceneObjectTemplate* cSceneManager::Load(tString<char>& name, const cSceneObjectTemplateCreator& creator)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_OSFlag)
        SubstitutePath(name);
    const auto cached = m_Cache.find(name);
    if (cached != m_Cache.end())
    {
        m_Current = cached->second;
        m_Current->AddRef();
        return m_Current;
    }

    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    Mac_cFile* file = fileSystem != nullptr ? fileSystem->Open(name, cFileBase::eOpenExisting) : nullptr;
    if (file == nullptr)
    {
        cFileSystem::Log("model \"%s\" not loaded: the file cannot be opened", name.GetText());
        return nullptr;
    }
    const int32_t freeBefore = FreeMemory();
    cChunkStream stream;
    const bool read = stream.OpenFile(file);
    file->Release();

    cSceneObjectTemplate* loaded = creator.Create(name);
    const char* reason = "the file cannot be read whole";
    if (read)
    {
        cChunk top = stream.GetTopChunk();
        if (ReadModel(top, *loaded, reason))
        {
            m_Cache[name] = loaded;
            m_Current = loaded;
            loaded->m_Size = freeBefore - FreeMemory();
            return loaded;
        }
    }
    cFileSystem::Log("model \"%s\" refused: %s", name.GetText(), reason);
    loaded->Release();
    return nullptr;
}

bool cSceneManager::ReadModel(cChunk& top, cSceneObjectTemplate& into, const char*& reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    cSceneObjectTemplate* outer = m_Current;
    m_Current = &into;
    m_Reason = nullptr;
    bool ok = top.IsValid() && ReadOMODChunk(top);
    if (ok && top.HasError())
    {
        m_Reason = "a chunk claims more bytes than its parent holds";
        ok = false;
    }
    if (!ok && m_Reason == nullptr)
        m_Reason = top.IsValid() ? "a chunk claims more bytes than its parent holds" : "no top chunk";
    // Indices are resolved only when instanced; check them once here so no instance meets one
    // outside its list.
    const int32_t resources = static_cast<int32_t>(into.GetResourceCount());
    for (size_t i = 0; ok && i < into.GetItemCount(); ++i)
    {
        const sSceneItem* item = into.GetItem(i);
        for (int32_t index : item->resources)
            if (index < 0 || index >= resources)
            {
                m_Reason = "an item names a resource that does not exist";
                ok = false;
            }
        if (i > 0 && item->parent >= static_cast<int32_t>(i))
        {
            m_Reason = "an item names a parent that does not come before it";
            ok = false;
        }
    }
    reason = m_Reason;
    m_Current = outer;
    return ok;
}

bool cSceneManager::ReadOMODChunk(cChunk& chunk)
{
    chunk.ReadVersion();
    while (chunk.HasMore() && !chunk.HasError())
    {
        cChunk child = chunk.GetChunk();
        bool ok = true;
        if (child.IsNamed("Resource"))
            ok = ReadResourceChunk(child);
        else if (child.IsNamed("Hierarchy"))
            ok = ReadHierarchyChunk(child);
        else if (child.IsNamed("BoundingBox"))
        {
            cAABox& box = m_Current->m_ModelBox;
            child >> box.min.x >> box.min.y >> box.min.z >> box.max.x >> box.max.y >> box.max.z;
        }
        if (!ok)
            return false;
    }
    return !chunk.HasError();
}

bool cSceneManager::ReadResourceChunk(cChunk& chunk)
{
    while (chunk.HasMore() && !chunk.HasError())
    {
        cChunk child = chunk.GetChunk();
        cSceneResourceHandler* handler = FindHandler(child.GetName());
        cSceneResource* resource = nullptr;
        if (handler != nullptr)
        {
            resource = handler->Load(child);
            if (resource == nullptr)
            {
                m_Reason = "a resource chunk's content is damaged";
                return false;
            }
            if (child.HasError())
            {
                resource->Release();
                m_Reason = "a resource chunk ends before its content";
                return false;
            }
        }
        else
        {
            resource = SkipAsNull(child);
        }
        m_Current->AddResource(resource);
    }
    return !chunk.HasError();
}

bool cSceneManager::ReadHierarchyChunk(cChunk& chunk)
{
    while (chunk.HasMore() && !chunk.HasError())
    {
        cChunk child = chunk.GetChunk();
        if (child.IsNamed("Item") && !ReadHierarchyItemChunk(child))
            return false;
    }
    return !chunk.HasError();
}

bool cSceneManager::ReadHierarchyItemChunk(cChunk& chunk)
{
    sSceneItem* item = new sSceneItem();
    while (chunk.HasMore() && !chunk.HasError())
    {
        cChunk child = chunk.GetChunk();
        if (child.IsNamed("Parent"))
            item->parent = child.ReadInt();
        else if (child.IsNamed("Flags"))
            item->flags = static_cast<uint32_t>(child.ReadInt());
        else if (child.IsNamed("Resource"))
            item->resources.push_back(child.ReadInt());
        else if (child.IsNamed("Matrix"))
        {
            for (auto& row : item->matrix.m)
                for (float& value : row)
                    child >> value;
        }
        else if (child.IsNamed("Name"))
            item->name = child.ReadString();
        else if (child.IsNamed("BoundingSphere"))
        {
            cSphere& s = item->sphere;
            child >> s.x >> s.y >> s.z >> s.radius;
            item->box = {{s.x - s.radius, s.y - s.radius, s.z - s.radius},
                         {s.x + s.radius, s.y + s.radius, s.z + s.radius}};
        }
        else if (child.IsNamed("BoundingBox"))
        {
            cAABox& box = item->box;
            child >> box.min.x >> box.min.y >> box.min.z >> box.max.x >> box.max.y >> box.max.z;
        }
    }
    if (chunk.HasError())
    {
        delete item;
        return false;
    }
    m_Current->AddItem(item);
    return true;
}

void cSceneManager::Unload(const tString<char>& name, const cSceneObjectTemplate* only)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const auto found = m_Cache.find(name);
    if (found != m_Cache.end() && (only == nullptr || found->second == only))
        m_Cache.erase(found);
}

void cSceneManager::UnloadLib()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Cache.clear();
}

bool cSceneManager::IsCached(const tString<char>& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Cache.find(name) != m_Cache.end();
}

} // namespace Orn

namespace Orn
{

cTable cSceneManager::Dump(const tString<char>& tag)
{
    struct sRecord
    {
        const char* name;
        int32_t size;
        int32_t references;
    };
    std::vector<sRecord> records;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        for (const auto& entry : m_Cache)
            records.push_back({entry.second->GetName().GetText(), entry.second->m_Size, entry.second->GetRefCount()});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const sRecord& a, const sRecord& b) { return a.size > b.size; });
    cTable table;
    const char* const kHeader[] = {"Name", "Size", "RefCounter", "Size / RefCounter"};
    for (int i = 0; i < 4; ++i)
        table[0][i] = kHeader[i];
    int row = 1;
    for (const sRecord& r : records)
    {
        table[row][0] = r.name;
        table[row][1] = tString<char>(static_cast<int>(r.size));
        table[row][2] = tString<char>(static_cast<int>(r.references));
        table[row][3] = tString<char>(static_cast<int>(r.references != 0 ? r.size / r.references : 0));
        ++row;
    }
    table.Save(tString<char>("ResourceDump_") + tag + ".csv");
    return table;
}

} // namespace Orn
