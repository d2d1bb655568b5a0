#pragma once
// The engine's one loader of model files (".omod"). It keeps the registry of resource
// handlers (which handler reads which resource chunk), reads a model file into a template and
// caches templates by name, ignoring case, so a model used by many objects is read once.
//
// A model file is one top chunk: a version (u32), then "Resource" chunks (each child one
// resource, numbered from 0 across the file), "Hierarchy" chunks of "Item" chunks, and the
// model's "BoundingBox". Unknown chunks are skipped; a resource chunk without a handler keeps
// its place as a null resource. A damaged file (a chunk claiming more than its parent holds,
// a handler refusing its content, an item naming a resource or parent that does not exist)
// is refused whole: Load returns null, logs the name and the reason, and caches nothing.
//
// Load runs on the main thread and on the tactical library's loading thread: the registry
// and the cache are guarded by one lock.

#include "System/OrnString.h"
#include "System/cTable.h"
#include "System/tSingleton.h"

#include "3D/cSceneResource.h"

#include <map>
#include <mutex>

namespace Orn
{

class cChunk;
class cSceneObjectTemplate;
class cSceneObjectTemplateCreator;
class cDefaultSceneObjectTemplateCreator;

// The animation and bone handlers of the application's start-up; their readers belong to the
// animation code, and until then their chunks load as null resources.
class cAnimationHandler : public cSceneResourceHandler, public tSingleton<cAnimationHandler>
{
public:
    tString<char> ChunkName() override { return "AnimationChannels"; }
    cSceneResource* Load(cChunk& chunk) override;
};

class cBoneHandler : public cSceneResourceHandler, public tSingleton<cBoneHandler>
{
public:
    tString<char> ChunkName() override { return "Bone"; }
    cSceneResource* Load(cChunk& chunk) override;
};

class cSceneManager : public tSingleton<cSceneManager>
{
public:
    cSceneManager();
    ~cSceneManager() override;

    // False when a handler already has the name: the first one keeps it.
    bool RegisterHandler(cSceneResourceHandler* handler);
    cSceneResourceHandler* FindHandler(const tString<char>& chunkName);

    // One reference for the caller, or null for a file that is missing or damaged. A cached
    // template is returned whatever the creator. The name may be rewritten by the model path
    // substitution, so the caller holds the name the template is cached under.
    cSceneObjectTemplate* Load(tString<char>& name, const cSceneObjectTemplateCreator& creator);
    cSceneObjectTemplate* Load(tString<char>& name);

    // Forgets the cache entry of the name; with `only`, just when the entry is that template.
    void Unload(const tString<char>& name, const cSceneObjectTemplate* only = nullptr);
    void UnloadLib();
    bool IsCached(const tString<char>& name);

    // The memory report of the cached models, largest load first: name, size, references and
    // size per reference, under a header row. Saved as "ResourceDump_<tag>.csv" and returned.
    cTable Dump(const tString<char>& tag);

    // Reads a model's top chunk into `into`; false (with the reason) for damaged content.
    bool ReadModel(cChunk& top, cSceneObjectTemplate& into, const char*& reason);

    // "models/x" is looked for as "shaderfx/models/x" first when set; the host answers no.
    bool m_OSFlag = false;

private:
    struct sNoCase
    {
        bool operator()(const tString<char>& a, const tString<char>& b) const { return a.Compare(b) < 0; }
    };

    bool ReadOMODChunk(cChunk& chunk);
    bool ReadResourceChunk(cChunk& chunk);
    bool ReadHierarchyChunk(cChunk& chunk);
    bool ReadHierarchyItemChunk(cChunk& chunk);
    void SubstitutePath(tString<char>& name);

    std::recursive_mutex m_Lock;
    cDefaultSceneObjectTemplateCreator* m_DefaultCreator;
    std::map<tString<char>, cSceneResourceHandler*, sNoCase> m_Handlers;
    std::map<tString<char>, cSceneObjectTemplate*, sNoCase> m_Cache;
    cSceneObjectTemplate* m_Current = nullptr;
    const char* m_Reason = nullptr;
};

} // namespace Orn
