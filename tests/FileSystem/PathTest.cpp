#include "FsTestSupport.h"

using Orn::cFileSystem;
using Orn::cPath;
using Orn::tString;

namespace
{
std::string Simplify(const char* in)
{
    return cPath::SimplifyUniform(tString<char>(in)).GetText();
}
} // namespace

TEST(cPath, SimplifyUniformPairs)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"/a\\b/", "/a/b/"},
        {"A\\\\\\NAGYBETU/\\C", "a/nagybetu/c"},
        {"a/b/././c/./d", "a/b/c/d"},
        {"a/b/../c/d", "a/c/d"},
        {"/a/b/a../d..y/dy.x\\../..//.\\/c/d", "/a/b/a../c/d"},
        {"../../a/b/c/../d/./", "../../a/b/d/"},
        {"a/..", ""},
        {"a/b/..", "a/"},
        {"/a/..", "/"},
        {"..", "../"},
        {"/..", "/../"},
        {"a/.", "a"},
        {".", ""},
        {"/.", ""},
        {".hidden/x", ".hidden/x"},
        {"...x", "...x"},
        {"Textures//", "textures/"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Simplify(c.in), c.out) << c.in;
    EXPECT_TRUE(cPath::PathTest());
}

TEST(cPath, SimplifyUniformHandlesLongNames)
{
    std::string longName;
    for (int i = 0; i < 60; ++i)
        longName += "DIR/../seg/";
    const std::string out = Simplify(longName.c_str());
    std::string expected;
    for (int i = 0; i < 60; ++i)
        expected += "seg/";
    EXPECT_EQ(out, expected);
}

TEST(cPath, MakeUniformLowersSlashesAndTrimsSpacesOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"  Scripts\\DataTables\\Inputs.LUA  ", "scripts/datatables/inputs.lua"},
        {"\tA\t", "\ta\t"},
        {"    ", ""},
        {"a//./../B", "a//./../b"},
        {"\xC9T\xE9", "\xC9t\xE9"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(std::string(cPath::Uniform(tString<char>(c.in)).GetText()), c.out) << c.in;
}

TEST(cPath, MakeUniformPathAppendsOneSeparator)
{
    struct Case
    {
        const char* in;
        bool trailing;
        const char* out;
    };
    const Case kCases[] = {
        {"Data\\Textures", true, "data/textures/"},
        {"data\\textures\\", true, "data/textures/"},
        {"data/textures/", true, "data/textures/"},
        {"Name", false, "name"},
        {"", true, ""},
    };
    for (const Case& c : kCases)
    {
        tString<char> path(c.in);
        cFileSystem::MakeUniformPath(path, c.trailing);
        EXPECT_EQ(std::string(path.GetText()), c.out) << c.in;
    }
}

TEST(cPath, JoinSimplifiesBothParts)
{
    EXPECT_EQ(std::string(cPath::Join("", "A\\B").GetText()), "a/b");
    EXPECT_EQ(std::string(cPath::Join("a/", "/b").GetText()), "a/b");
    EXPECT_EQ(std::string(cPath::Join("", "").GetText()), "");
    EXPECT_EQ(std::string(cPath::Join("a/b", "../c").GetText()), "a/c");
}

TEST(cPath, MatchFiltersByFolderDepthAndEnding)
{
    struct Case
    {
        const char* folder;
        const char* ending;
        bool recursive;
        const char* name;
        bool match;
    };
    const Case kCases[] = {
        {"", ".lua", false, "init.lua", true},
        {"", ".lua", false, "a/init.lua", false},
        {"", ".lua", true, "a/b/init.lua", true},
        {"a/b/", "", false, "a/b/c.txt", true},
        {"a/b/", "", false, "a/b/d/c.txt", false},
        {"a/b/", "", true, "a/b/d/c.txt", true},
        {"a/b", "", true, "a/bc/x", true},   // prefix test alone admits a sibling
        {"a/b/", ".dds", false, "a/b/c.DDS", false}, // byte-exact
        {"", "init.lua", false, "init.lua", true},
        {"", "long.ending", false, "x.e", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cPath::Match(c.folder, c.ending, c.recursive, c.name), c.match)
            << c.folder << " | " << c.ending << " | " << c.name;
}

TEST(cPath, LeavesMountRefusesEscapingNames)
{
    struct Case
    {
        std::string name;
        bool leaves;
    };
    const Case kCases[] = {
        {"scripts/a.lua", false},
        {"..", true},
        {"../x", true},
        {"a/../../x", true},
        {"a\\..\\x", true},
        {"/etc/passwd", true},
        {"\\share\\x", true},
        {"c:/x", true},
        {std::string("a\0b", 3), true},
        {"a..b/..c", false},
        {"...", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cPath::LeavesMount(c.name.data(), static_cast<uint32_t>(c.name.size())), c.leaves) << c.name;
}
