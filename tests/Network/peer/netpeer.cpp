// netpeer: one side of a two-process network game on loopback, or the driver that runs both.
//
//   netpeer server --data DIR --bind A --port P --lan-port Q [--lan-target T] --ticks N
//   netpeer client --data DIR --bind A --port P --lan-port Q --lan-target T --ticks N
//   netpeer loopback --data DIR [--ticks N]
//
// Each side is a game object whose session makes its network objects through the console
// binding, with the staged data mounted and the sample vehicle classes read by the unit type
// registry. The server opens its lobby and waits for one client; the client finds it by LAN
// search and joins. The server seats both players, checks that the client can load, orders
// the load; both report their scene loaded, start the battle and count in, and the start
// barrier holds each battle clock until the server's start, after which the client reports
// its entities created; the server then creates one unit of each of two sample classes and
// moves them every 50 ms tick. The client builds the units from their create messages and
// applies their syncs. After N ticks each side prints its networked entities, one line each
// (id, class id, class type), then a summary line. The client exits 0 when every unit arrived
// and moved under the syncs; the server when it ran its ticks and the client left. Every phase
// is bounded in time.
//
// The loopback driver picks free ports P and Q, runs a server on 127.0.0.1 and a client on
// 127.0.0.2 as child processes, waits at most 60 s, and exits 0 when both exited 0 and listed
// the same entities.

#include "LoopbackGuard.h"
#include "LoopbackPorts.h"

#include "GGame.h"
#include "MMultiMsg.h"
#include "MMultiPlayer.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "MNetworkClient.h"
#include "MNetworkServer.h"
#include "MNetworkSession.h"
#include "MSessionMsgs.h"
#include "MVehicleClass.h"
#include "OiClientOnlineManager.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "cNetworkConsole.h"
#include "cNetworkConsoleSend.h"
#include "cTvLua.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"
#include "System/X86/cFileSystemX86.h"
#include "System/cFileStore.h"
#include "ZipArchive/cZipArchive.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(50);
constexpr float kTick = 0.05f;
// The battle clock of both sides starts here: above the ticks a session treats as "not yet".
constexpr int kFirstTick = 100;
// The sample classes the server builds a unit of: the destroyer and the heavy cruiser.
constexpr int kUnitClasses[] = {1, 3};
constexpr size_t kUnitCount = sizeof(kUnitClasses) / sizeof(kUnitClasses[0]);
// The test kind's messages take the land-vehicle ids, which no unit of the game registers yet;
// a registration refused later says so at start-up instead of building the wrong class.
constexpr MMultiMsg::MsgTypeEnum kCreateId = MMultiMsg::MT_GRNDVEHICLE_CREATE;
constexpr MMultiMsg::MsgTypeEnum kSyncId = MMultiMsg::MT_GRND_VEHICLE_SYNC;

struct Options {
    std::string role;
    std::string data;
    uint32_t bind = 0;
    uint16_t port = 0;
    uint16_t lanPort = 0;
    uint32_t lanTarget = 0;
    int ticks = 100;
};

bool ParseAddress(const char* text, uint32_t& out)
{
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1)
        return false;
    out = ntohl(a.s_addr);
    return true;
}

bool ParsePort(const char* text, uint16_t& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v <= 0 || v > 65535)
        return false;
    out = static_cast<uint16_t>(v);
    return true;
}

int Usage(const char* why)
{
    std::fprintf(stderr, "netpeer: %s\nusage: netpeer server|client|loopback --data DIR [--bind A] [--port P] "
                         "[--lan-port Q] [--lan-target T] [--ticks N]\n", why);
    return 2;
}

void WriteRawFloat(OutputBuffer& out, float value) { out.WriteFloat(value, false, true, FLT_MAX, 32); }

float ReadRawFloat(InputBuffer& in)
{
    float value = 0.0f;
    in.ReadFloat(&value, false, true, FLT_MAX, 32);
    return value;
}

// The description of a sample class: the registry builds one per class id it is asked for.
class PeerKind : public MVehicleClass {
public:
    const char* GetTypeStr() const override { return "PeerKind"; }
};

MVehicleClass* MakePeerKind() { return new PeerKind; }

