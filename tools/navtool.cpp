// navtool: writes a ".nav" terrain height grid from a text description, and dumps one back as
// a description that `write` turns into the same bytes.
//
//   navtool write DESCRIPTION OUT
//   navtool dump FILE
//
// The description is a Lua chunk returning one table (run with no libraries opened):
//   return {
//     header = "any text",
//     layers = {
//       { name = "10 degrees", origin = 12000, cellSize = 2400, heightScale = 2,
//         slope = 0.176327, rows = { {0, 0, ...}, {0, 5, ...}, ... } },
//     },
//   }
// rows lists the n rows of the n x n grid from world z low to high, each n bytes (0..255)
// from world x low to high. A bad description stops the tool with the reason; output goes
// through a temporary file and a rename, so a failed run leaves no half-written file.
//
// A scene's island is described by its height map instead: signed whole metres, sea floor
// below 0, in the same row order, and layers without rows of their own:
//   return {
//     header = "any text",
//     heights = { origin = 1500, cellSize = 50, rows = { {-60, -58, ...}, ... } },
//     layers = { { name = "10 degrees", heightScale = 2, slope = 0.176327 }, ... },
//   }
// Each such layer takes the map's origin and cell size; a sample holds, in height units
// rounded up, the highest terrain a plane climbing at the layer's slope must clear there:
// the most any land sample rises above the climb line drawn back to it (the sea counts 0).
#include "ArchiveToolSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Far beyond any map; keeps a hostile description or file from asking for gigabytes.
constexpr uint32_t kMaxSamplesPerSide = 4096;
// The climb layers compare every sample with every land sample; a height map stays small, and
// so does the work of all its layers together (the sample island takes under 3 million steps).
constexpr uint32_t kMaxHeightMapSide = 256;
constexpr uint64_t kMaxClimbSteps = 200000000;
// Whole metres far beyond any island or sea floor.
constexpr double kMaxMetres = 100000.0;

struct NavLayer
{
    std::string name;
    float origin = 0.0f;
    uint32_t size = 0;
    float cellSize = 0.0f;
    float heightScale = 0.0f;
    float slope = 0.0f;
    Bytes heights;
};

struct NavFile
{
    std::string header;
    std::vector<NavLayer> layers;
};

// A height map in signed whole metres, rows by world z, columns by world x.
struct HeightMap
{
    float origin = 0.0f;
    float cellSize = 0.0f;
    uint32_t size = 0;
    std::vector<double> metres;
};

