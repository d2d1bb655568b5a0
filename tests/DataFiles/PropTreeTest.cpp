#include "System/CEnumLibrary.h"
#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/cTokenFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// "type:text" of a value, the text as GetStr, the number as GetFloat, lists as components.
std::string Show(const CPropValue* v)
{
    if (v == nullptr)
        return "missing";
    std::string s = std::to_string(v->GetType()) + ":";
    switch (v->GetType()) {
    case PROP_INT:
    case PROP_BOOL:
    case PROP_ENUM:
        return s + std::to_string(v->GetInt()) + (v->GetType() == PROP_ENUM ? std::string("/") + v->GetStr() : "");
    case PROP_FLOAT:
        return s + std::to_string(v->GetFloat());
    case PROP_TREE:
        return s + std::to_string(v->GetTree()->GetCount());
    case PROP_VECTOR:
    case PROP_MATRIX:
    case PROP_FLOATARRAY:
        for (float f : v->GetFloats())
            s += std::to_string(static_cast<int>(f)) + ",";
        return s;
    default:
        return s + v->GetStr();
    }
}

struct EnumFixture {
    EnumFixture()
    {
        library.LoadText("enum SoldierTypes { Rifle, Gunner = 5, Medic }");
        EnumLibrary = &library;
    }
    ~EnumFixture() { EnumLibrary = nullptr; }
    CEnumLibrary library;
};

} // namespace

TEST(CHash, HashFoldsUpperCasedCharactersWithALengthStep)
{
    using Hash = CHash<int, 64u, false>;
    EXPECT_EQ(Hash::Hash(""), 0u);
    EXPECT_EQ(Hash::Hash("A"), 96u);
    EXPECT_EQ(Hash::Hash("ab"), 4161u);
    EXPECT_EQ(Hash::Hash("ab"), Hash::Hash("AB"));
    // From 64 characters on the step is 3: only the first 21 characters count.
    std::string a(64, 'x'), b(64, 'x');
    b[40] = 'y';
    EXPECT_EQ(Hash::Hash(a.c_str()), Hash::Hash(b.c_str()));
    b[5] = 'y';
    EXPECT_NE(Hash::Hash(a.c_str()), Hash::Hash(b.c_str()));

    Hash hash;
    unsigned bucket = 99;
    EXPECT_EQ(hash.Add("ab", 1), 1);
    EXPECT_EQ(hash.Add("AB", 2), 1);  // replaces
    ASSERT_NE(hash.finditem("aB", &bucket), nullptr);
    EXPECT_EQ(bucket, 4161u & 63u);
    EXPECT_EQ(hash.finditem("ab")->m_Value, 2);
    EXPECT_EQ(hash.finditem("abc"), nullptr);
}

TEST(CPropTree, AddFindReplaceRemoveKeepAddingOrder)
{
    CPropTree tree;
    tree.AddInt("Count", 3);
    tree.AddFloat("speed", 2.5f);
    tree.AddString("Name", "Kestrel");
    CPropTree* child = new CPropTree;
    child->AddBool("Hidden", true);
    tree.AddTree("Sub", child);
    tree.AddInt("count", 4);  // replaces in place
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.m[3][0] = 7.0f;
    tree.AddMatrix("m", m);
    tree.AddVector("v", Orn::cVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(tree.finditem("m")->GetFloats()[12], 7.0f);  // row by row
    EXPECT_EQ(tree.finditem("v")->GetVector().z, 3.0f);
    EXPECT_TRUE(tree.Remove("m"));
    EXPECT_TRUE(tree.Remove("v"));
    EXPECT_EQ(tree.GetCount(), 4);
    EXPECT_EQ(Show(tree.finditem("COUNT")), "0:4");
    EXPECT_EQ(Show(tree.finditem("sub.hidden")), "3:1");
    EXPECT_EQ(tree.finditem("Sub.Missing"), nullptr);
    EXPECT_EQ(tree.finditem("Name.x"), nullptr);  // not a tree
    EXPECT_EQ(child->GetParent(), tree.finditem("Sub"));
    EXPECT_EQ(tree.finditem("speed")->GetInt(), 2);
    EXPECT_STREQ(tree.finditem("speed")->GetStr(), "");  // never null

    std::vector<std::string> order;
    tree.ForEach([&](const Orn::tString<char>& name, CPropValue*) { order.push_back(name.GetText()); });
    EXPECT_EQ(order, (std::vector<std::string>{"Count", "speed", "Name", "Sub"}));

    EXPECT_TRUE(tree.Remove("SPEED"));
    EXPECT_FALSE(tree.Remove("speed"));
    EXPECT_EQ(tree.GetCount(), 3);
    EXPECT_EQ(tree.finditem("speed"), nullptr);
}

TEST(CPropTree, LoadsEveryValueKindOfTheBlockGrammar)
{
    EnumFixture enums;
    const char* text = R"({
        count = 12;  speed = -2.5 ; big = 1e3
        title = "two words"   word = harbour   flag = TRUE  off = false
        pos = ( 1, 2, 3 )     list = [ 4 5 ]   // comment
        m = ( 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1 )
        kind = # SoldierTypes.medic
        link = @ "ships/hull"
        /* block comment */
        g_Terrain { ga_Size = 256 inner = { deep = 1 } }
        huge = 99999999999
    })";
    CPropTree tree;
    ASSERT_TRUE(tree.LoadText(text, true, nullptr)) << CPropTree::GetLastError();
    struct Case { const char* name; const char* shown; };
    const Case kCases[] = {
        {"count", "0:12"}, {"speed", "1:-2.500000"}, {"big", "1:1000.000000"},
        {"title", "2:two words"}, {"word", "2:harbour"}, {"flag", "3:1"}, {"off", "3:0"},
        {"pos", "7:1,2,3,"}, {"list", "9:4,5,"}, {"m", "8:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,"},
        {"kind", "4:6/Medic"}, {"link", "5:ships/hull"}, {"g_terrain", "6:2"},
        {"g_Terrain.ga_Size", "0:256"}, {"g_Terrain.inner.deep", "0:1"},
        {"huge", "1:99999997952.000000"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Show(tree.finditem(c.name)), c.shown) << c.name;
}

