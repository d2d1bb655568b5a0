#include "classlib/Debugging/CDebugLog.h"
#include "classlib/Files/CFileUtilities.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

TEST(CDebugLog, HexDumpLines) {
  std::string bytes = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(CDebugLog::GetHexDump(16, bytes.data(), 0, false),
            "00000000  41 42 43 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50  ABCDEFGHIJKLMNOP\n");
  EXPECT_EQ(CDebugLog::GetHexDump(16, bytes.data(), 0, false).size(), 79u);
  EXPECT_EQ(CDebugLog::GetHexDump(16, bytes.data(), 0, true).size(), 53u);
  const unsigned char odd[20] = {0x1F, 0x7F, 0x80, 0xFF, 0x20, 0x7E, 'a', 'b', 'c', 'd', 'e', 'f',
                                 'g',  'h',  'i',  'j',  1,    2,    3,    4};
  const std::string dump = CDebugLog::GetHexDump(20, odd, '>', false);
  const size_t second = dump.find('\n') + 1;
  EXPECT_EQ(dump.substr(0, second).substr(64, 16), ".... ~abcdefghij");
  EXPECT_EQ(dump.substr(second, 11), "> 00000010 ");
  EXPECT_EQ(dump.substr(second).size(), 81u);
  EXPECT_EQ(dump.substr(dump.size() - 18), " ....            \n");
  std::string many(280, 'x');
  const std::string hexOnly = CDebugLog::GetHexDump(280, many.data(), 0, true);
  EXPECT_EQ(std::count(hexOnly.begin(), hexOnly.end(), '\n'), 18);
  EXPECT_TRUE(CDebugLog::GetHexDump(0, many.data(), 0, false).empty());
}

// Walks the lines of a dump from a given line to the end; lengths near 2^32 must still end.
TEST(CDebugLog, HexDumpLinesEndForEveryLength) {
  struct Case { uint32_t length; uint32_t offset; uint32_t shown; std::vector<std::pair<uint32_t, uint32_t>> lines; };
  const Case kCases[] = {
      {0, 0, 0, {}},
      {5, 0, 0, {{0, 5}}},
      {32, 0, 0, {{0, 16}, {16, 16}}},
      {33, 16, 16, {{32, 1}}},
      {0xFFFFFFFFu, 0xFFFFFFE0u, 16, {{0xFFFFFFF0u, 15}}},
      {0xFFFFFFF8u, 0xFFFFFFE0u, 16, {{0xFFFFFFF0u, 8}}},
      {0xFFFFFFF0u, 0xFFFFFFD0u, 16, {{0xFFFFFFE0u, 16}}},
      {0xFFFFFFF1u, 0xFFFFFFE0u, 16, {{0xFFFFFFF0u, 1}}},
      {10, 8, 16, {}},  // a line past the end stops the walk instead of wrapping
  };
  for (const Case& c : kCases) {
    uint32_t offset = c.offset;
    uint32_t shown = c.shown;
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    while (lines.size() <= c.lines.size() && CDebugLog::NextHexLine(c.length, offset, shown))
      lines.emplace_back(offset, shown);
    EXPECT_EQ(lines, c.lines) << c.length;
  }
}

TEST(CDebugLog, OutputsFollowTheMask) {
  TempTree t;
  const char* savedConsole = CDebugLog::sConsolePath;
  const std::string console = t.Path("console");
  CDebugLog::sConsolePath = console.c_str();
  CDebugLog::sLogFolder = t.Path("logs");
  {
    CDebugLog log(3);
    EXPECT_TRUE(log.IsFileOpen());
    EXPECT_TRUE(t.Exists("console"));
    log.SetLogOutputs(2);
    EXPECT_TRUE(log.IsFileOpen());
    log.SetLogOutputs(0);
    EXPECT_FALSE(log.IsFileOpen());
  }
  EXPECT_TRUE(t.Exists("logs/" + CDebugLog::GetAppName() + " log.txt"));
  CDebugLog::sConsolePath = savedConsole;
  CDebugLog::sLogFolder.clear();
}

TEST(CDebugLog, LinesGoToEveryOpenOutput) {
  TempTree t;
  const char* savedConsole = CDebugLog::sConsolePath;
  const std::string console = t.Path("console");
  CDebugLog::sConsolePath = console.c_str();
  CDebugLog::sLogFolder = t.Path("logs");
  {
    CDebugLog log(3);
    log.LogLine("first");
    log.SetLogOutputs(2);
    log.LogLine("second");
    log.SetLogOutputs(0);
    log.LogLine("dropped");
  }
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(console), "first\n");
  EXPECT_EQ(read(t.Path("logs/" + CDebugLog::GetAppName() + " log.txt")), "first\nsecond\n");
  CDebugLog::sConsolePath = savedConsole;
  CDebugLog::sLogFolder.clear();
}

TEST(CDataDump, WritesOnlyWhenTheFileIsPlaced) {
  const CString name("cltest_dump.log");
  {
    CDataDump absent(name);
    EXPECT_FALSE(absent.IsActive());
    absent.DumpString("nothing %d", 1);
  }
  CFile placed = CFileUtilities::GetFileInAppFolder(name);
  ASSERT_EQ(placed.CreateNewFile(kUnknownType, kUnknownType), noErr);
  {
    CDataDump dump(name);
    ASSERT_TRUE(dump.IsActive());
    dump.DumpString("line %d %s", 7, "x");
    dump.DumpHex(0, nullptr, 0);
    dump.DumpHex(2, "AB", 0);
  }
  std::ifstream in(placed.GetPOSIXPath());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.substr(0, 10), "line 7 x\n\n");
  EXPECT_NE(text.find("00000000  41 42"), std::string::npos);
  placed.Delete(false);

  CDataDump inFolder((CString()));
  inFolder.SetDumpFolder(CString("no-such-dump-folder"));
  inFolder.SetDumpFile(name);
  EXPECT_FALSE(inFolder.IsActive());
}
