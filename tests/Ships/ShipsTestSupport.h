#pragma once
// Helpers of the ship tests: a data-only script state, the script host's log lines, and ship
// types read from a table text.

#include "LuaAPI/cLua.h"

#include <string>
#include <vector>

class MShipClass;

namespace ShipsTest
{

// Collects the script host's log lines from construction to destruction.
class ShipLogCapture
{
public:
    ShipLogCapture();
    ~ShipLogCapture();
    bool Has(const char* text) const;
};

// A data-only state that ran the text.
class ShipScript
{
public:
    explicit ShipScript(const std::string& text);
    Orn::cLua::cVariable Global(const char* name);
    bool Ran() const { return m_Ran; }
    Orn::cLua& Lua() { return m_Lua; }

private:
    Orn::cLua m_Lua;
    bool m_Ran = false;
};

// Reads "T = <body>" into the type; the type keeps no reference to the state.
bool ReadShipType(MShipClass& type, const std::string& body);

} // namespace ShipsTest