// Position and velocity of a unit, as the server last knew them.
class PeerUnitSyncMsg : public MNetEntSyncMsg {
public:
    PeerUnitSyncMsg() : MNetEntSyncMsg(kSyncId) {}
    void Send(OutputBuffer& out) const override
    {
        MNetEntSyncMsg::Send(out);
        for (float v : mPos)
            WriteRawFloat(out, v);
        for (float v : mVelocity)
            WriteRawFloat(out, v);
    }
    void Receive(InputBuffer& in) override
    {
        MNetEntSyncMsg::Receive(in);
        for (float& v : mPos)
            v = ReadRawFloat(in);
        for (float& v : mVelocity)
            v = ReadRawFloat(in);
    }
    float mPos[3] = {};
    float mVelocity[3] = {};
};

// A unit of a sample class that sails a straight line: the server moves it each tick and
// replicates it; a client places it where each sync says.
class PeerUnit : public MNetEntity {
public:
    PeerUnit(uint16_t id, int classId) : MNetEntity(id), m_ClassId(classId) {}

    bool DoCmdSwitch(const MNetEntMsg&) override { return true; }
    void ServerSendCreate(MPlayerInfo* player) override;
    void ServerSendSync(MPlayerData* data) override
    {
        // Close units sync every other tick, far ones every eighth.
        static const MRangeTick kBands[] = {{500.0f, 2}, {FLT_MAX, 8}};
        SyncNeedSend(data, false, {0.0f, 2}, kBands, sizeof(kBands) / sizeof(kBands[0]));
    }
    void ServerSendPrioritedSync(MPlayerData* data, int) override
    {
        PeerUnitSyncMsg sync;
        const Orn::cVector3 p = mLocal.GetRow(3);
        sync.mPos[0] = p.x;
        sync.mPos[1] = p.y;
        sync.mPos[2] = p.z;
        std::copy(std::begin(m_Velocity), std::end(m_Velocity), sync.mVelocity);
        SendMsgToClient(data->mPlayer, sync);
        SyncSetSend(data);
    }
    void ReceiveSync(MNetEntSyncMsg& msg) override
    {
        if (msg.GetType() != kSyncId)
            return;
        const auto& sync = static_cast<const PeerUnitSyncMsg&>(msg);
        std::copy(std::begin(sync.mVelocity), std::end(sync.mVelocity), m_Velocity);
        Place(sync.mPos[0], sync.mPos[1], sync.mPos[2]);
        ++m_Syncs;
    }

    void Place(float x, float y, float z)
    {
        Orn::cMatrix4x4 local = mLocal;
        local.m[3][0] = x;
        local.m[3][1] = y;
        local.m[3][2] = z;
        SetLocal(local);
    }
    void Move(float seconds)
    {
        const Orn::cVector3 p = mLocal.GetRow(3);
        Place(p.x + m_Velocity[0] * seconds, p.y + m_Velocity[1] * seconds, p.z + m_Velocity[2] * seconds);
    }

    int m_ClassId;
    float m_Velocity[3] = {};
    int m_Syncs = 0;
    Orn::cVector3 m_Created{0.0f, 0.0f, 0.0f};
};

class PeerUnitCreateMsg : public MNetEntCreateMsg {
public:
    PeerUnitCreateMsg() : MNetEntCreateMsg(kCreateId) {}
    explicit PeerUnitCreateMsg(const PeerUnit& unit) : MNetEntCreateMsg(kCreateId, unit.m_ClassId, unit, false) {}
    MNetEntity* ClientReceiveCreate() override
    {
        auto* unit = new PeerUnit(mNetId, mClassId);
        unit->m_Created = {mPos[0], mPos[1], mPos[2]};
        return unit;
    }
};

void PeerUnit::ServerSendCreate(MPlayerInfo* player)
{
    PeerUnitCreateMsg create(*this);
    SendMsgToClient(player, create);
}

// The staged data as the game mounts it: the folder, the file store and the sample package.
class MountedData {
public:
    bool Mount(const std::string& folder)
    {
        m_Fs = std::make_unique<Orn::cFileSystemX86>();
        m_Fs->RegisterArchiveHandler(Orn::cFileStoreHandler::InstancePtr());
        m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
        const std::string root = folder + "/";
        return m_Fs->Mount(root.c_str(), ".", 0, true, -1) != nullptr &&
               m_Fs->Mount(root.c_str(), "persistent_data", 99, true, -1) != nullptr &&
               m_Fs->Mount("filestore", ".", 300, false, -1) != nullptr &&
               m_Fs->Mount("sample.opkg", ".", 1000, false, -1) != nullptr;
    }
    ~MountedData()
    {
        m_Fs.reset();
        Orn::cFileStoreHandler::ResetInstance();
    }

private:
    std::unique_ptr<Orn::cFileSystemX86> m_Fs;
};

