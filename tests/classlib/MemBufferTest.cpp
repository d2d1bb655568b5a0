#include "classlib/System/CMemBuffer.h"
#include "classlib/System/CProcessUtilities.h"
#include "classlib/System/CSystemUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(CMemBuffer, AlignsAndBoundsAccess) {
  for (uint32_t alignment : {0u, 16u, 64u, 24u}) {
    CMemBuffer b(100, alignment);
    const uint32_t a = alignment ? alignment : 16;
    ASSERT_NE(b.GetBufferData(0), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetBufferData(0)) % a, 0u) << alignment;
    EXPECT_EQ(b.GetBufferSize(), 100u);
    EXPECT_EQ(b.GetBufferData(100), nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(b.GetBufferData(99)) - static_cast<uint8_t*>(b.GetBufferData(0)), 99);
  }
  CMemBuffer empty;
  EXPECT_EQ(empty.GetBufferData(0), nullptr);
  EXPECT_EQ(empty.AddToBuffer(0, nullptr), nullptr);
}

TEST(CMemBuffer, GrowShrinkAndZeroFill) {
  CMemBuffer b(10, 0);
  std::memset(b.GetBufferData(0), 0xAB, 10);
  EXPECT_TRUE(b.GrowBufferToSize(5, true));
  EXPECT_EQ(b.GetBufferSize(), 10u);
  ASSERT_TRUE(b.SetBufferSize(20, true));
  const uint8_t* p = static_cast<uint8_t*>(b.GetBufferData(0));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0xAB);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(p[i], 0);

  CMemBuffer six(6, 0);
  std::memcpy(six.GetBufferData(0), "abcdef", 6);
  void* tail = six.AddToBuffer(4, "ghij");
  EXPECT_EQ(tail, six.GetBufferData(6));
  EXPECT_EQ(six.GetBufferSize(), 10u);
  EXPECT_EQ(std::memcmp(six.GetBufferData(0), "abcdefghij", 10), 0);

  // Content survives many reallocations whatever the lead of each new address.
  CMemBuffer odd(3, 48);
  std::memcpy(odd.GetBufferData(0), "xyz", 3);
  for (uint32_t size = 4; size < 5000; size = size * 3 / 2 + 1) {
    ASSERT_TRUE(odd.SetBufferSize(size, true));
    ASSERT_EQ(std::memcmp(odd.GetBufferData(0), "xyz", 3), 0) << size;
    ASSERT_EQ(reinterpret_cast<uintptr_t>(odd.GetBufferData(0)) % 48, 0u);
  }
}

TEST(CMemBuffer, CopyTakesDefaultAlignment) {
  CMemBuffer b(8, 64);
  std::memcpy(b.GetBufferData(0), "12345678", 8);
  CMemBuffer c(b);
  EXPECT_EQ(c.GetAlignment(), 16u);
  EXPECT_EQ(std::memcmp(c.GetBufferData(0), "12345678", 8), 0);
}

TEST(CSystemUtilities, SharedAllocatorAndSwitches) {
  EXPECT_EQ(CSystemUtilities::GetCFAllocator(), CSystemUtilities::GetCFAllocator());
  int x = 0;
  EXPECT_EQ(CSystemUtilities::GetOSCallback(&x), &x);
  EXPECT_TRUE(CProcessUtilities::ShouldPauseTimers());
  EXPECT_FALSE(CProcessUtilities::IsApplicationPaused());
}
