// The generated sample model read through the mounted package with the engine's chunk
// reader: what a ship hull needs is there and consistent, and every damaged copy of it
// (truncated, a size claiming more than there is, a file over the reader's limit) is refused.
#include "MountedData.h"

#include "System/cChunk.h"
#include "System/cChunkStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace SampleData;

namespace {

const char kModel[] = "models/sample/boxhull.omod";

using Vec3 = std::array<float, 3>;

struct sAux {
    std::string name;
    int32_t index = -1;
    std::vector<Vec3> points;
};
struct sZone {
    std::string name;
    int32_t index = -1;
    int32_t armor = 0;
    std::array<float, 4> sphere{};
};
struct sItem {
    std::string name;
    int32_t parent = -1;
    std::vector<int32_t> resources;
    bool hasMatrix = false;
    std::array<float, 6> box{-1e10f, -1e10f, -1e10f, 1e10f, 1e10f, 1e10f};
};
// The model as the game's template readers see it, resources by kind in file order.
struct sModel {
    uint32_t version = 0;
    std::vector<std::string> resources;  // chunk name of each resource, by index
    std::vector<sAux> aux;
    std::vector<std::string> notes;
    std::vector<sZone> zones;
    std::vector<std::vector<Vec3>> convex;
    std::vector<sItem> items;
    std::array<float, 6> box{};
    bool error = false;
};

Vec3 ReadVec(Orn::cChunk& c)
{
    const float x = c.ReadFloat();
    const float y = c.ReadFloat();
    return {x, y, c.ReadFloat()};
}

template <size_t N>
void ReadFloats(Orn::cChunk& c, std::array<float, N>& out)
{
    for (float& f : out)
        f = c.ReadFloat();
}

void SkipIndexList(Orn::cChunk& c)
{
    const int32_t n = c.ReadInt();
    for (int32_t i = 0; i < n && !c.HasError(); ++i)
        c.ReadInt();
}

// Reads past everything but the positions; loops stop at the first error, so a damaged count
// cannot spin.
std::vector<Vec3> ReadConvex(Orn::cChunk& c, uint32_t version)
{
    std::vector<Vec3> vertices;
    if (version > 11)
        c.ReadU32();
    const int32_t v = c.ReadInt();
    for (int32_t i = 0; i < v && !c.HasError(); ++i) {
        vertices.push_back(ReadVec(c));
        SkipIndexList(c);
        SkipIndexList(c);
        SkipIndexList(c);
    }
    const int32_t f = c.ReadInt();
    for (int32_t i = 0; i < f && !c.HasError(); ++i) {
        ReadVec(c);
        SkipIndexList(c);
        SkipIndexList(c);
    }
    const int32_t e = c.ReadInt();
    for (int32_t i = 0; i < e * 5 && !c.HasError(); ++i)
        c.ReadInt();
    const int32_t n = c.ReadInt();
    for (int32_t i = 0; i < n && !c.HasError(); ++i)
        ReadVec(c);
    return vertices;
}

void ReadResource(Orn::cChunk& res, uint32_t version, sModel& m)
{
    while (res.HasMore() && !res.HasError()) {
        Orn::cChunk c = res.GetChunk();
        m.resources.push_back(c.GetName().GetText());
        if (c.IsNamed("Aux")) {
            sAux aux;
            while (c.HasMore() && !c.HasError()) {
                Orn::cChunk sub = c.GetChunk();
                if (sub.IsNamed("Identifier")) {
                    aux.name = sub.ReadString().GetText();
                    aux.index = sub.ReadInt();
                } else if (sub.IsNamed("Points")) {
                    while (sub.HasMore() && !sub.HasError())
                        aux.points.push_back(ReadVec(sub));
                }
            }
            m.aux.push_back(aux);
        } else if (c.IsNamed("Note")) {
            m.notes.push_back(c.ReadString().GetText());
        } else if (c.IsNamed("ZoneDesc")) {
            sZone zone;
            while (c.HasMore() && !c.HasError()) {
                Orn::cChunk sub = c.GetChunk();
                if (sub.IsNamed("Name"))
                    zone.name = sub.ReadString().GetText();
                else if (sub.IsNamed("Index"))
                    zone.index = sub.ReadInt();
                else if (sub.IsNamed("Armor"))
                    zone.armor = sub.ReadInt();
                else if (sub.IsNamed("Sphere"))
                    ReadFloats(sub, zone.sphere);
            }
            m.zones.push_back(zone);
        } else if (c.IsNamed("ConvexObject")) {
            m.convex.push_back(ReadConvex(c, version));
        }
    }
}

void ReadItem(Orn::cChunk& chunk, sModel& m)
{
    sItem item;
    while (chunk.HasMore() && !chunk.HasError()) {
        Orn::cChunk c = chunk.GetChunk();
        if (c.IsNamed("Name")) {
            item.name = c.ReadString().GetText();
        } else if (c.IsNamed("Parent")) {
            item.parent = c.ReadInt();
        } else if (c.IsNamed("Resource")) {
            item.resources.push_back(c.ReadInt());
        } else if (c.IsNamed("Matrix")) {
            std::array<float, 16> matrix;
            ReadFloats(c, matrix);
            item.hasMatrix = true;
        } else if (c.IsNamed("BoundingSphere")) {
            std::array<float, 4> s;
            ReadFloats(c, s);
            item.box = {s[0] - s[3], s[1] - s[3], s[2] - s[3], s[0] + s[3], s[1] + s[3], s[2] + s[3]};
        } else if (c.IsNamed("BoundingBox")) {
            ReadFloats(c, item.box);
        }
    }
    m.items.push_back(item);
}

sModel Walk(Orn::cChunkStream& stream)
{
    sModel m;
    Orn::cChunk top = stream.GetTopChunk();
    m.version = top.ReadVersion();
    while (top.HasMore() && !top.HasError()) {
        Orn::cChunk c = top.GetChunk();
        if (c.IsNamed("Resource")) {
            ReadResource(c, m.version, m);
        } else if (c.IsNamed("Hierarchy")) {
            while (c.HasMore() && !c.HasError()) {
                Orn::cChunk item = c.GetChunk();
                if (item.IsNamed("Item"))
                    ReadItem(item, m);
            }
        } else if (c.IsNamed("BoundingBox")) {
            ReadFloats(c, m.box);
        }
    }
    m.error = stream.HasError();
    return m;
}

sModel WalkBytes(const Bytes& bytes)
{
    Orn::cChunkStream stream;
    stream.OpenMemory(bytes.data(), bytes.size(), kModel);
    return Walk(stream);
}

const sAux* FindAux(const sModel& m, const std::string& name, int32_t index)
{
    const sAux* found = nullptr;
    for (const sAux& aux : m.aux)
        if (aux.name == name && aux.index == index)
            found = &aux;
    return found;
}

// Offset of the first chunk header whose name is `name`.
size_t HeaderOf(const Bytes& bytes, const std::string& name)
{
    for (size_t at = 0; at + 4 + name.size() <= bytes.size(); ++at)
        if (bytes[at] == name.size() && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 0 &&
            std::memcmp(&bytes[at + 4], name.data(), name.size()) == 0)
            return at;
    ADD_FAILURE() << "no chunk " << name;
    return 0;
}

void PutU32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const Bytes& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The damage category names a zone may carry, by position.
const char* const kDamageCategories[] = {
    "lwing", "rwing", "fuselage", "engine", "underwater", "engineroom", "fueltank", "steering",
    "magazine", "body", "none", "runway", "hangar", "fizika", "bullet",
};

using SampleModel = MountedData;

} // namespace

