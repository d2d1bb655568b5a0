#include "classlib/Files/CFileUtilities.h"
#include "classlib/Files/CMacFilePath.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CString C(const std::string& s) { return CString(s.c_str(), -1, kCFStringEncodingUTF8); }
std::string S(const CString& s) { return s.GetStdString(kCFStringEncodingUTF8); }

class MacFilePathTables : public ::testing::Test {
 protected:
  void SetUp() override {
    CMacFilePath::ResetTables();
    CMacFilePath::sm_MacVolumeList = {C("HD"), C("Data Disk")};
    CMacFilePath::SetCurrentDir(C("HD:Apps:Game:Data"), true, CMacFilePath::kConvertPath);
  }
  void TearDown() override { CMacFilePath::ResetTables(); }
  static std::string Translate(const char* path) {
    return S(CMacFilePath(C(path), CMacFilePath::kConvertPath).GetPath());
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
    EXPECT_EQ(S(CMacFilePath::NormalisePath(C(c.path), 0, c.trailing, u':')), c.expect) << c.path;
  const std::vector<CString> list = {C(""), C("HD:Apps:")};
  EXPECT_EQ(CMacFilePath::FindPathInList(C("hd:apps:x"), list), 7u);
  EXPECT_EQ(CMacFilePath::FindPathInList(C("HD:Other:x"), list), 0u);
  CString dos = C("a/b/../c");
  EXPECT_TRUE(CMacFilePath::PathAsDOS(dos));
  EXPECT_EQ(S(dos), "a\\c");
  // Paths past the work buffers are left whole, never cut.
  const std::string huge(4000, 'p');
  EXPECT_EQ(CMacFilePath::NormalisePath(C(huge + "/x"), 0, false, u':').GetLength(), 4002u);
}

TEST_F(MacFilePathTables, TranslationTable) {
  CMacFilePath::SetAppFolderMapping(C("HD:Apps:Game"), C("HD:Apps:Game:Data"));
  CMacFilePath::NameMap dirs;
  dirs[C("Movies")] = C("HD:Big:Movies:");
  dirs[C("Movies2")] = C("HD:Other:M2:");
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
  ext[C("tga")] = C("png");
  CMacFilePath::SetExtensionMappings(ext);
  CMacFilePath::NameMap files;
  files[C("OLD.DAT")] = C("new.dat");
  CMacFilePath::SetFileMappings(files);
  EXPECT_EQ(Translate("Art\\sky.tga"), "HD:Apps:Game:Data:Art:sky.png");
  EXPECT_EQ(Translate("Art\\old.dat"), "HD:Apps:Game:Data:Art:new.dat");
  CMacFilePath::AppendToEditableFileMappings(C("HD:Apps:Game:Data:cfg.txt"), C("HD:Prefs:cfg.txt"));
  CMacFilePath::AppendToEditableFileMappings(C("HD:Apps:Game:Data:cfg.txt"), C("ignored"));
  EXPECT_EQ(Translate("cfg.txt"), "HD:Prefs:cfg.txt");
  EXPECT_EQ(S(CMacFilePath(C("keep\\me"), CMacFilePath::kDontConvertPath).GetPath()), "keep\\me");
  EXPECT_EQ(S(CMacFilePath(C("keep\\me"), CMacFilePath::kConvertPathIfLibraryConverts).GetPath()), "keep\\me");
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
  EXPECT_FALSE(CMacFilePath::SetCurrentDir(C("missing\\folder"), false, CMacFilePath::kConvertPath));
  EXPECT_EQ(CMacFilePath::GetCurrentDir(), root);
  const CFile f = CMacFilePath(C("data\\foo.lua"), CMacFilePath::kConvertPath).GetFile();
  EXPECT_TRUE(f.FileExists());
  EXPECT_EQ(f.GetPOSIXPath(), t.Path("Data/Foo.LUA"));
}
