// chunktool: dumps a chunked binary file as text, or writes one from a text description.
//
//   chunktool dump FILE
//   chunktool write DESCRIPTION OUT
//
// A description holds one item per line ("#" starts a comment):
//   chunk NAME        opens a chunk (nested until the matching "end")
//   end               closes the innermost chunk
//   u32 N | int N | float F | string "TEXT" | bytes HEX
// The dump shows each chunk's name and size, leading fields as hexadecimal bytes and child
// chunks indented; content that does not parse as chunks is shown as bytes.
#include "System/NumberText.h"
#include "System/OrnString.h"
#include "System/cChunkReader.h"
#include "System/cChunkStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

uint32_t U32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Whether bytes [pos, end) are exactly a sequence of chunks.
bool AreChunks(const std::vector<uint8_t>& b, size_t pos, size_t end)
{
    if (pos == end)
        return false;
    while (pos < end) {
        if (end - pos < 8)
            return false;
        const uint32_t nameLength = U32(&b[pos]);
        if (nameLength > end - pos - 8 || nameLength > 256)
            return false;
        const int32_t size = static_cast<int32_t>(U32(&b[pos + 4 + nameLength]));
        if (size < 0 || static_cast<size_t>(size) > end - pos - 8 - nameLength)
            return false;
        pos += 8 + nameLength + static_cast<size_t>(size);
    }
    return true;
}

void Hex(const std::vector<uint8_t>& b, size_t pos, size_t end, int depth)
{
    const size_t shown = end - pos > 64 ? 64 : end - pos;
    std::printf("%*sbytes", depth * 2, "");
    for (size_t i = 0; i < shown; ++i)
        std::printf(" %02x", b[pos + i]);
    if (shown < end - pos)
        std::printf(" ... (%zu bytes)", end - pos);
    std::printf("\n");
}

void Dump(const std::vector<uint8_t>& b, size_t pos, size_t end, int depth)
{
    while (pos < end) {
        const uint32_t nameLength = U32(&b[pos]);
        const std::string name(reinterpret_cast<const char*>(&b[pos + 4]), nameLength);
        const int32_t size = static_cast<int32_t>(U32(&b[pos + 4 + nameLength]));
        const size_t content = pos + 8 + nameLength;
        const size_t contentEnd = content + static_cast<size_t>(size);
        std::printf("%*schunk %s (%d bytes)\n", depth * 2, "", name.c_str(), size);
        size_t fields = 0;
        while (fields <= 64 && content + fields < contentEnd && !AreChunks(b, content + fields, contentEnd))
            fields += 4;
        if (content + fields < contentEnd && AreChunks(b, content + fields, contentEnd)) {
            if (fields)
                Hex(b, content, content + fields, depth + 1);
            Dump(b, content + fields, contentEnd, depth + 1);
        } else if (size > 0) {
            Hex(b, content, contentEnd, depth + 1);
        }
        std::printf("%*send\n", depth * 2, "");
        pos = contentEnd;
    }
}

int DumpFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "chunktool: cannot open %s\n", path);
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!AreChunks(bytes, 0, bytes.size())) {
        std::fprintf(stderr, "chunktool: %s is not a chunk file (damaged or truncated)\n", path);
        return 1;
    }
    Dump(bytes, 0, bytes.size(), 0);
    return 0;
}

int WriteFile(const char* descriptionPath, const char* outPath)
{
    std::ifstream in(descriptionPath);
    if (!in) {
        std::fprintf(stderr, "chunktool: cannot open %s\n", descriptionPath);
        return 1;
    }
    Orn::cChunkReader writer;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "chunktool: %s:%d: %s\n", descriptionPath, lineNumber, what);
        return 1;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos && line.find('"') > hash)
            line.resize(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        std::string rest;
        std::getline(words, rest);
        const size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? "" : rest.substr(start);
        if (kind == "chunk") {
            writer.BeginChunk(rest.c_str());
        } else if (kind == "end") {
            if (!writer.EndChunk(""))
                return fail("end without chunk");
        } else if (kind == "u32" || kind == "int") {
            double value = 0.0;
            if (!Orn::ParseDoubleC(rest.c_str(), value, true))
                return fail("number expected");
            // Out-of-range values would not convert to the field's width.
            if (kind == "u32" ? !(value >= 0.0 && value <= 4294967295.0)
                              : !(value >= -2147483648.0 && value <= 2147483647.0))
                return fail("number out of range");
            if (kind == "u32")
                writer.WriteU32(static_cast<uint32_t>(value));
            else
                writer.WriteInt(static_cast<int32_t>(value));
        } else if (kind == "float") {
            float value = 0.0f;
            if (!Orn::ParseFloatC(rest.c_str(), value, true))
                return fail("float expected");
            writer.WriteFloat(value);
        } else if (kind == "string") {
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
                return fail("quoted text expected");
            writer.WriteString(rest.substr(1, rest.size() - 2).c_str());
        } else if (kind == "bytes") {
            std::istringstream hex(rest);
            std::string pair;
            std::vector<uint8_t> raw;
            while (hex >> pair) {
                char* end = nullptr;
                const long v = std::strtol(pair.c_str(), &end, 16);
                if (*end != '\0' || v < 0 || v > 255)
                    return fail("hexadecimal bytes expected");
                raw.push_back(static_cast<uint8_t>(v));
            }
            unsigned long counter = 0;
            writer.Write(raw.data(), raw.size(), counter);
        } else {
            return fail("unknown item");
        }
    }
    if (writer.GetOpenChunkCount() != 0)
        return fail("chunk not ended");
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(writer.GetWritten().data()),
              static_cast<std::streamsize>(writer.GetWritten().size()));
    if (!out) {
        std::fprintf(stderr, "chunktool: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return DumpFile(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return WriteFile(argv[2], argv[3]);
    std::fprintf(stderr, "usage: chunktool dump FILE | chunktool write DESCRIPTION OUT\n");
    return 2;
}
