// Bitmap files and packed DIBs, modules with a Windows resource directory, cursors.

#include "UiTestSupport.h"
#include "../classlib/PeImageBuilder.h"

#include "classlib/Files/CFile.h"
#include "classlib/Win32/CWinResourceFile.h"
#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/CHCursor.h"
#include "winapi/Resources/CHModule.h"
#include "winapi/Resources/CHResource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A packed 24-bit DIB, 3 x 2, bottom-up; pixel (x, row) = (x, row, 9) in blue, green, red.
std::vector<uint8_t> PackedDib()
{
    std::vector<uint8_t> dib(40 + 12 * 2, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, 3);
    Put32(dib, 8, 2);
    Put16(dib, 12, 1);
    Put16(dib, 14, 24);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = dib.data() + 40 + row * 12 + x * 3;
            p[0] = uint8_t(x);
            p[1] = uint8_t(row);
            p[2] = 9;
        }
    return dib;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = testing::TempDir() + name + "_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

std::vector<uint8_t> BmpFile()
{
    const std::vector<uint8_t> dib = PackedDib();
    std::vector<uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(14 + dib.size()));
    Put32(file, 10, 14 + 40);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A 32-bit PE image whose resource directory holds one bitmap, type 2, id 7.
std::vector<uint8_t> PeImage()
{
    const std::vector<uint8_t> dib = PackedDib();
    std::vector<uint8_t> pe(0x200 + 0x58 + dib.size(), 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    Put32(pe, 0x3C, 0x40);
    Put32(pe, 0x40, 0x00004550);
    Put16(pe, 0x44, 0x14C);
    Put16(pe, 0x46, 1);
    Put16(pe, 0x54, 224);
    const size_t optional = 0x58;
    Put16(pe, optional, 0x10B);
    Put32(pe, optional + 96 + 16, 0x1000);
    Put32(pe, optional + 96 + 20, uint32_t(0x58 + dib.size()));
    const size_t section = optional + 224;
    std::memcpy(pe.data() + section, ".rsrc", 5);
    Put32(pe, section + 8, uint32_t(0x58 + dib.size()));
    Put32(pe, section + 12, 0x1000);
    Put32(pe, section + 16, uint32_t(0x58 + dib.size()));
    Put32(pe, section + 20, 0x200);
    const size_t r = 0x200;
    Put16(pe, r + 14, 1);
    Put32(pe, r + 16, 2);
    Put32(pe, r + 20, 0x80000000u | 0x18);
    Put16(pe, r + 0x18 + 14, 1);
    Put32(pe, r + 0x18 + 16, 7);
    Put32(pe, r + 0x18 + 20, 0x80000000u | 0x30);
    Put16(pe, r + 0x30 + 14, 1);
    Put32(pe, r + 0x30 + 16, 0x409);
    Put32(pe, r + 0x30 + 20, 0x48);
    Put32(pe, r + 0x48, 0x1058);
    Put32(pe, r + 0x48 + 4, uint32_t(dib.size()));
    std::memcpy(pe.data() + r + 0x58, dib.data(), dib.size());
    return pe;
}

// What LoadString finds for a string number: entry number % 16 of the string-table block
// number / 16 + 1, walked within the resource's bytes. False when the block or entry is missing.
bool LoadModuleString(HMODULE module, uint32_t number, std::u16string& text)
{
    constexpr uint16_t kStringTable = 6;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number / 16 + 1), MAKEINTRESOURCEW(kStringTable));
    if (!found)
        return false;
    CHResource* resource = reinterpret_cast<CHResource*>(found);
    const uint8_t* data = resource->GetData();
    const uint32_t size = resource->GetInfo().GetSize();
    uint64_t at = 0;
    bool ok = data != nullptr;
    for (uint32_t entry = 0; ok && entry <= number % 16; ++entry) {
        ok = at + 2 <= size;
        const uint32_t length = ok ? uint32_t(data[at] | data[at + 1] << 8) : 0;
        ok = ok && at + 2 + 2 * uint64_t(length) <= size;
        if (ok && entry == number % 16) {
            text.clear();
            for (uint32_t k = 0; k < length; ++k)
                text.push_back(char16_t(data[at + 2 + 2 * k] | data[at + 3 + 2 * k] << 8));
            ok = length != 0;
        }
        at += 2 + 2 * uint64_t(length);
    }
    resource->Release(); // the caller's reference; the module keeps its own
    return ok;
}

