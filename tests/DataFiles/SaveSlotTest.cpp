#include "System/cLoadSaveWin32.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

std::string TextOf(size_t size)
{
    std::string text;
    text.reserve(size);
    uint32_t x = 12345;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text.push_back(static_cast<char>('a' + (x >> 16) % 26));
        if (text.size() % 61 == 0)
            text.push_back('\n');
    }
    text.resize(size);
    return text;
}

struct Slice { uint32_t length; std::vector<uint8_t> unmasked; };

std::vector<Slice> SlicesOf(const std::vector<uint8_t>& bytes)
{
    std::vector<Slice> slices;
    size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        Slice s;
        s.length = bytes[pos] | (bytes[pos + 1] << 8) | (bytes[pos + 2] << 16) | (uint32_t(bytes[pos + 3]) << 24);
        pos += 4;
        s.unmasked.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + s.length));
        for (size_t i = 0; i < 6 && i < s.unmasked.size(); ++i)
            s.unmasked[i] ^= Orn::cLoadSave::kSliceMask[i];
        pos += s.length;
        slices.push_back(s);
    }
    EXPECT_EQ(pos, bytes.size());
    return slices;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = testing::TempDir() + "savesXXXXXX";
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_Path = made ? made : "";
    }
    ~TempFolder()
    {
        if (DIR* dir = opendir(m_Path.c_str())) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.')
                    unlink((m_Path + "/" + e->d_name).c_str());
            closedir(dir);
        }
        rmdir(m_Path.c_str());
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(m_Path.c_str())) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(dir);
        }
        return names;
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// Runs a whole write: first step, text, second step.
int Write(Orn::cLoadSave& layer, const char* slot, int sub, const std::string& text)
{
    layer.OpenWriteSlot(slot, sub);
    layer.DoProtocol();
    if (layer.GetProtocolState() != Orn::cLoadSave::STATE_WRITING)
        return layer.GetProtocolState();
    layer.AppendText(text.data(), text.size());
    layer.DoProtocol();
    return layer.GetProtocolState();
}

int Load(Orn::cLoadSave& layer, const char* slot, int sub)
{
    layer.LoadSlot(slot, sub);
    layer.DoProtocol();
    return layer.GetProtocolState();
}

} // namespace

TEST(cLoadSave, SlicesRoundTripAtTheirBoundaries)
{
    struct Case { size_t size; size_t slices; size_t lastRaw; };
    const Case kCases[] = {{0, 1, 0}, {65536, 2, 0}, {65537, 2, 1}, {1000, 1, 1000}, {3 * 65536 + 5, 4, 5}};
    for (const Case& c : kCases) {
        const std::string text = TextOf(c.size);
        std::vector<uint8_t> stored;
        Orn::cLoadSave::EncodeSlices(text.data(), text.size(), stored);
        const std::vector<Slice> slices = SlicesOf(stored);
        ASSERT_EQ(slices.size(), c.slices) << c.size;
        for (size_t i = 0; i < slices.size(); ++i) {
            const Slice& s = slices[i];
            EXPECT_EQ(s.length, s.unmasked.size());
            ASSERT_GE(s.unmasked.size(), 2u);
            EXPECT_EQ(s.unmasked[0], 0x78) << "zlib header after unmasking";
            std::vector<uint8_t> raw(70000);
            uLongf rawSize = raw.size();
            ASSERT_EQ(uncompress(raw.data(), &rawSize, s.unmasked.data(), s.unmasked.size()), Z_OK);
            EXPECT_EQ(rawSize, i + 1 == slices.size() ? c.lastRaw : 65536u);
        }
        std::string back = "junk";
        ASSERT_TRUE(Orn::cLoadSave::DecodeSlices(stored.data(), stored.size(), back)) << c.size;
        EXPECT_EQ(back, text);
    }
}

