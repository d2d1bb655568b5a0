#include "FsTestSupport.h"

#include "System/cMemoryBlock.h"

using namespace FsTest;
using Orn::cFileBase;
using Orn::cMemoryFile;
using Orn::tString;

TEST(cMemoryFile, ReadsStayInsideTheBlock)
{
    cMemoryFile* file = MemoryFileOf(ToBytes("0123456789"));
    char buffer[16] = {};
    uint32_t got = 99;
    file->SetFilePointer(8, cFileBase::eFilePosBegin);
    file->Read(buffer, 4, &got);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(file->GetFilePointer(), 10u);
    file->Read(buffer, 4, &got);
    EXPECT_EQ(got, 0u);

    // Positions outside the data (before the start wraps far past the end) read nothing.
    const struct
    {
        uint64_t offset;
        cFileBase::eFilePosStart origin;
        uint64_t position;
        uint32_t readable;
    } kSeeks[] = {
        {static_cast<uint64_t>(-2), cFileBase::eFilePosEnd, 8, 2},
        {static_cast<uint64_t>(-1), cFileBase::eFilePosBegin, 0xFFFFFFFFu, 0},
        {50, cFileBase::eFilePosBegin, 50, 0},
        {0, cFileBase::eFilePosEnd, 10, 0},
    };
    for (const auto& s : kSeeks)
    {
        file->SetFilePointer(s.offset, s.origin);
        EXPECT_EQ(file->GetFilePointer(), s.position);
        file->Read(buffer, 16, &got);
        EXPECT_EQ(got, s.readable) << s.offset;
    }
    file->Release();
}

TEST(cMemoryFile, SharesItsBlockAndIgnoresWrites)
{
    cMemoryFile* first = MemoryFileOf(ToBytes("shared bytes"));
    first->SetFilePointer(5, cFileBase::eFilePosBegin);
    cMemoryFile* second = cMemoryFile::FromFile(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBlock(), first->GetBlock());
    EXPECT_EQ(second->GetFilePointer(), 0u);
    EXPECT_EQ(first->GetFilePointer(), 5u);
    EXPECT_EQ(second->Buffer(), first->Buffer());

    uint32_t written = 1234;
    second->Write("xxxx", 4, &written);
    EXPECT_EQ(written, 1234u);
    EXPECT_EQ(ReadAll(second), "shared bytes");
    EXPECT_TRUE(second->IsKindOf(cMemoryFile::TypeID()));
    EXPECT_TRUE(second->IsKindOf(Orn::Mac_cFile::TypeID()));
    EXPECT_STREQ(second->GetTypeName(), "cMemoryFile");
    first->Release();
    second->Release();
}

TEST(cMemoryFile, FactoriesRefuseWhatCannotBeABlock)
{
    EXPECT_EQ(cMemoryFile::DuplicateMemory(nullptr, 4), nullptr);
    EXPECT_EQ(cMemoryFile::FromFile(nullptr), nullptr);
    EXPECT_EQ(Orn::cMemoryBlock::Create(0x80000000ull), nullptr);
    EXPECT_EQ(Orn::cMemoryBlock::Create(0x100000010ull), nullptr);
    cMemoryFile* empty = cMemoryFile::DuplicateMemory("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0u);
    // A source shorter than the size asked for gives no file rather than undefined bytes.
    EXPECT_EQ(cMemoryFile::FromFile(empty, 0, 16), nullptr);
    empty->Release();
}

TEST(Mac_cFile, TypedReadsAreLittleEndian)
{
    cMemoryFile* file = MemoryFileOf({0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F});
    uint32_t got = 0;
    EXPECT_EQ(file->ReadS16(&got), -1);
    file->SetFilePointer(0, cFileBase::eFilePosBegin);
    EXPECT_EQ(file->ReadU16(&got), 65535u);
    EXPECT_EQ(file->ReadU32(&got), 1u);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(file->ReadFloat(&got), 1.0f);
    file->ReadU32(&got);
    EXPECT_EQ(got, 0u); // short read at the end is reported by the count
    file->Release();
}

TEST(Mac_cFile, StringEncodings)
{
    struct Case
    {
        Bytes bytes;
        std::string text;
        uint32_t count;
    };
    const Case kCases[] = {
        {{3, 0, 0, 0, 'a', 'b', 'c'}, "abc", 7},
        {{0, 0, 0, 0}, "", 4},
        {{5, 0, 0, 0, 'a', 'b'}, "ab   ", 6},  // ends early: the rest are spaces
        {{2, 0}, "", 2},                        // undelivered prefix is not acted on
        {{0xFF, 0xFF, 0xFF, 0x7F, 'x'}, "x", 5}, // huge length: no huge allocation
    };
    for (const Case& c : kCases)
    {
        cMemoryFile* file = MemoryFileOf(c.bytes);
        uint32_t got = 0;
        const tString<char> text = file->ReadString(&got);
        EXPECT_EQ(std::string(text.GetText(), text.GetLength()), c.text);
        EXPECT_EQ(got, c.count);
        file->Release();
    }
    cMemoryFile* rest = MemoryFileOf({'a', 0, 'b', '\n'});
    const tString<char> all = rest->ReadString2();
    EXPECT_EQ(all.GetLength(), 4u);
    EXPECT_EQ(std::string(all.GetText(), 4), std::string("a\0b\n", 4));
    EXPECT_EQ(rest->ReadString2().GetLength(), 0u);
    rest->Release();
}

TEST(Mac_cFile, SizeSplitsAtFourGigabytes)
{
    struct HugeFile : Orn::Mac_cFile
    {
        bool Valid() const override { return true; }
        void SetFilePointer(uint64_t, eFilePosStart) override {}
        uint64_t GetFilePointer() const override { return 0; }
        void Read(void*, uint32_t, uint32_t*) override {}
        void Write(const void*, uint32_t, uint32_t*) override {}
        uint64_t Size() const override { return 0x100000010ull; }
        using Mac_cFile::Size;
    };
    HugeFile* file = new HugeFile();
    uint32_t high = 0;
    EXPECT_EQ(file->Size(&high), 16u);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(file->Size(nullptr), 16u);
    EXPECT_STREQ(file->GetTypeName(), "cFile");
    EXPECT_FALSE(file->IsKindOf(cMemoryFile::TypeID()));
    file->Release();
}
