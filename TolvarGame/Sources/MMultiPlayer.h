#pragma once
// The multiplayer session manager: one per game object. It holds this machine's network mode
// (none, server, client), the network object of that mode, the eight player records, and the
// message array through which every received message and every local copy of an entity
// command is dispatched, in single player too.
//
// Dispatch: each pass walks the array in arrival order; a handler answers a list state (0 keep
// and offer again, 1 taken over, 2 destroy). Kept messages are capped: past kMaxDeferred a
// message that would wait is dropped and counted. A server checks every message from a peer
// against the legal origin of its class (server only, the owner of the addressed entity, the
// sender's own slot) and the player of the transport's source peer, never a player index the
// message carries; a client takes messages from its server peer only.
//
// The network objects come from the network layer through SetNetworkFactory; the session only
// needs the narrow MSessionNetwork interface below. Everything runs on the main thread.

#include "MConnectData.h"
#include "MMsg.h"
#include "MMutedManager.h"
#include "MMultiMsg.h"
#include "MNetworkConnTester.h"
#include "MPlayerInfo.h"
#include "MServerInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MNetEntity;
class MNetEntMsg;
class MPeerInfo;

// What the session asks of a network object. The server's own peer is the first of its list;
// a client's first peer is its server.
class MSessionNetwork
{
public:
    virtual ~MSessionNetwork() = default;
    virtual MPeerInfo* GetFirstPeer() = 0;
    // Serialises at once into the peer's buffer of the message's send mode.
    virtual void SendMsgToPeer(MPeerInfo* peer, const MMsg& msg) = 0;
    // Every peer but the own one and `skip`.
    virtual void SendMsgToClients(const MMsg& msg, MPeerInfo* skip) = 0;
    // Every peer, the own one included.
    virtual void SendMsgToAll(const MMsg& msg) = 0;
    // Hands each queued received message whose peer is still connected to session.AddMsg.
    virtual void AddMsgs(class MMultiPlayer& session) = 0;
    // The average received tick difference of a peer (positive: packets arrive ahead).
    virtual float GetAverageTickDiff(MPeerInfo* peer) = 0;
    // A client's connection state (7 connected); 0 where it has none.
    virtual int GetState() const = 0;
    virtual void UpdateNetworkState(float seconds) = 0;
    virtual void FlushMsgs() = 0;
    // True once the peer reported that it created its scene's entities.
    virtual bool HasCreatedScene(MPeerInfo* peer) = 0;
    // How much of the sync traffic a peer's connection takes: 0..1.
    virtual float GetSyncSendWeight(MPeerInfo* peer) = 0;
    // The peer reported that it created its scene: from now on it is replicated to.
    virtual void SetPeerCreated(MPeerInfo* peer) = 0;
    // Removes a peer; with `notify` it first gets a kicked message.
    virtual void KickPeer(MPeerInfo* peer, bool notify) = 0;
    // Server: true once only its own player still waits for the scene end's answers (then
    // clears that flag too).
    virtual bool LetsSceneTerm() { return false; }

    // The peer lists: each peer the network side queued is entered into the list and handed
    // to session.PeerAdded; each queued for removal is handed to session.PeerRemoved and then
    // taken out and destroyed.
    virtual void AddRemPeers(MMultiPlayer&) {}
    // Drops the peers silent for longer than `limit` seconds.
    virtual void CheckAlive(float) {}
    // A server's network state (3 lobby, 4 scene); a client's is its own business.
    virtual void SetState(int) {}
    virtual void CalcStats() {}
    virtual void IncPeerTimers(float) {}
    // A client's LAN search: start it, take its answers in (each frame), and the records of the
    // servers found so far.
    virtual void StartEnumServers() {}
    virtual void ProcEnumServers() {}
    virtual int GetFoundServerCount() { return 0; }
    // False (`info` unchanged) for an index out of range or a server without a record.
    virtual bool GetFoundServer(int, MServerInfo&) { return false; }
    // Starts joining a found server; false when there is no such server.
    virtual bool ConnectToServer(int) { return false; }
    // The network layer beneath, for those that measure it; null where there is none.
    virtual class MNetworkBase* GetBase() { return nullptr; }
};