// Runs frames until done() holds or the bound passes; false on timeout.
template <class Step, class Done>
bool RunFrames(Step step, Done done, std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    auto next = Clock::now();
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        step();
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
    return true;
}

// The networked entities of this machine, one line each, by id.
std::vector<PeerUnit*> Units()
{
    std::vector<PeerUnit*> units;
    for (uint16_t id = 1; id < 4096; ++id)
        if (auto* unit = dynamic_cast<PeerUnit*>(MNetEntity::FromNetId(id)))
            units.push_back(unit);
    return units;
}

void PrintUnits()
{
    for (const PeerUnit* unit : Units()) {
        const MVehicleClass* c = MVehicleClass::Get(unit->m_ClassId, false);
        std::printf("entity %u class %d %s\n", static_cast<unsigned>(unit->mId), unit->m_ClassId,
                    c != nullptr ? c->m_TypeStr.GetText() : "?");
    }
}

// Units leave the scene before they go: the scene does not own them.
void DeleteUnits()
{
    for (PeerUnit* unit : Units()) {
        unit->SetHierarchy(nullptr, nullptr, unit->mLocal);
        delete unit;
    }
}

// One frame of the session as the game's tick runs it: receive and dispatch, build what the
// server announced, initialise new entities, then create and sync messages and the flush.
void SessionFrame(GGame& game, SScene& scene, bool battle)
{
    game.m_MultiPlayer.NetworkProcBeforeInit(kTick);
    if (battle) {
        MNetEntity::ClientInitAll(&scene);
        SEntity::InitAll(false);
    }
    game.m_MultiPlayer.NetworkProcAfterInit(kTick, battle);
}

// The test's scene has nothing to read: the load is its reports alone.
void LoadOwnScene(GGame& game)
{
    game.m_MultiPlayer.SceneLoadStarted();
    game.m_State = GGame::GS_SCENE_START;
    game.ReportSceneLoaded();
    game.m_MultiPlayer.SceneLoadFinished();
}

// Counts the local player in behind the start barrier; the battle clock may run on exactly one
// frame before the start. True once `started` holds and this machine's player has started.
template <typename Started>
bool CountIn(GGame& game, SScene& scene, Started started)
{
    MMultiPlayer& session = game.m_MultiPlayer;
    int runningFrames = 0;
    const bool done = RunFrames(
        [&] {
            SessionFrame(game, scene, false);
            const MPlayerInfo* local = session.GetSlotOccupant(session.GetMySlotIndex());
            const bool waiting = local != nullptr && local->m_LoadingProgress <= 0;
            if (session.GetEnabledDT(kTick) > 0.0f && waiting)
                ++runningFrames;
        },
        [&] {
            const MPlayerInfo* local = session.GetSlotOccupant(session.GetMySlotIndex());
            return started() && local != nullptr && local->m_LoadingProgress > 0;
        },
        std::chrono::seconds(20));
    if (done && runningFrames != 1)
        std::fprintf(stderr, "netpeer: the clock ran on %d frames before the start, not one\n", runningFrames);
    return done && runningFrames == 1;
}

void EnterBattle(GGame& game)
{
    game.m_State = GGame::GS_BATTLE;
    TvExtrapolated::CalcTimeTick = kFirstTick;
}

