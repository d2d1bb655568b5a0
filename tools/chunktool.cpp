// chunktool: writes a chunked binary file from a text description, and dumps one back as a
// description that `write` turns into the same bytes.
//
//   chunktool write DESCRIPTION OUT
//   chunktool dump FILE [OUT]          the description on standard output, or into OUT
//
// A description holds one item per line; "#" outside double quotes starts a comment:
//   chunk NAME        opens a chunk (nested until the matching "end")
//   end               closes the innermost chunk
//   u32 N...          unsigned 32-bit integers (decimal)
//   int N...          signed 32-bit integers (decimal)
//   float F...        32-bit floats (decimal or exponent form)
//   string "TEXT"     length (u32) and bytes; the text holds no double quote
//   bytes HEX...      raw bytes, two hexadecimal digits each
// Every value belongs to a chunk. A bad line stops the tool with the file and line; output
// goes through a temporary file and a rename, so a failed run leaves no half-written file.
//
// The dump prints the model chunks (".omod": version, resources, hierarchy items and the
// game's "Aux", "Note", "ZoneDesc" and "ConvexObject" chunks) field by field. Other content
// shows as child chunks where it parses as chunks, else as numbers and texts guessed from
// its bytes; a guess only changes how bytes are shown, never which bytes are written back.
#include "ArchiveToolSupport.h"

#include "System/NumberText.h"
#include "System/OrnString.h"
#include "System/cChunkReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Nothing larger is read; the engine's chunk reader refuses the same.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;
// Deeper nesting is shown as raw content, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;
constexpr uint32_t kMaxNameLength = 256;

uint32_t U32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

