#include "System/Xenon/OrnXenonSystemManager.h"

#include <chrono>

namespace Orn
{

namespace
{

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

XenonSystemManager::tClock g_Clock = &SteadySeconds;

} // namespace

void XenonSystemManager::SetClock(tClock clock)
{
    g_Clock = clock != nullptr ? clock : &SteadySeconds;
}

XenonSystemManager::XenonSystemManager(tPresenceCallback presenceClear, tPresenceCallback presenceSelectInput)
    : m_PresenceClear(presenceClear)
    , m_PresenceSelectInput(presenceSelectInput)
{
    ResetProfile();
    m_PressStartMode = 0;
    m_ReturnToStart = false;
    ResetStates();
    Update();
    m_OnlineTick = 0;
}

void XenonSystemManager::ResetProfile()
{
    if (m_KeepProfile)
        return;
    m_ValidProfile = false;
    m_LiveProfile = false;
    m_CurrentUser = 1;
}

void XenonSystemManager::ResetStates()
{
    m_DropRate[0] = m_DropRate[1] = 0;
    m_Achievements.clear();
    m_State[0] = 0;
    m_State[1] = 1;
    m_State[2] = 1;
}

bool XenonSystemManager::GetUserVoicePrivilege(bool& allowed) const
{
    allowed = false;
    if (!m_ValidProfile)
        return false;
    return SlotSignedIn() || m_CurrentUser == 0;
}

int32_t XenonSystemManager::GetInviteeUserIndex() const
{
    return SlotSignedIn() && m_Invite.invitedUserId == m_UserId ? 0 : 1;
}

void XenonSystemManager::SetAchievement(uint32_t id)
{
    const int32_t state = GetUserSignInState();
    if (m_ValidProfile && (state == 1 || state == 2) && m_LiveProfile)
        m_Achievements.push_back(id);
}

void XenonSystemManager::ProcessAchievements(bool force)
{
    if (m_Achievements.empty())
        return;
    if (!force && (m_UploadStatus == kUploadPending || !m_Uploads.empty()))
        return;
    m_Uploads.clear();
    for (const uint32_t id : m_Achievements)
        m_Uploads.push_back({m_CurrentUser, id});
}

void XenonSystemManager::Update()
{
    ProcessAchievements(false);
    const double seconds = g_Clock();
    if (m_FirstPresenceUpdate)
    {
        m_LastPresenceUpdate = seconds;
        m_FirstPresenceUpdate = false;
    }
    if (seconds - m_LastPresenceUpdate > 2.0)
    {
        if (m_PresenceClear != nullptr && SlotSignedIn() && (!m_ValidProfile || m_CurrentUser != 0))
            m_PresenceClear(0);
        m_LastPresenceUpdate = seconds;
    }
}

void XenonSystemManager::PressStartEntry()
{
    if (m_PresenceClear != nullptr && SlotSignedIn())
        m_PresenceClear(0);
    ResetProfile();
    m_ReturnToStart = false;
    m_PressStartMode = 0;
    ResetStates();
}

void XenonSystemManager::SetReturnToStart()
{
    m_ValidProfile = false;
    m_LiveProfile = false;
    m_CurrentUser = 1;
    m_State[2] = 1;
    m_ReturnToStart = true;
}

void XenonSystemManager::DropRateWrite(uint32_t a, uint32_t b)
{
    m_DropRate[0] = a;
    m_DropRate[1] = b;
}

} // namespace Orn