TEST_F(SampleModel, IsAShipHullWithAuxRecordsANoteTwoZonesAndAConvexBox)
{
    Orn::Mac_cFile* file = m_Fs->Open(kModel, Orn::cFileBase::eOpenExisting);
    ASSERT_NE(file, nullptr);
    Orn::cChunkStream stream;
    EXPECT_TRUE(stream.OpenFile(file));
    file->Release();
    const sModel m = Walk(stream);
    ASSERT_FALSE(m.error);
    EXPECT_GE(m.version, 12u);  // the convex object starts with its extra word
    EXPECT_EQ(stream.GetVersion(), m.version);

    // The records a ship type requires: deck and keel lines along the length, the wave points.
    const sAux* deck = FindAux(m, "deckline", 0);
    const sAux* keel = FindAux(m, "bottomline", 0);
    const sAux* wave = FindAux(m, "wave", 0);
    ASSERT_TRUE(deck && keel && wave);
    ASSERT_GE(deck->points.size(), 2u);
    ASSERT_EQ(keel->points.size(), deck->points.size());
    EXPECT_GE(wave->points.size(), 2u);
    for (size_t i = 0; i < deck->points.size(); ++i) {
        EXPECT_GT(deck->points[i][1], keel->points[i][1]) << "station " << i;
        if (i > 0) {
            EXPECT_GT(deck->points[i][2], deck->points[i - 1][2]) << "the deck line runs bow-wards";
        }
    }
    for (const sAux& aux : m.aux)
        if (aux.name == "camera") {
            EXPECT_GT(aux.points.size(), 2u) << "a camera placement takes three points";
        }

    ASSERT_EQ(m.notes.size(), 1u);
    EXPECT_FALSE(m.notes[0].empty());

    ASSERT_EQ(m.zones.size(), 2u);
    EXPECT_NE(m.zones[0].index, m.zones[1].index);
    for (const sZone& zone : m.zones) {
        EXPECT_TRUE(std::find_if(std::begin(kDamageCategories), std::end(kDamageCategories), [&](const char* name) {
                        return zone.name == name;
                    }) != std::end(kDamageCategories))
            << zone.name << " is no damage category";
        EXPECT_GT(zone.sphere[3], 0.0f);
        EXPECT_GT(zone.armor, 0);
    }

    // The convex object is the hull box: eight corners spanning the root item's box.
    ASSERT_EQ(m.convex.size(), 1u);
    ASSERT_EQ(m.convex[0].size(), 8u);
    ASSERT_FALSE(m.items.empty());
    std::array<float, 6> hull{1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (const Vec3& v : m.convex[0])
        for (int a = 0; a < 3; ++a) {
            hull[a] = std::min(hull[a], v[a]);
            hull[a + 3] = std::max(hull[a + 3], v[a]);
        }
    EXPECT_EQ(hull, m.items[0].box);
    for (int a = 0; a < 3; ++a) {
        EXPECT_LE(m.box[a], hull[a]);
        EXPECT_GE(m.box[a + 3], hull[a + 3]);
    }

    // Items are written parents first and every resource hangs on some item.
    std::vector<bool> used(m.resources.size(), false);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const sItem& item = m.items[i];
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(item.name.empty());
        EXPECT_TRUE(item.hasMatrix);
        if (i > 0) {
            EXPECT_LT(item.parent, static_cast<int32_t>(i));
        }
        for (int32_t r : item.resources) {
            ASSERT_GE(r, 0);
            ASSERT_LT(r, static_cast<int32_t>(m.resources.size()));
            used[static_cast<size_t>(r)] = true;
        }
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

TEST_F(SampleModel, EveryTruncationIsRefused)
{
    Bytes bytes;
    ASSERT_TRUE(Read(kModel, bytes));
    ASSERT_FALSE(WalkBytes(bytes).error);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const sModel m = WalkBytes(Bytes(bytes.begin(), bytes.begin() + cut));
        EXPECT_TRUE(m.error) << "cut at " << cut;
        EXPECT_TRUE(m.items.empty() && m.resources.empty()) << "cut at " << cut;
    }
}

TEST_F(SampleModel, SizesAndCountsClaimingMoreThanThereIsAreRefused)
{
    Bytes bytes;
    ASSERT_TRUE(Read(kModel, bytes));
    enum eField { kNameLength, kSize, kContentWord0, kContentWord1 };
    struct Case {
        const char* what;
        std::string chunk;  // the first chunk of this name is patched
        eField field;
        uint32_t value;     // 0: the old value plus one
    };
    const Case kCases[] = {
        {"top chunk larger than the file", "OMOD", kSize, 0},
        {"resources larger than the model", "Resource", kSize, 0},
        {"hierarchy larger than what is left", "Hierarchy", kSize, 0},
        {"points larger than their record", "Points", kSize, 0},
        {"negative chunk size", "ZoneDesc", kSize, 0x80000000u},
        {"name longer than the file", "Note", kNameLength, 0x7FFFFFF0u},
        {"note text longer than its chunk", "Note", kContentWord0, 0},
        {"vertex count beyond the convex object", "ConvexObject", kContentWord1, 0x7FFFFFFFu},
    };
    for (const Case& c : kCases) {
        Bytes damaged = bytes;
        const size_t header = HeaderOf(damaged, c.chunk);
        const size_t fieldAt[] = {header, header + 4 + c.chunk.size(), header + 8 + c.chunk.size(),
                              header + 12 + c.chunk.size()};
        const size_t at = fieldAt[c.field];
        PutU32(damaged, at, c.value != 0 ? c.value : GetU32(damaged, at) + 1);
        EXPECT_TRUE(WalkBytes(damaged).error) << c.what;
    }
}

// A file over the reader's limit (1 GiB) is refused before any byte is read into memory.
TEST_F(SampleModel, FileOverTheReadersLimitIsRefused)
{
    const std::string folder = ScratchDir();
    const std::string path = folder + "/huge.omod";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(1) << 30) + 1), 0);  // sparse: no disk space taken
    close(fd);
    MountLoose(folder, 500);
    Orn::Mac_cFile* file = m_Fs->Open("huge.omod", Orn::cFileBase::eOpenExisting);
    ASSERT_NE(file, nullptr);
    Orn::cChunkStream stream;
    EXPECT_FALSE(stream.OpenFile(file));
    file->Release();
    EXPECT_TRUE(stream.HasError());
    EXPECT_FALSE(stream.GetTopChunk().HasMore());
    unlink(path.c_str());
}