// What the lobby service reaches in the screens and services above it, installed by them; an
// unset hook does nothing (a swap request nobody can ask is refused).
struct sLobbyHooks
{
    // The local player's slot or the slots around it changed: nose art and unlock marks.
    void (*RefreshSlots)() = nullptr;
    // Asks the local player whether `player` may take his slot; answers through
    // SwapPlayerSlotAccept or SwapPlayerSlotRefuse, now or later.
    void (*AskSwap)(int player, int slot) = nullptr;
    // The local player's swap request was refused.
    void (*SwapRefused)(int player, int slot) = nullptr;
    // The lobby screen takes the host's fourteen settings.
    void (*ReceiveSettings)(const uint32_t* values) = nullptr;
    // Closes the achievements unlock screen when it is open.
    void (*CloseUnlockScreen)() = nullptr;
    // The chat box shows a line; without one (no multiplayer menu) lines are dropped.
    void (*ReceiveChat)(const class MChatMsg& line) = nullptr;
    // The hint engine shows a hint by name, whatever the player's hint setting.
    void (*ShowHint)(const char* name) = nullptr;
    // A player warning for a slot ("surrender", "notsurrender").
    void (*ReportPlayer)(int slot, const char* key) = nullptr;
    // The lobby refills its settings list (the scene or the scene list changed).
    void (*RefillSettings)() = nullptr;
    // The lobby closes its open dialogs: the mission is about to load.
    void (*ClearDialogs)() = nullptr;
    // The lobby selects the weather of that id within that weather set.
    void (*SelectWeather)(const char* id, int weatherSet) = nullptr;
};

// The presentation services a client hands the server's effects to, installed by them; an
// unset hook drops the effect (no mission view, no panel).
struct sPresentationHooks
{
    void (*SetMusicLevel)(int level) = nullptr;
    void (*Blackout)(float darkness, float seconds) = nullptr;
    // The newer movie camera panel and the engine movie panel start or end their bars.
    void (*BlackBars)(bool start) = nullptr;
    // The newer movie camera panel's usable camera takes a received position, placed the
    // offset (seconds, negative when late) on its timeline; false without that panel.
    bool (*TakeCameraPosition)(void* position, float offsetSeconds) = nullptr;
};

// What the results and session end reach in scoring, the online layer, the rewards screen and
// the unit selector, installed by them; an unset hook does nothing.
struct sSessionEndHooks
{
    // The unit selector takes the entity to select next.
    void (*SelectUnit)(uint16_t entityId) = nullptr;
    // A client sends its current scene score to the server.
    void (*SendSceneScoringUpdate)() = nullptr;
    // The server ends the scene's scoring, and sends the eight scene scores to the clients.
    void (*SceneEnded)() = nullptr;
    void (*SendSceneScores)() = nullptr;
    // The online layer collects the players' scores again and writes the multiplayer statistics.
    void (*WriteStatsMulti)() = nullptr;
    void (*SessionEnd)() = nullptr;
    // A client takes the server's statistics records and writes the first.
    void (*WriteStats)(const struct cStatParams* records, size_t count) = nullptr;
};

// The online layer's voice services, installed by it; unset (no voice on this platform), the
// session still carries voice and mute messages and keeps the mute table.
struct sVoiceHooks
{
    void (*RegisterRemoteTalker)(uint64_t id) = nullptr;
    void (*UnregisterRemoteTalker)(uint64_t id) = nullptr;
    void (*ProcessVoiceData)(const class MVoiceDataMsg& msg) = nullptr;
    // The local user's online id.
    uint64_t (*LocalUserId)() = nullptr;
};

// The multiplayer scenes of the game object's scene list: set when a server builds the list,
// counted up on a client for each scene name received, 0 when a client connects.
extern int32_t MMultiSceneNum;

class MMultiPlayer
{
public:
    enum eNetworkMode : int32_t
    {
        NETWORK_NONE = 0,
        NETWORK_SERVER = 1,
        NETWORK_CLIENT = 2,
        NM_NONE = NETWORK_NONE,
        NM_SERVER = NETWORK_SERVER,
        NM_CLIENT = NETWORK_CLIENT,
    };

