// Model files read into templates through the scene manager: resource numbering, hierarchy
// items and their fields, the name cache, instances, and damaged files refused whole.
#include "ModelFixture.h"

#include "3D/c3dNode.h"
#include "3D/cSceneManager.h"
#include "3D/cSceneObjectTemplate.h"
#include "3D/cSceneResource.h"
#include "System/cChunk.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace ModelTest;

namespace {

// A resource of the test's own chunk "Probe": one integer, kept.
class cProbeResource : public Orn::cSceneResource
{
public:
    int32_t m_Value = 0;
};

class cProbeHandler : public Orn::cSceneResourceHandler
{
public:
    Orn::tString<char> ChunkName() override { return m_Name; }
    Orn::cSceneResource* Load(Orn::cChunk& chunk) override
    {
        cProbeResource* r = new cProbeResource();
        r->m_Value = chunk.ReadInt();
        return r;
    }
    Orn::tString<char> m_Name = "Probe";
};

cProbeHandler g_Probe;

int32_t ProbeValue(const Orn::cSceneObjectTemplate* t, size_t index)
{
    const auto* probe = dynamic_cast<const cProbeResource*>(t->GetResource(index));
    return probe != nullptr ? probe->m_Value : -1;
}

std::string Probe(int value)
{
    return "chunk Probe\nint " + std::to_string(value) + "\nend\n";
}

class SceneManager : public ModelFiles
{
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        Orn::cSceneManager::Instance().RegisterHandler(&g_Probe);
    }

    // Loads NAME; the test releases what it got.
    Orn::cSceneObjectTemplate* Load(const std::string& name)
    {
        Orn::tString<char> path(name.c_str());
        Orn::cSceneObjectTemplate* t = Orn::cSceneManager::Instance().Load(path);
        if (t != nullptr)
            m_Loaded.push_back(t);
        return t;
    }

    void TearDown() override
    {
        for (Orn::cSceneObjectTemplate* t : m_Loaded)
            t->Release();
        ModelFiles::TearDown();
    }

    std::vector<Orn::cSceneObjectTemplate*> m_Loaded;
};

} // namespace

TEST_F(SceneManager, ResourcesAreNumberedAcrossChunksAndUnknownOnesKeepTheirPlace)
{
    ASSERT_TRUE(Write("r.omod", Model(12, "chunk Resource\n" + Probe(10) + Probe(11) + "end\n"
                                          "chunk Resource\n" + Probe(12) +
                                          "chunk Mystery\nint 5 6 7\nend\n" + Probe(14) + "end\n")));
    Orn::cSceneObjectTemplate* t = Load("r.omod");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetResourceCount(), 5u);
    const int32_t kValues[] = {10, 11, 12, -1, 14};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ProbeValue(t, i), kValues[i]) << "resource " << i;
    EXPECT_TRUE(t->GetResource(3)->IsKindOf(Orn::cNullSceneResource::TypeID()));
}

TEST_F(SceneManager, ModelWithOnlyAVersionIsEmpty)
{
    ASSERT_TRUE(Write("v.omod", Model(7, "")));
    Orn::cSceneObjectTemplate* t = Load("v.omod");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetResourceCount(), 0u);
    EXPECT_EQ(t->GetItemCount(), 0u);
    EXPECT_EQ(t->m_ModelBox.min, Orn::cVector3());
    EXPECT_EQ(t->m_ModelBox.max, Orn::cVector3());
}

