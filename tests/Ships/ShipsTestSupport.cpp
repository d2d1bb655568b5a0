#include "ShipsTestSupport.h"

#include "MShipClass.h"

namespace ShipsTest
{

namespace
{
std::vector<std::string> g_ShipLogLines;

void CatchShipLog(const char* message)
{
    g_ShipLogLines.emplace_back(message);
}
} // namespace

ShipLogCapture::ShipLogCapture()
{
    g_ShipLogLines.clear();
    Orn::cLua::SetLogFunction(CatchShipLog);
}

ShipLogCapture::~ShipLogCapture()
{
    Orn::cLua::SetLogFunction(nullptr);
}

bool ShipLogCapture::Has(const char* text) const
{
    for (const std::string& line : g_ShipLogLines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

ShipScript::ShipScript(const std::string& text)
{
    m_Ran = m_Lua.InitDataState() && m_Lua.DoString(text.c_str());
}

Orn::cLua::cVariable ShipScript::Global(const char* name)
{
    return m_Lua.GetGlobalTable().GetVariable(name);
}

bool ReadShipType(MShipClass& type, const std::string& body)
{
    ShipScript script("T = " + body);
    if (!script.Ran())
        return false;
    type.m_TablePath = "VehicleClass[9]";
    Orn::cLua::cVariable table = script.Global("T");
    const bool read = type.ProcessParams(table);
    type.Check();
    return read;
}

} // namespace ShipsTest