    // Who may send a class of message to a server.
    enum eOrigin : int32_t
    {
        ORIGIN_SERVER = 0,   // the server alone: refused from every client
        ORIGIN_OWNER = 1,    // a client that owns the addressed entity
        ORIGIN_OWN_SLOT = 2, // a client speaking for its own slot
        ORIGIN_ANY = 3,      // any connected client
        ORIGIN_ROLE0_OWNER = 4,  // the client that holds the addressed unit's command role
        ORIGIN_ROLE1_OWNER = 5,  // the client that holds its steering role
        ORIGIN_NOBODY = 6,       // never taken from the network, not even from the server
    };

    using NetworkFactory = MSessionNetwork* (*)(int mode, MMultiPlayer& session, int localPort);

    // Room for the address text and its terminating zero byte.
    static constexpr uint32_t kConnectIPSize = 256;
    static constexpr size_t kInitialMsgCapacity = 512;
    // Messages kept waiting beyond this count are dropped: a flood of messages for entities
    // that never appear must not grow the array without bound.
    static constexpr size_t kMaxDeferred = 4096;
    // Room of the local copy of an entity command: its own wire format.
    static constexpr size_t kLocalCopyBytes = 1024;

    // The "ip:" address; empty when none was given.
    static char ConnectIP[kConnectIPSize];
    // The port this machine's network opens; 0 lets the network choose.
    static int32_t LocalPort;
    static int32_t ConnectPort;

    MMultiPlayer();
    ~MMultiPlayer();
    MMultiPlayer(const MMultiPlayer&) = delete;
    MMultiPlayer& operator=(const MMultiPlayer&) = delete;
    // Takes over the other session's state (the game object resets its session so).
    MMultiPlayer& operator=(MMultiPlayer&& other) noexcept;

    // The network layer installs how network objects are made; without it a mode change makes
    // none (single player and tests).
    static void SetNetworkFactory(NetworkFactory factory);
    static NetworkFactory GetNetworkFactory();

    int32_t GetNetworkMode() const { return m_NetworkMode; }
    void SetNetworkMode(int32_t mode);
    bool IsSkirmish() const { return m_Skirmish; }
    void InitSkirmish() { SetNetworkMode(NM_SERVER); }
    bool IsServer() const { return m_NetworkMode == NM_SERVER; }
    bool IsClient() const { return m_NetworkMode == NM_CLIENT; }
    // Server or client: a battle over the network, skirmishes included.
    bool IsNetworkGame() const { return m_NetworkMode != NM_NONE; }
    MSessionNetwork* GetServer() { return m_Server.get(); }
    MSessionNetwork* GetClient() { return m_Client.get(); }
    // Installs a network object directly (the network layer's creation, tests).
    void AttachServer(std::unique_ptr<MSessionNetwork> server) { m_Server = std::move(server); }
    void AttachClient(std::unique_ptr<MSessionNetwork> client) { m_Client = std::move(client); }

    // The player records of the eight slots; null outside 0..7.
    MPlayerInfo* GetPlayer(int index)
    {
        return index >= 0 && index < MPlayerInfo::kPlayerCount ? &m_Players[index] : nullptr;
    }
    // The record whose peer is `peer`; null for none (or a null peer).
    MPlayerInfo* FindPlayerByPeer(const MPeerInfo* peer);
    int PlayerIndexOf(const MPlayerInfo* player) const;
    // This machine's slot: 0..7, or -1 before the local player has one.
    int32_t GetMyPlayerIndex() const { return m_MyPlayerIndex; }
    void SetMyPlayerIndex(int32_t index) { m_MyPlayerIndex = index; }

