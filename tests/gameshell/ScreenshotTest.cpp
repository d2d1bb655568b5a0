// Screenshots: the Desktop file's name from the stored name (which cannot leave the Desktop),
// numbering of repeated shots, and the TIFF read back: pixels, LZW, and the text tags.
#include "gameshell/CMacGame.h"

#include "TestPaths.h"
#include "classlib/Carbon/Graphics/CImage.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kShotSetup = "Software\\Shot Company\\Shot Game\\Setup";

class ShotGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    switch (code)
    {
    case PropertyCode("regk"): return kShotSetup;
    case PropertyCode("pnam"): return "Shot Game";
    default: return CMacGame::GetPropertyString(code);
    }
  }
};

class Screenshots : public ::testing::Test {
 protected:
  std::string desktop;
  CImage image;

  void SetUp() override
  {
    desktop = std::string(TestPaths::HomeDir()) + "/Desktop-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(desktop.c_str(), 0700);
    const std::string config = std::string(TestPaths::HomeDir()) + "/config";
    mkdir(config.c_str(), 0700);
    std::ofstream(config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << desktop << "\"\n";
    uint8_t pixels[3 * 2 * 4];
    for (size_t i = 0; i < sizeof pixels; ++i)
      pixels[i] = uint8_t(i * 10);
    ASSERT_TRUE(image.CreateFromPixels(3, 2, pixels, 12));
  }
  std::set<std::string> Files() const
  {
    std::set<std::string> names;
    if (DIR* dir = opendir(desktop.c_str()))
    {
      while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
          names.insert(e->d_name);
      closedir(dir);
    }
    return names;
  }
};

TEST_F(Screenshots, StoredNameNamesTheFileAndCannotSteerThePath)
{
  ShotGame game;
  struct Case { const char* stored; const char* file; };
  const Case cases[] = {
      {"Shot", "Shot 1.tif"},     {"../x", "x 1.tif"},          {"a/b", "ab 1.tif"},
      {"", "Picture 1.tif"},      {"..\\..\\up", "up 1.tif"},    {"/etc/passwd", "etcpasswd 1.tif"},
  };
  for (const Case& c : cases)
  {
    Carapace::SetRegistryString(HKEY_CURRENT_USER, kShotSetup, "CGScreenshotName", CString(c.stored));
    const CFile written = CMacGame::CallbackScreenshot(&image);
    EXPECT_EQ(written.GetPOSIXPath(), desktop + "/" + c.file) << c.stored;
    EXPECT_EQ(Files().count(c.file), 1u) << c.stored;
  }
  EXPECT_EQ(Files().size(), std::size(cases));  // nothing was written anywhere else
}

TEST_F(Screenshots, RepeatedShotsAreNumberedAndMissingNameFallsBack)
{
  ShotGame game;
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kShotSetup, "CGScreenshotName", CString("Shot"));
  CMacGame::CallbackScreenshot(&image);
  CMacGame::CallbackScreenshot(&image);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShotSetup, 0, 0, &key), 0);
  RegDeleteValueA(key, "CGScreenshotName");
  RegCloseKey(key);
  CMacGame::CallbackScreenshot(&image);
  EXPECT_EQ(Files(), (std::set<std::string>{"Shot 1.tif", "Shot 2.tif", "CMacGame Picture 1.tif"}));
}

TEST_F(Screenshots, TiffCarriesPixelsCompressionAndTags)
{
  const CFile file = image.SaveScreenshot(CString("Tags"), CString("Tamsk Screenshot"), CString("agent text"),
                                          CString(), CString("maker"));
  ASSERT_TRUE(file.IsSpecified());
  TIFF* tiff = TIFFOpen(file.GetPOSIXPath().c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  uint32_t width = 0, height = 0;
  uint16_t compression = 0, samples = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(compression, COMPRESSION_LZW);
  EXPECT_EQ(samples, 4);
  const struct { ttag_t tag; const char* text; } tags[] = {
      {TIFFTAG_DOCUMENTNAME, "Tamsk Screenshot"}, {TIFFTAG_IMAGEDESCRIPTION, "agent text"}, {TIFFTAG_SOFTWARE, "maker"}};
  for (const auto& t : tags)
  {
    char* text = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, t.tag, &text), 1) << t.tag;
    EXPECT_STREQ(text, t.text);
  }
  char* copyright = nullptr;
  EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_COPYRIGHT, &copyright), 0);  // empty texts are left out
  char* date = nullptr;
  ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_DATETIME, &date), 1);
  EXPECT_TRUE(std::regex_match(date, std::regex("[0-9]{4}:[0-9]{2}:[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"))) << date;
  uint8_t row[12];
  for (uint32_t y = 0; y < 2; ++y)
  {
    ASSERT_EQ(TIFFReadScanline(tiff, row, y, 0), 1);
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(row[i], uint8_t((y * 12 + i) * 10)) << y << ":" << i;
  }
  TIFFClose(tiff);
}

TEST_F(Screenshots, NothingIsWrittenWithoutPixelsOrDesktop)
{
  rmdir(desktop.c_str());
  EXPECT_FALSE(image.SaveScreenshot(CString("x"), CString(), CString(), CString(), CString()).IsSpecified());
  mkdir(desktop.c_str(), 0700);
  CImage empty;
  EXPECT_FALSE(empty.SaveScreenshot(CString("x"), CString(), CString(), CString(), CString()).IsSpecified());
  EXPECT_FALSE(empty.CreateFromPixels(0, 5, nullptr, 0));
  uint8_t shortRow[4] = {};
  EXPECT_FALSE(empty.CreateFromPixels(3, 2, shortRow, 4));  // rows shorter than the width
  EXPECT_TRUE(Files().empty());
}

}  // namespace