int RunServer(const Options& o, GGame& game, SScene& scene)
{
    MMultiPlayer& session = game.m_MultiPlayer;
    session.SetNetworkMode(MMultiPlayer::NM_SERVER);
    MSessionNetwork* network = session.GetServer();
    if (network == nullptr || network->GetState() != MNetworkServer::SS_LOBBY) {
        std::fprintf(stderr, "netpeer server: the server network did not open\n");
        return 1;
    }
    auto lobby = [&] { SessionFrame(game, scene, false); };
    MPlayerInfo* guest = session.GetPlayer(1);
    if (!RunFrames(lobby, [&] { return guest->m_InUse && guest->m_Peer != nullptr; }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "netpeer server: no client joined\n");
        return 1;
    }
    session.SetMyPlayerIndex(0);
    session.GetPlayer(0)->m_InUse = true;
    session.ServerSelectPlayerSlot(0, 0);
    session.ServerSelectPlayerSlot(1, 1);
    session.ServerSendSceneLoadCheck();
    if (!RunFrames(lobby, [&] { return session.ServerCheckSceneLoad() == 1; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "netpeer server: the client did not accept the scene load\n");
        return 1;
    }
    // The scene here is the test's own: nothing to read, only the reports and the start.
    game.ServerSceneLoad();
    if (network->GetState() != MNetworkServer::SS_SCENE) {
        std::fprintf(stderr, "netpeer server: the network did not enter its scene state\n");
        return 1;
    }
    LoadOwnScene(game);
    if (!RunFrames([&] { lobby(); game.HandleSceneInit(); }, [&] { return game.m_State == GGame::GS_BATTLE; },
                   std::chrono::seconds(20))) {
        std::fprintf(stderr, "netpeer server: the client never reported its scene loaded\n");
        return 1;
    }
    if (!CountIn(game, scene, [&] { return guest->m_Peer != nullptr && network->HasCreatedScene(guest->m_Peer); })) {
        std::fprintf(stderr, "netpeer server: the client did not start and create its scene\n");
        return 1;
    }
    EnterBattle(game);
    std::vector<PeerUnit*> units;
    for (size_t i = 0; i < kUnitCount; ++i) {
        if (MVehicleClass::Get(kUnitClasses[i], true) == nullptr) {
            std::fprintf(stderr, "netpeer server: no sample class %d\n", kUnitClasses[i]);
            return 1;
        }
        auto* unit = new PeerUnit(0, kUnitClasses[i]);
        unit->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        unit->Place(100.0f * static_cast<float>(i), 0.0f, -50.0f);
        unit->m_Velocity[0] = 4.0f;
        unit->m_Velocity[2] = 2.0f + static_cast<float>(i);
        unit->mActive = true;
        units.push_back(unit);
    }
    int ticks = 0;
    auto battle = [&] {
        if (ticks < o.ticks) {
            for (PeerUnit* unit : units)
                unit->Move(kTick);
            ++ticks;
        }
        ++TvExtrapolated::CalcTimeTick;
        SessionFrame(game, scene, true);
    };
    // The client leaves once it has seen every unit move.
    const bool done = RunFrames(battle, [&] { return ticks >= o.ticks && !guest->m_InUse; }, std::chrono::seconds(40));
    PrintUnits();
    std::printf("netpeer server: ticks %d, units %zu, client %s\n", ticks, units.size(),
                guest->m_InUse ? "still joined" : "left");
    DeleteUnits();
    session.SetNetworkMode(MMultiPlayer::NM_NONE);
    if (!done)
        std::fprintf(stderr, "netpeer server: the game did not run to its end\n");
    return done ? 0 : 1;
}

int RunClient(const Options& o, GGame& game, SScene& scene)
{
    MMultiPlayer& session = game.m_MultiPlayer;
    session.SetNetworkMode(MMultiPlayer::NM_CLIENT);
    MSessionNetwork* network = session.GetClient();
    if (network == nullptr) {
        std::fprintf(stderr, "netpeer client: the client network did not open\n");
        return 1;
    }
    auto lobby = [&] { SessionFrame(game, scene, false); };
    // A search broadcasts on its first ten frames; a server that starts later needs a new one.
    bool found = false;
    for (int round = 0; round < 10 && !found; ++round) {
        session.ClientStartEnumServers();
        found = RunFrames(lobby, [&] { return network->GetFoundServerCount() > 0; }, std::chrono::seconds(3));
    }
    if (!found) {
        std::fprintf(stderr, "netpeer client: no server found\n");
        return 1;
    }
    if (!session.ConnectToServer(0) ||
        !RunFrames(lobby, [&] { return network->GetState() == MNetworkClient::CS_CONNECTED && session.GetMyPlayerIndex() >= 0; },
                   std::chrono::seconds(20))) {
        std::fprintf(stderr, "netpeer client: not admitted (state %d)\n", network->GetState());
        return 1;
    }
    auto ordered = [&] {
        const auto& queue = game.GetStateQueue();
        return std::find(queue.begin(), queue.end(), GGame::GS_SCENE_LOAD) != queue.end();
    };
    if (!RunFrames(lobby, ordered, std::chrono::seconds(20)) || session.GetMySlotIndex() != 1) {
        std::fprintf(stderr, "netpeer client: the server ordered no scene load (slot %d)\n", session.GetMySlotIndex());
        return 1;
    }
    LoadOwnScene(game);
    if (!RunFrames(lobby, [&] { return game.m_State == GGame::GS_BATTLE; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "netpeer client: the server never started the scene\n");
        return 1;
    }
    if (!CountIn(game, scene, [&] { return network->GetState() == MNetworkClient::CS_PLAYING; })) {
        std::fprintf(stderr, "netpeer client: the start never came\n");
        return 1;
    }
    EnterBattle(game);
    int ticks = 0;
    auto battle = [&] {
        ++ticks;
        ++TvExtrapolated::CalcTimeTick;
        SessionFrame(game, scene, true);
    };
    // Every unit here, each moved away from where it was created by at least two syncs.
    auto arrived = [&] {
        const std::vector<PeerUnit*> units = Units();
        if (units.size() != kUnitCount)
            return false;
        for (const PeerUnit* unit : units) {
            const Orn::cVector3 p = unit->mLocal.GetRow(3);
            if (unit->m_Syncs < 2 || (p.x == unit->m_Created.x && p.z == unit->m_Created.z))
                return false;
        }
        return true;
    };
    const bool done = RunFrames(battle, [&] { return ticks >= o.ticks && arrived(); }, std::chrono::seconds(40));
    PrintUnits();
    int syncs = 0;
    for (const PeerUnit* unit : Units())
        syncs += unit->m_Syncs;
    std::printf("netpeer client: ticks %d, units %zu, syncs %d\n", ticks, Units().size(), syncs);
    // Leaving sends the quit at once; a few frames let its acknowledgement come back.
    session.SetNetworkMode(MMultiPlayer::NM_NONE);
    RunFrames([&] { game.m_MultiPlayer.NetworkProcBeforeInit(kTick); }, [] { return false; }, std::chrono::seconds(1));
    DeleteUnits();
    if (!done)
        std::fprintf(stderr, "netpeer client: the units did not all arrive and move\n");
    return done ? 0 : 1;
}

int RunPeer(const Options& o)
{
    if (o.bind == 0 || o.port == 0 || o.lanPort == 0)
        return Usage("--bind, --port and --lan-port are needed");
    struct stat st{};
    if (stat(o.data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Usage("--data must name the staged data folder");
    MountedData data;
    if (!data.Mount(o.data)) {
        std::fprintf(stderr, "netpeer %s: the data folder %s does not mount\n", o.role.c_str(), o.data.c_str());
        return 1;
    }
    cNetworkConsole::Settings s;
    s.m_BindAddress = o.bind;
    s.m_GamePort = o.port;
    s.m_BroadcastPort = o.lanPort;
    if (o.lanTarget != 0)
        s.m_BroadcastTarget = o.lanTarget;
    s.m_ReachabilityForced = true;
    cNetworkConsole::sSettings = s;

    if (!MMultiMsg::RegisterFactory(kCreateId, &MMultiMsg::MakeMsg<PeerUnitCreateMsg>) ||
        !MMultiMsg::RegisterFactory(kSyncId, &MMultiMsg::MakeMsg<PeerUnitSyncMsg>)) {
        std::fprintf(stderr, "netpeer %s: message ids %d and %d have classes of the game now: pick others\n",
                     o.role.c_str(), kCreateId, kSyncId);
        return 1;
    }
    cTvLua host;
    if (!host.Init() || !host.LoadLib()) {
        std::fprintf(stderr, "netpeer %s: the script host did not start\n", o.role.c_str());
        return 1;
    }
    MVehicleClass::ResetRegistry();
    MVehicleClass::SetScriptState(&host.GetLua());
    for (const char* kind : {"Destroyer", "Cruiser"})
        MVehicleClass::RegisterKind(kind, &MakePeerKind);

    OiClientOnlineManager online;
    online.SetOnlineState(OiClientOnlineManager::OS_LAN);
    onlineManager = &online;
    auto send = std::make_unique<cNetworkConsoleSend>(nullptr, true);
    MNetworkSession::Install();
    int result = 1;
    {
        auto game = std::make_unique<GGame>("");
        game->m_State = GGame::GS_MULTIMENU;
        std::snprintf(game->m_MultiPlayer.mLocalConnectData.playerName,
                      sizeof game->m_MultiPlayer.mLocalConnectData.playerName, "netpeer_%s", o.role.c_str());
        // Inside the server's default rank window.
        game->m_MultiPlayer.mLocalConnectData.rank = 3;
        SScene scene;
        result = o.role == "server" ? RunServer(o, *game, scene) : RunClient(o, *game, scene);
        game.reset();
    }
    MMultiPlayer::SetNetworkFactory(nullptr);
    send->CloseThreads();
    send.reset();
    onlineManager = nullptr;
    MVehicleClass::ResetRegistry();
    host.Term();
    if (LoopbackGuard::Violations() != 0) {
        std::fprintf(stderr, "netpeer %s: datagrams outside loopback were refused\n", o.role.c_str());
        return 1;
    }
    return result;
}

// Runs a child with its output into a file; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// The entity lines of a peer's output (every line but the summary).
std::vector<std::string> EntityLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind("netpeer ", 0) != 0 && !line.empty())
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

int RunLoopback(const Options& o, const char* self)
{
    const uint32_t server = 0x7F000001u, client = 0x7F000002u;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t port = LoopbackPorts::Free({server, client});
        const uint16_t lan = LoopbackPorts::Free({server, client}, port);
        if (port == 0 || lan == 0)
            return Usage("no free ports on 127.0.0.1 and 127.0.0.2");
        const std::string p = std::to_string(port), q = std::to_string(lan), n = std::to_string(o.ticks);
        char folder[] = "/tmp/netpeer-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return 1;
        const std::string serverOut = std::string(folder) + "/server.txt";
        const std::string clientOut = std::string(folder) + "/client.txt";
        const pid_t s = Spawn({self, "server", "--data", o.data, "--bind", "127.0.0.1", "--port", p, "--lan-port", q,
                               "--ticks", n}, serverOut);
        const pid_t c = Spawn({self, "client", "--data", o.data, "--bind", "127.0.0.2", "--port", p, "--lan-port", q,
                               "--lan-target", "127.0.0.1", "--ticks", n}, clientOut);
        int serverStatus = -1, clientStatus = -1;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while ((serverStatus == -1 || clientStatus == -1) && Clock::now() < deadline) {
            int status = 0;
            if (serverStatus == -1 && s > 0 && waitpid(s, &status, WNOHANG) == s)
                serverStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            if (clientStatus == -1 && c > 0 && waitpid(c, &status, WNOHANG) == c)
                clientStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (pid_t pid : {s, c})
            if (pid > 0 && kill(pid, 0) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        const std::string serverText = ReadFile(serverOut), clientText = ReadFile(clientOut);
        std::printf("--- server (exit %d)\n%s--- client (exit %d)\n%s", serverStatus, serverText.c_str(), clientStatus,
                    clientText.c_str());
        unlink(serverOut.c_str());
        unlink(clientOut.c_str());
        rmdir(folder);
        // A port taken between the pick and the bind: try again with new ones.
        if (serverText.empty() && serverStatus == 1 && attempt + 1 < 3)
            continue;
        if (serverStatus != 0 || clientStatus != 0) {
            std::fprintf(stderr, "netpeer loopback: a peer failed or ran out of time\n");
            return 1;
        }
        if (EntityLines(serverText).size() != kUnitCount) {
            std::fprintf(stderr, "netpeer loopback: the server did not list its %zu units\n", kUnitCount);
            return 1;
        }
        if (EntityLines(serverText) != EntityLines(clientText)) {
            std::fprintf(stderr, "netpeer loopback: the entity lists differ\n");
            return 1;
        }
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no role");
    Options o;
    o.role = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string key = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr)
            return Usage(("no value for " + key).c_str());
        ++i;
        bool ok = true;
        if (key == "--data")
            o.data = value;
        else if (key == "--bind")
            ok = ParseAddress(value, o.bind);
        else if (key == "--port")
            ok = ParsePort(value, o.port);
        else if (key == "--lan-port")
            ok = ParsePort(value, o.lanPort);
        else if (key == "--lan-target")
            ok = ParseAddress(value, o.lanTarget);
        else if (key == "--ticks")
            ok = (o.ticks = std::atoi(value)) > 0 && o.ticks <= 100000;
        else
            return Usage(("unknown option " + key).c_str());
        if (!ok)
            return Usage(("bad value for " + key).c_str());
    }
    if (o.role == "loopback")
        return RunLoopback(o, argv[0]);
    if (o.role != "server" && o.role != "client")
        return Usage("the role is server, client or loopback");
    return RunPeer(o);
}
