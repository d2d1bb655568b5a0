#pragma once
// The texts the debugging script functions hand to the debug output, which prints nothing in
// this build. A watcher (a test, a developer tool) may take every text as it goes out.

#include <string>

class TvLuaDebugOutput
{
public:
    using Watcher = void (*)(const std::string& text);

    static void SetWatcher(Watcher watcher) { s_Watcher = watcher; }
    // Hands the text to the debug output and to the watcher, if any.
    static void Write(const std::string& text);

private:
    static inline Watcher s_Watcher = nullptr;
};
