// The game's hardware tests: video-memory classes, nVidia series numbers from renderer
// names, and the system-and-card combination with a known driver problem.
#include "CSunderaGame.h"

#include <gtest/gtest.h>

namespace {

TEST(CSunderaGameHardware, VideoMemoryClasses)
{
  const struct { uint32_t mb; bool low, medium, high; } cases[] = {
      {0, true, false, false},     {128, true, false, false},   {129, false, true, false},
      {256, false, true, false},   {257, false, false, true},   {512, false, false, true},
      {1024, false, false, false}, {4096, false, false, false},
  };
  for (const auto& c : cases)
  {
    const int cls = CSunderaGame::VRAMClass(c.mb);
    EXPECT_EQ(cls == 0, c.low) << c.mb;
    EXPECT_EQ(cls == 1, c.medium) << c.mb;
    EXPECT_EQ(cls == 2, c.high) << c.mb;
  }
}

TEST(CSunderaGameHardware, NVidiaSeriesFromRendererNames)
{
  const struct { const char* renderer; int32_t previous; int32_t series; } cases[] = {
      {"NVIDIA GeForce 9400M OpenGL Engine", 0, 9400},
      {"NVIDIA GeForce 320M OpenGL Engine", 0, 320},
      {"NVIDIA GeForce GT 120 OpenGL Engine", 0, 120},
      {"NVIDIA GeForce 120 9400", 0, 9400},  // a later match wins
      {"ATI Radeon HD 4850 OpenGL Engine", 0, 0},
      {"ATI Radeon HD 4850 OpenGL Engine", 320, 320},  // kept between calls
      {"NVIDIA GeForce 7300 GT", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSunderaGame::NVidiaSeriesForRenderer(CString(c.renderer), c.previous), c.series) << c.renderer;
}

TEST(CSunderaGameHardware, AtiOnTheAffectedSystemVersion)
{
  const struct { const char* version; const char* renderer; bool affected; } cases[] = {
      {"10.6.4", "ATI Radeon HD 4670", true},
      {"10.6.4", "Xyz Radeon from aTi", true},
      {"10.6.4", "Kratisation Engine", true},  // the letters inside a longer word count
      {"10.6.3", "ATI Radeon HD 4670", false},
      {"10.6.4", "NVIDIA GeForce 9400M", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSunderaGame::IsATIinSnoLeo10_6_4(CString(c.version), CString(c.renderer)), c.affected)
        << c.version << " " << c.renderer;
}

}  // namespace
