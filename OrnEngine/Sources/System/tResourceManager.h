#pragma once
// The cache of named, reference-counted resources loaded from files. A manager class says how a
// requested name becomes a file name and how a file becomes a resource; the template finds
// resources already loaded (by any name that led to them, or by their file), loads the others,
// remembers each file's date for reloading, and releases everything at shutdown.

#include "System/OrnArray.h"
#include "System/OrnDebug.h"
#include "System/OrnString.h"
#include "System/cFileArchive.h"
#include "System/cFileSystem.h"
#include "System/cPath.h"

#include <cstdint>
#include <list>

namespace Orn
{
// Called at the start of every Load so the game window stays responsive through long loads
// (the render window installs its message pump here).
inline void (*g_ResourceMessagePump)() = nullptr;

template <class T>
class tResourceManager
{
public:
    struct sResourceNote
    {
        tString<char> m_Name;              // uniform file name the resource came from
        std::list<tString<char>> m_Names;  // the file name, then each requested name
        sFileDate m_FileTime;
        T* m_Resource = nullptr;           // null when loading failed
    };

    tResourceManager() = default;
    virtual ~tResourceManager() { UnloadAll(); }

    tResourceManager(const tResourceManager&) = delete;
    tResourceManager& operator=(const tResourceManager&) = delete;

    virtual tString<char> GetFileName(const tString<char>& name, void* param) = 0;
    // A new resource holding one reference, or null.
    virtual T* LoadResource(const tString<char>& fileName, void* param) = 0;
    virtual T* CloneFromInstance(T* resource)
    {
        resource->AddRef();
        return resource;
    }
    virtual void ReleaseResource(T* resource) { resource->Release(); }
    // The size counted in m_TotalSize; kinds without one count 0.
    virtual int32_t ResourceSize(T*) const { return 0; }

    T* Load(const tString<char>& name, void* param, bool cloneNew, bool loadMissing)
    {
        if (g_ResourceMessagePump != nullptr)
            g_ResourceMessagePump();
        const tString<char> key = cPath::Uniform(name);
        for (int i = 0; i < m_Notes.Count(); ++i)
        {
            sResourceNote& note = m_Notes[i];
            if (note.m_Resource == nullptr)
                continue;
            for (const tString<char>& held : note.m_Names)
                if (cPath::SameNoCase(held, key))
                    return CloneFromInstance(note.m_Resource);
        }
        tString<char> fileName = GetFileName(key, param);
        cPath::MakeUniform(fileName);
        if (!cPath::SameNoCase(fileName, key))
        {
            for (int i = 0; i < m_Notes.Count(); ++i)
            {
                sResourceNote& note = m_Notes[i];
                if (note.m_Names.empty() || !cPath::SameNoCase(note.m_Names.front(), fileName))
                    continue;
                note.m_Names.push_back(key);
                if (note.m_Resource != nullptr)
                    return CloneFromInstance(note.m_Resource);
                break;
            }
        }
        if (!loadMissing)
            return nullptr;
        T* result = LoadResource(fileName, param);
        sResourceNote note;
        note.m_Name = fileName;
        note.m_Names.push_back(fileName);
        if (!cPath::SameNoCase(key, fileName))
            note.m_Names.push_back(key);
        if (cFileSystem::s_InstanceDirect != nullptr)
            note.m_FileTime = cFileSystem::s_InstanceDirect->GetFileTime(fileName);
        note.m_Resource = result;
        m_Notes.PushBack(note);
        if (result != nullptr)
            m_TotalSize += ResourceSize(result);
        if (cloneNew && result != nullptr)
            result = CloneFromInstance(result);
        return result;
    }

    void UnRegister(const tString<char>& name)
    {
        const tString<char> key = cPath::Uniform(name);
        for (int i = 0; i < m_Notes.Count(); ++i)
        {
            sResourceNote& note = m_Notes[i];
            bool carries = false;
            for (const tString<char>& held : note.m_Names)
                if (cPath::SameNoCase(held, key))
                {
                    carries = true;
                    break;
                }
            if (!carries)
                continue;
            if (note.m_Resource != nullptr)
                m_TotalSize -= ResourceSize(note.m_Resource);
            debugPrintf("  removing %s", key.GetText());
            const int last = m_Notes.Count() - 1;
            if (i != last)
                m_Notes[i] = m_Notes[last];
            m_Notes.Resize(last);
            return;
        }
        debugPrintf("  WARNING: Resource not in container: %s", key.GetText());
    }

    // Releases the notes from the most recently loaded to the first.
    void UnloadAll()
    {
        while (m_Notes.Count() > 0)
        {
            const int last = m_Notes.Count() - 1;
            T* resource = m_Notes[last].m_Resource;
            if (resource != nullptr)
            {
                m_TotalSize -= ResourceSize(resource);
                m_Notes[last].m_Resource = nullptr;
                ReleaseResource(resource); // may remove its own note through UnRegister
            }
            if (m_Notes.Count() == 0)
                break;
            if (m_Notes.Count() - 1 == last && m_Notes[last].m_Resource == nullptr)
                m_Notes.Resize(last);
        }
    }

    tArray<sResourceNote, tStepMethod<64, 2, 0>> m_Notes;
    int32_t m_TotalSize = 0;
};
} // namespace Orn
