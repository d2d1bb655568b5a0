#include "classlib/System/CSoftwareUpdate.h"
#include "classlib/System/CSystemUtilities.h"
#include "host/HostProcess.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(CSystemUtilities, VersionTextAndFacts) {
  struct Case { uint32_t v; const char* text; };
  const Case kCases[] = {{0x1064, "10.6.4"}, {0x1050, "10.5"}, {0x100A, "10.0.a"}};
  for (const Case& c : kCases)
    EXPECT_EQ(FromUtf8(CSystemUtilities::GetVersionAsString(c.v)), c.text);
  EXPECT_TRUE(CSystemUtilities::IsRunningOnX());
  EXPECT_GT(CSystemUtilities::GetPhysicalMemory(), 0u);
  EXPECT_FALSE(CSystemUtilities::GetCurrentUserName(true).IsEmpty());
  EXPECT_EQ(CSystemUtilities::GetLibraryFunction(Utf8("CoreServices.framework"), Utf8("X")), nullptr);
  void* bundle = &bundle;
  EXPECT_EQ(CSystemUtilities::LoadFrameworkBundle(Utf8("Carbon.framework"), &bundle), -4960);
  EXPECT_EQ(bundle, nullptr);
}

TEST(CSystemUtilities, ModelNameFromProfilerText) {
  struct Case { const char* text; const char* model; };
  const Case kCases[] = {
      {"Hardware:\n  Model Name: iMac\n", "iMac"},
      {"Machine Name: Mac Pro\rModel Name: iMac\n", "Mac Pro"},
      {"Machine Name: cut", ""},
      {"nothing here\n", ""},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FromUtf8(CSystemUtilities::FindModelName(Utf8(c.text))), c.model) << c.text;
}

TEST(CSystemUtilities, CommandLinesReachToolsAsWords) {
  struct Case { const char* line; std::vector<std::string> words; };
  const Case kCases[] = {
      {"ls -l  /tmp", {"ls", "-l", "/tmp"}},
      {"cat 'it'\\''s $HOME'", {"cat", "it's $HOME"}},
      {"echo \"a \\\"b\\\" $x\" ;rm", {"echo", "a \"b\" $x", ";rm"}},
      {"x ''", {"x", ""}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(HostProcess::SplitCommandLine(c.line), c.words) << c.line;

  TempTree t;
  const std::string odd = "it's \"$HOME\" `x` a.txt";
  t.Write(odd, "content");
  // A quoted path with quotes and a dollar sign reaches the tool as one argument.
  EXPECT_EQ(FromUtf8(CSystemUtilities::BsdSystemOutput(Utf8("/bin/cat \"" + t.Path("it's \\\"\\$HOME\\\" \\`x\\` a.txt") + "\""))),
            "content");
  EXPECT_EQ(FromUtf8(CSystemUtilities::BsdSystemOutput(Utf8("echo $HOME;id"))), "$HOME;id\n");
  EXPECT_TRUE(CSystemUtilities::BsdSystemOutput(Utf8("/no/such/tool")).IsEmpty());
}

TEST(CSoftwareUpdate, UserAgentText) {
  const CString renderer("ATI Radeon HD 4850 OpenGL Engine");
  EXPECT_EQ(FromUtf8(CSoftwareUpdate::BuildUserAgent(Utf8("P"), Utf8("1.0.2"), Utf8("Linux 6.1"), 2400, uint64_t(4096) << 20, &renderer,
                                              512u << 20)),
            "P/1.0.2 (Linux 6.1; 2.4; 4.0; 512; Radeon HD 4850)");
  EXPECT_EQ(FromUtf8(CSoftwareUpdate::BuildUserAgent(Utf8("P"), Utf8(""), Utf8("L"), 800, uint64_t(1023) << 20, nullptr, 0)),
            "P (L; 800; 1023)");
  EXPECT_EQ(FromUtf8(CSoftwareUpdate::BuildUserAgent(Utf8("P"), Utf8(""), Utf8("L"), 1833, uint64_t(1024) << 20, nullptr, 0)),
            "P (L; 1.833; 1.0)");
  const CString longName(std::string(40, 'r').c_str());
  const CString agent = CSoftwareUpdate::BuildUserAgent(Utf8("P"), Utf8(""), Utf8("L"), 2000, 0, &longName, 0);
  EXPECT_EQ(FromUtf8(agent), "P (L; 2.0; 0; 0; " + std::string(31, 'r') + ")");
}
