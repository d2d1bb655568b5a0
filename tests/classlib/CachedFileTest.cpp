#include "classlib/Files/CCachedFile.h"
#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileMap.h"

#include "TempTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = char('a' + i % 26);
  return s;
}

}  // namespace

TEST(CCachedFile, ReadsThroughTheCache) {
  TempTree t;
  struct Step { int32_t got; OSErr err; };
  {
    t.Write("small.bin", Pattern(300));
    const int fd = ::open(t.Path("small.bin").c_str(), O_RDONLY);
    CCachedFile cached(fd);
    char buf[100];
    const Step kSteps[] = {{100, noErr}, {100, noErr}, {100, noErr}, {0, eofErr}};
    for (const Step& s : kSteps) {
      int32_t got = -1;
      EXPECT_EQ(cached.ReadData(buf, 100, got), s.err);
      EXPECT_EQ(got, s.got);
    }
    ::close(fd);
  }
  t.Write("big.bin", Pattern(100000));
  const int fd = ::open(t.Path("big.bin").c_str(), O_RDONLY);
  CCachedFile cached(fd);
  const std::string expect = Pattern(100000);
  char buf[100];
  int32_t got = 0;
  for (int32_t offset = 0; offset < 65500; offset += 100) {
    ASSERT_EQ(cached.ReadData(buf, 100, got), noErr) << offset;
    ASSERT_EQ(std::memcmp(buf, expect.data() + offset, 100), 0);
  }
  EXPECT_EQ(cached.ReadData(buf, 100, got), eofErr);  // refill from 65,500 reached the end
  EXPECT_EQ(got, 100);
  EXPECT_EQ(std::memcmp(buf, expect.data() + 65500, 100), 0);
  EXPECT_EQ(cached.SetPosition(2, 0), noErr);
  int32_t position = 0;
  cached.GetPosition(position);
  EXPECT_EQ(position, 100000);
  EXPECT_EQ(cached.SetPosition(2, -1), eofErr);
  ::close(fd);
}

TEST(CCachedFile, WritesAreBufferedAndNeverLeaveStaleReads) {
  TempTree t;
  t.Write("w.bin", Pattern(1000));
  const int fd = ::open(t.Path("w.bin").c_str(), O_RDWR);
  {
    CCachedFile cached(fd);
    char buf[10];
    int32_t n = 0;
    ASSERT_EQ(cached.ReadData(buf, 10, n), noErr);  // the whole file is cached now
    EXPECT_EQ(cached.SetPosition(1, 0), noErr);
    ASSERT_EQ(cached.WriteData("XXXXXXXXXX", 10, n), noErr);
    EXPECT_EQ(t.Read("w.bin").substr(0, 10), Pattern(10));  // still pending
    EXPECT_EQ(cached.SetPosition(1, 0), noErr);
    ASSERT_EQ(cached.ReadData(buf, 10, n), noErr);
    EXPECT_EQ(std::string(buf, 10), "XXXXXXXXXX");
    for (int i = 0; i < 7000; ++i)
      ASSERT_EQ(cached.WriteData("0123456789", 10, n), noErr);
    int32_t length = 0;
    EXPECT_EQ(cached.GetLength(length), noErr);
    EXPECT_EQ(length, 10 + 70000);
    const std::string big(100000, 'B');
    ASSERT_EQ(cached.WriteData(big.data(), int32_t(big.size()), n), noErr);
    EXPECT_EQ(n, 100000);
  }
  const std::string file = t.Read("w.bin");
  ASSERT_EQ(file.size(), 170010u);
  EXPECT_EQ(file.substr(0, 20), "XXXXXXXXXX0123456789");
  EXPECT_EQ(file.substr(70000, 10), "0123456789");
  EXPECT_EQ(file.back(), 'B');
  ::close(fd);
}

TEST(CFileMap, MapsWithAndWithoutPOSIX) {
  TempTree t;
  t.Write("m.bin", Pattern(5000));
  const CFile file(CString(t.Path("m.bin").c_str()), kCFURLPOSIXPathStyle);
  for (bool posix : {true, false}) {
    CFileMap map(posix);
    ASSERT_EQ(map.Open(file, kMapReadWritePrivate), noErr);
    auto* whole = static_cast<char*>(map.Map(0, 0, kMapReadWritePrivate));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole, 5000), Pattern(5000));
    whole[0] = '!';  // private: never reaches the file
    EXPECT_EQ(map.Map(4000, 2000, kMapReadOnly), nullptr);  // past the end
    if (!posix) {
      EXPECT_EQ(map.Map(0, 10, kMapReadOnly), whole);  // the same buffer twice
      map.Unmap(whole);
    }
    map.Close();
    EXPECT_EQ(t.Read("m.bin")[0], 'a');
  }
  CFileMap shared(true);
  ASSERT_EQ(shared.Open(file, kMapReadWriteShared), noErr);
  auto* p = static_cast<char*>(shared.Map(0, 4, kMapReadWriteShared));
  ASSERT_NE(p, nullptr);
  p[0] = 'Z';
  shared.Unmap(p);
  EXPECT_EQ(t.Read("m.bin")[0], 'Z');
  CFileMap none(true);
  EXPECT_EQ(none.Open(CFile(CString(t.Path("missing").c_str()), kCFURLPOSIXPathStyle), kMapReadOnly), fnfErr);
}
