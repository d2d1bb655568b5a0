#include "classlib/Files/CFile.h"
#include "classlib/Win32/CWinResourceFile.h"

#include "PeImageBuilder.h"
#include "TempTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using PeImageBuilder::BuildImage;
using PeImageBuilder::Res;

const std::vector<Res> kResources = {
    {u"", 5, u"", 101, 1033, "dialog-101"},
    {u"", 6, u"", 1, 1031, "strings-de"},
    {u"", 6, u"", 1, 1033, "strings-en"},
    {u"", 4, u"MAINMENU", 0, 1033, "menu"},
    {u"", 4, u"", 1, 1033, "menu-one"},
    {u"PNG", 0, u"", 7, 1033, "named-type"},
};

}  // namespace

TEST(CWinResourceFile, FindsNamedNumberedAndFirstLanguage) {
  TempTree t;
  t.Write("module.dll", BuildImage(kResources));
  CWinResourceFile res;
  ASSERT_EQ(res.LoadFile(CFile(CString(t.Path("module.dll").c_str()), kCFURLPOSIXPathStyle)), noErr);
  EXPECT_EQ(res.GetEntries().size(), kResources.size());
  struct Case { CWinResourceID id; CWinResourceID type; const char* bytes; };
  const Case kCases[] = {
      {CWinResourceID(reinterpret_cast<const char*>(101)), CWinResourceID(reinterpret_cast<const char*>(5)), "dialog-101"},
      {CWinResourceID(reinterpret_cast<const char*>(1)), CWinResourceID(reinterpret_cast<const char*>(6)), "strings-de"},
      {CWinResourceID("MainMenu"), CWinResourceID(reinterpret_cast<const char*>(4)), "menu"},
      {CWinResourceID(u"mainmenu"), CWinResourceID(reinterpret_cast<const char*>(4)), "menu"},
      {CWinResourceID(reinterpret_cast<const char*>(7)), CWinResourceID("png"), "named-type"},
  };
  for (const Case& c : kCases) {
    CWinResourceInfo info;
    ASSERT_TRUE(res.GetResourceInfo(c.id, c.type, info)) << c.bytes;
    const auto* data = static_cast<const char*>(res.GetResourceData(info));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, info.GetSize()), c.bytes);
  }
  CWinResourceInfo info;
  EXPECT_FALSE(res.GetResourceInfo(CWinResourceID("1"), CWinResourceID(reinterpret_cast<const char*>(4)), info));
  EXPECT_FALSE(res.GetResourceInfo(CWinResourceID(reinterpret_cast<const char*>(102)),
                                   CWinResourceID(reinterpret_cast<const char*>(5)), info));
}