void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutF32(Bytes& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

void PutText(Bytes& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

Bytes Encode(const NavFile& nav)
{
    Bytes out;
    PutText(out, nav.header);
    PutU32(out, static_cast<uint32_t>(nav.layers.size()));
    for (const NavLayer& l : nav.layers)
    {
        PutText(out, l.name);
        PutF32(out, l.origin);
        PutU32(out, l.size);
        PutF32(out, l.cellSize);
        PutF32(out, l.heightScale);
        PutF32(out, l.slope);
        out.insert(out.end(), l.heights.begin(), l.heights.end());
    }
    return out;
}

// ---- the description --------------------------------------------------------------------

bool Fail(std::string& why, const std::string& text)
{
    why = text;
    return false;
}

bool FieldNumber(lua_State* L, int table, const char* key, double& value, std::string& why, const std::string& where)
{
    lua_getfield(L, table, key);
    const bool ok = lua_type(L, -1) == LUA_TNUMBER;
    value = ok ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!ok || !std::isfinite(value))
        return Fail(why, where + ": \"" + key + "\" is not a finite number");
    return true;
}

bool FieldText(lua_State* L, int table, const char* key, std::string& value)
{
    lua_getfield(L, table, key);
    size_t length = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    value.assign(text != nullptr ? text : "", length);
    lua_pop(L, 1);
    return true;
}

// The n x n numbers of "rows" at the table, each a whole number from low to high; at most
// maxSide rows.
bool ReadGrid(lua_State* L, int table, uint32_t maxSide, double low, double high, uint32_t& size,
              std::vector<double>& values, std::string& why, const std::string& where)
{
    lua_getfield(L, table, "rows");
    if (!lua_istable(L, -1))
        return Fail(why, where + ": \"rows\" is not a table");
    const int rows = lua_gettop(L);
    const size_t n = lua_objlen(L, rows);
    if (n < 2 || n > maxSide)
        return Fail(why, where + ": the grid needs 2 to " + std::to_string(maxSide) + " rows");
    size = static_cast<uint32_t>(n);
    values.assign(n * n, 0.0);
    for (size_t j = 0; j < n; ++j)
    {
        lua_rawgeti(L, rows, static_cast<int>(j + 1));
        const std::string rowWhere = where + " row " + std::to_string(j + 1);
        if (!lua_istable(L, -1) || lua_objlen(L, -1) != n)
            return Fail(why, rowWhere + ": not a list of " + std::to_string(n) + " heights");
        for (size_t i = 0; i < n; ++i)
        {
            lua_rawgeti(L, -1, static_cast<int>(i + 1));
            const double h = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : low - 1.0;
            lua_pop(L, 1);
            if (!(h >= low && h <= high) || h != std::floor(h))
                return Fail(why, rowWhere + ": height " + std::to_string(i + 1) + " is not a whole number " +
                                     std::to_string(static_cast<long long>(low)) + ".." +
                                     std::to_string(static_cast<long long>(high)));
            values[j * n + i] = h;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return true;
}

bool ReadRows(lua_State* L, int table, NavLayer& layer, std::string& why, const std::string& where)
{
    std::vector<double> values;
    if (!ReadGrid(L, table, kMaxSamplesPerSide, 0.0, 255.0, layer.size, values, why, where))
        return false;
    layer.heights.assign(values.begin(), values.end());
    return true;
}

// The optional "heights" table; false with the reason when it is there but bad.
bool ReadHeightMap(lua_State* L, int top, HeightMap& map, bool& present, std::string& why)
{
    lua_getfield(L, top, "heights");
    const int t = lua_gettop(L);
    present = !lua_isnil(L, t);
    double origin = 0.0, cellSize = 0.0;
    const std::string where = "heights";
    bool ok = !present || ((lua_istable(L, t) || Fail(why, where + ": not a table")) &&
                           FieldNumber(L, t, "origin", origin, why, where) &&
                           FieldNumber(L, t, "cellSize", cellSize, why, where) &&
                           ReadGrid(L, t, kMaxHeightMapSide, -kMaxMetres, kMaxMetres, map.size, map.metres, why,
                                    where));
    if (ok && present && !(cellSize > 0.0))
        ok = Fail(why, where + ": \"cellSize\" is not positive");
    map.origin = static_cast<float>(origin);
    map.cellSize = static_cast<float>(cellSize);
    lua_settop(L, top);
    return ok;
}

// A climb layer from the height map: each sample the highest land height less the climb over
// the distance to it, in height units rounded up and held to a byte.
bool FillFromHeightMap(const HeightMap& map, NavLayer& layer, uint64_t& steps, std::string& why,
                       const std::string& where)
{
    if (!(layer.heightScale > 0.0f))
        return Fail(why, where + ": \"heightScale\" is not positive");
    if (!(layer.slope >= 0.0f))
        return Fail(why, where + ": \"slope\" is negative");
    const uint32_t n = map.size;
    const uint64_t land = static_cast<uint64_t>(std::count_if(map.metres.begin(), map.metres.end(),
                                                              [](double h) { return h > 0.0; }));
    steps += static_cast<uint64_t>(n) * n * land;
    if (steps > kMaxClimbSteps)
        return Fail(why, where + ": the height map's climb layers take too long to make (more than " +
                             std::to_string(kMaxClimbSteps) + " steps); use fewer samples or layers");
    layer.origin = map.origin;
    layer.cellSize = map.cellSize;
    layer.size = n;
    layer.heights.assign(static_cast<size_t>(n) * n, 0);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i)
        {
            double top = 0.0;
            for (uint32_t q = 0; q < n; ++q)
                for (uint32_t p = 0; p < n; ++p)
                {
                    const double h = map.metres[static_cast<size_t>(q) * n + p];
                    if (h <= top)
                        continue;
                    const double dx = (static_cast<double>(p) - i) * map.cellSize;
                    const double dz = (static_cast<double>(q) - j) * map.cellSize;
                    top = std::max(top, h - layer.slope * std::sqrt(dx * dx + dz * dz));
                }
            const double units = std::ceil(top / layer.heightScale);
            layer.heights[static_cast<size_t>(j) * n + i] = static_cast<uint8_t>(std::min(units, 255.0));
        }
    return true;
}

bool ReadDescription(const std::string& path, NavFile& nav, std::string& why)
{
    lua_State* L = luaL_newstate();
    if (L == nullptr)
        return Fail(why, "no memory for a script state");
    bool ok = false;
    Bytes text;
    // Precompiled chunks are refused: Lua does not check them and a damaged one can crash it.
    if (!ArchiveTool::ReadHostFile(path, text))
        why = "cannot be read";
    else if (!text.empty() && text[0] == 0x1b)
        why = "a precompiled chunk, not a text description";
    else if (luaL_loadbuffer(L, reinterpret_cast<const char*>(text.data()), text.size(), path.c_str()) != 0 ||
             lua_pcall(L, 0, 1, 0) != 0)
        why = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "the description does not run";
    else if (!lua_istable(L, -1))
        why = "the description does not return a table";
    else
    {
        const int top = lua_gettop(L);
        FieldText(L, top, "header", nav.header);
        HeightMap map;
        bool hasMap = false;
        uint64_t climbSteps = 0;
        ok = ReadHeightMap(L, top, map, hasMap, why);
        lua_getfield(L, top, "layers");
        const int layers = lua_gettop(L);
        ok = ok && (lua_istable(L, layers) || Fail(why, "\"layers\" is not a table"));
        const size_t count = ok ? lua_objlen(L, layers) : 0;
        for (size_t k = 0; ok && k < count; ++k)
        {
            lua_rawgeti(L, layers, static_cast<int>(k + 1));
            const int t = lua_gettop(L);
            const std::string where = "layer " + std::to_string(k + 1);
            NavLayer layer;
            double origin = 0.0, cellSize = 0.0, heightScale = 0.0, slope = 0.0;
            ok = lua_istable(L, t) || Fail(why, where + ": not a table");
            bool ownRows = false;
            if (ok)
            {
                lua_getfield(L, t, "rows");
                ownRows = !lua_isnil(L, -1);
                lua_pop(L, 1);
            }
            if (ok && !ownRows && !hasMap)
                ok = Fail(why, where + ": no \"rows\" and no \"heights\" to make them from");
            ok = ok && (!ownRows || (FieldNumber(L, t, "origin", origin, why, where) &&
                                     FieldNumber(L, t, "cellSize", cellSize, why, where))) &&
                 FieldNumber(L, t, "heightScale", heightScale, why, where) &&
                 FieldNumber(L, t, "slope", slope, why, where) && FieldText(L, t, "name", layer.name) &&
                 (!ownRows || ReadRows(L, t, layer, why, where));
            if (ok && ownRows && !(cellSize > 0.0))
                ok = Fail(why, where + ": \"cellSize\" is not positive");
            layer.origin = static_cast<float>(origin);
            layer.cellSize = static_cast<float>(cellSize);
            layer.heightScale = static_cast<float>(heightScale);
            layer.slope = static_cast<float>(slope);
            if (ok && !ownRows)
                ok = FillFromHeightMap(map, layer, climbSteps, why, where);
            nav.layers.push_back(std::move(layer));
            lua_settop(L, layers);
        }
    }
    lua_close(L);
    return ok;
}

// ---- the dump ---------------------------------------------------------------------------

class Cursor
{
public:
    explicit Cursor(const Bytes& bytes) : m_Bytes(bytes) {}
    size_t Left() const { return m_Bytes.size() - m_At; }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = m_Bytes[m_At] | (m_Bytes[m_At + 1] << 8) | (m_Bytes[m_At + 2] << 16) |
            (static_cast<uint32_t>(m_Bytes[m_At + 3]) << 24);
        m_At += 4;
        return true;
    }
    bool F32(float& f)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        std::memcpy(&f, &bits, sizeof f);
        return true;
    }
    bool Take(size_t n, std::string& out)
    {
        if (Left() < n)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Bytes.data()) + m_At, n);
        m_At += n;
        return true;
    }
    bool Text(std::string& out)
    {
        uint32_t n = 0;
        return U32(n) && Take(n, out);
    }

