#pragma once
// The console-services layer: the active user, profile and sign-in state, invitations, the
// press-start screen, achievements, presence and the network drop rate. On the desktop it
// holds one user slot that nothing signs in: it reports no valid profile and no signed-in
// user, queues no achievements and calls none of its notification callbacks. The current
// user index starts at 1, outside the one slot, so the current-user queries answer "not
// signed in", an empty name and id 0.

#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

namespace Orn
{

class XenonSystemManager : public tSingletonDirect<XenonSystemManager>
{
public:
    using tPresenceCallback = void (*)(uint32_t userIndex);
    using tProfileNameChangedCallback = void (*)();
    // Seconds of a steady clock; tests install their own.
    using tClock = double (*)();

    static constexpr int32_t kUploadPending = 997;

    struct sInvite
    {
        uint64_t invitedUserId = 0;
    };
    struct sUpload
    {
        int32_t userIndex;
        uint32_t achievement;
    };

    XenonSystemManager(tPresenceCallback presenceClear, tPresenceCallback presenceSelectInput);
    ~XenonSystemManager() override = default;

    void SetProfileNameChangedCallback(tProfileNameChangedCallback callback) { m_ProfileNameChanged = callback; }

    bool IsValidProfile() const { return m_ValidProfile; }
    bool IsLiveProfile() const { return m_LiveProfile; }
    int32_t GetPressStartMode() const { return m_PressStartMode; }
    int32_t GetUserIndex() const { return m_CurrentUser; }
    int32_t GetUserSignInState(int index) const { return index == 0 ? m_SignInState : 0; }
    int32_t GetUserSignInState() const { return GetUserSignInState(m_CurrentUser); }
    const char* GetUserNameA() const { return m_CurrentUser == 0 ? m_UserName : ""; }
    uint64_t GetUserID() const { return m_CurrentUser == 0 ? m_UserId : 0; }
    // allowed is always false; the answer is true only with a valid profile whose slot is
    // signed in (or whose current user is the slot).
    bool GetUserVoicePrivilege(bool& allowed) const;
    sInvite* GetInviteInfo() { return &m_Invite; }
    int32_t GetInviteeUserIndex() const;
    bool IsSystemUIShowing() const { return m_SystemUI; }
    bool IsSessionInterface() const { return m_SessionInterface; }
    bool IsReturningToStart() const { return m_ReturnToStart; }
    void GetDropRate(uint32_t& a, uint32_t& b) const { a = m_DropRate[0]; b = m_DropRate[1]; }
    const std::vector<uint32_t>& GetAchievementQueue() const { return m_Achievements; }
    const std::vector<sUpload>& GetUploadList() const { return m_Uploads; }
    int32_t GetState(int word) const { return word >= 0 && word < 3 ? m_State[word] : 0; }

    // Queued only for a valid online profile that is signed in.
    void SetAchievement(uint32_t id);
    void ProcessAchievements(bool force);
    void Update();
    void PressStartEntry();
    void SetReturnToStart();
    void DropRateWrite(uint32_t a, uint32_t b);
    void ReadDropRate() const {}

    static void SetClock(tClock clock);
    static inline void (*s_ToggleSysUICallback)(bool) = nullptr;

    tPresenceCallback m_PresenceClear;
    tPresenceCallback m_PresenceSelectInput;
    tProfileNameChangedCallback m_ProfileNameChanged = nullptr;

private:
    bool SlotSignedIn() const { return m_SignInState != 0; }
    void ResetProfile();
    void ResetStates();

    int32_t m_PressStartMode = 0;
    bool m_ReturnToStart = false;
    sInvite m_Invite;
    int32_t m_SignInState = 0;
    char m_UserName[128] = {};
    uint64_t m_UserId = 0;
    bool m_ValidProfile = false;
    bool m_LiveProfile = false;
    int32_t m_CurrentUser = 1;
    bool m_SessionInterface = false;
    int32_t m_OnlineTick = 0;
    uint32_t m_DropRate[2] = {0, 0};
    std::vector<uint32_t> m_Achievements;
    std::vector<sUpload> m_Uploads;
    int32_t m_UploadStatus = 0;
    int32_t m_State[3] = {0, 1, 1};
    bool m_KeepProfile = false;
    bool m_SystemUI = false;
    bool m_FirstPresenceUpdate = true;
    double m_LastPresenceUpdate = 0.0;
};

} // namespace Orn
