// The archive tools as a user runs them: "pack" a host folder, then "list" and "cat" it back.
// Each test works in a folder of its own under this process's home.
#include "TestPaths.h"

#include "ZipArchive/cPackageWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct RunResult
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a tool of the build by its argument list (no shell), its output caught in files.
RunResult RunTool(const fs::path& work, const std::string& tool, const std::vector<std::string>& args)
{
    const std::string program = std::string(TestPaths::BinaryDir()) + "/bin/" + tool;
    const fs::path out = work / "stdout.txt";
    const fs::path err = work / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    RunResult r;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            r.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

std::string Noise(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 77;
    for (char& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string Repetitive(size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += "ship hull radar ";
    bytes.resize(size);
    return bytes;
}

// The first word of the listing line of an entry: "method packed-size size name [@offset]...".
std::string ListedMethod(const std::string& listing, const std::string& name)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string method, packed, size, listed;
        if (words >> method >> packed >> size >> listed && listed == name)
            return method;
    }
    return "<not listed>";
}

class ArchiveToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Work = fs::path(TestPaths::HomeDir()) / "tools" / info->name();
        fs::remove_all(m_Work);
        fs::create_directories(m_Work / "in");
    }
    fs::path m_Work;
};

struct Tool
{
    const char* name;
    const char* archive;
    const char* deflateOption; // nullptr: the tool deflates by default
};
const Tool kTools[] = {{"opkgtool", "out.opkg", nullptr}, {"opaktool", "out.opak", "--compress"}};
} // namespace

// Two host files that would become one entry name are refused, both named, and no archive is
// left behind: the archive could only ever give one of them.
TEST_F(ArchiveToolTest, PackRefusesFilesThatBecomeOneEntryName)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    const Case kCases[] = {
        {"Scripts/Mission.lua", "scripts/mission.lua"},
        {"models\\ship.omod", "models/ship.omod"},
        {" readme.txt", "readme.txt"},
    };
    int n = 0;
    for (const Case& c : kCases)
    {
        const fs::path folder = m_Work / ("case" + std::to_string(n++));
        WriteBytes(folder / c.first, "first");
        WriteBytes(folder / c.second, "second");
        WriteBytes(folder / "other.txt", "other");
        for (const Tool& tool : kTools)
        {
            const fs::path archive = m_Work / tool.archive;
            const RunResult r = RunTool(m_Work, tool.name, {"pack", archive.string(), folder.string()});
            EXPECT_EQ(r.status, 1) << tool.name << ": " << c.first;
            EXPECT_NE(r.err.find((folder / c.first).string()), std::string::npos) << tool.name << ": " << r.err;
            EXPECT_NE(r.err.find((folder / c.second).string()), std::string::npos) << tool.name << ": " << r.err;
            EXPECT_FALSE(fs::exists(archive)) << tool.name;
            EXPECT_FALSE(fs::exists(archive.string() + ".tmp")) << tool.name;
        }
    }
}

// Deflate is used where it makes an entry smaller; a file it would grow is stored. Both come
// back byte for byte.
TEST_F(ArchiveToolTest, PackStoresWhatDeflateDoesNotShrink)
{
    const std::string noise = Noise(4000);
    const std::string text = Repetitive(4000);
    WriteBytes(m_Work / "in/noise.bin", noise);
    WriteBytes(m_Work / "in/text.txt", text);
    for (const Tool& tool : kTools)
    {
        const std::string archive = (m_Work / tool.archive).string();
        std::vector<std::string> args{"pack", archive, (m_Work / "in").string()};
        if (tool.deflateOption != nullptr)
            args.push_back(tool.deflateOption);
        ASSERT_EQ(RunTool(m_Work, tool.name, args).status, 0) << tool.name;
        const RunResult listed = RunTool(m_Work, tool.name, {"list", archive});
        ASSERT_EQ(listed.status, 0) << tool.name;
        EXPECT_EQ(ListedMethod(listed.out, "noise.bin"), "stored") << tool.name << ":\n" << listed.out;
        EXPECT_EQ(ListedMethod(listed.out, "text.txt"), "deflated") << tool.name << ":\n" << listed.out;
        const RunResult noiseBack = RunTool(m_Work, tool.name, {"cat", archive, "noise.bin"});
        const RunResult textBack = RunTool(m_Work, tool.name, {"cat", archive, "text.txt"});
        EXPECT_EQ(noiseBack.status, 0) << tool.name;
        EXPECT_TRUE(noiseBack.out == noise) << tool.name << ": " << noiseBack.out.size();
        EXPECT_TRUE(textBack.out == text) << tool.name << ": " << textBack.out.size();
    }
}

// A file name outside ASCII becomes a UTF-8 entry name with the UTF-8 flag set (general-purpose
// bit 11), so other zip tools show it as it was.
TEST_F(ArchiveToolTest, PackMarksUtf8NamesInPackages)
{
    const std::string name = "lockit/fran\xC3\xA7" "ais.lng";
    WriteBytes(m_Work / "in" / name, "bonjour");
    WriteBytes(m_Work / "in/plain.txt", "plain");
    const std::string archive = (m_Work / "out.opkg").string();
    ASSERT_EQ(RunTool(m_Work, "opkgtool", {"pack", archive, (m_Work / "in").string()}).status, 0);
    EXPECT_EQ(RunTool(m_Work, "opkgtool", {"cat", archive, name}).out, "bonjour");

    const std::string stored = ReadText(archive);
    const Bytes image = Orn::cPackageWriter::Unscramble(Bytes(stored.begin(), stored.end()));
    ASSERT_GE(image.size(), 22u);
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(image[at] | (image[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    size_t central = u32(image.size() - 22 + 16);
    std::vector<std::pair<std::string, uint16_t>> flags;
    for (uint16_t i = 0; i < u16(image.size() - 22 + 10); ++i)
    {
        const uint16_t length = u16(central + 28);
        flags.emplace_back(std::string(image.begin() + central + 46, image.begin() + central + 46 + length),
                           u16(central + 8));
        central += 46 + length + u16(central + 30) + u16(central + 32);
    }
    const std::vector<std::pair<std::string, uint16_t>> expected{{name, 0x0800}, {"plain.txt", 0}};
    EXPECT_EQ(flags, expected);
}
