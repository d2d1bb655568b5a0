#include "FsTestSupport.h"

using namespace FsTest;
using Orn::tString;

namespace
{
// An archive that records every existence test, to show the order of the candidates.
class ProbeArchive : public FakeArchive
{
public:
    using FakeArchive::FakeArchive;
    bool FileExists(const tString<char>& name) const override
    {
        m_Tested.push_back(name.GetText());
        return FakeArchive::FileExists(name);
    }
    mutable std::vector<std::string> m_Tested;
};

class FileLocationTest : public FileSystemTest
{
protected:
    ProbeArchive* MountProbe(std::map<std::string, std::string> files)
    {
        auto* archive = new ProbeArchive("data\\", std::move(files));
        m_Fs->MountArchive(archive, ".", 0, true);
        return archive;
    }
    void RegisterTextures()
    {
        m_Fs->RegisterGroupExtension("Textures", "DDS");
        m_Fs->RegisterGroupExtension("textures", "tga");
        m_Fs->RegisterGroupPath("textures", "Textures\\");
        m_Fs->RegisterGroupPath("TEXTURES", "models/textures");
    }
    std::string Locate(const char* name)
    {
        tString<char> n(name);
        return m_Fs->GetFileLocation(n) ? n.GetText() : std::string("<not found: ") + n.GetText() + ">";
    }
};
} // namespace

TEST_F(FileLocationTest, CandidatesAreTestedInTheDocumentedOrder)
{
    ProbeArchive* probe = MountProbe({});
    RegisterTextures();
    EXPECT_EQ(Locate("models/ship/hull.dds"), "<not found: models/ship/hull.dds>");
    const std::vector<std::string> expected = {
        "models/ship/hull.dds",                   // direct lookup
        "textures/models/ship/hull.dds",          // b
        "models/textures/models/ship/hull.dds",
        "textures/hull.dds",                      // d
        "models/textures/hull.dds",
        "models/ship/hull.tga",                   // f
        "textures/models/ship/hull.tga",
        "models/textures/models/ship/hull.tga",
        "textures/hull.tga",                      // h
        "models/textures/hull.tga",
    };
    EXPECT_EQ(probe->m_Tested, expected);

    probe->m_Tested.clear();
    Locate("hull.dds");
    EXPECT_EQ(probe->m_Tested, (std::vector<std::string>{"hull.dds", "textures/hull.dds", "models/textures/hull.dds",
                                                         "textures/hull.tga", "models/textures/hull.tga"}));
}

TEST_F(FileLocationTest, FindsFilesThroughSearchPathsAndGroups)
{
    MountProbe({{"scripts/global/init.lua", ""},
                {"textures/folder/base.dds", ""},
                {"models/textures/only.tga", ""},
                {"textures/hull.dds", ""},
                {"direct/name.dds", ""},
                {"shaders/x.b.dds", ""}});
    RegisterTextures();
    m_Fs->RegisterSearchPath("LUA", "Scripts\\Global");
    m_Fs->RegisterSearchPath("lua", "scripts/global/"); // the same pair twice is held once
    m_Fs->RegisterSearchPath("b.dds", "shaders");

    struct Case
    {
        const char* request;
        const char* found;
    };
    const Case kCases[] = {
        {"Direct\\Name.DDS", "direct/name.dds"},             // exists under its own name
        {"init.lua", "scripts/global/init.lua"},             // the extension's search path
        {"old/place/init.lua", "scripts/global/init.lua"},   // base in the search path
        {"folder/base.dds", "textures/folder/base.dds"},     // moved folder, group folder (b)
        {"only.dds", "models/textures/only.tga"},            // other extension of the group (h)
        {"some/where/hull.tga", "textures/hull.dds"},        // ...and the other way round
        {"x.b.dds", "shaders/x.b.dds"},                      // everything behind the first dot
        {"noextension", "<not found: noextension>"},
        {".hidden", "<not found: .hidden>"},
        {"missing.lua", "<not found: missing.lua>"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Locate(c.request), c.found) << c.request;
    // The pair registered twice is held once: it is the last entry of the table.
    EXPECT_EQ(std::distance(m_Fs->GetFirstOccurance("lua", "scripts/global"), m_Fs->SearchPathsEnd()), 1);
}

TEST_F(FileLocationTest, RadarShotsAreRewrittenOnceWithoutExistenceTests)
{
    ProbeArchive* probe = MountProbe({});
    const std::string first = Locate("gui/radarshots/scene07.dds");
    EXPECT_EQ(first, "interface/textures/gui/radarshots/scene07.tga");
    EXPECT_TRUE(probe->m_Tested.empty());
    EXPECT_EQ(Locate("GUI/RadarShots/Scene07.DDS"), first);
    EXPECT_EQ(Locate("interface/textures/gui/radarshots/scene07.dds"),
              "<not found: interface/textures/gui/radarshots/scene07.dds>");
}

TEST_F(FileLocationTest, GroupRegistrationIsNormalisedAndDeduplicated)
{
    RegisterTextures();
    m_Fs->RegisterGroupPath("textures", "TEXTURES/");
    m_Fs->RegisterGroupExtension("textures", "dds");
    auto group = m_Fs->GetExtensionGroup("TEXTURES");
    ASSERT_NE(group, m_Fs->GroupsEnd());
    EXPECT_EQ(group->m_Folders.size(), 2u);
    EXPECT_EQ(std::string(group->m_Folders.front().GetText()), "textures/");
    EXPECT_EQ(group->m_Extensions.size(), 2u);
    EXPECT_EQ(m_Fs->GetExtensionGroupByExtension("TGA"), group);
    EXPECT_EQ(m_Fs->GetExtensionGroupByExtension("png"), m_Fs->GroupsEnd());
}
