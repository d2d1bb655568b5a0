// slottool: decodes a stored save sub-slot to its Lua-table text, or stores text as one.
//
//   slottool decode FILE          prints the text
//   slottool encode TEXTFILE OUT  writes the sliced, compressed, masked form
//   slottool name SLOTNAME [N]    prints the file name of the slot's sub-slot N (default 0)
#include "System/OrnString.h"
#include "System/cLoadSave.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool ReadAll(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "decode") == 0) {
        std::string bytes, text;
        if (!ReadAll(argv[2], bytes)) {
            std::fprintf(stderr, "slottool: cannot open %s\n", argv[2]);
            return 1;
        }
        if (!Orn::cLoadSave::DecodeSlices(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text)) {
            std::fprintf(stderr, "slottool: %s is damaged or truncated\n", argv[2]);
            return 1;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "encode") == 0) {
        std::string text;
        if (!ReadAll(argv[2], text)) {
            std::fprintf(stderr, "slottool: cannot open %s\n", argv[2]);
            return 1;
        }
        std::vector<uint8_t> stored;
        Orn::cLoadSave::EncodeSlices(text.data(), text.size(), stored);
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
        if (!out) {
            std::fprintf(stderr, "slottool: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "name") == 0) {
        const Orn::tString<char> name(argv[2]);
        if (!Orn::cLoadSave::IsValidSlotName(name)) {
            std::fprintf(stderr, "slottool: not a valid slot name\n");
            return 1;
        }
        std::printf("%s\n", Orn::cLoadSave::SlotFileName(name, argc == 4 ? std::atoi(argv[3]) : 0).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: slottool decode FILE | encode TEXTFILE OUT | name SLOTNAME [N]\n");
    return 2;
}
