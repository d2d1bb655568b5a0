// netpeer: one side of a two-process network game on loopback, or the driver that runs both.
//
//   netpeer server --data DIR --bind A --port P --lan-port Q [--lan-target T] --ticks N
//   netpeer client --data DIR --bind A --port P --lan-port Q --lan-target T --ticks N
//   netpeer loopback --data DIR [--ticks N]
//
// The server opens its game in the lobby state and waits for one client; the client finds it
// by LAN search and joins. Then both run N frames of 50 ms, each frame sending the other a
// guaranteed ping, and end once every ping of the other side has arrived. Each prints its
// networked entities, one line each (id, class), then a summary line; it exits 0 when the game
// ran to its end, 1 otherwise. Every phase is bounded in time.
//
// The loopback driver picks free ports P and Q, runs a server on 127.0.0.1 and a client on
// 127.0.0.2 as child processes, waits at most 60 s, and exits 0 when both exited 0 and listed
// the same entities.

#include "LoopbackGuard.h"
#include "LoopbackPorts.h"

#include "MMultiMsg.h"
#include "MNetworkXLive.h"
#include "OiClientOnlineManager.h"
#include "cNetworkConsoleSend.h"

#include <arpa/inet.h>
#include <chrono>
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

// The session stand-in: admits every join, keeps received pings.
class PeerHandler : public MNetworkHandler {
public:
    void ReceiveMsg(MMsg*, MMsg::ListStateEnum& state) override { state = MMsg::LS_KEEP; }
    void AddMsg(MMsg* msg) override
    {
        auto* game = static_cast<MMultiMsg*>(msg);
        if (game->GetType() == MMultiMsg::MT_PING)
            ++m_Pings;
        delete msg;
    }
    void CreateServerEnumData(MServerInfo*& info, unsigned long& length) override
    {
        auto* record = new uint8_t[136]();
        std::memcpy(record, "netpeer", 8);
        record[37] = 255;  // connection level
        record[39] = 8;    // slots
        record[40] = 1;
        info = reinterpret_cast<MServerInfo*>(record);
        length = 136;
    }
    void CreateClientConnectData(MConnectData*& data, unsigned long& length) override
    {
        auto* record = new uint8_t[124]();
        std::memcpy(record, "netpeer", 8);
        data = reinterpret_cast<MConnectData*>(record);
        length = 124;
    }
    void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>&) override {}
    int CheckConnectData(MConnectData*, unsigned long) override { return 0; }
    void HandleConnectAborted() override {}
    void SetLocalPlayerTalking(bool) override {}
    void SetRemotePlayerTalking(unsigned int, bool) override {}

    int m_Pings = 0;
};

void SendPing(MNetworkBase& network)
{
    MShortMsg ping(MMultiMsg::MT_PING);
    ping.mSendMode = MMsg::SM_GUARANTEED;
    network.SendMsgToAll(ping);
}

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

int RunServer(const Options& o, PeerHandler& handler)
{
    std::unique_ptr<MNetworkServer> owned;
    MNetworkServer* created = nullptr;
    ServerCreateInit(handler, &created, o.port, false, false);
    owned.reset(created);
    auto& server = static_cast<MNetworkServerXLive&>(*created);
    if (server.m_GameSocket < 0 || server.m_BroadcastSocket < 0) {
        std::fprintf(stderr, "netpeer server: sockets not open\n");
        return 1;
    }
    server.MNetworkServer::mClientState = MNetworkServer::SS_LOBBY;
    auto frame = [&] {
        server.UpdateNetworkState(0.05f);
        server.DrainPeerLists();
        server.AddMsgs();
        server.FlushMsgs();
        server.IncPeerTimers(0.05f);
    };
    if (!RunFrames(frame, [&] { return server.m_Peers.size() == 2; }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "netpeer server: no client joined\n");
        return 1;
    }
    server.MNetworkServer::mClientState = MNetworkServer::SS_SCENE;
    int ticks = 0;
    auto tick = [&] {
        if (ticks < o.ticks) {
            SendPing(server);
            ++ticks;
        }
        frame();
    };
    const bool done = RunFrames(tick, [&] {
        return ticks >= o.ticks && handler.m_Pings >= o.ticks && server.GetBufferOverflow(server.m_Peers.back()) == 0;
    }, std::chrono::seconds(40));
    // The client may still wait for acknowledgements of its last pings: stay a moment.
    RunFrames(frame, [] { return false; }, std::chrono::seconds(1));
    std::printf("netpeer server: ticks %d, pings received %d\n", ticks, handler.m_Pings);
    if (!done)
        std::fprintf(stderr, "netpeer server: the game did not run to its end\n");
    return done ? 0 : 1;
}

