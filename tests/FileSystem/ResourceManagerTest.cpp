#include "FsTestSupport.h"

#include "System/cBaseResource.h"
#include "System/tResourceManager.h"

using namespace FsTest;
using Orn::tString;

namespace
{
class FakeTexture;

// A manager of fake textures: "name" maps to the file "textures/name" unless it already names a
// folder; files named "missing..." do not load.
class FakeTextureManager : public Orn::tResourceManager<FakeTexture>
{
public:
    // Resources reach back into the manager while they go: release them while it is whole.
    ~FakeTextureManager() override { UnloadAll(); }
    tString<char> GetFileName(const tString<char>& name, void*) override
    {
        return name.Find("/") >= 0 ? name : tString<char>("textures/") + name;
    }
    FakeTexture* LoadResource(const tString<char>& fileName, void*) override;
    int32_t ResourceSize(FakeTexture* texture) const override;

    std::vector<std::string> m_Loaded;
    std::vector<std::string> m_Destroyed;
    bool m_Registry = false; // registry notes: the texture unregisters itself when destroyed
};

class FakeTexture : public Orn::cBaseResource
{
public:
    FakeTexture(FakeTextureManager& manager, const tString<char>& name)
        : m_Manager(manager)
        , m_Name(name)
    {
    }
    ~FakeTexture() override
    {
        m_Manager.m_Destroyed.push_back(m_Name.GetText());
        if (m_Manager.m_Registry)
            m_Manager.UnRegister(m_Name);
    }
    uint32_t GetSize() const override { return 100; }
    FakeTextureManager& m_Manager;
    tString<char> m_Name;
};

FakeTexture* FakeTextureManager::LoadResource(const tString<char>& fileName, void*)
{
    m_Loaded.push_back(fileName.GetText());
    if (fileName.Find("missing") >= 0)
        return nullptr;
    return new FakeTexture(*this, fileName);
}

int32_t FakeTextureManager::ResourceSize(FakeTexture* texture) const
{
    return static_cast<int32_t>(texture->GetSize());
}
} // namespace

TEST_F(FileSystemTest, ResourceManagerLoadsOnceAndFindsByAnyName)
{
    FakeTextureManager manager;
    FakeTexture* a = manager.Load("Textures\\Hull.DDS", nullptr, false, true);
    FakeTexture* b = manager.Load("textures/hull.dds", nullptr, false, true);
    FakeTexture* c = manager.Load("hull.dds", nullptr, false, true); // same file through GetFileName
    FakeTexture* d = manager.Load("HULL.DDS", nullptr, false, true);  // now found by requested name
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, d);
    EXPECT_EQ(manager.m_Loaded, (std::vector<std::string>{"textures/hull.dds"}));
    EXPECT_EQ(a->GetRefCount(), 4);
    EXPECT_EQ(manager.m_TotalSize, 100);
    EXPECT_EQ(manager.Load("other.dds", nullptr, false, false), nullptr); // never loads
    EXPECT_EQ(manager.m_Notes.Count(), 1);
    for (int i = 0; i < 3; ++i)
        a->Release();
    // The note's reference goes with UnloadAll (owning notes).
}

TEST_F(FileSystemTest, ResourceManagerNotesFailuresAndUnloadsInReverse)
{
    FakeTextureManager manager;
    EXPECT_EQ(manager.Load("missing.dds", nullptr, true, true), nullptr);
    EXPECT_EQ(manager.Load("missing.dds", nullptr, true, true), nullptr); // loads again
    EXPECT_EQ(manager.m_Notes.Count(), 2);
    FakeTexture* a = manager.Load("a.dds", nullptr, true, true);
    FakeTexture* b = manager.Load("b.dds", nullptr, true, true);
    FakeTexture* c = manager.Load("c.dds", nullptr, true, true);
    EXPECT_EQ(c->GetRefCount(), 2); // the note's and the caller's
    a->Release();
    b->Release();
    c->Release();
    manager.UnloadAll();
    EXPECT_EQ(manager.m_Destroyed, (std::vector<std::string>{"textures/c.dds", "textures/b.dds", "textures/a.dds"}));
    EXPECT_EQ(manager.m_Notes.Count(), 0);
    EXPECT_EQ(manager.m_TotalSize, 0);
    FakeTexture* again = manager.Load("a.dds", nullptr, true, true);
    ASSERT_NE(again, nullptr);
    again->Release();
}

TEST_F(FileSystemTest, ResourceManagerRegistryNotesLeaveWithTheirResource)
{
    FakeTextureManager manager;
    manager.m_Registry = true;
    FakeTexture* a = manager.Load("a.dds", nullptr, false, true);
    FakeTexture* b = manager.Load("b.dds", nullptr, false, true);
    FakeTexture* c = manager.Load("c.dds", nullptr, false, true);
    a->Release(); // destroyed: unregisters, the last note moves into its place
    ASSERT_EQ(manager.m_Notes.Count(), 2);
    EXPECT_EQ(std::string(manager.m_Notes[0].m_Name.GetText()), "textures/c.dds");
    EXPECT_EQ(manager.m_TotalSize, 200);
    manager.UnRegister("never/loaded.dds"); // only a warning
    EXPECT_EQ(manager.m_Notes.Count(), 2);
    b->AddRef(); // UnloadAll drops one reference of each
    c->AddRef();
    manager.UnloadAll();
    EXPECT_EQ(manager.m_Notes.Count(), 0); // every note goes, even of resources still held
    EXPECT_EQ(manager.m_Destroyed.size(), 1u);
    b->Release(); // their own unregistering then finds nothing
    c->Release();
    EXPECT_EQ(manager.m_Destroyed.size(), 3u);
}