    // Lobby slots. Each slot is held by a player record or by its own slot default record, the
    // slot's computer player. The server decides; clients apply its broadcasts.
    static constexpr int kSettingCount = 14;
    static sLobbyHooks& LobbyHooks();
    MPlayerInfo* GetSlotDefault(int slot)
    {
        return slot >= 0 && slot < MPlayerInfo::kPlayerCount ? &m_SlotDefaults[slot] : nullptr;
    }
    // The record that holds the slot; null outside 0..7.
    MPlayerInfo* GetSlotOccupant(int slot)
    {
        return slot >= 0 && slot < MPlayerInfo::kPlayerCount ? m_SlotOccupants[slot] : nullptr;
    }
    int32_t GetMySlotIndex() const { return m_MySlotIndex; }
    // Every slot back to its computer player, none offered; OfferSlot marks the scene's slots.
    void ResetSlots();
    void OfferSlot(int slot, int party, int attribute);
    void SelectPlayerSlot(int player, int slot);
    void ServerSelectPlayerSlot(int player, int slot);
    void ClientSelectPlayerSlot(int player, int slot);
    void SwapPlayerSlotRequest(int player, int slot);
    void SwapPlayerSlotAccept(int player, int slot);
    void SwapPlayerSlotRefuse(int player, int slot);
    void SendReadyPlayer(int player, bool ready, bool second);
    void SetReadyPlayer(int player, bool ready, bool second);
    void SendAIEnabled(int slot, bool enabled);
    void SetAIEnabled(int slot, bool enabled);
    void SetAISkillLevel(int slot, int level);
    void SendMultiSettings(const uint32_t (&values)[kSettingCount]);
    void SendPlayerSurrender(int player, bool surrender);
    void SetPlayerSurrender(int player, bool surrender);
    uint32_t m_MultiSettings[kSettingCount] = {};

    // Chat and hints. Every line passes through the server, which routes it by its filter and
    // relays a client's line only under the sender's own online id (or the all-ones id of a
    // ping); the server's events (5 to 10) come from the server alone.
    void SendChat(const Orn::tString<char>& senderName, uint32_t filter, uint32_t eventType,
                  const Orn::tString<char>& first, const Orn::tString<char>& second, uint64_t senderId);
    void ServerFilterSend(const class MChatMsg& msg);
    void SendHint(const Orn::tString<char>& name);
    void ReceiveHint(const class MHintMsg& msg);
    // Every client's player not separated from the sender by a mute (in a party: only that
    // party's, and not the sender himself); records without a peer are skipped.
    void SendMsgToAllClientsWithMute(const MMsg& msg, uint64_t senderId, MPeerInfo* skip = nullptr);
    void SendMsgToAllClientsInPartyWithMute(int party, const MMsg& msg, uint64_t senderId,
                                            MPeerInfo* skip = nullptr);
    MMutedManager mMutedManager;

    // Results and the session's end. The handshake: the server's state 1 to all; each client
    // answers 2 once; after the last 2 the server ends the scoring and writes statistics (3);
    // each client answers 4; after the last 4 the server ends the online session and sends 5.
    static sSessionEndHooks& SessionEndHooks();
    void ServerSendSceneInGameScoring(const MMsg& msg, const MPlayerInfo* player);
    // A counters-panel change for one player slot (not on a client): the local player's panel
    // takes it at once, another slot's machine gets it sent; a slot with no peer drops it.
    void SendCounter(const class MCounterMsg& msg);
    // The debriefing's objective lists to every client: each text list's entries (primary,
    // secondary, hidden texts, then their ids), then one message with the results and slots.
    void ServerSendSceneObjectives();
    void ServerSendSceneScoring();
    void ClientSendSceneScoringUpdate();
    void SendMultiSelectUnit(int slot, uint16_t entityId);
    void ReceiveMultiSelectUnit(const class MMultiSelectUnitMsg& msg);
    void ReceivePlayerUnlockUnit(const class MPlayerUnlockUnitMsg& msg);
    void SendAllGuiNames();
    void ProcessSessionState(const class MSessionManagerMsg& msg);
    // The end-of-scene score exchange runs once a scene: set when it starts, cleared when the
    // next scene starts loading.
    bool m_SessionEndStarted = false;

    // Voice. Packets go only between present humans (in a mission, within the talker's party)
    // and never across a mute; the mute table changes on every machine through the server.
    static sVoiceHooks& VoiceHooks();
    void SendVoiceData(const class MVoiceDataMsg& data);
    void ReceiveVoiceData(const class MVoiceDataMsg& msg);
    void SetMuted(uint64_t remote, bool mute);
    void ServerReceiveMute(const class MMuteRemoteVoiceMsg& msg);
    void SendSetRemoteVoice(uint64_t user, bool add);
    // Types 38 (add) and 39 (remove) on either side.
    void ReceiveRemoteVoice(uint64_t user, bool add);
    void VoiceDeviceChange(const class MPlayerVoiceDeviceChangeMsg& msg);
    void SetLocalPlayerTalking(bool talking);
    void SetRemotePlayerTalking(uint32_t innerId, bool talking);
    // The present human with that online id; null for none.
    MPlayerInfo* FindPlayerByOnlineId(uint64_t id);