void ExpectDibPixels(HANDLE handle)
{
    CHBitmap* bitmap = static_cast<CHBitmap*>(handle);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    EXPECT_EQ(bitmap->GetHeight(), 2u);
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap->GetImageBuffer().GetPixel(x, row), 0xFF090000u | row << 8 | x) << x << "," << row;
}

} // namespace

using CHResourceTest = UiTest;
using CHModuleTest = UiTest;
using CHCursorTest = UiTest;

TEST_F(CHResourceTest, BitmapFilesLoadAndTruncatedOnesAreRefused)
{
    const std::vector<uint8_t> bmp = BmpFile();
    const std::string good = WriteFile("good.bmp", bmp);
    const std::u16string wide(good.begin(), good.end());
    HANDLE bitmap = LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    ExpectDibPixels(bitmap);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));

    struct Case { const char* name; size_t keep; };
    const Case cases[] = {{"cut in the rows", bmp.size() - 1}, {"cut in the header", 14 + 20}, {"only BM", 3}};
    for (const Case& c : cases) {
        const std::string path =
            WriteFile("cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + long(c.keep)));
        const std::u16string name(path.begin(), path.end());
        EXPECT_EQ(LoadImageW(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << c.name;
        std::remove(path.c_str());
    }
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr) << "no instance, no file flag";
    EXPECT_EQ(LoadImageW(nullptr, wide.c_str(), 3, 0, 0, LR_LOADFROMFILE), nullptr) << "unknown image type";
    EXPECT_EQ(LoadImageW(nullptr, u"/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    std::remove(good.c_str());
}

TEST_F(CHResourceTest, BitmapFilePathsAreConvertedAsTheFileCallsDo)
{
    // A bitmap file named as the game names files: Windows separators, a drive, any letter case.
    std::string folder = testing::TempDir() + "bmp-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/Splash.bmp";
    const std::vector<uint8_t> bmp = BmpFile();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), long(bmp.size()));
    std::string dos = folder;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    struct Case { std::string path; const char* label; };
    const Case cases[] = {
        {"C:" + dos + "\\Splash.bmp", "drive and backslashes"},
        {dos + "\\splash.BMP", "backslashes, other letter case"},
        {folder + "/SPLASH.bmp", "other letter case"},
    };
    for (const Case& c : cases) {
        const std::u16string wide(c.path.begin(), c.path.end());
        HANDLE bitmap = LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        ASSERT_NE(bitmap, nullptr) << c.label;
        ExpectDibPixels(bitmap);
        DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    }
    const std::u16string missing = u"C:" + std::u16string(dos.begin(), dos.end()) + u"\\Other.bmp";
    EXPECT_EQ(LoadImageW(nullptr, missing.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    const std::u16string folderOnly(folder.begin(), folder.end());
    EXPECT_EQ(LoadImageW(nullptr, folderOnly.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << "a folder";
    std::remove(file.c_str());
    rmdir(folder.c_str());
}

TEST_F(CHResourceTest, PackedDibsByBitCount)
{
    // A 4-bit DIB keeps its 16-entry table and zero pixels.
    std::vector<uint8_t> dib(40 + 16 * 4 + 4 * 2, 0x55);
    Put32(dib, 0, 40);
    Put32(dib, 4, 5);
    Put32(dib, 8, 2);
    Put16(dib, 12, 1);
    Put16(dib, 14, 4);
    Put32(dib, 16, 0);
    Put32(dib, 32, 0);
    CHBitmap* four = Carapace::CreateBitmapFromResource(dib.data(), (unsigned long)dib.size());
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetColourCount(), 16u);
    DIBSECTION ds;
    four->GetInfo(ds);
    EXPECT_EQ(static_cast<uint8_t*>(ds.dsBm.bmBits)[0], 0);
    four->Release();
    // A 1-bit DIB 33 wide copies rows of 8 bytes.
    std::vector<uint8_t> mono(40 + 8 + 8, 0);
    Put32(mono, 0, 40);
    Put32(mono, 4, 33);
    Put32(mono, 8, 1);
    Put16(mono, 12, 1);
    Put16(mono, 14, 1);
    // One-bit pixels read a set bit as colour-table entry 0 (here white), a clear bit as entry 1.
    mono[40] = mono[41] = mono[42] = 0xFF;
    mono[48] = 0x80;
    mono[52] = 0x80; // byte 4 holds pixel 32
    CHBitmap* one = Carapace::CreateBitmapFromResource(mono.data(), (unsigned long)mono.size());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetImageBuffer().GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(one->GetImageBuffer().GetPixel(32, 0), 0xFFFFFFFFu);
    EXPECT_EQ(one->GetImageBuffer().GetPixel(1, 0), 0xFF000000u);
    one->Release();
    EXPECT_EQ(Carapace::CreateBitmapFromResource(mono.data(), 40 + 8 + 7), nullptr) << "one byte short";
}

TEST_F(CHResourceTest, PackedDibsOfUndefinedBitCountsOrShortRowsAreRefused)
{
    // A packed DIB: header, colour table, rows of ((width x bits + 31) / 32) x 4 bytes, less
    // `shortBy` bytes at the end (or the header alone when `rows` is false).
    auto dib = [](uint16_t bits, int32_t width, int32_t height, bool rows, size_t shortBy) {
        const size_t table = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
        const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
        std::vector<uint8_t> bytes(40 + table * 4 + (rows ? rowBytes * size_t(height) - shortBy : 0), 0x11);
        Put32(bytes, 0, 40);
        Put32(bytes, 4, uint32_t(width));
        Put32(bytes, 8, uint32_t(height));
        Put16(bytes, 12, 1);
        Put16(bytes, 14, bits);
        Put32(bytes, 16, 0);
        Put32(bytes, 32, 0);
        return bytes;
    };
    struct Case { uint16_t bits; int32_t width, height; bool rows; size_t shortBy; bool made; };
    const Case cases[] = {
        // Bit counts the format defines, with their rows and one byte short.
        {1, 33, 3, true, 0, true}, {1, 33, 3, true, 1, false},
        {4, 5, 2, true, 0, true}, {4, 5, 2, true, 1, false},
        {8, 3, 2, true, 0, true}, {8, 3, 2, true, 1, false},
        {16, 3, 2, true, 0, true}, {16, 3, 2, true, 1, false},
        {24, 3, 2, true, 0, true}, {24, 3, 2, true, 1, false},
        {32, 3, 2, true, 0, true}, {32, 3, 2, true, 1, false},
        // Rows promised by the header but absent: a gigabyte of pixels from 40 bytes.
        {8, 32767, 32767, false, 0, false}, {4, 32767, 32767, false, 0, false},
        // Bit counts the format does not define, whole or not.
        {7, 32767, 32767, false, 0, false}, {7, 8, 2, true, 0, false}, {2, 8, 2, true, 0, false},
        {3, 8, 2, true, 0, false}, {5, 8, 2, true, 0, false}, {12, 8, 2, true, 0, false},
        {31, 8, 2, true, 0, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = dib(c.bits, c.width, c.height, c.rows, c.shortBy);
        CHBitmap* bitmap = Carapace::CreateBitmapFromResource(bytes.data(), (unsigned long)bytes.size());
        EXPECT_EQ(bitmap != nullptr, c.made) << c.bits << " bits, " << c.width << " x " << c.height
                                             << (c.rows ? "" : ", no rows") << ", short by " << c.shortBy;
        if (bitmap)
            bitmap->Release();
    }
}

TEST_F(CHModuleTest, LoadedModulesHandOutResourcesOnce)
{
    const std::string path = WriteFile("module.dll", PeImage());
    CHModule* module = new CHModule(path, true);
    ASSERT_TRUE(module->IsLoaded());
    HMODULE handle = reinterpret_cast<HMODULE>(module);
    HRSRC first = FindResourceW(handle, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2));
    ASSERT_NE(first, nullptr);
    const uint32_t count = reinterpret_cast<CHResource*>(first)->GetRetainCount();
    HRSRC second = FindResourceW(handle, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(reinterpret_cast<CHResource*>(first)->GetRetainCount(), count + 1);
    EXPECT_EQ(FindResourceW(handle, MAKEINTRESOURCEW(8), MAKEINTRESOURCEW(2)), nullptr);
    HANDLE bitmap = LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(7), IMAGE_BITMAP, 0, 0, 0);
    ExpectDibPixels(bitmap);
    EXPECT_TRUE(reinterpret_cast<CHResource*>(first)->IsSwapped());
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    const std::u16string leaf = reinterpret_cast<CHObject*>(module)->GetName();
    EXPECT_EQ(GetModuleHandleA(std::string(leaf.begin(), leaf.end()).c_str()), handle);
    module->Release();

    // Files that are not 32-bit PE images load no resources.
    std::vector<uint8_t> broken = PeImage();
    broken.resize(0x100);
    CHModule* cut = new CHModule(WriteFile("cut.dll", broken), true);
    EXPECT_FALSE(cut->IsLoaded());
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(cut), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2)), nullptr);
    cut->Release();
    std::remove(path.c_str());
}

TEST_F(CHModuleTest, ModuleAndResourceFileReadOneImageAlike)
{
    // One image read by the class library's resource file and by the module calls: the same
    // entries, the same bytes, one record type.
    using PeImageBuilder::Res;
    const std::vector<uint8_t> dib = PackedDib();
    const std::vector<Res> resources = {
        {u"", 6, u"", 1, 1033, PeImageBuilder::StringBlock({u"", u"Open", u"", u"Save as"})},
        {u"", 6, u"", 2, 1033, PeImageBuilder::StringBlock({u"Quit"})},
        {u"", 2, u"", 7, 1033, std::string(dib.begin(), dib.end())},
        {u"PNG", 0, u"LOGO", 0, 1033, "logo-bytes"},
    };
    const std::string image = PeImageBuilder::BuildImage(resources);
    const std::string path = WriteFile("shared.dll", std::vector<uint8_t>(image.begin(), image.end()));

    CWinResourceFile file;
    ASSERT_EQ(file.LoadFile(CFile(CString(path.c_str()), kCFURLPOSIXPathStyle)), noErr);
    CHModule* module = new CHModule(path, true);
    ASSERT_TRUE(module->IsLoaded());
    HMODULE handle = reinterpret_cast<HMODULE>(module);

    struct Case { const char16_t* name; const char16_t* type; const char* label; };
    const Case cases[] = {
        {MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(6), "string block 1"},
        {MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(6), "string block 2"},
        {MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2), "bitmap"},
        {u"logo", u"png", "named, other case"},
    };
    for (const Case& c : cases) {
        CWinResourceInfo expected;
        ASSERT_TRUE(file.GetResourceInfo(CWinResourceID(c.name), CWinResourceID(c.type), expected)) << c.label;
        HRSRC found = FindResourceW(handle, c.name, c.type);
        ASSERT_NE(found, nullptr) << c.label;
        CHResource* resource = reinterpret_cast<CHResource*>(found);
        const CWinResourceInfo info = resource->GetInfo();
        EXPECT_TRUE(info.GetType() == expected.GetType()) << c.label;
        EXPECT_TRUE(info.GetID() == expected.GetID()) << c.label;
        EXPECT_EQ(info.GetLanguage().GetNumericID(), 1033u) << c.label;
        EXPECT_EQ(info.GetOffset(), expected.GetOffset()) << c.label;
        ASSERT_EQ(info.GetSize(), expected.GetSize()) << c.label;
        ASSERT_NE(resource->GetData(), nullptr) << c.label;
        EXPECT_EQ(std::memcmp(resource->GetData(), file.GetResourceData(expected), expected.GetSize()), 0) << c.label;
        resource->Release();
    }

    struct StringCase { uint32_t number; const char16_t* text; };
    const StringCase strings[] = {{1, u"Open"}, {3, u"Save as"}, {16, u"Quit"}, {0, nullptr}, {2, nullptr},
                                  {17, nullptr}, {40, nullptr}};
    for (const StringCase& c : strings) {
        std::u16string text;
        EXPECT_EQ(LoadModuleString(handle, c.number, text), c.text != nullptr) << c.number;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.number;
        }
    }

    HANDLE bitmap = LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(7), IMAGE_BITMAP, 0, 0, 0);
    ExpectDibPixels(bitmap);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    module->Release();
    std::remove(path.c_str());
}

