// The game's word parse: each word's effect, the order words are taken in, the runner's words
// and the bounded address buffer.
#include "MMultiPlayer.h"
#include "OrnApp.h"
#include "cAuto.h"

#include "System/Win32/OrnRenderWindowWin32.h"

#include "StartupStateGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Everything the parse may change that differs from its default, as one line.
std::string Changed(const Orn::cSkeletonAppTolvar& app)
{
    std::string out;
    auto add = [&out](const std::string& text) { out += (out.empty() ? "" : " ") + text; };
    if (!CachedLoading)
        add("nocache");
    if (!UseZip)
        add("nozip");
    if (forcedfpslimit)
        add("fixfps");
    if (g_QuitImmediately)
        add("1frame");
    if (filelog)
        add("filelog");
    if (startwithfreecamera)
        add("freecam");
    if (app.m_MemLimit)
        add("memlimit");
    if (MMultiPlayer::ConnectIP[0] != '\0')
        add("ip=" + std::string(MMultiPlayer::ConnectIP));
    if (MMultiPlayer::LocalPort != 0)
        add("local=" + std::to_string(MMultiPlayer::LocalPort));
    if (MMultiPlayer::ConnectPort != 0)
        add("connect=" + std::to_string(MMultiPlayer::ConnectPort));
    if (cAuto::s_Instance.load() != nullptr)
    {
        const cAuto& a = cAuto::Instance();
        add("auto=" + std::to_string(a.m_Mode));
        if (a.m_Mode == cAuto::MODE_TEST)
            add("campaign=" + std::to_string(a.m_Campaign) + " mission=" + std::to_string(a.m_Mission));
    }
    return out;
}

} // namespace

TEST(CmdLine, WordsSetTheirSwitchesInOrder)
{
    const std::string ip255(255, '1');
    struct Case { std::string line; std::string changed; };
    const Case kCases[] = {
        {"", ""},
        {"cachedload", ""},
        {"nozip fixfps 1frame filelog freecam", "nozip fixfps 1frame filelog freecam"},
        {"  fixfps \r\n\n 1frame\r", "fixfps 1frame"},
        // Tab is no separator; comparison is whole-word and case-sensitive.
        {"nozip\tfixfps", ""},
        {"freecamera Filelog NOZIP 1frames fixfps:", ""},
        // Substring switches belong to start-up; the word parse ignores them.
        {"xgenshadersx devrr", ""},
        {"ip:10.0.0.7 localport:25000 connectport:-25001x", "ip=10.0.0.7 local=25000 connect=-25001"},
        {"localport:7 localport:abc connectport:", ""},
        {"localport:99999999999 connectport:-99999999999", "local=2147483647 connect=-2147483648"},
        {"ip:first ip:second", "ip=second"},
        {"ip:first ip:", ""},
        {"ip:" + ip255, "ip=" + ip255},
        {"ip:first ip:" + ip255 + "2", "ip=first"},
        // Quotes only suspend cutting and stay in the word.
        {"ip:\"my host\" fixfps", "fixfps ip=\"my host\""},
        {"\"fixfps 1frame\"", ""},
        {"debug:fixfps debug: nozip", "nozip"},
        {"memlimit nomemlimit", ""},
        {"nomemlimit memlimit", "memlimit"},
        {"auto opak classes filelog", "filelog auto=1"},
        {"auto opak scenes freecam", "filelog freecam auto=2"},
        {"auto opak fixfps 1frame", "1frame filelog"},
        {"auto opak", "filelog"},
        {"auto nothing fixfps", "fixfps"},
        {"auto fixfps 1frame", "1frame"},
        {"fixfps auto", "fixfps"},
        {"auto test", ""},
        {"auto test LoadWaitQuit:training,1 fixfps", "fixfps auto=3 campaign=3 mission=0"},
        {"auto test LoadWaitQuit:japan,12", "auto=3 campaign=1 mission=11"},
        {"auto test fixfps 1frame", "1frame auto=0"},
        // An overlong description is refused by the runner, which stays off.
        {"auto test LoadWaitQuit:usa," + std::string(300, '7') + " nozip", "nozip auto=0"},
    };
    for (const Case& c : kCases)
    {
        const StartupStateGuard fresh;
        Orn::cSkeletonAppTolvar app;
        CmdLine = const_cast<char*>(c.line.c_str());
        app.ProcCmdLine();
        CmdLine = nullptr;
        EXPECT_EQ(Changed(app), c.changed) << '"' << c.line.substr(0, 80) << '"';
    }
}