    // The map pings of the running mission scene; null outside one.
    std::unique_ptr<class PingManager> m_PingManager;
    void StartPings();
    void EndPings();

    // The server's presentation effects, mirrored to every client.
    static sPresentationHooks& PresentationHooks();
    void ServerSendMusicControlSetLevel(unsigned int level);
    void ServerSendBlackout(float darkness, float seconds);
    void ServerSendBlackBar(bool start);
    // A new position of the newer movie camera (the camera's own record, not taken over).
    void ServerSendMovCamNewAddPoint(const void* position);
    void ClientReceiveMovCamNewAddPoint(const MMultiMsg& msg);

    // What the server's mission scripts mirror to the clients: the countdown and the older
    // movie camera's modes and tuning. A client repeats them on its own panels.
    void ServerSendCountdown(const char* title, float value, float duration);
    void ServerSendCancelCountdown();
    void ServerSendMovCamHandModeTargeted(uint16_t entityId, bool follow, bool second);
    void ServerSendMovCamRefPosModePolar(uint16_t entityId, float radius, float horizontal, float elevation,
                                         bool jump, float time);
    void ServerSendMovCamRefPosModeRadius(uint16_t entityId, float radius, bool jump, float time);
    void ServerSendMovCamPathWalkPathPointPropertyP(const Orn::cVector3& position, float reserved, bool jump,
                                                    float time);
    void ServerSendMovCamAddInterpolator(int type, float from, float to, float delay, float duration);
    void ServerSendMovCamSetDeviationFactor(float factor);

    // The scene choice. The scene list and the selection are the game object's; the server
    // sends them, a client follows them and asks for the list again when its names disagree.
    // A scene name from a server is a file name a client will look up: one with a separator,
    // ".." or a drive is refused.
    void ServerSendSceneNames(MPeerInfo* peer);
    void ServerSendSceneIdx();
    void ServerSendSubsceneID(const Orn::tString<char>& id, int weatherSet);
    void ClientReceiveSceneName(const class MSceneNameMsg& msg);
    void ClientReceiveSceneIdx(const class MSceneIdxMsg& msg);
    void ClientReceiveSubsceneID(const Orn::tString<char>& id, int weatherSet);
    static bool IsSafeSceneName(const char* name);
    // The content the chosen scene and weather need.
    uint64_t m_SceneContentMask = 0;
    // Client: its scene of the server's index has the server's name.
    bool m_SceneListValid = true;
    unsigned int m_RefusedSceneNames = 0;

