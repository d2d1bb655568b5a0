#include "classlib/Events/CCarbonEvent.h"
#include "classlib/Events/CEventTarget.h"
#include "classlib/Files/CFile.h"
#include "classlib/Sound/CSoundUtilities.h"
#include "classlib/System/CCommandLine.h"
#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {


struct EventCount {
  int pauses = 0;
  int resumes = 0;
  uint32_t pauseId = 0;
  uint32_t resumeId = 0;
  EventCount() {
    pauseId = CEventTarget::GetEventDispatcherTarget()->InstallHandler(kEventClassQApp, kEventQAppPause,
                                                                       [this](CCarbonEvent&) { ++pauses; return noErr; });
    resumeId = CEventTarget::GetApplicationEventTarget()->InstallHandler(
        kEventClassQApp, kEventQAppResume, [this](CCarbonEvent&) { ++resumes; return noErr; });
  }
  ~EventCount() {
    CEventTarget::GetEventDispatcherTarget()->RemoveHandler(pauseId);
    CEventTarget::GetApplicationEventTarget()->RemoveHandler(resumeId);
  }
};

class CountingSoundPlayer : public CSoundPlayer {
 public:
  bool IsMovieValid() const override { return true; }
  bool IsMovieDone() const override { return false; }
  uint32_t GetPosition() const override { return mPosition; }
  OSErr SetPosition(uint32_t ms) override { mPosition = ms; return noErr; }
  OSErr StartMovie() override { ++mStarts; return noErr; }
  void StopMovie() override { ++mStops; }
  uint32_t mPosition = 0;
  int mStarts = 0;
  int mStops = 0;
};

}  // namespace

TEST(CProcessUtilities, PauseAndResumeSendEventsOnce) {
  ASSERT_TRUE(Host::HostEventLoop::IsMainThread());
  EventCount events;
  CountingSoundPlayer player;
  ASSERT_EQ(player.Play(1500), noErr);
  CProcessUtilities::UnpauseApplication();  // not paused: nothing happens
  EXPECT_EQ(events.resumes, 0);
  // The resume arrives through the event loop while the application waits paused.
  Host::HostEventLoop::Get().Post([] { CProcessUtilities::UnpauseApplication(); });
  const double timeout = 5.0;
  CProcessUtilities::PauseApplication(&timeout);
  EXPECT_FALSE(CProcessUtilities::IsApplicationPaused());
  EXPECT_EQ(events.pauses, 1);
  EXPECT_EQ(events.resumes, 1);
  EXPECT_EQ(player.mStops, 1);
  EXPECT_EQ(player.mStarts, 2);
  EXPECT_EQ(player.mPosition, 1500u);  // restarted where it was paused

  const double shortWait = 0.01;
  CProcessUtilities::PauseApplication(&shortWait);  // nothing resumes: the wait ends
  EXPECT_TRUE(CProcessUtilities::IsApplicationPaused());
  CProcessUtilities::PauseApplication(&shortWait);  // already paused: no second event
  EXPECT_EQ(events.pauses, 2);
  CProcessUtilities::UnpauseApplication();
  EXPECT_EQ(events.resumes, 2);
  Host::HostEventLoop::Get().Clear();
}

TEST(CProcessUtilities, YieldIntervalAndDuration) {
  int ran = 0;
  Host::HostEventLoop::Get().Post([&ran] { ++ran; });
  CProcessUtilities::sLastYieldTime = 0;
  EXPECT_EQ(CProcessUtilities::Yield(15, 0.2, 0, 0, 0), noErr);
  EXPECT_EQ(ran, 1);
  Host::HostEventLoop::Get().Post([&ran] { ++ran; });
  EXPECT_EQ(CProcessUtilities::Yield(15, 1000.0, 0, 0, 0), noErr);  // too soon: no work
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(CProcessUtilities::Yield(1, 0, 0, 0, 0), noErr);  // mask 1 dispatches no events
  EXPECT_EQ(ran, 1);
  const double before = CCarbonEvent::GetCurrentEventTime();
  EXPECT_EQ(CProcessUtilities::Yield(0, 0, 0, 0, 0.02), noErr);
  EXPECT_GE(CProcessUtilities::sLastYieldTime, before + 0.02);  // mask 0 still waits out the duration
  Host::HostEventLoop::Get().Clear();
}

TEST(CProcessUtilities, OpenerGetsEachPathAsOneArgument) {
  TempTree t;
  const std::string odd = "it's \"$HOME\" & `id`;x";
  t.MakeDir(odd);
  const std::string record = t.Path("args.txt");
  t.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + "'\n");
  ::chmod(t.Path("opener.sh").c_str(), 0700);
  const std::string opener = t.Path("opener.sh");
  const char* saved = CProcessUtilities::sOpenCommand;
  CProcessUtilities::sOpenCommand = opener.c_str();
  const CFile folder(Utf8(t.Path(odd)), kCFURLPOSIXPathStyle);
  EXPECT_EQ(CProcessUtilities::FinderOpenFile(folder), noErr);
  // The opener runs on its own: wait for its record, generously for a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (t.Read("args.txt").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(t.Read("args.txt"), "1\n" + t.Path(odd) + "\n");
  EXPECT_EQ(CProcessUtilities::FinderOpen(0, nullptr), paramErr);
  CProcessUtilities::sOpenCommand = saved;
  EXPECT_EQ(CProcessUtilities::GetProcessCreatorCode(), kUnknownType);
}

TEST(CCommandLine, WordsFlagsAndJoins) {
  CCommandLine line;
  line.AddMultipleArguments(Utf8("  -host  \"my server\" "));
  ASSERT_EQ(line.GetCount(), 3u);
  EXPECT_EQ(line.GetArgument(1), Utf8("\"my"));
  EXPECT_TRUE(line.GetArgument(9).IsEmpty());
  EXPECT_TRUE(line.HasArgument(Utf8("-host")));
  EXPECT_FALSE(line.HasArgument(Utf8("-Host")));
  EXPECT_EQ(line.GetFlagValueAsString(Utf8("-host")), Utf8("\"my"));
  EXPECT_TRUE(line.GetFlagValueAsString(Utf8("server\"")).IsEmpty());
  EXPECT_EQ(line.GetFlagValueAsInteger(Utf8("server\"")), 0);
  CCommandLine abc;
  for (const char* a : {"a", "b", "c"})
    abc.AddArgument(Utf8(a));
  struct Case { uint32_t first; int32_t count; const char* text; };
  const Case kCases[] = {{0, 5, "a b c  "}, {1, -1, "b c"}, {3, -1, ""}, {0, 1, "a"}, {2, -2, ""}, {1, 0, ""}};
  for (const Case& c : kCases)
    EXPECT_EQ(abc.GetArguments(c.first, c.count).GetStdString(), c.text) << c.first << "," << c.count;
  abc.AddApplicationNameArgument(Utf8("Game App"));
  EXPECT_EQ(abc.GetArguments(0).GetStdString(), "Game App b c");
  CCommandLine empty;
  empty.AddApplicationNameArgument(CString());
  ASSERT_EQ(empty.GetCount(), 1u);
  EXPECT_FALSE(empty.GetArgument(0).Contains(Utf8(" ")));
  EXPECT_TRUE(empty.GetArgument(0).IsNotEmpty());
}
