#include "FsTestSupport.h"

#include "ResourcePrecache.h"

#include <map>

using namespace FsTest;
using Orn::tString;

namespace
{
struct FakeObject : Orn::cRefCounter
{
};

// Loads a fake object per distinct name (a second request of a name adds a reference, as
// the texture manager does) and records the progress reported.
class FakeLoaders : public cPrecacheLoaders
{
public:
    explicit FakeLoaders(Orn::cFileSystem* fs) : m_Fs(fs) {}
    ~FakeLoaders() override
    {
        for (auto& held : m_Objects)
            held.second->Release();
    }
    Orn::cRefCounter* Get(const tString<char>& name)
    {
        m_Blocks.push_back(m_Fs->GetLoadFileBlockName().GetText());
        if (std::string(name.GetText()).find("foamnew02") != std::string::npos)
            return nullptr; // a missing file
        auto it = m_Objects.find(name.GetText());
        if (it == m_Objects.end())
            it = m_Objects.emplace(name.GetText(), new FakeObject()).first;
        it->second->AddRef();
        return it->second;
    }
    Orn::cRefCounter* LoadBaseTexture(const tString<char>& name) override { return Get(name); }
    Orn::cRefCounter* LoadSample(const tString<char>& name) override { return Get(name); }
    Orn::cRefCounter* CreateTemplateFromFile(const tString<char>& name) override { return Get(name); }
    void Progress(int phase, float fraction) override
    {
        EXPECT_EQ(phase, 1);
        m_Progress.push_back(fraction);
    }

    Orn::cFileSystem* m_Fs;
    std::map<std::string, FakeObject*> m_Objects;
    std::vector<float> m_Progress;
    std::vector<std::string> m_Blocks;
};
} // namespace

TEST_F(FileSystemTest, PrecacheLoadsEveryItemOnceWithProgress)
{
    FakeLoaders loaders(m_Fs);
    ResourcePrecache::SetLoaders(&loaders);
    ResourcePrecache* precache = ResourcePrecache::InstancePtr();
    precache->LoadIngamePrecache();
    ASSERT_EQ(loaders.m_Progress.size(), 153u);
    for (size_t i = 0; i < loaders.m_Progress.size(); ++i)
        EXPECT_FLOAT_EQ(loaders.m_Progress[i], static_cast<float>(i) / 153.0f);
    EXPECT_LT(loaders.m_Progress.back(), 1.0f);
    EXPECT_EQ(loaders.m_Blocks.front(), "IngamePrecache");
    EXPECT_EQ(m_Fs->GetLoadFileBlockDepth(), 0);

    // "rope.tga" fills two slots with one texture and two references (plus the loader's own).
    const auto& textures = precache->GetTextures();
    ASSERT_EQ(textures.size(), 84u);
    EXPECT_EQ(textures[10].Get(), textures[81].Get());
    EXPECT_EQ(textures[10]->GetRefCount(), 3);
    EXPECT_EQ(textures[8].Get(), nullptr); // the missing file's slot stays empty
    EXPECT_EQ(precache->GetSounds().size(), 9u);
    EXPECT_EQ(precache->GetModels().size(), 60u);

    precache->LoadIngamePrecache(); // loads nothing more, reports nothing more
    EXPECT_EQ(loaders.m_Progress.size(), 153u);
    ResourcePrecache::ResetInstance();
    EXPECT_EQ(loaders.m_Objects["rope.tga"]->GetRefCount(), 1);
    ResourcePrecache::SetLoaders(nullptr);
}
