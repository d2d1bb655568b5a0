#include "UnitsTestSupport.h"

namespace UnitsTest
{

namespace
{

std::vector<std::string> g_Lines;

void Catch(const char* message)
{
    g_Lines.emplace_back(message);
}

} // namespace

LogCapture::LogCapture()
{
    g_Lines.clear();
    Orn::cLua::SetLogFunction(Catch);
}

LogCapture::~LogCapture()
{
    Orn::cLua::SetLogFunction(nullptr);
}

bool LogCapture::Has(const char* text) const
{
    for (const std::string& line : g_Lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

const std::vector<std::string>& LogCapture::Lines() const
{
    return g_Lines;
}

Script::Script(const char* text)
{
    m_Ran = m_Lua.InitDataState() && m_Lua.DoString(text);
}

Orn::cLua::cVariable Script::Global(const char* name)
{
    return m_Lua.GetGlobalTable().GetVariable(name);
}

} // namespace UnitsTest
