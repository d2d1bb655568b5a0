// The support report: its Adler sums, the whole text against a golden file built from fixture
// procfs, data, preference and crash-log folders (one crash log a symbolic-link loop), the
// system-log window around a crash, and saving beside an existing report.
#include "gameshell/CReportGenerator.h"
#include "gameshell/CMacGame.h"

#include "TestPaths.h"
#include "host/HostFolders.h"
#include "host/HostWindowNull.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReportGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    switch (code)
    {
    case PropertyCode("pnam"): return "Test Game";
    case PropertyCode("regk"): return "Software\\Report Co\\Test Game\\Setup";
    case PropertyCode("dbtf"): return nullptr;
    default: return CMacGame::GetPropertyString(code);
    }
  }
};

void Write(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Report : public ::testing::Test {
 protected:
  std::string root;
  CReportGenerator::Sources sources;

  void SetUp() override
  {
    setenv("TZ", "UTC", 1);
    tzset();
    root = std::string(TestPaths::HomeDir()) + "/report";
    for (const char* sub : {"", "/proc", "/data", "/data/sub", "/prefs", "/crash", "/desktop"})
      mkdir((root + sub).c_str(), 0700);
    Write(root + "/proc/cpuinfo", "processor\t: 0\nmodel name\t: Fixture CPU 3000\ncpu MHz\t\t: 2400.000\n\n"
                                  "processor\t: 1\nmodel name\t: Fixture CPU 3000\ncpu MHz\t\t: 2400.000\n");
    Write(root + "/proc/meminfo", "MemTotal:        8000000 kB\nMemFree:         1 kB\n");
    Write(root + "/proc/version", "Linux version 6.1.0-fixture\n");
    Write(root + "/data/abc.txt", "abc");
    Write(root + "/data/empty.bin", "");
    Write(root + "/data/sub/inner.txt", "abcabc");
    symlink("abc.txt", (root + "/data/link.txt").c_str());
    Write(root + "/prefs/Registry.xml", "<registry/>\n");
    Write(root + "/prefs/Empty.xml", "");
    Write(root + "/crash/Test Game_2009-05-12.crash",
          "Process: Test Game\nDate/Time:       2009-05-12 14:03:22.123 +0200\nCrashed Thread: 0\n");
    Write(root + "/crash/Test Game.Crash", "not a crash report of ours\n");
    symlink("TEST GAME loop.crash", (root + "/crash/TEST GAME loop.crash").c_str());
    Write(root + "/crash/syslog",
          "May 12 14:01:00 host kernel: early\n"
          "May 12 14:02:22 host app: sixty before\n"
          "May 12 14:02:30 host app: fifty-two before\n"
          "May 12 14:04:21 host app: fifty-nine after\n"
          "May 12 14:04:22 host app: sixty after\n"
          "short\n"
          "May 12 14:03:22 host app: after the short line\n");
    sources.procRoot = root + "/proc";
    sources.dataFolder = root + "/data";
    sources.prefsFiles = {root + "/prefs/Registry.xml", root + "/prefs/Empty.xml", root + "/prefs/Missing.xml"};
    sources.crashFolder = root + "/crash";
    sources.systemLog = root + "/crash/syslog";
    sources.desktop = root + "/desktop";
    sources.rendererName = "Fixture Renderer";
    sources.displayWidth = 1440;
    sources.displayHeight = 900;
    sources.now = 1242136999;  // 2009-05-12 14:03:19 UTC
  }
};

TEST(CAdlerSum, StartsBothSumsAtZero)
{
  const struct { std::string bytes; uint32_t sum; } cases[] = {
      {"", 0}, {"abc", 0x024A0126}, {std::string(1, '\xFF'), 0x00FF00FF},
      // Past one block of 5552 bytes the sums are reduced.
      {std::string(6000, '\xFF'), 0},
  };
  for (const auto& c : cases)
  {
    CAdlerSum sum;
    sum.Add(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    if (c.bytes.size() == 6000)
    {
      uint64_t s1 = 0, s2 = 0;
      for (size_t i = 0; i < c.bytes.size(); ++i)
      {
        s1 = (s1 + 0xFF) % 65521;
        s2 = (s2 + s1) % 65521;
      }
      EXPECT_EQ(sum.Value(), uint32_t(s2 << 16 | s1));
    }
    else
      EXPECT_EQ(sum.Value(), c.sum) << c.bytes.size();
  }
  // Pieces of any size give the sum of the whole.
  CAdlerSum pieces;
  const std::string text(20000, 'q');
  for (size_t at = 0; at < text.size(); at += 777)
    pieces.Add(reinterpret_cast<const uint8_t*>(text.data()) + at, std::min<size_t>(777, text.size() - at));
  CAdlerSum whole;
  whole.Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(pieces.Value(), whole.Value());
}

TEST_F(Report, WholeReportMatchesTheGoldenFile)
{
  Host::SetWindowBackend(std::make_unique<Host::HostWindowNull>());
  ReportGame game;
  CReportGenerator report(sources);
  report.BuildReport();
  std::string text = report.GetReport();
  // The fixture folder's own path varies by run.
  for (size_t at; (at = text.find(root)) != std::string::npos;)
    text.replace(at, root.size(), "<root>");
  const std::string golden = std::string(TestPaths::SourceDir()) + "/tests/gameshell/data/report.golden";
  if (std::getenv("SUNDERA_UPDATE_GOLDEN"))
    Write(golden, text);
  EXPECT_EQ(text, Read(golden));
  Host::SetWindowBackend(nullptr);
}

TEST_F(Report, SavingAsksBeforeReplacingAnExistingReport)
{
  auto null = std::make_unique<Host::HostWindowNull>();
  Host::HostWindowNull* backend = null.get();
  Host::SetWindowBackend(std::move(null));
  ReportGame game;
  CReportGenerator report(sources);
  report.BuildReport();
  const std::string path = root + "/desktop/Test Game Report.txt";
  ASSERT_TRUE(report.SaveReport());
  EXPECT_EQ(report.GetSavedPath(), path);
  EXPECT_EQ(Read(path).substr(0, 10), std::string(kMajorSeparator).substr(0, 10));
  Write(path, "older report");
  backend->SetMessageBoxAnswer(2);  // keep the old one
  EXPECT_FALSE(report.SaveReport());
  EXPECT_EQ(Read(path), "older report");
  ASSERT_EQ(backend->GetMessageBoxes().size(), 1u);
  EXPECT_EQ(backend->GetMessageBoxes()[0].text.rfind("Error 25", 0), 0u);
  backend->SetMessageBoxAnswer(1);  // replace: the old one goes to the Trash
  const std::string trash = HostFolders::Trash();
  EXPECT_FALSE(report.SaveReport()) << "no Trash: the old report stays";
  EXPECT_EQ(Read(path), "older report");
  mkdir(trash.c_str(), 0700);
  EXPECT_TRUE(report.SaveReport());
  EXPECT_NE(Read(path), "older report");
  EXPECT_EQ(Read(trash + "/files/Test Game Report.txt"), "older report");
  Host::SetWindowBackend(nullptr);
}

}  // namespace