int RunClient(const Options& o, PeerHandler& handler)
{
    std::unique_ptr<MNetworkClient> owned;
    MNetworkClient* created = nullptr;
    ClientCreateInit(handler, &created, o.port, false);
    owned.reset(created);
    auto& client = static_cast<MNetworkClientXLive&>(*created);
    if (client.m_GameSocket < 0 || client.m_BroadcastSocket < 0) {
        std::fprintf(stderr, "netpeer client: sockets not open\n");
        return 1;
    }
    auto frame = [&] {
        client.UpdateNetworkState(0.05f);
        client.ProcEnumServers();
        client.AddMsgs();
        client.FlushMsgs();
    };
    // A search broadcasts on its first ten frames; a server that starts later needs a new one.
    bool found = false;
    for (int round = 0; round < 10 && !found; ++round) {
        client.StartEnumServers(nullptr, 0);
        found = RunFrames(frame, [&] { return !client.m_ServerList.empty(); }, std::chrono::seconds(3));
    }
    if (!found) {
        std::fprintf(stderr, "netpeer client: no server found\n");
        return 1;
    }
    client.MNetworkClient::ConnectToServer(0);
    if (!RunFrames(frame, [&] { return client.MNetworkClient::mClientState == MNetworkClient::CS_CONNECTED; },
                   std::chrono::seconds(20))) {
        std::fprintf(stderr, "netpeer client: not admitted (state %d)\n", client.MNetworkClient::mClientState);
        return 1;
    }
    int ticks = 0;
    auto tick = [&] {
        if (ticks < o.ticks) {
            SendPing(client);
            ++ticks;
        }
        frame();
    };
    const bool done = RunFrames(tick, [&] {
        return ticks >= o.ticks && handler.m_Pings >= o.ticks && client.GetBufferOverflow(client.m_Peers.front()) == 0;
    }, std::chrono::seconds(40));
    RunFrames(frame, [] { return false; }, std::chrono::seconds(1));
    std::printf("netpeer client: ticks %d, pings received %d\n", ticks, handler.m_Pings);
    if (!done)
        std::fprintf(stderr, "netpeer client: the game did not run to its end\n");
    return done ? 0 : 1;
}

int RunPeer(const Options& o)
{
    if (o.bind == 0 || o.port == 0 || o.lanPort == 0)
        return Usage("--bind, --port and --lan-port are needed");
    struct stat st{};
    if (stat(o.data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Usage("--data must name the staged data folder");
    cNetworkConsole::Settings s;
    s.m_BindAddress = o.bind;
    s.m_GamePort = o.port;
    s.m_BroadcastPort = o.lanPort;
    if (o.lanTarget != 0)
        s.m_BroadcastTarget = o.lanTarget;
    s.m_ReachabilityForced = true;
    cNetworkConsole::sSettings = s;

    OiClientOnlineManager online;
    online.SetOnlineState(OiClientOnlineManager::OS_LAN);
    onlineManager = &online;
    MMultiMsg::RegisterBaseMsgs();
    MNetworkServer::RegisterMsgs();
    auto send = std::make_unique<cNetworkConsoleSend>(nullptr, true);
    PeerHandler handler;
    const int result = o.role == "server" ? RunServer(o, handler) : RunClient(o, handler);
    send->CloseThreads();
    send.reset();
    onlineManager = nullptr;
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
