#include "classlib/Application Support/CiLifeExtras.h"
#include "classlib/Events/CCarbonEvent.h"
#include "classlib/Events/CEventTarget.h"
#include "classlib/Events/CMsgBroadcaster.h"
#include "classlib/Sound/CSoundUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class EventRecorder : public CMsgListener {
 public:
  EventRecorder(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
  void DoMessage(uint32_t message, void* data) override {
    mLog.push_back(mName + (message == kMsgBroadcasterDied ? ":ebde" : ""));
    if (mAction)
      mAction(data);
  }
  std::function<void(void*)> mAction;

 private:
  std::vector<std::string>& mLog;
  std::string mName;
};

}  // namespace

TEST(CMsgBroadcaster, DeliveryFollowsChangesMadeByHandlers) {
  std::vector<std::string> log;
  CMsgBroadcaster b;
  EventRecorder first(log, "1"), second(log, "2"), third(log, "3"), late(log, "late");
  b.AddListener(&first);
  b.AddListener(&second);
  b.AddListener(&third);
  first.mAction = [&](void*) { b.RemoveListener(&first); b.RemoveListener(&third); b.AddListener(&late); };
  b.BroadcastMessage(1, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "late"}));
  log.clear();
  second.SetListening(false);
  b.AddListener(&late);  // attached twice: receives twice
  b.BroadcastMessage(2, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
  b.RemoveListener(&late);
  log.clear();
  b.BroadcastMessage(3, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST(CMsgBroadcaster, DestructionInsideADelivery) {
  std::vector<std::string> log;
  auto* b = new CMsgBroadcaster;
  EventRecorder killer(log, "k"), after(log, "a");
  b->AddListener(&killer);
  b->AddListener(&after);
  killer.mAction = [&](void* data) {
    if (data != b) {
      killer.mAction = nullptr;
      delete b;
    }
  };
  b->BroadcastMessage(7, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"k", "k:ebde", "a:ebde"}));
  log.clear();
  {
    CMsgBroadcaster other;
    {
      EventRecorder gone(log, "gone");
      other.AddListener(&gone);
    }
    other.BroadcastMessage(1, nullptr);  // a destroyed listener is detached
  }
  EXPECT_TRUE(log.empty());
}

TEST(CSoundUtilities, VolumeTableAndMixers) {
  struct Case { int32_t volume; float level; };
  const Case kCases[] = {{-10000, 0.0f}, {-7000, 0.01f}, {-6999, 0.02f}, {-3500, 0.1f}, {0, 1.0f}, {50, 1.0f}};
  for (const Case& c : kCases)
    EXPECT_FLOAT_EQ(CSoundUtilities::ConvertVolumeDSToSM(c.volume), c.level) << c.volume;
  EXPECT_EQ(CSoundUtilities::mDSVolumeLookup[2], -5946);
  EXPECT_EQ(CSoundUtilities::mDSVolumeLookup[50], -1053);

  CSoundMixer mixer(3);
  mixer.GetChannels()[1].paused = true;  // paused by its owner before the application pause
  EXPECT_EQ(CSoundMixer::PauseAllMixers(), noErr);
  for (const auto& c : mixer.GetChannels())
    EXPECT_TRUE(c.paused);
  EXPECT_EQ(CSoundMixer::ResumeAllMixers(), noErr);
  EXPECT_FALSE(mixer.GetChannels()[0].paused);
  EXPECT_TRUE(mixer.GetChannels()[1].paused);

  CSessionManager::EnterSession(1);
  CSessionManager::EnterSession(1);
  CSessionManager::ExitSession(1);
  EXPECT_EQ(CSessionManager::mActiveSessions & 1, 1u);
  CSessionManager::ExitSession(1);
  EXPECT_EQ(CSessionManager::mActiveSessions & 1, 0u);
}

