// chunktool as the data build runs it: descriptions written to chunk files byte for byte,
// dumps that write back to the same bytes, and bad input refused with its file and line.
#include "SampleDataSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SampleData;

namespace {

class ChunkTool : public ::testing::Test {
protected:
    void SetUp() override { m_Dir = ScratchDir(); }

    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    // Writes the description and runs "write" on it; the output file's bytes on success.
    bool Write(const std::string& description, Bytes& bytes, const std::string& name = "in")
    {
        WriteFile(Path(name + ".txt"), description);
        const ToolRun run = RunTool("chunktool", {"write", Path(name + ".txt"), Path(name + ".bin")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.exitCode == 0 && ReadFile(Path(name + ".bin"), bytes);
    }

    // text -> binary -> text -> binary: both binaries and both dumps equal.
    void ExpectRoundTrip(const std::string& description, const char* what)
    {
        SCOPED_TRACE(what);
        Bytes first;
        ASSERT_TRUE(Write(description, first, "a"));
        const ToolRun dump = RunTool("chunktool", {"dump", Path("a.bin")});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        Bytes second;
        ASSERT_TRUE(Write(dump.out, second, "b"));
        EXPECT_EQ(second, first);
        const ToolRun again = RunTool("chunktool", {"dump", Path("b.bin")});
        EXPECT_EQ(again.out, dump.out);
    }

    std::string m_Dir;
};

Bytes Le(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "chunk level" + std::to_string(i) + "\n";
    text += "int 7\n";
    for (int i = 0; i < depth; ++i)
        text += "end\n";
    return text;
}

} // namespace

TEST_F(ChunkTool, WritesLittleEndianChunksFieldByField)
{
    struct Case {
        const char* description;
        Bytes bytes;
    };
    const Case kCases[] = {
        {"chunk ab\n  u32 1\nend\n", Le({2, 0, 0, 0, 'a', 'b', 4, 0, 0, 0, 1, 0, 0, 0})},
        {"chunk a\n  int -2\n  float 1.5\nend\n",
         Le({1, 0, 0, 0, 'a', 8, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0xC0, 0x3F})},
        {"chunk a  # comment\n  string \"h#\"  # the mark inside quotes is text\n  bytes 0a FF\nend\n",
         Le({1, 0, 0, 0, 'a', 8, 0, 0, 0, 2, 0, 0, 0, 'h', '#', 0x0A, 0xFF})},
        {"chunk a\n\tchunk b\n\tend\nend\nchunk c\nend\n",
         Le({1, 0, 0, 0, 'a', 9, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 0, 1, 0, 0, 0, 'c', 0, 0, 0, 0})},
        {"chunk a\n  u32 1 4294967295\n  int -2147483648\nend\n",
         Le({1, 0, 0, 0, 'a', 12, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80})},
    };
    for (const Case& c : kCases) {
        Bytes bytes;
        ASSERT_TRUE(Write(c.description, bytes)) << c.description;
        EXPECT_EQ(bytes, c.bytes) << c.description;
    }
}

TEST_F(ChunkTool, DumpPrintsModelChunksFieldByField)
{
    const std::string description =
        "chunk OMOD\n  u32 12\n  chunk Resource\n    chunk Aux\n      chunk Identifier\n"
        "        string \"camera\"\n        int 0\n      end\n      chunk Points\n"
        "        float 0 1.5 -2\n        float 1e-05 0 0\n      end\n    end\n"
        "    chunk Note\n      string \"flag\"\n    end\n  end\n  chunk BoundingBox\n"
        "    float -1 -2 -3\n    float 1 2 3\n  end\nend\n";
    Bytes bytes;
    ASSERT_TRUE(Write(description, bytes));
    const ToolRun dump = RunTool("chunktool", {"dump", Path("in.bin")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, description);
}

TEST_F(ChunkTool, DescriptionsRoundTripByteForByte)
{
    struct Case {
        const char* what;
        std::string description;
    };
    const Case kCases[] = {
        {"empty chunk", "chunk a\nend\n"},
        {"texts with marks and blanks", "chunk t\nstring \"a # b\"\nstring \" x \"\nstring \"\"\nend\n"},
        {"float extremes", "chunk f\nfloat -0 0 1e-45 -3.4028235e38 3.4028235e38 0.1 16777217 1e-40\nend\n"},
        {"integers at their limits", "chunk i\nint -2147483648 2147483647\nu32 0 4294967295\nend\n"},
        {"every tail length", "chunk b\nbytes 01\nend\nchunk c\nbytes 01 02 03\nend\nchunk d\nbytes 00 01 02 03 04\nend\n"},
        {"nesting beyond the dump's depth limit", Nested(70)},
        {"content that only looks like chunks", "chunk Unknown\nstring \"camera\"\nint 0\nend\n"},
        {"name with inner blanks", "chunk Group Params\nu32 3\nend\n"},
        {"top chunk with only a version", "chunk OMOD\nu32 7\nend\n"},
        {"convex object of a version 11 model",
         "chunk OMOD\nu32 11\nchunk Resource\nchunk ConvexObject\nint 1\nfloat 1 2 3\nint 0\nint 1 5\nint 0\n"
         "int 1\nfloat 0 1 0\nint 2 0 0\nint 0\nint 1\nint 0 1 2 3 4\nint 1\nfloat 0 0 1\nend\nend\nend\n"},
        {"convex object whose counts overrun it",
         "chunk OMOD\nu32 12\nchunk Resource\nchunk ConvexObject\nu32 0\nint 1000\nfloat 1 2 3\nend\nend\nend\n"},
        {"model fields that do not fit their layout",
         "chunk OMOD\nu32 12\nchunk Hierarchy\nchunk Item\nchunk Matrix\nfloat 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\nend\n"
         "chunk BoundingSphere\nfloat 0 0 0\nu32 2143289344\nend\nchunk Name\nint 9\nend\nend\nend\nend\n"},
        {"several top chunks with guessed fields", "chunk a\nu32 3000000000\nfloat 12.5\nint -4\nend\nchunk b\nend\n"},
    };
    for (const Case& c : kCases)
        ExpectRoundTrip(c.description, c.what);
}

TEST_F(ChunkTool, BadDescriptionsStopWithFileAndLineAndWriteNothing)
{
    struct Case {
        const char* description;
        int line;
        const char* message;
    };
    const Case kCases[] = {
        {"chunk a\n  chunk b\n  end\n", 1, "chunk a not ended"},
        {"chunk a\n  frob 1\nend\n", 2, "unknown item"},
        {"chunk a\n  int 2147483648\nend\n", 2, "signed 32-bit integer expected"},
        {"chunk a\n  int 1.5\nend\n", 2, "signed 32-bit integer expected"},
        {"chunk a\n  u32 -1\nend\n", 2, "unsigned 32-bit integer expected"},
        {"chunk a\n  float 1e40\nend\n", 2, "finite 32-bit float expected"},
        {"chunk a\n  float one\nend\n", 2, "finite 32-bit float expected"},
        {"chunk a\n\n  int\nend\n", 3, "needs at least one value"},
        {"chunk a\n  string text\nend\n", 2, "one quoted text expected"},
        {"chunk a\n  string \"a\"b\"\nend\n", 2, "one quoted text expected"},
        {"chunk a\n  bytes 0g\nend\n", 2, "two hexadecimal digits expected"},
        {"chunk a\n  bytes 123\nend\n", 2, "two hexadecimal digits expected"},
        {"chunk a\nend\nend\n", 3, "end without chunk"},
        {"chunk a\nend x\n", 2, "nothing may follow end"},
        {"u32 1\n", 1, "outside any chunk"},
        {"chunk\nend\n", 1, "chunk name expected"},
        {"# only a comment\n", 1, "no chunk in the description"},
    };
    for (const Case& c : kCases) {
        const std::string in = Path("bad.txt");
        const std::string out = Path("bad.bin");
        WriteFile(in, c.description);
        const ToolRun run = RunTool("chunktool", {"write", in, out});
        EXPECT_EQ(run.exitCode, 1) << c.description;
        EXPECT_NE(run.err.find(in + ":" + std::to_string(c.line) + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(out)) << c.description;
        EXPECT_FALSE(Exists(out + ".tmp")) << c.description;
    }
    // A refused description leaves an earlier output as it was.
    WriteFile(Path("kept.bin"), "earlier");
    WriteFile(Path("kept.txt"), "chunk a\n  int x\nend\n");
    EXPECT_EQ(RunTool("chunktool", {"write", Path("kept.txt"), Path("kept.bin")}).exitCode, 1);
    EXPECT_EQ(ReadText(Path("kept.bin")), "earlier");
    // So does a description that cannot be read at all.
    const ToolRun missing = RunTool("chunktool", {"write", Path("none.txt"), Path("none.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos);
    EXPECT_FALSE(Exists(Path("none.bin")));
}

TEST_F(ChunkTool, DumpRefusesDamagedFilesAndWritesNothing)
{
    Bytes good;
    ASSERT_TRUE(Write("chunk OMOD\n u32 12\n chunk Resource\n  chunk Note\n   string \"x\"\n  end\n end\nend\n", good));
    std::vector<std::pair<std::string, Bytes>> damaged;
    // Cuts inside each header and each content, and one byte short.
    for (size_t cut : {size_t(0), size_t(3), size_t(7), size_t(12), size_t(16), size_t(24), size_t(30),
                       good.size() - 1})
        damaged.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut));
    Bytes longer = good;
    longer[8] += 1;  // the top chunk claims a byte more than the file holds
    damaged.emplace_back("top chunk larger than the file", longer);
    Bytes negative = good;
    negative[11] = 0x80;
    damaged.emplace_back("negative top size", negative);
    Bytes trailing = good;
    trailing.push_back(0);
    damaged.emplace_back("a stray byte after the last chunk", trailing);
    for (const auto& [what, bytes] : damaged) {
        WriteFile(Path("damaged.bin"), std::string(bytes.begin(), bytes.end()));
        const ToolRun run = RunTool("chunktool", {"dump", Path("damaged.bin"), Path("damaged.txt")});
        EXPECT_EQ(run.exitCode, 1) << what;
        EXPECT_NE(run.err.find("not a chunk file"), std::string::npos) << what << ": " << run.err;
        EXPECT_FALSE(Exists(Path("damaged.txt"))) << what;
    }
    // The good file dumps into the named output, whole.
    ASSERT_EQ(RunTool("chunktool", {"dump", Path("in.bin"), Path("good.txt")}).exitCode, 0);
    EXPECT_EQ(ReadText(Path("good.txt")), RunTool("chunktool", {"dump", Path("in.bin")}).out);
}
