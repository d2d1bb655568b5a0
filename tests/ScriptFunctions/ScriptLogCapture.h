#pragma once
// Collects what the script host logs while it lives: silent script functions report refused
// calls there instead of raising.
#include "LuaAPI/cLua.h"

#include <string>
#include <vector>

namespace scripttest
{

class ScriptLogCapture
{
public:
    ScriptLogCapture()
    {
        s_Capture = this;
        Orn::cLua::SetLogFunction([](const char* m) { s_Capture->lines.push_back(m != nullptr ? m : ""); });
    }
    ~ScriptLogCapture()
    {
        Orn::cLua::SetLogFunction(nullptr);
        s_Capture = nullptr;
    }
    ScriptLogCapture(const ScriptLogCapture&) = delete;
    ScriptLogCapture& operator=(const ScriptLogCapture&) = delete;

    size_t size() const { return lines.size(); }
    // The last line logged, or "" when none.
    std::string Last() const { return lines.empty() ? std::string() : lines.back(); }

    std::vector<std::string> lines;

private:
    static inline ScriptLogCapture* s_Capture = nullptr;
};

} // namespace scripttest