TEST(cLoadSave, DamagedSlicesAreRefused)
{
    const std::string text = TextOf(65536 + 300);
    std::vector<uint8_t> good;
    Orn::cLoadSave::EncodeSlices(text.data(), text.size(), good);
    const std::vector<Slice> slices = SlicesOf(good);
    const size_t firstEnd = 4 + slices[0].length;

    std::vector<uint8_t> exact;
    const std::string full = TextOf(65536);
    Orn::cLoadSave::EncodeSlices(full.data(), full.size(), exact);
    const size_t exactFirstEnd = 4 + SlicesOf(exact)[0].length;

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}});
    cases.push_back({"cut in a length", std::vector<uint8_t>(good.begin(), good.begin() + 2)});
    cases.push_back({"cut inside a slice", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
    cases.push_back({"cut at a slice boundary", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(firstEnd))});
    cases.push_back({"full last slice", std::vector<uint8_t>(exact.begin(), exact.begin() + static_cast<long>(exactFirstEnd))});
    std::vector<uint8_t> flipped = good;
    flipped[4 + 40] ^= 0xFF;
    cases.push_back({"corrupt slice data", flipped});
    std::vector<uint8_t> unmasked = good;
    for (size_t i = 0; i < 6; ++i)
        unmasked[4 + i] ^= Orn::cLoadSave::kSliceMask[i];
    cases.push_back({"mask not applied", unmasked});
    std::vector<uint8_t> longer = good;
    longer[0] = 0xFF;
    longer[1] = 0xFF;
    cases.push_back({"length beyond the file", longer});
    std::vector<uint8_t> zero = {0, 0, 0, 0};
    cases.push_back({"zero length", zero});
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {1, 0, 0, 0, 0x78});
    cases.push_back({"data after the last slice", trailing});
    // A slice that inflates to more than 64 KiB.
    std::vector<uint8_t> bomb(70000, 'x');
    uLongf packedSize = compressBound(bomb.size());
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, bomb.data(), bomb.size(), 9);
    packed.resize(packedSize);
    for (size_t i = 0; i < 6; ++i)
        packed[i] ^= Orn::cLoadSave::kSliceMask[i];
    std::vector<uint8_t> oversized = {static_cast<uint8_t>(packedSize), static_cast<uint8_t>(packedSize >> 8), 0, 0};
    oversized.insert(oversized.end(), packed.begin(), packed.end());
    cases.push_back({"slice above 64 KiB", oversized});

    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_FALSE(Orn::cLoadSave::DecodeSlices(c.bytes.data(), c.bytes.size(), out)) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
}

TEST(cLoadSaveWin32, SlotFilesAreHexNamesInTheSaveFolder)
{
    TempFolder folder;
    Orn::cLoadSaveWin32 layer(folder.Path());
    EXPECT_TRUE(layer.CheckAvailabilitySilent());
    EXPECT_EQ(Write(layer, "../Ev/il", Orn::cLoadSave::SUBSLOT_PROFILE, "PlayerProfile = {}\n"), 0);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"2e2e2f45762f696c.1"}));
    EXPECT_TRUE(layer.IsSlotUsedImpl("../Ev/il", 1));
    EXPECT_FALSE(layer.IsSlotUsedImpl("../Ev/il", 2));
    EXPECT_STREQ(layer.GetLastUsedSlotImpl().GetText(), "../Ev/il");

    struct Case { std::string name; bool valid; };
    const Case kCases[] = {{"", false}, {std::string(100, 'n'), true}, {std::string(101, 'n'), false}, {"Ä Ö", true}};
    for (const Case& c : kCases)
        EXPECT_EQ(layer.CanCreateSlotImpl(c.name.c_str()), c.valid) << c.name;
    EXPECT_EQ(Write(layer, "", 0, "x"), Orn::cLoadSave::STATE_FAILED);
    EXPECT_STREQ(layer.GetMessage().GetText(), "globals.savefailed");
}

TEST(cLoadSaveWin32, WriteThenLoadGivesTheTextBack)
{
    TempFolder folder;
    Orn::cLoadSaveWin32 layer(folder.Path());
    for (size_t size : {size_t(0), size_t(65536), size_t(65537)}) {
        const std::string text = TextOf(size);
        ASSERT_EQ(Write(layer, "Player", 2, text), 0) << size;
        ASSERT_EQ(Load(layer, "Player", 2), 0) << size;
        EXPECT_EQ(layer.GetLoadedText(), text) << size;
    }
    EXPECT_EQ(Load(layer, "Nobody", 0), Orn::cLoadSave::STATE_FAILED);
    EXPECT_STREQ(layer.GetMessage().GetText(), "globals.loadfailed");
}

TEST(cLoadSaveWin32, FailedWritesAndLoadsKeepThePreviousSave)
{
    TempFolder folder;
    Orn::cLoadSaveWin32 layer(folder.Path());
    ASSERT_EQ(Write(layer, "P", 1, "first = 1\n"), 0);
    const std::string path = folder.Path() + "/50.1";
    const std::vector<uint8_t> before = ReadAll(path);
    ASSERT_FALSE(before.empty());

    // A disk that fills up in the middle of the write: the file size limit stands in for it
    // (it binds root too). The write fails and the previous save stays whole.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int state = Write(layer, "P", 1, TextOf(300000));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(state, Orn::cLoadSave::STATE_FAILED);
    EXPECT_STREQ(layer.GetMessage().GetText(), "globals.savefailed");
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"50.1"}));  // no temporary left

    // A corrupt file fails to load and leaves the last loaded text.
    ASSERT_EQ(Load(layer, "P", 1), 0);
    std::vector<uint8_t> corrupt = ReadAll(path);
    corrupt.resize(corrupt.size() - 3);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(corrupt.data(), 1, corrupt.size(), f);
    std::fclose(f);
    const std::string loaded = layer.GetLoadedText();
    EXPECT_EQ(Load(layer, "P", 1), Orn::cLoadSave::STATE_FAILED);
    EXPECT_EQ(layer.GetLoadedText(), loaded);
}
