#include "LuaTestSupport.h"

#include <algorithm>

namespace LuaTest {

namespace {

std::vector<std::string> g_Logged;

bool ReadFile(const char* path, std::string& out)
{
    auto it = Files().files.find(path);
    if (it == Files().files.end())
        return false;
    out = it->second;
    return true;
}

void ContentNames(const char* path, std::vector<std::string>& out)
{
    auto it = Files().content.find(path);
    if (it != Files().content.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
}

void ListFolder(const char* folder, std::vector<std::string>& out)
{
    const std::string prefix(folder);
    for (const auto& f : Files().files) {
        if (f.first.compare(0, prefix.size(), prefix) == 0 &&
            f.first.find_first_of("/\\", prefix.size()) == std::string::npos)
            out.push_back(f.first);
    }
}

void Catch(const char* message)
{
    g_Logged.emplace_back(message);
}

}  // namespace

MemoryFiles& Files()
{
    static MemoryFiles s_Files;
    return s_Files;
}

void Install()
{
    Files() = MemoryFiles();
    g_Logged.clear();
    Orn::sLuaFileSystem fs;
    fs.ReadFile = ReadFile;
    fs.GetContentFileNames = ContentNames;
    fs.ListFolder = ListFolder;
    Orn::cLua::SetFileSystem(fs);
    Orn::cLua::SetLogFunction(Catch);
    Orn::cLua::SetFundamentals("FUNDAMENTALS=1", 14);
    Orn::cLua::SetX360Compat(false);
    Orn::cLua::SetRegion(nullptr);
}

const std::vector<std::string>& Logged()
{
    return g_Logged;
}

bool LoggedContains(const char* text)
{
    return std::any_of(g_Logged.begin(), g_Logged.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

}  // namespace LuaTest