TEST(CWinResourceFile, RefusesBadImages) {
  TempTree t;
  const std::string good = BuildImage(kResources);
  std::string notPE = good;
  notPE[0] = 'X';
  std::string badLfanew = good;
  badLfanew[60] = char(0xF0);
  badLfanew[61] = char(0xFF);
  std::string noDirectory = good;
  std::memset(&noDirectory[64 + 136], 0, 4);
  std::string hugeCount = good;
  hugeCount[512 + 14] = char(0xFF);
  hugeCount[512 + 15] = char(0x7F);
  struct Case { const char* label; std::string bytes; OSErr err; };
  const Case kCases[] = {
      {"64-bit", BuildImage(kResources, 0x020B), kWin64BitImageErr},
      {"no MZ", notPE, badFormat},
      {"e_lfanew past the end", badLfanew, badFormat},
      {"no resource directory", noDirectory, badFormat},
      {"truncated", good.substr(0, 530), badFormat},
      {"entry count past the end", hugeCount, badFormat},
      {"empty file", std::string(), badFormat},
      {"DOS header only", good.substr(0, 40), badFormat},
  };
  for (const Case& c : kCases) {
    t.Write("bad.dll", c.bytes);
    CWinResourceFile res;
    EXPECT_EQ(res.LoadFile(CFile(CString(t.Path("bad.dll").c_str()), kCFURLPOSIXPathStyle)), c.err) << c.label;
    EXPECT_TRUE(res.GetEntries().empty()) << c.label;
  }
  CWinResourceFile missing;
  EXPECT_EQ(missing.LoadFile(CFile(CString(t.Path("none.dll").c_str()), kCFURLPOSIXPathStyle)), fnfErr);

  // An image longer than a mapping's 32-bit length cannot be mapped whole (a sparse file: no disk
  // space is used).
  t.Write("huge.dll", good);
  ASSERT_EQ(::truncate(t.Path("huge.dll").c_str(), off_t(UINT64_C(0x100000000) + 4096)), 0);
  CWinResourceFile huge;
  EXPECT_EQ(huge.LoadFile(CFile(CString(t.Path("huge.dll").c_str()), kCFURLPOSIXPathStyle)), memFullErr);
  EXPECT_TRUE(huge.GetEntries().empty());

  // More section headers than the Windows loader takes, all inside the file, are refused.
  struct SectionCase { uint16_t sections; OSErr err; };
  const SectionCase kSectionCases[] = {{96, noErr}, {97, badFormat}};
  for (const SectionCase& c : kSectionCases) {
    std::string many = good + std::string(4096, '\0');
    many[64 + 6] = char(c.sections);
    t.Write("sections.dll", many);
    CWinResourceFile res;
    EXPECT_EQ(res.LoadFile(CFile(CString(t.Path("sections.dll").c_str()), kCFURLPOSIXPathStyle)), c.err) << c.sections;
  }

  // Data outside every section is recorded without data.
  t.Write("stray.dll", BuildImage({kResources[0]}, 0x010B, true));
  CWinResourceFile stray;
  ASSERT_EQ(stray.LoadFile(CFile(CString(t.Path("stray.dll").c_str()), kCFURLPOSIXPathStyle)), noErr);
  CWinResourceInfo info;
  ASSERT_TRUE(stray.GetResourceInfo(CWinResourceID(reinterpret_cast<const char*>(101)),
                                    CWinResourceID(reinterpret_cast<const char*>(5)), info));
  EXPECT_EQ(stray.GetResourceData(info), nullptr);
}

TEST(CWinResourceFile, DebugNamesAndVersionRecord) {
  struct Case { CWinResourceID type; const char* text; };
  const Case kCases[] = {{CWinResourceID(reinterpret_cast<const char*>(14)), "RT_GROUP_ICON"},
                         {CWinResourceID(reinterpret_cast<const char*>(13)), "13"},
                         {CWinResourceID(reinterpret_cast<const char*>(24)), "24"},
                         {CWinResourceID("Custom"), "Custom"}};
  for (const Case& c : kCases)
    EXPECT_EQ(CWinResourceFile::GetDebugType(c.type).GetStdString(), c.text);
  EXPECT_EQ(CWinResourceID(reinterpret_cast<const char*>(7)).GetDebugID().GetStdString(), "7");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CWinResourceID(reinterpret_cast<const char*>(7)).GetIdOrName(true)), 7u);

  const uint8_t beta[] = {0x02, 0x15, 0x60, 0x03, 0x00, 14};
  CVersionInfo v;
  v.InitFromVersData(beta, sizeof(beta));
  EXPECT_EQ(v.mMajorVersion, 2);
  EXPECT_EQ(v.mMinorVersion, 1);
  EXPECT_EQ(v.mPatchVersion, 5);
  EXPECT_EQ(v.mReleaseStage, 0x60);
  EXPECT_EQ(v.mNonReleaseRevision, 3);
  EXPECT_EQ(v.mRegionCode, 14);
  EXPECT_EQ(v.mStageName.GetStdString(), "Beta");
  const uint8_t zero[] = {1, 0, 0, 0, 0, 0};
  v.InitFromVersData(zero, sizeof(zero));
  EXPECT_EQ(v.mStageName.GetStdString(), "Release");
}