    // Receiving.
    void ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state);
    size_t AddMsg(MMsg* msg);
    size_t AddDelayedMsg(MMsg* msg);
    // Queues a copy of an entity command, made through its own wire format, for the local loop.
    void AddSingleNetEntMsg(const MNetEntMsg& msg, const MNetEntity& entity);
    void NetworkProcMsgs();
    void NetworkProcSingleMsgs();
    void DelayedProcMsgs();
    void ClearMsgs();
    void ClearNetEntMsgs();
    size_t GetMsgCount() const { return m_Msgs.size(); }
    MMsg* GetMsg(size_t index) const { return index < m_Msgs.size() ? m_Msgs[index] : nullptr; }
    // Messages dropped for waiting past kMaxDeferred, and from senders without the right.
    unsigned int GetDeferDropped() const { return m_DeferDropped; }
    unsigned int GetRefusedOrigin() const { return m_RefusedOrigin; }

    // Joining. Refusals are codes; the client shows them in its error dialog.
    enum eJoinResult : int32_t
    {
        JOIN_OK = 0,
        JOIN_NOT_ACCEPTING = 1,   // not in the lobby
        JOIN_FULL = 2,
        JOIN_NO_PUBLIC_SLOT = 3,
        JOIN_MISSING_CONTENT = 4, // with the text of CreateDLCFailMessage
        JOIN_RANK = 5,            // outside minRank..maxRank
        JOIN_WRONG_PROTOCOL = 6,  // another protocol version, or not a connect record at all
    };
    // The server's join check of a connect record; an accepted one counts as a pending join.
    int CheckConnectData(const uint8_t* data, size_t length);
    void HandleConnectAborted();
    // The refusal text of a join refused for missing content.
    void CreateDLCFailMessage(const uint8_t* data, size_t length, Orn::tString<unsigned short>& text);
    // The text naming the content of the missing bits, from "SCRIPTS/datatables/DLC.lua" and
    // the localisation kit, in the language given (English when it has no text there, or when
    // the word is not a plain name); empty when no content has those bits. At most 100
    // characters: longer texts are cut to 90 and "...".
    static Orn::tString<unsigned short> DLCFailText(uint64_t missing, const std::string& language);
    // The content table "SCRIPTS/datatables/DLC.lua" ("DLCTable"): its entries in the table's
    // order with their masks; entries that are not a name and a 64-digit mask are logged and
    // skipped, a missing file or table gives none.
    struct DLCEntry
    {
        std::string name;
        uint64_t mask = 0;
    };
    static std::vector<DLCEntry> ReadDLCTable();
    // The record a search answer carries.
    void CreateServerEnumData(uint8_t (&out)[MServerInfo::kSize]) const;
    void ResetServerInfo();
    // Client: the LAN search and the join of a found server.
    void ClientStartEnumServers();
    bool ConnectToServer(int index);

    MServerInfo mServerInfo;
    // What this machine presents when it joins a server, and its own record as a server.
    MConnectData mLocalConnectData;
    MNetworkConnTester mConnTester;
    // The content the server has, "DLC_%2d" each, for the achievements screen.
    std::vector<std::string> m_ServerDLCNames;
    // The real-time clock (seconds) of the last liveness check of the peers; -1 before any.
    static float sLastDisconnectCheckTime;
    // Where the liveness check takes its clock from; tests set their own.
    using RealClock = float (*)();
    static RealClock sRealClock;

    // Authority. A class may declare its origin when it registers; a declared origin holds
    // as declared (a declared server-only sync stays the server's).
    static void DeclareOrigin(unsigned int type, eOrigin origin);
    static eOrigin GetLegalOrigin(unsigned int type);
    // True when the message may act here, given the peer the transport stamped on it.
    bool IsLegalOrigin(const MMultiMsg& msg);

    // Routing: serialised at once, the caller keeps the message.
    void SendMsgToServer(const MMsg& msg);
    void SendMsgToClient(MPeerInfo* peer, const MMsg& msg);
    void SendMsgToAllClients(const MMsg& msg, MPeerInfo* skip = nullptr);

    // Frame steps.
    void NetworkProcBeforeInit(float seconds);
    void NetworkProcAfterInit(float seconds, bool send);
    void NetworkProcCorrTime();
    // Scene load, start and end, in step on every machine. Before a mission the server asks
    // every client whether it can load (ServerCheckSceneLoad: 1 go, 2 wait, 0 abort); then it
    // orders the load, every machine reports its scene loaded, and nobody's battle clock runs
    // until every human has counted in (the start barrier of GetEnabledDT).
    void ServerSendSceneLoadCheck();
    int ServerCheckSceneLoad();
    void ClientReceiveCheckSceneLoad(const MMultiMsg& msg, MMsg::ListStateEnum& state);
    void ServerSendSceneLoad();
    void SceneLoadStarted();
    void SceneLoadFinished();
    // The frame time the battle may use this frame; called once a frame. After the load the
    // local player's progress counts in from -3: one frame of time at -2, then none until
    // the server's start (progress 1).
    float GetEnabledDT(float seconds);
    void ReceiveLetsPlay(const MMultiMsg& msg, MMsg::ListStateEnum& state);
    void SetClientCreated();
    void ServerSendSceneTerm(bool pending);
    void ClientReceiveSceneTerm(const MMultiMsg& msg, MMsg::ListStateEnum& state);
    // Server: every human slot occupant has reported its scene loaded.
    bool AllHumansLoaded();
    // The seconds the please-wait screen has been showing, negative while it is hidden; the
    // screen installs it. Unset: never shown.
    static float (*sPleaseWaitShownSeconds)();
    void NetworkProcFake(float seconds);
    // Enters the peers the network queued and takes out those that left (players with them).
    void NetworkProcAddRemPeers();
    // The network layer's calls for one peer entered into, and one about to leave, its list.
    void PeerAdded(MPeerInfo* peer);
    void PeerRemoved(MPeerInfo* peer);
    // Server: gives a new peer a player record and tells it and everybody else about it.
    void ServerAddPlayer(MPeerInfo* peer);
    void ServerRemovePlayer(MPeerInfo* peer);
    // Server: the removed host tells the player's machine why.
    void KickPlayer(MPlayerInfo* player);
    // Creation of this tick's entities, then syncs (with `send`).
    void NetworkProcSend(float seconds, bool send);
    void ServerSendQuit(bool everyone);
    // The speed factor a client's clock needs for an average tick difference `average`.
    static float CorrTimeModifier(float average);

    // Set when the server has sent the scene termination; leaving the battle clears it.
    bool m_SceneTermSent = false;
    // Server: the scene end went out and waits for every client's answer.
    bool m_SceneTermPending = false;
    bool m_ScoringUpdateSent = false;

    int32_t m_NetworkMode = NETWORK_NONE;
    int32_t m_PrevNetworkMode = NETWORK_NONE;
    MPlayerInfo m_Players[MPlayerInfo::kPlayerCount];
    int32_t m_MyPlayerIndex = -1;
    bool m_Skirmish = false;
    bool m_ServerLoading = false;
    bool m_SceneLoading = false;
    float m_CloseTimer = -1.0f;
    int m_ProcFakeCalls = 0;
    float m_LastProcSeconds = 0.0f;
    int m_AddRemPeersCalls = 0;
    int m_QuitsSent = 0;
    int m_SceneTermsSent = 0;
    // Client: the server's scene-loaded broadcast and start arrived; the game object acts on them.
    bool m_ServerQuit = false;
    uint64_t m_SessionNonce = 0;