TEST_F(SceneManager, ItemFieldsFollowFileOrder)
{
    struct Case {
        const char* what;
        const char* fields;
        Orn::cAABox box;
        const char* name;
        std::vector<int32_t> resources;
        int32_t parent;
    };
    const Orn::cAABox kOpen{{-1e10f, -1e10f, -1e10f}, {1e10f, 1e10f, 1e10f}};
    const Case kCases[] = {
        {"defaults", "", kOpen, "", {}, -1},
        {"sphere gives its cube", "chunk BoundingSphere\nfloat 1 2 3 2\nend\n", {{-1, 0, 1}, {3, 4, 5}}, "", {}, -1},
        {"box after sphere kept", "chunk BoundingSphere\nfloat 1 2 3 2\nend\nchunk BoundingBox\nfloat 0 0 0 1 1 1\nend\n",
         {{0, 0, 0}, {1, 1, 1}}, "", {}, -1},
        {"sphere after box wins", "chunk BoundingBox\nfloat 0 0 0 1 1 1\nend\nchunk BoundingSphere\nfloat 1 2 3 2\nend\n",
         {{-1, 0, 1}, {3, 4, 5}}, "", {}, -1},
        {"second name wins", "chunk Name\nstring \"a\"\nend\nchunk name\nstring \"b\"\nend\n", kOpen, "b", {}, -1},
        {"resources append", "chunk Resource\nint 1\nend\nchunk RESOURCE\nint 0\nend\n", kOpen, "", {1, 0}, -1},
        {"parent read, unknown skipped", "chunk Parent\nint 0\nend\nchunk Colour\nint 9\nend\n", kOpen, "", {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The item under test is the second one, so its parent is meaningful.
        const std::string file = std::string("item-") + std::to_string(&c - kCases) + ".omod";
        ASSERT_TRUE(Write(file, Model(12, "chunk Resource\n" + Probe(1) + Probe(2) + "end\n"
                                          "chunk Hierarchy\nchunk Item\nend\nchunk ITEM\n" + c.fields + "end\nend\n")));
        Orn::cSceneObjectTemplate* t = Load(file);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->GetItemCount(), 2u);
        const Orn::sSceneItem* item = t->GetItem(1);
        EXPECT_EQ(item->box.min, c.box.min);
        EXPECT_EQ(item->box.max, c.box.max);
        EXPECT_STREQ(item->name.GetText(), c.name);
        EXPECT_EQ(item->resources, c.resources);
        EXPECT_EQ(item->parent, c.parent);
    }
}

TEST_F(SceneManager, NamesAreCachedIgnoringCaseAndForgottenWhenTheTemplateDies)
{
    ASSERT_TRUE(Write("a.omod", Model(12, "chunk Resource\n" + Probe(3) + "end\n")));
    Orn::tString<char> lower("a.omod");
    Orn::tString<char> upper("A.OMOD");
    Orn::cSceneManager& manager = Orn::cSceneManager::Instance();
    Orn::cSceneObjectTemplate* first = manager.Load(lower);
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(m_Folder + "/a.omod");  // a second read would fail now
    Orn::cSceneObjectTemplate* second = manager.Load(upper);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    manager.Unload("b.omod");
    EXPECT_TRUE(manager.IsCached("a.omod"));
    second->Release();
    first->Release();
    EXPECT_FALSE(manager.IsCached("a.omod"));
    EXPECT_EQ(manager.Load(lower), nullptr);
}

TEST_F(SceneManager, FirstHandlerOfANameKeepsIt)
{
    cProbeHandler other;
    other.m_Name = "PROBE";
    EXPECT_FALSE(Orn::cSceneManager::Instance().RegisterHandler(&other));
    EXPECT_EQ(Orn::cSceneManager::Instance().FindHandler("probe"), &g_Probe);
    other.m_Name = "Other";
    EXPECT_TRUE(Orn::cSceneManager::Instance().RegisterHandler(&other));
    EXPECT_EQ(Orn::cSceneManager::Instance().FindHandler("other"), &other);
}

TEST_F(SceneManager, PathSubstitutionPrefersTheShaderFolderWhenSet)
{
    ASSERT_TRUE(Write("shaderfx/models/x.omod", Model(12, "")));
    ASSERT_TRUE(Write("shaderfx/models/sky.omod", Model(12, "")));
    ASSERT_TRUE(Write("models/x.omod", Model(12, "")));
    ASSERT_TRUE(Write("sky.omod", Model(12, "")));
    struct Case {
        bool flag;
        const char* name;
        const char* becomes;
    };
    const Case kCases[] = {
        {true, "MODELS/x.omod", "shaderfx/MODELS/x.omod"},
        {true, "sky.omod", "shaderfx/models/sky.omod"},
        {true, "shaderfx/models/x.omod", "shaderfx/models/x.omod"},
        {true, "models/none.omod", "models/none.omod"},
        {false, "sky.omod", "sky.omod"},
    };
    for (const Case& c : kCases) {
        Orn::cSceneManager::Instance().m_OSFlag = c.flag;
        Orn::tString<char> name(c.name);
        Orn::cSceneObjectTemplate* t = Orn::cSceneManager::Instance().Load(name);
        EXPECT_STREQ(name.GetText(), c.becomes) << c.name;
        if (t != nullptr)
            m_Loaded.push_back(t);
        Orn::cSceneManager::Instance().UnloadLib();
    }
}

TEST_F(SceneManager, InstancesBuildOneNodePerItem)
{
    ASSERT_TRUE(Write("i.omod", Model(12, "chunk Resource\n" + Probe(1) + "chunk Unknown\nend\nend\n"
        "chunk Hierarchy\n"
        "chunk Item\nchunk Name\nstring \"hull\"\nend\nchunk Parent\nint 3\nend\nchunk Resource\nint 1\nend\nend\n"
        "chunk Item\nchunk Name\nstring \"mast\"\nend\nchunk Resource\nint 0\nend\n"
        "chunk Matrix\nfloat 1 0 0 0\nfloat 0 1 0 0\nfloat 0 0 1 0\nfloat 0 5 0 1\nend\nend\n"
        "chunk Item\nchunk Parent\nint 1\nend\n"
        "chunk Matrix\nfloat 1 0 0 0\nfloat 0 1 0 0\nfloat 0 0 1 0\nfloat 2 0 0 1\nend\nend\n"
        "chunk Item\nend\nchunk Item\nchunk Name\nstring \"flag\"\nend\nend\nend\n")));
    Orn::cSceneObjectTemplate* t = Load("i.omod");
    ASSERT_NE(t, nullptr);
    Orn::cSceneObject* instance = t->CreateInstance(6, 1.0f);
    ASSERT_EQ(instance->GetNodes().size(), 5u);
    Orn::c3dNode* root = instance->GetRoot();
    ASSERT_EQ(root, instance->GetNodes()[0]);
    EXPECT_EQ(root->GetParent(), nullptr) << "the first item's parent is ignored";
    const char* const kNames[] = {"hull", "mast", "<node 2>", "<node 3>", "flag"};
    const int kParents[] = {-1, 0, 1, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        Orn::c3dNode* node = instance->GetNodes()[i];
        EXPECT_STREQ(node->GetName().GetText(), kNames[i]);
        if (i > 0) {
            EXPECT_EQ(node->GetParent(), instance->GetNodes()[static_cast<size_t>(kParents[i])]) << i;
        }
    }
    EXPECT_EQ(instance->GetNodes()[2]->GetWorldMatrix().GetTranslation(), Orn::cVector3(2, 5, 0));
    // The probe registers itself once; the null resource on the root registers nothing.
    ASSERT_EQ(instance->GetNumItems(), 1u);
    EXPECT_EQ(instance->GetResourceInstances()[0].node, instance->GetNodes()[1]);
    const auto* byType = instance->GetInstancesByType(instance->GetItemResource(0)->GetTypeID());
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->size(), 1u);
    EXPECT_EQ(t->GetRefCount(), 2);
    instance->Release();
    EXPECT_EQ(t->GetRefCount(), 1);
}

