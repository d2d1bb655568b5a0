#include "classlib/Files/CFile.h"
#include "classlib/Win32/CWinResourceFile.h"

#include "TempTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One resource of a test image: type, name or number, language, bytes.
struct Res {
  std::u16string typeName;
  uint32_t type;
  std::u16string name;
  uint32_t id;
  uint32_t language;
  std::string bytes;
};

struct Node {
  std::u16string name;
  uint32_t id = 0;
  std::vector<Node> kids;
  int leaf = -1;
};

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

Node& Child(Node& parent, const std::u16string& name, uint32_t id) {
  for (Node& k : parent.kids)
    if (k.name == name && (!name.empty() || k.id == id))
      return k;
  parent.kids.push_back(Node{name, id, {}, -1});
  return parent.kids.back();
}

// A 32-bit PE image with one ".rsrc" section at RVA 0x1000, file offset 512.
std::string BuildImage(const std::vector<Res>& resources, uint16_t magic = 0x010B, bool badDataRva = false) {
  Node root;
  for (size_t i = 0; i < resources.size(); ++i) {
    const Res& r = resources[i];
    Node& lang = Child(Child(Child(root, r.typeName, r.type), r.name, r.id), u"", r.language);
    lang.leaf = int(i);
  }
  std::vector<uint8_t> rsrc;
  struct Patch { size_t at; int kind; size_t index; };  // kind 0: name string, 1: data entry
  std::vector<Patch> patches;
  std::vector<std::u16string> names;
  std::vector<int> leaves;
  auto emit = [&](auto& self, const Node& node) -> uint32_t {
    const uint32_t at = uint32_t(rsrc.size());
    rsrc.resize(at + 16 + 8 * node.kids.size());
    uint16_t named = 0;
    for (const Node& k : node.kids) named += !k.name.empty();
    Put16(rsrc, at + 12, named);
    Put16(rsrc, at + 14, uint16_t(node.kids.size() - named));
    for (size_t i = 0; i < node.kids.size(); ++i) {
      const Node& k = node.kids[i];
      const size_t entry = at + 16 + 8 * i;
      if (k.name.empty()) {
        Put32(rsrc, entry, k.id);
      } else {
        patches.push_back({entry, 0, names.size()});
        names.push_back(k.name);
      }
      if (k.leaf >= 0) {
        patches.push_back({entry + 4, 1, leaves.size()});
        leaves.push_back(k.leaf);
      } else {
        const uint32_t sub = self(self, k);
        Put32(rsrc, entry + 4, 0x80000000u | sub);
      }
    }
    return at;
  };
  emit(emit, root);
  std::vector<uint32_t> nameAt, dataEntryAt;
  for (const std::u16string& n : names) {
    nameAt.push_back(uint32_t(rsrc.size()));
    const size_t at = rsrc.size();
    Put16(rsrc, at, uint16_t(n.size()));
    for (size_t k = 0; k < n.size(); ++k) Put16(rsrc, at + 2 + 2 * k, n[k]);
  }
  for (int leaf : leaves) {
    dataEntryAt.push_back(uint32_t(rsrc.size()));
    rsrc.resize(rsrc.size() + 16);
    (void)leaf;
  }
  for (size_t i = 0; i < leaves.size(); ++i) {
    const std::string& bytes = resources[size_t(leaves[i])].bytes;
    const uint32_t at = uint32_t(rsrc.size());
    rsrc.insert(rsrc.end(), bytes.begin(), bytes.end());
    Put32(rsrc, dataEntryAt[i], badDataRva ? 0x900000 : 0x1000 + at);
    Put32(rsrc, dataEntryAt[i] + 4, uint32_t(bytes.size()));
  }
  for (const Patch& p : patches)
    Put32(rsrc, p.at, p.kind == 0 ? (0x80000000u | nameAt[p.index]) : dataEntryAt[p.index]);

  std::vector<uint8_t> image(512, 0);
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 60, 64);
  Put32(image, 64, 0x4550);
  Put16(image, 64 + 4, 0x14C);
  Put16(image, 64 + 6, 1);
  Put16(image, 64 + 20, 224);
  Put16(image, 64 + 24, magic);
  Put32(image, 64 + 136, 0x1000);
  const size_t section = 64 + 24 + 224;
  std::memcpy(&image[section], ".rsrc", 5);
  Put32(image, section + 8, uint32_t(rsrc.size()));
  Put32(image, section + 12, 0x1000);
  Put32(image, section + 16, uint32_t(rsrc.size()));
  Put32(image, section + 20, 512);
  image.insert(image.end(), rsrc.begin(), rsrc.end());
  return std::string(image.begin(), image.end());
}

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