TEST(CWinResourceFile, MutatedImagesNeverReadOutsideTheFile) {
  TempTree t;
  const std::string good = BuildImage(kResources);
  std::mt19937 random(1234);  // fixed seed: the same images on every run
  for (int round = 0; round < 120; ++round) {
    std::string bytes = good;
    const int flips = 1 + int(random() % 8);
    for (int k = 0; k < flips; ++k)
      bytes[random() % bytes.size()] = char(random());
    if (round % 5 == 0)
      bytes.resize(random() % bytes.size());
    t.Write("mutant.dll", bytes);
    CWinResourceFile res;
    const OSErr err = res.LoadFile(CFile(CString(t.Path("mutant.dll").c_str()), kCFURLPOSIXPathStyle));
    if (err != noErr)
      continue;
    for (const CWinResourceInfo& info : res.GetEntries()) {
      const auto* data = static_cast<const uint8_t*>(res.GetResourceData(info));
      if (!data)
        continue;
      ASSERT_LE(uint64_t(info.GetOffset()) + info.GetSize(), bytes.size()) << round;
      volatile uint8_t sum = 0;
      for (uint32_t i = 0; i < info.GetSize(); ++i)
        sum = uint8_t(sum + data[i]);  // touching every byte: the sanitizer sees any overrun
    }
  }
}

TEST(CWinResourceFile, NamesAreDecodedOnceAndKeptAsOftenAsEntriesCarryThem) {
  // A named type whose 40 resources are named too: the type's name is decoded once and kept by
  // every resource, each resource's name decoded and kept once.
  std::vector<Res> resources;
  uint64_t expected = 2 + 2 * 7;  // "TEXTURE", decoded once
  for (uint32_t i = 0; i < 40; ++i) {
    const std::string name = "ITEM" + std::to_string(i);
    resources.push_back({u"TEXTURE", 0, std::u16string(name.begin(), name.end()), 0, 1033, "t"});
    expected += (2 + 2 * name.size()) + 2 * (7 + name.size());
  }
  TempTree t;
  t.Write("named.dll", BuildImage(resources));
  CWinResourceFile res;
  ASSERT_EQ(res.LoadFile(CFile(CString(t.Path("named.dll").c_str()), kCFURLPOSIXPathStyle)), noErr);
  EXPECT_EQ(res.GetEntries().size(), resources.size());
  EXPECT_EQ(res.GetNameBytes(), expected);
  CWinResourceInfo info;
  EXPECT_TRUE(res.GetResourceInfo(CWinResourceID("item39"), CWinResourceID("Texture"), info));
}

TEST(CWinResourceFile, ImagesCostingMoreThanTheirSizeAreRefused) {
  // Small images that point many entries at one long name or at shared tables. Read naively,
  // the first two decode or keep a name of 128 KB per entry (some 128 MB each), the last
  // records 64,000 resources from a few hundred bytes.
  using namespace PeImageBuilder;
  struct Case { const char* label; std::vector<uint8_t> section; OSErr err; uint64_t nameBytes; };
  const Case kCases[] = {
      {"one name under every type", NameUnderEveryEntry(1000, 65535), noErr, 2 + 2 * 65535},
      {"one name kept by every resource", NameKeptByEveryEntry(1000, 65535), badFormat, 0},
      {"overlapping names", OverlappingNames(1000, 65535), badFormat, 0},
      {"tables shared by every entry", SharedTables(40), badFormat, 0},
  };
  TempTree t;
  for (const Case& c : kCases) {
    const std::string image = WrapSection(c.section);
    t.Write("crafted.dll", image);
    CWinResourceFile res;
    EXPECT_EQ(res.LoadFile(CFile(CString(t.Path("crafted.dll").c_str()), kCFURLPOSIXPathStyle)), c.err) << c.label;
    EXPECT_TRUE(res.GetEntries().empty()) << c.label;
    if (c.err == noErr)
      EXPECT_EQ(res.GetNameBytes(), c.nameBytes) << c.label;
    else
      EXPECT_LE(res.GetNameBytes(), uint64_t(image.size()) * CWinResourceFile::kNameBytesPerImageByte) << c.label;
  }
}