TEST_F(CHModuleTest, DirectoriesThatPointBackAreRefused)
{
    // Every entry of the root leads back to the root, however few there are: a real module
    // never nests deeper than type, name and language, so the image is refused, not walked.
    for (const uint32_t entries : {1u, 8u, 64u}) {
        std::vector<uint8_t> pe = PeImage();
        const size_t root = 0x200;
        pe.resize(root + 16 + 8 * entries + 0x100, 0);
        // The resource section now covers the larger table.
        Put32(pe, 0x58 + 224 + 8, uint32_t(pe.size() - root));
        Put32(pe, 0x58 + 224 + 16, uint32_t(pe.size() - root));
        Put16(pe, root + 12, 0);
        Put16(pe, root + 14, entries);
        for (uint32_t i = 0; i < entries; ++i) {
            Put32(pe, root + 16 + 8 * i, i + 1);
            Put32(pe, root + 20 + 8 * i, 0x80000000u);
        }
        const std::string path = WriteFile("loop.dll", pe);
        CHModule* module = new CHModule(path, true);
        EXPECT_FALSE(module->IsLoaded()) << entries << " entries";
        EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(module), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(2)),
                  nullptr);
        module->Release();
        std::remove(path.c_str());
    }
}

TEST_F(CHModuleTest, ImagesCostingMoreThanTheirSizeAreRefused)
{
    // Some 140 KB each, whose resources all carry one type name of 128 KB, or whose names overlap:
    // the module refuses them as its resource file does, without reading each name per entry.
    struct Case { const char* label; std::vector<uint8_t> section; };
    const Case cases[] = {
        {"one name kept by every resource", PeImageBuilder::NameKeptByEveryEntry(1000, 65535)},
        {"overlapping names", PeImageBuilder::OverlappingNames(1000, 65535)},
    };
    for (const Case& c : cases) {
        const std::string image = PeImageBuilder::WrapSection(c.section);
        const std::string path = WriteFile("crafted.dll", std::vector<uint8_t>(image.begin(), image.end()));
        CHModule* module = new CHModule(path, true);
        EXPECT_FALSE(module->IsLoaded()) << c.label;
        module->Release();
        std::remove(path.c_str());
    }
}