private:
    // One message of a dispatch pass; answers its list state.
    MMsg::ListStateEnum Dispatch(MMsg* msg);
    MMsg::ListStateEnum DispatchSession(MMultiMsg& msg);
    // The lobby's messages; false for a type that is not one of them.
    bool DispatchLobby(const MMultiMsg& msg, const MPlayerInfo* sender);
    bool DispatchSceneChoice(const MMultiMsg& msg);
    bool DispatchChat(const MMultiMsg& msg, const MPlayerInfo* sender);
    bool DispatchPresentation(const MMultiMsg& msg);
    bool DispatchWorldScript(const MMultiMsg& msg);
    bool DispatchResults(const MMultiMsg& msg, const MPlayerInfo* sender);
    bool DispatchVoice(const MMultiMsg& msg, const MPlayerInfo* sender);
    // Every present human but the local player has reached the session state.
    bool AllOthersAtSessionState(int32_t state) const;
    void FlushNow();
    // The local chat box, unless a mute separates the local player and the sender.
    void ShowChatLocally(const class MChatMsg& msg);
    // Seats a player record in a slot (or, with null, returns the slot to its computer player).
    void SeatInSlot(MPlayerInfo* player, int slot);
    void BroadcastSelect(int player, int slot);
    bool IsMyPlayer(int player) const { return player >= 0 && player == m_MyPlayerIndex; }
    bool IsPresentHuman(const MPlayerInfo* player) const { return player != nullptr && player->m_InUse && !player->m_SlotDefault; }
    void CloseUnlockScreenAndRefresh(bool refresh);
    void Walk(bool network);
    void Insert(MMsg* msg);
    void TakeNetworkMsgs();
    void DestroyAll(std::vector<MMsg*>& list);

    MPlayerInfo m_SlotDefaults[MPlayerInfo::kPlayerCount];
    MPlayerInfo* m_SlotOccupants[MPlayerInfo::kPlayerCount] = {};
    int32_t m_MySlotIndex = -1;
    std::unique_ptr<MSessionNetwork> m_Server;
    std::unique_ptr<MSessionNetwork> m_Client;
    std::vector<MMsg*> m_Msgs;
    // While a pass runs: the position after the message being handled; none (-1) otherwise.
    std::ptrdiff_t m_MsgCursor = -1;
    std::vector<MMsg*> m_DelayedMsgs;
    unsigned int m_DeferDropped = 0;
    unsigned int m_RefusedOrigin = 0;
};
