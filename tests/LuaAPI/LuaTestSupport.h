#pragma once
// Shared helpers of the script host tests: an in-memory file system and a log catcher.
#include "LuaAPI/cLua.h"

#include <map>
#include <string>
#include <vector>

namespace LuaTest {

// Files by exact name; content packages as extra names per file.
struct MemoryFiles {
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::string>> content;
};

MemoryFiles& Files();
// Installs the in-memory file system (emptied) and a log catcher (emptied).
void Install();
// Everything logged since Install.
const std::vector<std::string>& Logged();
bool LoggedContains(const char* text);

}  // namespace LuaTest