float F32(const Bytes& b, size_t at)
{
    const uint32_t bits = U32(b, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool EqualNoCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Text that a "string" item can carry: printable, no double quote.
bool IsQuotable(const Bytes& b, size_t at, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (b[at + i] < 0x20 || b[at + i] > 0x7E || b[at + i] == '"')
            return false;
    return true;
}

// A chunk name that a "chunk" item can carry: printable, no quote or comment mark, no blank
// at either end.
bool IsWritableName(const Bytes& b, size_t at, size_t length)
{
    if (length == 0 || b[at] == ' ' || b[at + length - 1] == ' ')
        return false;
    for (size_t i = 0; i < length; ++i)
        if (b[at + i] < 0x20 || b[at + i] > 0x7E || b[at + i] == '"' || b[at + i] == '#')
            return false;
    return true;
}

// Shortest decimal text that reads back as exactly this float; false for infinities and NaN.
bool FloatText(float f, std::string& text)
{
    if (!std::isfinite(f))
        return false;
    float back = 0.0f;
    // Whole numbers without an exponent: "50", not "5e+01".
    if (std::fabs(f) < 1e9f && std::trunc(f) == f) {
        text = Orn::FormatFloatC("%.0f", f);
        if (Orn::ParseFloatC(text.c_str(), back, true) && std::memcmp(&back, &f, sizeof f) == 0)
            return true;
    }
    static const char* const kFormats[] = {"%.1g", "%.2g", "%.3g", "%.4g", "%.5g",
                                           "%.6g", "%.7g", "%.8g", "%.9g"};
    for (const char* format : kFormats) {
        text = Orn::FormatFloatC(format, f);
        if (Orn::ParseFloatC(text.c_str(), back, true) && std::memcmp(&back, &f, sizeof f) == 0)
            return true;
    }
    return false;
}

// ---- dump -------------------------------------------------------------------------------

class cDumper {
public:
    explicit cDumper(const Bytes& bytes) : m_B(bytes) {}

    // Whether [pos, end) is exactly a sequence of chunks that a description can hold.
    bool AreChunks(size_t pos, size_t end) const
    {
        if (pos >= end)
            return false;
        while (pos < end) {
            if (end - pos < 8)
                return false;
            const uint32_t nameLength = U32(m_B, pos);
            if (nameLength > kMaxNameLength || nameLength > end - pos - 8 || !IsWritableName(m_B, pos + 4, nameLength))
                return false;
            const int32_t size = static_cast<int32_t>(U32(m_B, pos + 4 + nameLength));
            if (size < 0 || static_cast<size_t>(size) > end - pos - 8 - nameLength)
                return false;
            pos += 8 + nameLength + static_cast<size_t>(size);
        }
        return true;
    }

    void Chunks(size_t pos, size_t end, int depth, const std::string& parent)
    {
        while (pos < end) {
            const uint32_t nameLength = U32(m_B, pos);
            const std::string name(reinterpret_cast<const char*>(&m_B[pos + 4]), nameLength);
            const size_t content = pos + 8 + nameLength;
            const size_t contentEnd = content + U32(m_B, pos + 4 + nameLength);
            Line(depth, "chunk " + name);
            Content(content, contentEnd, depth + 1, name, parent);
            Line(depth, "end");
            pos = contentEnd;
        }
    }

    std::string m_Text;

private:
    // Items of one line, joined once the line is complete.
    struct sItem {
        std::string kind;   // "int", "u32", "float", "string", "bytes"
        std::string text;
    };
    using tLines = std::vector<std::vector<sItem>>;

    // Field kinds of the known layouts.
    enum eField { kInt, kU32, kFloat, kString };
    struct sField {
        eField kind;
        int count;    // -1: repeated to the end of the chunk
        int perLine;
    };

    void Line(int depth, const std::string& text)
    {
        m_Text.append(static_cast<size_t>(depth) * 2, ' ');
        m_Text += text;
        m_Text += '\n';
    }

    void Emit(int depth, const tLines& lines)
    {
        for (const std::vector<sItem>& line : lines) {
            std::string text = line.front().kind;
            for (const sItem& item : line)
                text += " " + item.text;
            Line(depth, text);
        }
    }

    void Content(size_t pos, size_t end, int depth, const std::string& name, const std::string& parent)
    {
        if (pos == end)
            return;
        tLines lines;
        if (depth > kMaxDepth) {
            Guess(pos, end, lines);
            Emit(depth, lines);
            return;
        }
        if (depth == 1) {
            // The top chunk of a model: its version, then its child chunks.
            if (end - pos >= 4 && (end - pos == 4 || AreChunks(pos + 4, end))) {
                m_Version = U32(m_B, pos);
                Line(depth, "u32 " + std::to_string(m_Version));
                Chunks(pos + 4, end, depth, name);
                return;
            }
        } else if (IsContainer(name, parent) && AreChunks(pos, end)) {
            Chunks(pos, end, depth, name);
            return;
        }
        if (Layout(pos, end, name, parent, lines)) {
            Emit(depth, lines);
            return;
        }
        if (AreChunks(pos, end)) {
            Chunks(pos, end, depth, name);
            return;
        }
        // Leading fields and then child chunks, as a chunk with a header of its own.
        for (size_t fields = 4; fields <= 256 && pos + fields < end; fields += 4) {
            if (AreChunks(pos + fields, end)) {
                Guess(pos, pos + fields, lines);
                Emit(depth, lines);
                Chunks(pos + fields, end, depth, name);
                return;
            }
        }
        Guess(pos, end, lines);
        Emit(depth, lines);
    }

    static bool IsContainer(const std::string& name, const std::string& parent)
    {
        return EqualNoCase(name, "Resource") ? !EqualNoCase(parent, "Item")
                                             : EqualNoCase(name, "Hierarchy") || EqualNoCase(name, "Item") ||
                                                   EqualNoCase(name, "Aux") || EqualNoCase(name, "ZoneDesc");
    }

    // The fields of the model chunks whose layout is fixed; false when the chunk is not one
    // of them or its bytes do not fit the layout.
    bool Layout(size_t pos, size_t end, const std::string& name, const std::string& parent, tLines& lines) const
    {
        struct sLayout {
            const char* parent;  // null: any parent
            const char* name;
            std::vector<sField> fields;
        };
        static const sLayout kLayouts[] = {
            {"Item", "Parent", {{kInt, 1, 1}}},
            {"Item", "Name", {{kString, 1, 1}}},
            {"Item", "Resource", {{kInt, 1, 1}}},
            {"Item", "Matrix", {{kFloat, 16, 4}}},
            {"Item", "Flags", {{kInt, 1, 1}}},
            {"Item", "BoundingSphere", {{kFloat, 4, 4}}},
            {nullptr, "BoundingBox", {{kFloat, 6, 3}}},
            {"Aux", "Identifier", {{kString, 1, 1}, {kInt, 1, 1}}},
            {"Aux", "Category", {{kString, 1, 1}}},
            {"Aux", "Points", {{kFloat, -1, 3}}},
            {"Resource", "Note", {{kString, 1, 1}}},
            {"ZoneDesc", "Name", {{kString, 1, 1}}},
            {"ZoneDesc", "Index", {{kInt, 1, 1}}},
            {"ZoneDesc", "Armor", {{kInt, 1, 1}}},
            {"ZoneDesc", "Sphere", {{kFloat, 4, 4}}},
        };
        if (EqualNoCase(parent, "Resource") && EqualNoCase(name, "ConvexObject"))
            return ConvexObject(pos, end, lines);
        for (const sLayout& layout : kLayouts) {
            if ((layout.parent && !EqualNoCase(parent, layout.parent)) || !EqualNoCase(name, layout.name))
                continue;
            tLines out;
            size_t at = pos;
            for (const sField& field : layout.fields)
                if (!Fields(at, end, field, out))
                    return false;
            if (at != end)
                return false;
            lines.insert(lines.end(), out.begin(), out.end());
            return true;
        }
        return false;
    }

    // One field of a layout at `at` (advanced past it); false when the bytes do not hold it.
    bool Fields(size_t& at, size_t end, const sField& field, tLines& lines) const
    {
        if (field.kind == kString) {
            if (end - at < 4)
                return false;
            const uint32_t length = U32(m_B, at);
            if (length > end - at - 4 || !IsQuotable(m_B, at + 4, length))
                return false;
            lines.push_back({{"string", "\"" + std::string(reinterpret_cast<const char*>(&m_B[at + 4]), length) + "\""}});
            at += 4 + length;
            return true;
        }
        const size_t count = field.count >= 0 ? static_cast<size_t>(field.count) : (end - at) / 4;
        if (field.count < 0 && (end - at) % 4 != 0)
            return false;
        if (count > (end - at) / 4)
            return false;
        for (size_t i = 0; i < count; ++i, at += 4) {
            sItem item;
            if (field.kind == kFloat) {
                item.kind = "float";
                if (!FloatText(F32(m_B, at), item.text))
                    return false;
            } else if (field.kind == kInt) {
                item = {"int", std::to_string(static_cast<int32_t>(U32(m_B, at)))};
            } else {
                item = {"u32", std::to_string(U32(m_B, at))};
            }
            if (i % static_cast<size_t>(field.perLine) == 0)
                lines.emplace_back();
            lines.back().push_back(item);
        }
        return true;
    }

    // A count (32-bit, not negative, and each element at least `minimum` bytes) at `at`.
    bool Count(size_t& at, size_t end, size_t minimum, uint32_t& count, tLines& lines) const
    {
        if (end - at < 4)
            return false;
        const int32_t n = static_cast<int32_t>(U32(m_B, at));
        if (n < 0 || static_cast<size_t>(n) > (end - at - 4) / minimum)
            return false;
        count = static_cast<uint32_t>(n);
        lines.push_back({{"int", std::to_string(n)}});
        at += 4;
        return true;
    }

    // An index list on one line: its count, then its entries.
    bool IndexList(size_t& at, size_t end, tLines& lines) const
    {
        uint32_t n = 0;
        if (!Count(at, end, 4, n, lines))
            return false;
        for (uint32_t i = 0; i < n; ++i, at += 4)
            lines.back().push_back({"int", std::to_string(static_cast<int32_t>(U32(m_B, at)))});
        return true;
    }

    // Convex hull: [u32 extra from version 12], vertices (position, three index lists), faces
    // (three floats, two index lists), edges (five integers), vectors (three floats).
    bool ConvexObject(size_t pos, size_t end, tLines& lines) const
    {
        tLines out;
        size_t at = pos;
        if (m_Version > 11 && !Fields(at, end, {kU32, 1, 1}, out))
            return false;
        uint32_t n = 0;
        if (!Count(at, end, 24, n, out))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!Fields(at, end, {kFloat, 3, 3}, out) || !IndexList(at, end, out) || !IndexList(at, end, out) ||
                !IndexList(at, end, out))
                return false;
        if (!Count(at, end, 20, n, out))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!Fields(at, end, {kFloat, 3, 3}, out) || !IndexList(at, end, out) || !IndexList(at, end, out))
                return false;
        if (!Count(at, end, 20, n, out))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!Fields(at, end, {kInt, 5, 5}, out))
                return false;
        if (!Count(at, end, 12, n, out))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!Fields(at, end, {kFloat, 3, 3}, out))
                return false;
        if (at != end)
            return false;
        lines.insert(lines.end(), out.begin(), out.end());
        return true;
    }

    // Content of unknown layout: printable counted texts as strings, small numbers as
    // integers, plausible floats as floats, other words as u32, a short tail as bytes.
    void Guess(size_t pos, size_t end, tLines& lines) const
    {
        auto add = [&](const char* kind, std::string text) {
            if (lines.empty() || lines.back().front().kind != kind || lines.back().size() >= 6 ||
                std::strcmp(kind, "string") == 0)
                lines.emplace_back();
            lines.back().push_back({kind, std::move(text)});
        };
        while (pos < end) {
            const size_t left = end - pos;
            if (left < 4) {
                std::string hex;
                for (size_t i = 0; i < left; ++i) {
                    char pair[4];
                    std::snprintf(pair, sizeof pair, "%s%02x", i ? " " : "", m_B[pos + i]);
                    hex += pair;
                }
                lines.emplace_back();
                lines.back().push_back({"bytes", hex});
                return;
            }
            const uint32_t word = U32(m_B, pos);
            if (word >= 1 && word <= 4096 && word <= left - 4 && IsQuotable(m_B, pos + 4, word)) {
                add("string", "\"" + std::string(reinterpret_cast<const char*>(&m_B[pos + 4]), word) + "\"");
                pos += 4 + word;
                continue;
            }
            const int32_t asInt = static_cast<int32_t>(word);
            const float asFloat = F32(m_B, pos);
            std::string text;
            if (asInt >= -1000000 && asInt <= 1000000)
                add("int", std::to_string(asInt));
            else if (std::fabs(asFloat) >= 1e-6f && std::fabs(asFloat) <= 1e9f && FloatText(asFloat, text))
                add("float", text);
            else
                add("u32", std::to_string(word));
            pos += 4;
        }
    }

    const Bytes& m_B;
    uint32_t m_Version = 0;
};

