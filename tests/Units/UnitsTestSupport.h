#pragma once
// Helpers of the unit tests: a script state holding one table, and the log lines the script
// host reported while a test ran.

#include "LuaAPI/cLua.h"

#include <string>
#include <vector>

namespace UnitsTest
{

// Collects the script host's log lines from construction to destruction.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    bool Has(const char* text) const;
    const std::vector<std::string>& Lines() const;
};

// A data-only state that ran the text; Global(name) reads one of its globals.
class Script
{
public:
    explicit Script(const char* text);
    Orn::cLua::cVariable Global(const char* name);
    Orn::cLua& Lua() { return m_Lua; }
    bool Ran() const { return m_Ran; }

private:
    Orn::cLua m_Lua;
    bool m_Ran = false;
};

} // namespace UnitsTest
