#pragma once

// One participant of a multiplayer session: a human on some machine, or the computer player
// of a lobby slot (a slot default record). The game object holds eight player records and
// eight slot default records for its whole life and resets them; nobody creates or deletes
// one on its own. The session, the lobby, voice, the scene flow and replication read and
// write the fields directly.
//
// Clock-dependent queries take the clock from the caller (the logic tick, the game clock in
// seconds), which owns it. The textures held for the nose-art choice belong to the render
// device; GetPimpTextureName gives their names.

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>

class MPeerInfo;
class MPlayerInfoChangeMsg;

// The nose-art texture of a nose-art index: "models/Textures/noseart/" and the "Texture" text
// of element `index` of the script table "NoseArt" (globals: the game state's globals table);
// empty when there is no such text.
Orn::tString<char> Local_GetNoseArtTextureName(const Orn::cLua::cVariable& globals, int index);

class MPlayerInfo
{
public:
    static constexpr int kPlayerCount = 8;        // player records and lobby slots
    static constexpr int kPartyCount = 3;         // 0 Allied, 1 Japan, 2 none
    static constexpr uint32_t kMaxNameLength = 31;
    static constexpr uint32_t kMaxTagLength = 7;
    static constexpr int kCamValidTicks = 30;     // 1.5 s of 0.05 s logic ticks
    static constexpr int kLoadingNone = -3;

    // The answer to the server's scene-load check.
    enum eSceneLoadCheck : int32_t { SLC_REFUSED = 0, SLC_ACCEPTED = 1, SLC_CLEARED = 2 };

    // What a received nose-art choice did.
    enum eReceiveResult : int32_t
    {
        RR_DROPPED = 0,  // no session, a player index outside 0..7, or a client naming another record
        RR_APPLIED = 1,  // applied on a client
        RR_RELAY = 2,    // applied on the server; the session sends the message on to every client
    };

    MPlayerInfo();
    virtual ~MPlayerInfo();

    // True while the last camera report is less than 1.5 s older than `currentTick`.
    bool IsCamValid(int32_t currentTick) const;
    void SetCamera(int32_t tick, const Orn::cVector3& position, const Orn::cVector3& direction, float fov,
                   bool mapFlag);

    void ClearSceneLoadEnabled() { m_SceneLoadCheck = SLC_CLEARED; }
    void SetSceneLoadCheck(bool accepted) { m_SceneLoadCheck = accepted ? SLC_ACCEPTED : SLC_REFUSED; }
    bool IsSceneLoadEnabled() const { return m_SceneLoadCheck == SLC_ACCEPTED; }
    bool IsSceneLoadDisabled() const { return m_SceneLoadCheck == SLC_REFUSED; }

    // The talking indicator runs for one second of game clock after SetTalking(true). A stored
    // time more than 10 s ahead of the clock (the clock restarted) is reset to 0.
    void SetTalking(bool talking, float now);
    bool IsTalking(float now);

    Orn::tString<char> GetPimpTextureName(int party, const Orn::cLua::cVariable& globals) const;

    // Stores a new choice; answers the parties whose index changed (bit k for party k), whose
    // held textures are to be released.
    uint32_t SetPimpTextureIndices(const int32_t indices[kPartyCount]);

    // Applies a received choice to the named one of the game object's player records.
    // networkMode: 0 none, 1 server, 2 client. On the server a message from a peer is applied
    // only when it names the record whose peer sent it; one built locally (no source peer)
    // always is.
    static eReceiveResult ReceiveSetPimpTextureIndices(const MPlayerInfoChangeMsg& msg,
                                                       MPlayerInfo (&players)[kPlayerCount], int networkMode);

    bool m_InUse = false;
    bool m_SlotDefault = false;
    bool m_AIEnabled = false;
    bool m_NetworkPlayer = false;
    bool m_Ready = false;
    bool m_ReadySecond = true;
    int16_t m_LoadingProgress = kLoadingNone;
    int32_t m_SceneLoadCheck = SLC_CLEARED;
    uint8_t m_SceneLoadMark = 0;
    bool m_SceneLoaded = false;
    bool m_Spectator = false;
    bool m_SceneTermPending = false;
    bool m_Surrender = false;
    // Joined by invitation: the player holds a private slot.
    bool m_Invited = false;
    int32_t m_PlayerIndex = 0;
    int32_t m_Slot = -1;
    int32_t m_SlotAttribute = 0;
    int32_t m_Party = 2;
    // Taken from the scene's player block of the slot.
    int32_t m_Race = 0;
    // The please-wait screen was closed for this player.
    bool m_PleaseWaitDismissed = false;
    int32_t m_AISkillLevel = 3;
    MPeerInfo* m_Peer = nullptr;
    uint32_t m_InnerId = 0;
    Orn::tString<char> m_Name;  // at most kMaxNameLength characters
    Orn::tString<char> m_Tag;   // at most kMaxTagLength characters
    uint64_t m_OnlineId = 0;
    uint8_t m_OnlineUserByte = 0;
    bool m_HasVoice = true;
    float m_TalkTime = -1e10f;
    int32_t m_UnlockedUnitClass = -1;
    int32_t m_SessionState = 0;
    uint8_t m_Rank = 0;  // 0..31
    int32_t m_VoiceState = 3;
    int32_t m_CameraTick = -60;
    Orn::cVector3 m_CameraPosition;
    Orn::cVector3 m_CameraDirection;
    float m_CameraFov = 0.0f;
    bool m_CameraMapFlag = false;
    uint64_t m_ContentMask = 0;
    uint32_t m_DropRate[2] = {0, 0};  // "DropRateTC", "DropRateDC"
    int32_t m_PimpTextureIndices[kPartyCount] = {0, 0, 0};
};