bool ReadWhole(const char* path, Bytes& bytes)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize)
        return false;
    return ArchiveTool::ReadHostFile(path, bytes) && bytes.size() == size;
}

bool WriteOut(const std::string& path, const Bytes& bytes)
{
    if (ArchiveTool::WriteHostFileAtomically(path, bytes))
        return true;
    std::error_code ignored;
    std::filesystem::remove(path + ".tmp", ignored);
    std::fprintf(stderr, "chunktool: cannot write %s\n", path.c_str());
    return false;
}

int DumpFile(const char* path, const char* outPath)
{
    Bytes bytes;
    if (!ReadWhole(path, bytes)) {
        std::fprintf(stderr, "chunktool: cannot read %s\n", path);
        return 1;
    }
    cDumper dumper(bytes);
    if (!dumper.AreChunks(0, bytes.size())) {
        std::fprintf(stderr, "chunktool: %s is not a chunk file (damaged or truncated)\n", path);
        return 1;
    }
    dumper.Chunks(0, bytes.size(), 0, "");
    if (outPath == nullptr) {
        std::fwrite(dumper.m_Text.data(), 1, dumper.m_Text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return WriteOut(outPath, Bytes(dumper.m_Text.begin(), dumper.m_Text.end())) ? 0 : 1;
}

// ---- write ------------------------------------------------------------------------------

// The line without its comment and without blanks at either end.
std::string Clean(const std::string& line)
{
    size_t cut = line.size();
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted) {
            cut = i;
            break;
        }
    }
    const std::string text = line.substr(0, cut);
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        const size_t stop = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
        at = stop;
    }
    return words;
}