TEST_F(SceneManager, DamagedFilesAreRefusedWholeAndNotCached)
{
    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    };
    const Case kCases[] = {
        {"resource index beyond the list", "chunk Resource\n" + Probe(1) + "end\nchunk Hierarchy\nchunk Item\n"
                                           "chunk Resource\nint 1\nend\nend\nend\n", "resource that does not exist"},
        {"negative resource index", "chunk Hierarchy\nchunk Item\nchunk Resource\nint -1\nend\nend\nend\n",
         "resource that does not exist"},
        {"parent after the item", "chunk Hierarchy\nchunk Item\nend\nchunk Item\nchunk Parent\nint 1\nend\nend\nend\n",
         "parent that does not come before"},
        {"matrix shorter than 16 floats", "chunk Hierarchy\nchunk Item\nchunk Matrix\nfloat 1 2 3\nend\nend\nend\n",
         "claims more bytes"},
        {"probe without its integer", "chunk Resource\nchunk Probe\nend\nend\n", "ends before its content"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_Log.clear();
        ASSERT_TRUE(Write("bad.omod", Model(12, c.content)));
        EXPECT_EQ(Load("bad.omod"), nullptr);
        EXPECT_FALSE(Orn::cSceneManager::Instance().IsCached("bad.omod"));
        ASSERT_EQ(m_Log.size(), 1u);
        EXPECT_NE(m_Log[0].find("bad.omod"), std::string::npos) << m_Log[0];
        EXPECT_NE(m_Log[0].find(c.reason), std::string::npos) << m_Log[0];
    }
}

TEST_F(SceneManager, EveryTruncationIsRefused)
{
    ASSERT_TRUE(Write("whole.omod", Model(12, "chunk Resource\n" + Probe(1) + "end\nchunk Hierarchy\nchunk Item\n"
                                              "chunk Name\nstring \"n\"\nend\nchunk Resource\nint 0\nend\nend\nend\n"
                                              "chunk BoundingBox\nfloat 0 0 0 1 1 1\nend\n")));
    const std::vector<uint8_t> bytes = ReadBytes("whole.omod");
    ASSERT_NE(Load("whole.omod"), nullptr);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        WriteBytes("cut.omod", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        EXPECT_EQ(Load("cut.omod"), nullptr) << "cut at " << cut;
    }
}

TEST_F(SceneManager, MissingFileIsLoggedAndNull)
{
    EXPECT_EQ(Load("nowhere.omod"), nullptr);
    ASSERT_EQ(m_Log.size(), 1u);
    EXPECT_NE(m_Log[0].find("nowhere.omod"), std::string::npos);
}

TEST_F(SceneManager, DumpListsTheLargestLoadFirst)
{
    Orn::cSceneManager& manager = Orn::cSceneManager::Instance();
    Orn::cTable empty = manager.Dump("Models");
    ASSERT_EQ(empty.GetRowCount(), 1);
    EXPECT_STREQ(empty[0][3].GetText(), "Size / RefCounter");

    ASSERT_TRUE(Write("small.omod", Model(12, "")));
    ASSERT_TRUE(Write("large.omod", Model(12, "")));
    Orn::cSceneObjectTemplate* small = Load("small.omod");
    Orn::cSceneObjectTemplate* large = Load("large.omod");
    ASSERT_TRUE(small && large);
    small->m_Size = 100;
    small->AddRef();
    large->m_Size = 300;
    large->AddRef();
    large->AddRef();
    Orn::cTable table = manager.Dump("Models");
    ASSERT_EQ(table.GetRowCount(), 3);
    const char* const kRows[2][4] = {{"large.omod", "300", "3", "100"}, {"small.omod", "100", "2", "50"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_STREQ(table[r + 1][c].GetText(), kRows[r][c]) << r << "," << c;
    small->Release();
    large->Release();
    large->Release();
}