private:
    const Bytes& m_Bytes;
    size_t m_At = 0;
};

bool Decode(const Bytes& bytes, NavFile& nav, std::string& why)
{
    Cursor in(bytes);
    uint32_t count = 0;
    if (!in.Text(nav.header) || !in.U32(count))
        return Fail(why, "the header is cut short");
    const int32_t layers = static_cast<int32_t>(count);
    for (int32_t k = 0; k < layers; ++k)
    {
        NavLayer l;
        std::string heights;
        const std::string where = "layer " + std::to_string(k + 1);
        if (!in.Text(l.name) || !in.F32(l.origin) || !in.U32(l.size) || !in.F32(l.cellSize) ||
            !in.F32(l.heightScale) || !in.F32(l.slope))
            return Fail(why, where + " is cut short");
        if (l.size < 2 || l.size > kMaxSamplesPerSide)
            return Fail(why, where + ": " + std::to_string(l.size) + " samples per side");
        if (!in.Take(static_cast<size_t>(l.size) * l.size, heights))
            return Fail(why, where + ": the heights are cut short");
        l.heights.assign(heights.begin(), heights.end());
        nav.layers.push_back(std::move(l));
    }
    if (in.Left() != 0)
        return Fail(why, std::to_string(in.Left()) + " bytes after the last layer");
    return true;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        char escaped[8];
        if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 32 || c > 126)
        {
            std::snprintf(escaped, sizeof escaped, "\\%03u", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// Nine significant digits bring every float back bit for bit.
std::string Number(float f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

void Print(const NavFile& nav)
{
    std::printf("return {\n  header = %s,\n  layers = {\n", Quoted(nav.header).c_str());
    for (const NavLayer& l : nav.layers)
    {
        std::printf("    { name = %s, origin = %s, cellSize = %s, heightScale = %s, slope = %s,\n      rows = {\n",
                    Quoted(l.name).c_str(), Number(l.origin).c_str(), Number(l.cellSize).c_str(),
                    Number(l.heightScale).c_str(), Number(l.slope).c_str());
        for (uint32_t j = 0; j < l.size; ++j)
        {
            std::printf("        {");
            for (uint32_t i = 0; i < l.size; ++i)
                std::printf("%s%u", i == 0 ? "" : ", ", l.heights[j * l.size + i]);
            std::printf("},\n");
        }
        std::printf("      },\n    },\n");
    }
    std::printf("  },\n}\n");
}

int Usage()
{
    std::fprintf(stderr, "usage: navtool write DESCRIPTION OUT\n       navtool dump FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
    {
        NavFile nav;
        if (!ReadDescription(argv[2], nav, why))
        {
            std::fprintf(stderr, "navtool: %s: %s\n", argv[2], why.c_str());
            return 1;
        }
        if (!ArchiveTool::WriteHostFileAtomically(argv[3], Encode(nav)))
        {
            std::fprintf(stderr, "navtool: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
    {
        Bytes bytes;
        NavFile nav;
        if (!ArchiveTool::ReadHostFile(argv[2], bytes))
        {
            std::fprintf(stderr, "navtool: cannot read %s\n", argv[2]);
            return 1;
        }
        if (!Decode(bytes, nav, why))
        {
            std::fprintf(stderr, "navtool: %s: %s\n", argv[2], why.c_str());
            return 1;
        }
        Print(nav);
        return 0;
    }
    return Usage();
}