template <class T>
bool ParseWhole(const std::string& word, T& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

int WriteFile(const char* descriptionPath, const char* outPath)
{
    std::ifstream in(descriptionPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "chunktool: cannot open %s\n", descriptionPath);
        return 1;
    }
    Orn::cChunkReader writer;
    std::vector<std::pair<int, std::string>> open;  // line and name of each open chunk
    int lineNumber = 0;
    bool anyChunk = false;
    auto fail = [&](int line, const std::string& what) {
        std::fprintf(stderr, "chunktool: %s:%d: %s\n", descriptionPath, line, what.c_str());
        return 1;
    };
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = Clean(raw);
        if (line.empty())
            continue;
        const size_t split = line.find_first_of(" \t");
        const std::string kind = line.substr(0, split);
        const std::string rest = split == std::string::npos ? "" : Clean(line.substr(split));
        const std::vector<std::string> values = Words(rest);
        if (kind != "chunk" && kind != "end" && kind != "u32" && kind != "int" && kind != "float" &&
            kind != "string" && kind != "bytes")
            return fail(lineNumber, "unknown item \"" + kind + "\"");
        if (kind == "chunk") {
            if (rest.empty())
                return fail(lineNumber, "chunk name expected");
            if (rest.find('"') != std::string::npos)
                return fail(lineNumber, "chunk name holds a double quote");
            writer.BeginChunk(rest.c_str());
            open.emplace_back(lineNumber, rest);
            anyChunk = true;
            continue;
        }
        if (open.empty())
            return fail(lineNumber, kind == "end" ? "end without chunk" : kind + " outside any chunk");
        if (kind == "end") {
            if (!rest.empty())
                return fail(lineNumber, "nothing may follow end");
            writer.EndChunk("");
            open.pop_back();
        } else if (kind == "string") {
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"' ||
                rest.find('"', 1) != rest.size() - 1)
                return fail(lineNumber, "one quoted text expected");
            writer.WriteString(rest.substr(1, rest.size() - 2).c_str());
        } else if (values.empty()) {
            return fail(lineNumber, kind + " needs at least one value");
        } else {
            Bytes raw;
            for (const std::string& word : values) {
                if (kind == "u32") {
                    uint32_t v = 0;
                    if (!ParseWhole(word, v))
                        return fail(lineNumber, "unsigned 32-bit integer expected, not \"" + word + "\"");
                    writer.WriteU32(v);
                } else if (kind == "int") {
                    int32_t v = 0;
                    if (!ParseWhole(word, v))
                        return fail(lineNumber, "signed 32-bit integer expected, not \"" + word + "\"");
                    writer.WriteInt(v);
                } else if (kind == "float") {
                    float v = 0.0f;
                    if (!Orn::ParseFloatC(word.c_str(), v, true))
                        return fail(lineNumber, "finite 32-bit float expected, not \"" + word + "\"");
                    writer.WriteFloat(v);
                } else {
                    unsigned v = 0;
                    const char* end = word.data() + word.size();
                    if (word.size() != 2 || std::from_chars(word.data(), end, v, 16).ptr != end)
                        return fail(lineNumber, "two hexadecimal digits expected, not \"" + word + "\"");
                    raw.push_back(static_cast<uint8_t>(v));
                }
            }
            unsigned long counter = 0;
            if (!raw.empty())
                writer.Write(raw.data(), raw.size(), counter);
        }
        // A chunk's size field is signed 32-bit.
        if (writer.GetWritten().size() > 0x7FFFFFFFu)
            return fail(lineNumber, "description too large for a chunk file");
    }
    if (in.bad())
        return fail(lineNumber, "read error");
    if (!open.empty())
        return fail(open.back().first, "chunk " + open.back().second + " not ended");
    if (!anyChunk)
        return fail(lineNumber, "no chunk in the description");
    return WriteOut(outPath, writer.GetWritten()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "dump") == 0)
        return DumpFile(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return WriteFile(argv[2], argv[3]);
    std::fprintf(stderr, "usage: chunktool write DESCRIPTION OUT | chunktool dump FILE [OUT]\n");
    return 2;
}
