#include "classlib/Files/CFileUtilities.h"
#include "classlib/Files/CMacFilePath.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>

#include <string>

namespace {


class MacFilePathTables : public ::testing::Test {
 protected:
  void SetUp() override {
    CMacFilePath::ResetTables();
    CMacFilePath::sm_MacVolumeList = {Utf8("HD"), Utf8("Data Disk")};
    CMacFilePath::SetCurrentDir(Utf8("HD:Apps:Game:Data"), true, CMacFilePath::kConvertPath);
  }
  void TearDown() override { CMacFilePath::ResetTables(); }
  static std::string Translate(const char* path) {
    return FromUtf8(CMacFilePath(Utf8(path), CMacFilePath::kConvertPath).GetPath());
  }
};

}  // namespace

TEST_F(MacFilePathTables, NormaliseAndFindInList) {
  struct Case { const char* path; bool trailing; const char* expect; };
  const Case kCases[] = {
      {"a/b/.", false, "a:b"}, {"a/b.", false, "a"}, {"a//b", false, "a::b"}, {"a\\b\\..\\c", false, "a:c"},
      {"plain", false, "plain"}, {"a/b", true, "a:b:"}, {"a/b/", false, "a:b:"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FromUtf8(CMacFilePath::NormalisePath(Utf8(c.path), 0, c.trailing, u':')), c.expect) << c.path;
  const std::vector<CString> list = {Utf8(""), Utf8("HD:Apps:")};
  EXPECT_EQ(CMacFilePath::FindPathInList(Utf8("hd:apps:x"), list), 7u);
  EXPECT_EQ(CMacFilePath::FindPathInList(Utf8("HD:Other:x"), list), 0u);
  CString dos = Utf8("a/b/../c");
  EXPECT_TRUE(CMacFilePath::PathAsDOS(dos));
  EXPECT_EQ(FromUtf8(dos), "a\\c");
  // Paths past the work buffers are left whole, never cut.
  const std::string huge(4000, 'p');
  EXPECT_EQ(CMacFilePath::NormalisePath(Utf8(huge + "/x"), 0, false, u':').GetLength(), 4002u);
}

TEST_F(MacFilePathTables, TranslationTable) {
  CMacFilePath::SetAppFolderMapping(Utf8("HD:Apps:Game"), Utf8("HD:Apps:Game:Data"));
  CMacFilePath::NameMap dirs;
  dirs[Utf8("Movies")] = Utf8("HD:Big:Movies:");
  dirs[Utf8("Movies2")] = Utf8("HD:Other:M2:");
  CMacFilePath::SetDirectoryMappings(dirs);
  struct Case { const char* in; const char* out; };
  const Case kCases[] = {
      {"Maps\\harbor.dat", "HD:Apps:Game:Data:Maps:harbor.dat"},
      {".\\Maps\\harbor.dat", "HD:Apps:Game:Data:Maps:harbor.dat"},
      {"Maps/sub/y.dat", "HD:Apps:Game:Data:Maps:sub:y.dat"},
      {"Maps\\..\\Sounds\\x.wav", "HD:Apps:Game:Data:Sounds:x.wav"},
      {"..\\x.txt", "HD:Apps:Game:Data:..\\x.txt"},
      {"\\Volumes\\Data Disk\\Movies\\m.bik", "Data Disk:Movies:m.bik"},
      {"Saves\\", "HD:Apps:Game:Data:Saves:"},
      {"Other:x", "HD:Apps:Game:Data:Other:x"},  // beneath no absolute path: relative
      {"Movies\\intro.bik", "HD:Big:Movies:intro.bik"},
      {"Movies2\\a.bik", "HD:Other:M2:a.bik"},  // the longer name applies first
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Translate(c.in), c.out) << c.in;

  CMacFilePath::SetMapAllFilenames(true);
  CMacFilePath::NameMap ext;
  ext[Utf8("tga")] = Utf8("png");
  CMacFilePath::SetExtensionMappings(ext);
  CMacFilePath::NameMap files;
  files[Utf8("OLD.DAT")] = Utf8("new.dat");
  CMacFilePath::SetFileMappings(files);
  EXPECT_EQ(Translate("Art\\sky.tga"), "HD:Apps:Game:Data:Art:sky.png");
  EXPECT_EQ(Translate("Art\\old.dat"), "HD:Apps:Game:Data:Art:new.dat");
  CMacFilePath::AppendToEditableFileMappings(Utf8("HD:Apps:Game:Data:cfg.txt"), Utf8("HD:Prefs:cfg.txt"));
  CMacFilePath::AppendToEditableFileMappings(Utf8("HD:Apps:Game:Data:cfg.txt"), Utf8("ignored"));
  EXPECT_EQ(Translate("cfg.txt"), "HD:Prefs:cfg.txt");
  EXPECT_EQ(FromUtf8(CMacFilePath(Utf8("keep\\me"), CMacFilePath::kDontConvertPath).GetPath()), "keep\\me");
  EXPECT_EQ(FromUtf8(CMacFilePath(Utf8("keep\\me"), CMacFilePath::kConvertPathIfLibraryConverts).GetPath()), "keep\\me");
}

TEST_F(MacFilePathTables, WithoutAbsolutePaths) {
  EXPECT_EQ(Translate("HD:Other:b.dat"), "HD:Other:b.dat");
  EXPECT_EQ(Translate("HD\\Other\\b.dat"), "HD:Other:b.dat");
  EXPECT_EQ(Translate("sub\\b.dat"), "HD:Apps:Game:Data:sub:b.dat");
}

TEST_F(MacFilePathTables, FilesFoundIgnoringCaseAndCurrentDir) {
  TempTree t;
  t.MakeDir("Data");
  t.Write("Data/Foo.LUA", "x");
  CMacFilePath::ResetTables();
  CMacFilePath::UpdateVolumeList(true);
  const CString root = CFile::POSIXToPath(t.Root(), kCFURLHFSPathStyle, false);
  EXPECT_TRUE(CMacFilePath::SetCurrentDir(root, false, CMacFilePath::kConvertPath));
  EXPECT_FALSE(CMacFilePath::SetCurrentDir(Utf8("missing\\folder"), false, CMacFilePath::kConvertPath));
  EXPECT_EQ(CMacFilePath::GetCurrentDir(), root);
  const CFile f = CMacFilePath(Utf8("data\\foo.lua"), CMacFilePath::kConvertPath).GetFile();
  EXPECT_TRUE(f.FileExists());
  EXPECT_EQ(f.GetPOSIXPath(), t.Path("Data/Foo.LUA"));
}
