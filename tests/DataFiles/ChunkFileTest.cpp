#include "System/cChunkStream.h"
#include "System/cMemoryFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Top chunk "MOD": version 7, int -2, float 1.5, child "a" (u32 5), child "bb" (string "hi").
const std::vector<uint8_t> kFixture = {
    0x03, 0x00, 0x00, 0x00, 'M', 'O', 'D', 0x29, 0x00, 0x00, 0x00,  // header, size 41
    0x07, 0x00, 0x00, 0x00,                                          // version
    0xFE, 0xFF, 0xFF, 0xFF,                                          // -2
    0x00, 0x00, 0xC0, 0x3F,                                          // 1.5f
    0x01, 0x00, 0x00, 0x00, 'a', 0x04, 0x00, 0x00, 0x00,             // child "a", size 4
    0x05, 0x00, 0x00, 0x00,                                          //   5
    0x02, 0x00, 0x00, 0x00, 'b', 'b', 0x06, 0x00, 0x00, 0x00,        // child "bb", size 6
    0x02, 0x00, 0x00, 0x00, 'h', 'i',                                //   "hi"
};
constexpr size_t kChildASizeAt = 28;
constexpr size_t kChildBNameAt = 36;
constexpr size_t kChildBSizeAt = 42;

struct Walk {
    uint32_t version = 0;
    int value = 0;
    float f = 0.0f;
    std::vector<std::string> children;
    uint32_t a = 0;
    std::string text;
    bool error = false;
};

Walk WalkFile(const std::vector<uint8_t>& bytes)
{
    Walk w;
    Orn::cChunkStream stream;
    stream.OpenMemory(bytes.data(), bytes.size(), "fixture.omod");
    Orn::cChunk top = stream.GetTopChunk();
    if (top.IsNamed("mod")) {
        w.version = top.ReadVersion();
        top >> w.value >> w.f;
        while (top.HasMore()) {
            Orn::cChunk child = top.GetChunk();
            w.children.push_back(child.GetName().GetText());
            if (child.IsNamed("a"))
                w.a = child.ReadU32();
            else if (child.IsNamed("BB"))
                w.text = child.ReadString().GetText();
        }
    }
    w.error = stream.HasError();
    return w;
}

} // namespace

TEST(cChunk, ReadsNestedChunksOfTheFixture)
{
    const Walk w = WalkFile(kFixture);
    EXPECT_FALSE(w.error);
    EXPECT_EQ(w.version, 7u);
    EXPECT_EQ(w.value, -2);
    EXPECT_EQ(w.f, 1.5f);
    EXPECT_EQ(w.children, (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(w.a, 5u);
    EXPECT_EQ(w.text, "hi");
}

TEST(cChunkReader, WriterProducesTheFixtureBytes)
{
    Orn::cChunkReader writer;
    unsigned long counter = 100;
    writer.BeginChunk("MOD");
    writer.WriteU32(7);
    writer.WriteInt(-2);
    writer.WriteFloat(1.5f, counter);
    writer.BeginChunk("a");
    const uint32_t five = 5;  // little-endian host
    writer.Write(&five, 4, counter);
    EXPECT_TRUE(writer.EndChunk("a"));
    writer.BeginChunk("bb");
    writer.WriteString("hi");
    EXPECT_TRUE(writer.EndChunk("bb"));
    EXPECT_TRUE(writer.EndChunk("MOD"));
    EXPECT_FALSE(writer.EndChunk("MOD"));
    EXPECT_EQ(counter, 92ul);
    EXPECT_EQ(writer.GetWritten(), kFixture);
}

TEST(cChunk, DamagedFilesFailCleanly)
{
    struct Case {
        const char* what;
        size_t cut;          // keep this many bytes (0: all)
        size_t patchAt;      // byte to overwrite (0: none)
        uint8_t patch;
        std::vector<std::string> children;
        uint32_t a;
    };
    const Case kCases[] = {
        {"truncated inside the header", 5, 0, 0, {}, 0},
        {"truncated inside the content", 40, 0, 0, {}, 0},
        {"child larger than its parent", 0, kChildASizeAt, 0x40, {""}, 0},
        {"child size negative", 0, kChildASizeAt + 3, 0x80, {""}, 0},
        {"name longer than the parent", 0, kChildBNameAt, 0x7F, {"a", ""}, 5},
        {"string longer than its chunk", 0, kChildBSizeAt + 4, 0x09, {"a", "bb"}, 5},
        {"child too small for its u32", 0, kChildASizeAt, 0x02, {"a", ""}, 0},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = kFixture;
        if (c.cut)
            bytes.resize(c.cut);
        if (c.patchAt)
            bytes[c.patchAt] = c.patch;
        const Walk w = WalkFile(bytes);
        EXPECT_TRUE(w.error) << c.what;
        EXPECT_EQ(w.children, c.children) << c.what;
        EXPECT_EQ(w.a, c.a) << c.what;
        EXPECT_EQ(w.text, "") << c.what;
    }
}

TEST(cChunk, ReadPastTheEndYieldsZeros)
{
    Orn::cChunkStream stream;
    stream.OpenMemory(kFixture.data(), kFixture.size());
    Orn::cChunk top = stream.GetTopChunk();
    Orn::cChunk a;
    top.Skip();
    top.Skip();  // idempotent
    EXPECT_EQ(top.GetRemaining(), 0u);
    EXPECT_FALSE(stream.HasError());
    EXPECT_EQ(top.ReadInt(), 0);
    EXPECT_EQ(top.ReadFloat(), 0.0f);
    uint8_t raw[3] = {1, 2, 3};
    EXPECT_FALSE(top.Read(raw, sizeof raw));
    EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
    EXPECT_TRUE(stream.HasError());
    EXPECT_FALSE(stream.GetTopChunk().HasMore());  // nothing after the top chunk
}

TEST(cChunk, DroppedChildIsSkippedAndHandlesOutliveTheStream)
{
    Orn::cChunk bb;
    {
        auto stream = std::make_unique<Orn::cChunkStream>();
        stream->OpenMemory(kFixture.data(), kFixture.size());
        Orn::cChunk top = stream->GetTopChunk();
        Orn::cChunk header = top;  // copies share the chunk
        header.ReadVersion();
        top.ReadInt();
        top.ReadFloat();
        {
            Orn::cChunk a = top.GetChunk();
            EXPECT_EQ(a.GetRemaining(), 4u);
        }  // dropped unread
        EXPECT_EQ(top.GetRemaining(), 16u);
        bb = top.GetChunk();
        EXPECT_EQ(bb.GetVersion(), 7u);
    }
    EXPECT_STREQ(bb.ReadString().GetText(), "hi");
    EXPECT_FALSE(bb.HasError());
}

TEST(cChunkReader, OpenFileReadsTheWholeFile)
{
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(kFixture.data(), kFixture.size());
    ASSERT_NE(file, nullptr);
    Orn::cChunkStream stream;
    EXPECT_TRUE(stream.OpenFile(file));
    file->Release();  // the stream needs no reference of its own
    Orn::cChunk top = stream.GetTopChunk();
    EXPECT_TRUE(top.IsNamed("MOD"));
    EXPECT_EQ(top.ReadVersion(), 7u);
    EXPECT_EQ(stream.GetVersion(), 7u);
    EXPECT_FALSE(stream.OpenFile(nullptr));
    EXPECT_TRUE(stream.HasError());
    EXPECT_FALSE(stream.GetTopChunk().HasMore());
}
