#pragma once
// The script host reading the committed data/ tree of the source folder, as the tests of the
// tuning tables do without a mounted file system ('\' in a script's path reads as '/').

#include "LuaAPI/cLua.h"
#include "TestPaths.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SourceDataFiles {

inline bool Read(const char* path, std::string& out)
{
    std::string name = std::string(TestPaths::SourceDir()) + "/data/" + path;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    out = text.str();
    return true;
}

inline void NoFiles(const char*, std::vector<std::string>&) {}

// A file system for the script host: the data tree, no packages, no folder listings.
inline Orn::sLuaFileSystem FileSystem()
{
    Orn::sLuaFileSystem fs;
    fs.ReadFile = Read;
    fs.GetContentFileNames = NoFiles;
    fs.ListFolder = NoFiles;
    return fs;
}

} // namespace SourceDataFiles