TEST(CPropTree, MalformedBlocksFailAndChangeNothing)
{
    EnumFixture enums;
    const char* kBad[] = {
        "count = 1 }",                 // no opening brace
        "{ count = 1",                 // no closing brace
        "{ count 1 }",                 // neither = nor {
        "{ = 1 }",                     // no name
        "{ pos = ( 1 2 ) }",           // vector of two
        "{ pos = ( 1 x 3 ) }",         // not a number
        "{ kind = # SoldierTypes.Pilot }",
        "{ kind = # Nowhere.Rifle }",
        "{ child : NoSuchTemplate { } }",
        "{ value = }",
        "",
    };
    for (const char* text : kBad) {
        CPropTree tree;
        tree.AddInt("kept", 7);
        EXPECT_FALSE(tree.LoadText(text, true, nullptr)) << text;
        EXPECT_STRNE(CPropTree::GetLastError(), "") << text;
        EXPECT_EQ(tree.GetCount(), 1) << text;
        EXPECT_EQ(Show(tree.finditem("kept")), "0:7") << text;
    }
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "{ a ";
    CPropTree tree;
    EXPECT_FALSE(tree.LoadText(("{ a " + deep).c_str(), true, nullptr));
}

TEST(CPropTreeLibrary, TemplatesStartChildrenAndMayBuildOnEachOther)
{
    CPropTreeLibrary library;
    ASSERT_TRUE(library.LoadText(R"(
        Ship { hull = 100  speed = 20  guns { fore = 2 aft = 1 } }
        Cruiser : Ship { hull = 300  armour = 5 }
    )")) << library.GetLastError();
    EXPECT_EQ(library.GetCount(), 2);
    ASSERT_NE(library.Get("CRUISER"), nullptr);
    EXPECT_EQ(Show(library.Get("cruiser")->finditem("speed")), "0:20");

    CPropTree scene;
    ASSERT_TRUE(scene.LoadText("{ flagship : Cruiser { speed = 25 guns { aft = 3 } } }", true, &library))
        << CPropTree::GetLastError();
    EXPECT_EQ(Show(scene.finditem("flagship.hull")), "0:300");
    EXPECT_EQ(Show(scene.finditem("flagship.speed")), "0:25");
    EXPECT_EQ(Show(scene.finditem("flagship.armour")), "0:5");
    EXPECT_EQ(Show(scene.finditem("flagship.guns.aft")), "0:3");
    EXPECT_EQ(scene.finditem("flagship.guns.fore"), nullptr);  // a block replaces a child whole
    EXPECT_EQ(Show(library.Get("Ship")->finditem("guns.fore")), "0:2");  // templates untouched

    CPropTree unresolved;
    ASSERT_TRUE(unresolved.LoadText("{ flagship : Cruiser { speed = 25 } }", false, nullptr));
    EXPECT_EQ(unresolved.finditem("flagship.hull"), nullptr);

    EXPECT_FALSE(library.LoadText("Good { a = 1 } Bad : Missing { }"));
    EXPECT_EQ(library.Get("Good"), nullptr);  // nothing of a failed file is added
    EXPECT_EQ(library.GetCount(), 2);
}

TEST(CPropTree, CloneMergeAndUpdateFromFile)
{
    CPropTree base;
    ASSERT_TRUE(base.LoadText("{ a = 1 b = 2 sub { x = 1 } }", true, nullptr));
    std::unique_ptr<CPropTree> copy(base.Clone());
    copy->finditem("sub.x")->Set(9);
    EXPECT_EQ(Show(base.finditem("sub.x")), "0:1");  // deep

    CPropTree other;
    ASSERT_TRUE(other.LoadText("{ b = 5 c = 6 sub { x = 7 y = 8 } }", true, nullptr));
    CPropTree kept;
    kept.Merge(&base, false);
    kept.Merge(&other, true);
    EXPECT_EQ(Show(kept.finditem("b")), "0:2");
    EXPECT_EQ(Show(kept.finditem("c")), "0:6");
    EXPECT_EQ(Show(kept.finditem("sub.x")), "0:1");
    EXPECT_EQ(Show(kept.finditem("sub.y")), "0:8");
    CPropTree overwritten;
    overwritten.Merge(&base, false);
    overwritten.Merge(&other, false);
    EXPECT_EQ(Show(overwritten.finditem("b")), "0:5");
    EXPECT_EQ(Show(overwritten.finditem("sub.x")), "0:7");

    CPropTree updated;
    updated.Merge(&base, false);
    updated.UpdateFromFile(&other);
    EXPECT_EQ(Show(updated.finditem("b")), "0:5");
    EXPECT_EQ(updated.finditem("c"), nullptr);
    EXPECT_EQ(Show(updated.finditem("sub.x")), "0:7");
    EXPECT_EQ(updated.finditem("sub.y"), nullptr);
}

TEST(CEnumLibrary, ReadsEnumerationFiles)
{
    CEnumLibrary library;
    ASSERT_TRUE(library.LoadText("enum LandVehicleclasses { Tank, Truck = 4, Jeep } // c\n"
                                 "enum SoldierTypes { }"))
        << library.GetLastError();
    EXPECT_EQ(library.GetCount(), 2);
    CEnum* classes = library.Get("landvehicleCLASSES");
    ASSERT_NE(classes, nullptr);
    int value = -1;
    EXPECT_TRUE(classes->Find("JEEP", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(classes->Find("tank", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(classes->Find("Boat", value));
    EXPECT_STREQ(classes->NameOf(4), "Truck");
    EXPECT_EQ(classes->NameOf(3), nullptr);
    EXPECT_EQ(library.Get("SoldierTypes")->GetCount(), 0);

    const char* kBad[] = {
        "enum A { x", "enum { x }", "enumeration A { }", "enum A { x = y }", "enum A x",
    };
    for (const char* text : kBad) {
        CEnumLibrary bad;
        EXPECT_FALSE(bad.LoadText(text)) << text;
        EXPECT_EQ(bad.GetCount(), 0) << text;
    }
}

TEST(CPropTreeLibrary, LoadLibReadsEveryFileOfTheFolderInNameOrder)
{
    CPropTreeLibrary::SetFolderLister([](const char* folder, std::vector<std::string>& files) {
        if (std::string(folder) != "universe/Library")
            return false;
        files = {"universe/Library/b.lib", "universe/Library/a.lib", "universe/Library/bad.lib"};
        return true;
    });
    Orn::cTokenFile::SetFileReader([](const char* path, std::string& out) {
        const std::string p = path;
        if (p.ends_with("a.lib"))
            out = "Base { hull = 1 }";
        else if (p.ends_with("b.lib"))
            out = "Derived : Base { armour = 2 }";  // needs a.lib read first
        else
            out = "Broken {";
        return true;
    });
    CPropTreeLibrary library;
    EXPECT_FALSE(library.LoadLib("universe/Library"));  // bad.lib fails ...
    EXPECT_EQ(library.GetCount(), 2);                   // ... the others are kept
    ASSERT_NE(library.Get("derived"), nullptr);
    EXPECT_EQ(library.Get("derived")->finditem("hull")->GetInt(), 1);
    EXPECT_FALSE(library.LoadLib("elsewhere"));
    CPropTreeLibrary::SetFolderLister(nullptr);
    Orn::cTokenFile::SetFileReader(nullptr);
}
