// Precaches arbitrary scripts as the common script set. The input holds up to four files, each a
// name, a flag saying whether the file system has it, and its text (FuzzedDataProvider layout:
// strings end at a backslash followed by another character). Every script that is readable,
// safe, text and compiles must be served back exactly by its name in any letter case and with
// either slash; nothing else may be; and the call answers true only when every script went in.

#include "LuaAPI/cLua.h"
#include "LuaAPI/cLuaPrecache.h"
#include "System/OrnStringUtil.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::map<std::string, std::string>& Files()
{
    static auto* s_files = new std::map<std::string, std::string>;
    return *s_files;
}

bool ReadFile(const char* path, std::string& out)
{
    const auto it = Files().find(path);
    if (it == Files().end())
        return false;
    out = it->second;
    return true;
}

std::string Folded(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string Other(const std::string& name)
{
    std::string other = name;
    for (char& c : other)
        c = c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    return other;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_setup = [] {
        Orn::cLua::SetLogFunction([](const char*) {});
        Orn::sLuaFileSystem fs;
        fs.ReadFile = &ReadFile;
        Orn::cLua::SetFileSystem(fs);
        return true;
    }();
    (void)s_setup;

    FuzzedDataProvider input(data, size);
    Files().clear();
    std::vector<std::string> names;
    Orn::cStringArray list;
    const int count = input.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < count; ++i) {
        const std::string name = input.ConsumeRandomLengthString(64);
        const bool present = input.ConsumeBool();
        const std::string text = i + 1 == count ? input.ConsumeRemainingBytesAsString()
                                                : input.ConsumeRandomLengthString(size);
        if (present && name.find('\0') == std::string::npos)
            Files()[name] = text;
        names.push_back(name);
        list.PushBack(name.c_str());
    }

    const bool all = Orn::cLuaPrecache::PrecacheCommon(list);
    std::map<std::string, std::string> cached;  // folded name -> text served
    for (const std::string& listed : names) {
        const std::string name = listed.c_str();  // the list holds C strings
        std::string text;
        if (!Orn::cLuaPrecache::Find(name.c_str(), text)) {
            Check(!all);
            continue;
        }
        // Served text is that of a readable script of the same folded name, and the same
        // script answers for the name in other letter case and slashes.
        bool fromAFile = false;
        for (const auto& [path, content] : Files())
            fromAFile = fromAFile || (Folded(path) == Folded(name) && content == text);
        Check(fromAFile && Orn::cLua::IsSafePath(name.c_str()));
        Check(text.empty() || text[0] != '\x1b');
        std::string again;
        Check(Orn::cLuaPrecache::Find(Other(name).c_str(), again) && again == text);
        cached[Folded(name)] = text;
    }
    Check(Orn::cLuaPrecache::GetCommonCount() == int(cached.size()));
    Orn::cLuaPrecache::ClearCommon();
    Check(Orn::cLuaPrecache::GetCommonCount() == 0);
    return 0;
}
