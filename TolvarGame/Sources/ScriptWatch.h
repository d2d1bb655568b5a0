#pragma once
// The developer's watch list of a running mission: paths of script values ("Mission.Stage",
// "thisTable.12.Dead") turned into one block of text each frame, a line per path. The list
// holds a path once (compared ignoring case), in the order added. The file
// "Scripts/ActWatches.lua" adds and removes paths through its globals "__AddWatch" and
// "__RemoveWatch"; it runs in a data-only state of its own, so it can change nothing else.

#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

#include <string>
#include <vector>

class ScriptWatch
{
public:
    static constexpr const char* kFileName = "Scripts/ActWatches.lua";
    static constexpr int kTableEntries = 3;

    // The game's script state whose globals the paths start from; unset, the text stays empty.
    static Orn::cLua* (*s_GameLua)();

    ScriptWatch() = default;
    virtual ~ScriptWatch() = default;
    void Init() {}

    void AddWatch(Orn::tString<char> path);
    void RemoveWatch(Orn::tString<char> path);
    // Applies the watch file when it exists; false when it does not or does not run.
    bool RefreshWatchesFromFile();
    // Applies a watch script's text: additions first, then removals.
    bool RefreshWatchesFromText(const std::string& text);
    static Orn::tString<char> TableQuickLook(const Orn::cLua::cVariable& table, int limit);
    // Composes the watch text; the frame time is not used.
    void Move(float seconds);

    const std::vector<Orn::tString<char>>& GetWatches() const { return m_Watches; }
    const std::string& GetText() const { return m_Text; }

private:
    std::vector<Orn::tString<char>> m_Watches;
    std::string m_Text;
};