TEST_F(CHModuleTest, ApplicationModuleAndItsFileName)
{
    HMODULE app = GetModuleHandleA(nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), app);
    EXPECT_EQ(GetModuleHandleA("no-such-module"), nullptr);
    char buffer[1024];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    const std::string path = reinterpret_cast<CHModule*>(app)->GetFile();
    EXPECT_EQ(n, DWORD(path.size() + 1));
    EXPECT_EQ(std::string(buffer), path);
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 4), 4u);
    EXPECT_EQ(std::string(small, 4), path.substr(0, 4)) << "a short buffer holds the first bytes, unterminated";
}

TEST_F(CHCursorTest, StandardCursorsAndTheDisplayCounter)
{
    struct Case { uint16_t id; bool host; Host::HostCursor cursor; };
    const Case cases[] = {{32512, false, Host::HostCursor::Arrow}, {32514, true, Host::HostCursor::Watch},
                          {32513, true, Host::HostCursor::IBeam}, {32646, true, Host::HostCursor::Plus}};
    for (const Case& c : cases) {
        HCURSOR a = LoadCursorW(nullptr, MAKEINTRESOURCEW(c.id));
        HCURSOR b = LoadCursorW(nullptr, MAKEINTRESOURCEW(c.id));
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b) << "every call makes a new cursor";
        CHCursor* cursor = reinterpret_cast<CHCursor*>(a);
        EXPECT_EQ(cursor->HasHostCursor(), c.host) << c.id;
        if (c.host) {
            EXPECT_EQ(cursor->GetHostCursor(), c.cursor) << c.id;
        }
        CloseHandle(a);
        CloseHandle(b);
    }
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)), nullptr) << "IDC_HAND is not a standard cursor";
    EXPECT_NE(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);
    const long start = CHCursor::GetVisibleCount();
    CHCursor::SetVisibleCount(0);
    EXPECT_EQ(Carapace::ShowCursor(FALSE), -1);
    EXPECT_FALSE(m_host->IsCursorShown());
    EXPECT_EQ(Carapace::ShowCursor(TRUE), 0);
    EXPECT_TRUE(m_host->IsCursorShown());
    Carapace::ShowCursor(FALSE);
    Carapace::ShowCursor(FALSE);
    EXPECT_EQ(Carapace::ShowCursor(TRUE), -1);
    EXPECT_FALSE(m_host->IsCursorShown());
    CHCursor::SetVisibleCount(start);
}
