// Package archives of the data root and their priorities, the search order they give, and
// the folders a bare file name is looked for in.
#include "OrnApp.h"

#include "System/cFileSystem.h"
#include "ZipArchive/cPackageWriter.h"
#include "gameshell/CMacGame.h"

#include "StartupStateGuard.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> Package(const std::map<std::string, std::vector<uint8_t>>& entries)
{
    Orn::cPackageWriter writer;
    for (const auto& [name, data] : entries)
        EXPECT_TRUE(writer.AddEntry(name, data, false));
    std::vector<uint8_t> out;
    EXPECT_TRUE(writer.Build(out));
    return out;
}

std::string ReadThrough(Orn::cFileSystem* fs, const char* name)
{
    uint32_t size = 0;
    uint8_t* data = fs->LoadFile(name, &size);
    if (data == nullptr)
        return "(missing)";
    std::string text(reinterpret_cast<const char*>(data), size);
    fs->FreeLoadedFileMemory(data);
    return text;
}

} // namespace

TEST(MountZip, PackagePriorityByName)
{
    struct Case { const char* name; bool ok; int32_t priority; };
    const Case kCases[] = {
        {"patch.opkg", true, 1000},     {"patch2.opkg", true, 1002},   {"patch12.opkg", true, 1012},
        {"patch-3.opkg", true, 997},    {"Patch5.opkg", true, 1005},   {"mypatch2.opkg", true, 1000},
        {"game.opkg", true, 1000},      {"patch+4.opkg", true, 1004},  {"pat.opkg", true, 1000},
        {"patch2147482647.opkg", true, 2147483647}, {"patch2147482648.opkg", false, 0},
        {"patch99999999999999999999.opkg", false, 0}, {"patch-2147483648.opkg", true, -2147482648},
    };
    for (const Case& c : kCases)
    {
        int32_t priority = -1;
        EXPECT_EQ(Orn::cSkeletonAppTolvar::PackagePriority(c.name, priority), c.ok) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(priority, c.priority) << c.name;
        }
    }
}

TEST(MountZip, DataRootPackagesMountAboveTheLooseDataInPriorityOrder)
{
    const std::string data = std::string(TestPaths::HomeDir()) + "/mountdata";
    mkdir(data.c_str(), 0700);
    mkdir((data + "/fonts").c_str(), 0700);
    mkdir((data + "/textures").c_str(), 0700);
    WriteBytes(data + "/shared.txt", Bytes("loose"));
    WriteBytes(data + "/fonts/glyphs.dat", Bytes("fonts"));
    WriteBytes(data + "/textures/glyphs.dat", Bytes("textures"));
    WriteBytes(data + "/game.opkg", Package({{"shared.txt", Bytes("game")}, {"inner.opkg",
                                              Package({{"nested.txt", Bytes("nested")}})}}));
    WriteBytes(data + "/patch2.opkg", Package({{"shared.txt", Bytes("patch2")}}));
    WriteBytes(data + "/patch-3.opkg", Package({{"minus.txt", Bytes("minus")}}));
    WriteBytes(data + "/mypatch2.opkg", Package({{"my.txt", Bytes("my")}}));
    WriteBytes(data + "/patch99999999999.opkg", Package({{"huge.txt", Bytes("huge")}}));
    CMacGame::SetDataFolder(data);

    const StartupStateGuard restore;
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload");
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    ASSERT_NE(fs, nullptr);

    std::map<std::string, int32_t> priorities;
    for (const auto& [priority, entry] : fs->GetMountTable())
        priorities[entry.m_Archive->GetName().GetText()] = priority;
    const std::pair<const char*, int32_t> kExpected[] = {
        {"game.opkg", 1000}, {"patch2.opkg", 1002}, {"patch-3.opkg", 997}, {"mypatch2.opkg", 1000},
        {"inner.opkg", 1000}};
    for (const auto& [name, priority] : kExpected)
    {
        ASSERT_TRUE(priorities.count(name)) << name << " not mounted";
        EXPECT_EQ(priorities[name], priority) << name;
    }
    EXPECT_EQ(priorities.count("patch99999999999.opkg"), 0u);

    // Highest priority first: the patch over the package over the loose file.
    EXPECT_EQ(ReadThrough(fs, "shared.txt"), "patch2");
    EXPECT_EQ(ReadThrough(fs, "nested.txt"), "nested");
    EXPECT_EQ(ReadThrough(fs, "huge.txt"), "(missing)");
    // A bare ".dat" name is looked for in "fonts" before "textures".
    Orn::tString<char> located("glyphs.dat");
    ASSERT_TRUE(fs->GetFileLocation(located));
    EXPECT_STREQ(located.GetText(), "fonts/glyphs.dat");
    EXPECT_EQ(ReadThrough(fs, located.GetText()), "fonts");
    app.Deinit();
}