TEST(CiLifeExtras, AbsentApplicationsAndClipboard) {
  EXPECT_EQ(CiLifeExtras::SetiChatState(iChatStateIdle), -50);
  CiLifeExtras::SetiChatToAway();
  EXPECT_FALSE(CiLifeExtras::mWeSetIChatToAway);
  EXPECT_EQ(CiLifeExtras::GetCurrentiTunesState(nullptr), iTunesStateNotRunning);
  ASSERT_EQ(CiLifeExtras::GetiChatCustomAwayMessages().size(), 1u);
  CClipboard clip;
  const char16_t text[] = u"h\u00E9llo";
  EXPECT_EQ(clip.SetData(0x75747874, sizeof(text) - 2, text), noErr);
  EXPECT_EQ(clip.GetString().GetText(), std::u16string(u"h\u00E9llo"));
  clip.Clear();
  EXPECT_TRUE(clip.GetString().IsEmpty());
  EXPECT_EQ(clip.SetData(0x50494354, 1, "x"), paramErr);
}

TEST(CEventTarget, DispatcherPassesUnhandledEventsToTheApplication) {
  std::vector<std::string> log;
  CEventTarget* app = CEventTarget::GetApplicationEventTarget();
  CEventTarget* dispatcher = CEventTarget::GetEventDispatcherTarget();
  const uint32_t a = app->InstallHandler(1, 2, [&](CCarbonEvent&) { log.push_back("app"); return noErr; });
  const uint32_t d = dispatcher->InstallHandler(1, 2, [&](CCarbonEvent&) {
    log.push_back("dispatcher");
    return eventNotHandledErr;
  });
  CCarbonEvent event(1, 2);
  EXPECT_EQ(event.SendToTarget(dispatcher), noErr);
  EXPECT_EQ(log, (std::vector<std::string>{"dispatcher", "app"}));
  EXPECT_EQ(CCarbonEvent(1, 3).SendToTarget(dispatcher), eventNotHandledErr);
  EXPECT_EQ(CCarbonEvent(EventRef()).SendToTarget(app), paramErr);
  app->RemoveHandler(a);
  dispatcher->RemoveHandler(d);
  log.clear();
  CCarbonEvent(1, 2).SendToApp();
  EXPECT_TRUE(log.empty());
}

TEST(CCarbonEvent, ParametersReadBackOnlyUnderTheirOwnTypeAndSize) {
  CCarbonEvent event(0x6D6F7573, 5);  // 'mous'
  ASSERT_EQ(event.SetParameterQDPoint(kEventParamMouseLocation, QDPoint{12, -34}), noErr);
  ASSERT_EQ(event.SetParameterUInt32(0x636E7420, 0xDEADBEEF), noErr);
  struct Case {
    uint32_t name;
    uint32_t type;
    uint32_t size;
    OSStatus status;
  };
  const Case cases[] = {
      {kEventParamMouseLocation, kEventTypeQDPoint, 4, noErr},
      {kEventParamMouseLocation, kEventTypeUInt32, 4, eventParameterNotFoundErr},  // other type
      {kEventParamMouseLocation, kEventTypeQDPoint, 8, eventParameterNotFoundErr},  // other size
      {kEventParamWindowMouseLocation, kEventTypeQDPoint, 4, eventParameterNotFoundErr},  // missing
      {0x636E7420, kEventTypeUInt32, 4, noErr},
  };
  for (const Case& c : cases) {
    uint8_t buffer[8];
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(event.GetParameter(c.name, c.type, c.size, buffer), c.status) << c.name;
    if (c.status != noErr) {
      for (uint32_t i = 0; i < c.size; ++i)
        EXPECT_EQ(buffer[i], 0) << "byte " << i << " of a failed read is zeroed";
    }
  }
  QDPoint point;
  EXPECT_EQ(event.GetParameterQDPoint(kEventParamMouseLocation, point), noErr);
  EXPECT_EQ(point.v, 12);
  EXPECT_EQ(point.h, -34);
  EXPECT_EQ(event.GetParameterUInt32(0x636E7420), 0xDEADBEEFu);
  EXPECT_FALSE(event.GetParameterBool(0x716D6864));
  // Copies of one event share its parameters, as the handlers along a dispatch do.
  CCarbonEvent copy(event.GetEventRef());
  copy.SetParameterBool(0x716D6864, true);
  EXPECT_TRUE(event.GetParameterBool(0x716D6864));
}
