// The console-services layer on the desktop: its fixed answers, resets that restore them,
// no achievements without a signed-in online profile, and presence never cleared.
#include "System/Xenon/OrnXenonSystemManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Orn::XenonSystemManager;

int g_PresenceCalls = 0;
double g_Now = 100.0;

void CountPresence(uint32_t) { ++g_PresenceCalls; }
double FakeClock() { return g_Now; }

class ConsoleServices : public ::testing::Test {
 protected:
  std::unique_ptr<XenonSystemManager> xenon;
  void SetUp() override
  {
    g_PresenceCalls = 0;
    g_Now = 100.0;
    XenonSystemManager::SetClock(&FakeClock);
    xenon = std::make_unique<XenonSystemManager>(&CountPresence, &CountPresence);
  }
  void TearDown() override
  {
    xenon.reset();
    XenonSystemManager::SetClock(nullptr);
  }
  void ExpectFixedAnswers(const char* when) const
  {
    EXPECT_FALSE(xenon->IsValidProfile()) << when;
    EXPECT_FALSE(xenon->IsLiveProfile()) << when;
    EXPECT_EQ(xenon->GetPressStartMode(), 0) << when;
    EXPECT_EQ(xenon->GetUserIndex(), 1) << when;
    EXPECT_EQ(xenon->GetUserSignInState(0), 0) << when;
    EXPECT_EQ(xenon->GetUserSignInState(), 0) << when;
    EXPECT_STREQ(xenon->GetUserNameA(), "") << when;
    EXPECT_EQ(xenon->GetUserID(), 0u) << when;
    EXPECT_EQ(xenon->GetInviteeUserIndex(), 1) << when;
    bool allowed = true;
    EXPECT_FALSE(xenon->GetUserVoicePrivilege(allowed)) << when;
    EXPECT_FALSE(allowed) << when;
    uint32_t a = 9, b = 9;
    xenon->GetDropRate(a, b);
    EXPECT_EQ(a, 0u) << when;
    EXPECT_EQ(b, 0u) << when;
    EXPECT_EQ(xenon->GetState(0), 0) << when;
    EXPECT_EQ(xenon->GetState(1), 1) << when;
    EXPECT_EQ(xenon->GetState(2), 1) << when;
  }
};

TEST_F(ConsoleServices, AnswersNoProfileAfterConstructionAndEveryReset)
{
  EXPECT_EQ(XenonSystemManager::s_InstanceDirect, xenon.get());
  ExpectFixedAnswers("constructed");
  xenon->DropRateWrite(5, 7);
  uint32_t a = 0, b = 0;
  xenon->GetDropRate(a, b);
  EXPECT_EQ(a, 5u);
  EXPECT_EQ(b, 7u);
  xenon->SetReturnToStart();
  EXPECT_TRUE(xenon->IsReturningToStart());
  xenon->PressStartEntry();
  EXPECT_FALSE(xenon->IsReturningToStart());
  ExpectFixedAnswers("after the press-start reset");
  EXPECT_EQ(xenon->GetInviteInfo()->invitedUserId, 0u);
}

TEST_F(ConsoleServices, NoAchievementsOrPresenceWithoutASignedInUser)
{
  for (uint32_t id : {1u, 2u, 77u})
    xenon->SetAchievement(id);
  EXPECT_TRUE(xenon->GetAchievementQueue().empty());
  for (int i = 0; i < 5; ++i)
  {
    g_Now += 3.0;  // past the presence interval every time
    xenon->Update();
  }
  xenon->ProcessAchievements(true);
  EXPECT_TRUE(xenon->GetUploadList().empty());
  EXPECT_EQ(g_PresenceCalls, 0);
}

}  // namespace
