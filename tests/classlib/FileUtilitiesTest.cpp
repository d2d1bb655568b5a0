#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/System/CMemBuffer.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>


TEST(CFileUtilities, PathStrings) {
  struct Case { const char* path; int style; const char* name; const char* stripped; };
  const Case kCases[] = {
      {"a:b:c:", kCFURLHFSPathStyle, "c", "a:b:c"}, {"a\\b.txt", kCFURLWindowsPathStyle, "b.txt", "a\\b.txt"},
      {"/x/y/", kCFURLPOSIXPathStyle, "y", "/x/y"}, {"plain", kCFURLPOSIXPathStyle, "plain", "plain"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FromUtf8(CFileUtilities::GetFileNameFromPath(Utf8(c.path), c.style)), c.name) << c.path;
    CString p = Utf8(c.path);
    CFileUtilities::StripTrailingSeparator(p, c.style);
    EXPECT_EQ(FromUtf8(p), c.stripped) << c.path;
  }
  CString empty;
  CFileUtilities::AddTrailingSeparator(empty, kCFURLHFSPathStyle);
  EXPECT_EQ(FromUtf8(empty), ":");
  struct Ext { const char* path; const char* ext; const char* result; };
  const Ext kExt[] = {{"/a.b/c.tar.gz", "txt", "/a.b/c.txt"}, {"/a/c", ".lua", "/a/c.lua"}, {"/a/c.x", "", "/a/c"}};
  for (const Ext& e : kExt) {
    CString p = Utf8(e.path);
    CFileUtilities::SetPathExtension(p, Utf8(e.ext), kCFURLPOSIXPathStyle);
    EXPECT_EQ(FromUtf8(p), e.result);
  }
  EXPECT_EQ(FromUtf8(CFileUtilities::GetExtensionFromPath(Utf8("x.tar.gz"), 0)), "gz");
}

TEST(CFileUtilities, UniqueNames) {
  TempTree t;
  t.Write("report.txt", "");
  t.Write("report 1.txt", "");
  const CFile folder = PosixFile(t.Root());
  EXPECT_EQ(FromUtf8(CFileUtilities::GenerateUniqueName(folder, Utf8("report.txt"), true, false).GetFileName()), "report 2.txt");
  EXPECT_EQ(FromUtf8(CFileUtilities::GenerateUniqueName(folder, Utf8("report.txt"), false, false).GetFileName()), "report.txt 1");
  EXPECT_EQ(FromUtf8(CFileUtilities::GenerateUniqueName(folder, Utf8("free.txt"), true, true).GetFileName()), "free 1.txt");
  EXPECT_EQ(FromUtf8(CFileUtilities::GenerateUniqueName(folder, Utf8("free.txt"), true, false).GetFileName()), "free.txt");
  const std::string base(125, 'b');
  const std::string got = FromUtf8(CFileUtilities::GenerateUniqueName(folder, Utf8(base + ".txt"), true, true).GetFileName());
  EXPECT_EQ(got, std::string(122, 'b') + " 1.txt");
}

TEST(CFileUtilities, DirectoriesFromPathAndListing) {
  TempTree t;
  const CFile base = PosixFile(t.Root());
  CFile made;
  bool existed = true;
  EXPECT_EQ(CFileUtilities::CreateNewDirectoryFromPath(base, Utf8("a:b:c"), made, &existed, kCFURLHFSPathStyle), noErr);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(t.Exists("a/b/c"));
  EXPECT_EQ(CFileUtilities::CreateNewDirectoryFromPath(base, Utf8("a:b:c:"), made, &existed, kCFURLHFSPathStyle), noErr);
  EXPECT_TRUE(existed);
  t.Write("a/b/c/f.txt", "f");

  auto noFolders = [](const CFile& f, void*) { return !f.DirectoryExists(); };
  const CFileList files(base, true, noFolders, nullptr);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.front().GetPOSIXPath(), t.Path("a/b/c/f.txt"));
  const CFileList all(base, true);
  std::vector<std::string> order;
  for (const CFile& f : all)
    order.push_back(f.GetPOSIXPath().substr(t.Root().size()));
  EXPECT_EQ(order, (std::vector<std::string>{"/a/b/c/f.txt", "/a/b/c", "/a/b", "/a"}));  // post-order
}

TEST(CFileUtilities, WholeFilesAndLines) {
  TempTree t;
  t.Write("text.txt", "a much longer old content");
  CFile f = PosixFile(t.Path("text.txt"));
  EXPECT_EQ(CFileUtilities::WriteText(f, Utf8("new \xC3\xA9"), kCFStringEncodingUTF8), noErr);
  EXPECT_EQ(t.Read("text.txt"), "new \xC3\xA9");
  EXPECT_EQ(FromUtf8(CFileUtilities::ReadText(f, kCFStringEncodingUTF8)), "new \xC3\xA9");
  CFile missing = PosixFile(t.Path("missing.bin"));
  CMemBuffer buffer;
  EXPECT_EQ(CFileUtilities::ReadData(missing, buffer), noErr);
  EXPECT_EQ(buffer.GetBufferSize(), 0u);

  t.Write("lines.txt", std::string(2000, 'x') + "\r\nnext\rlast\n");
  FILE* in = CFileUtilities::OpenStdioFile(PosixFile(t.Path("lines.txt")), "rb");
  ASSERT_NE(in, nullptr);
  char line[1024];
  ASSERT_NE(CFileUtilities::ReadLine(line, sizeof(line), in), nullptr);
  EXPECT_EQ(std::string(line).size(), 1023u);
  ASSERT_NE(CFileUtilities::ReadLine(line, sizeof(line), in), nullptr);
  EXPECT_EQ(std::string(line), std::string(977, 'x') + "\n");
  ASSERT_NE(CFileUtilities::ReadLine(line, sizeof(line), in), nullptr);
  EXPECT_EQ(std::string(line), "next\n");
  ASSERT_NE(CFileUtilities::ReadLine(line, sizeof(line), in), nullptr);
  EXPECT_EQ(std::string(line), "last\n");
  EXPECT_EQ(CFileUtilities::ReadLine(line, sizeof(line), in), nullptr);
  std::fclose(in);
}

TEST(CFileUtilities, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  TempTree t;
  t.Write("prefs.xml", "old contents that are longer");
  CFile f = PosixFile(t.Path("prefs.xml"));
  const std::string bytes = "new";
  EXPECT_EQ(CFileUtilities::WriteDataAtomically(f, bytes.data(), bytes.size()), noErr);
  EXPECT_EQ(t.Read("prefs.xml"), "new");
  const CFileList entries(PosixFile(t.Root()), false);
  EXPECT_EQ(entries.size(), 1u);  // the temporary file was renamed, not left behind
  CFile gone = PosixFile(t.Path("nofolder/x.xml"));
  EXPECT_NE(CFileUtilities::WriteDataAtomically(gone, bytes.data(), bytes.size()), noErr);

  // Any legal name can be written, the longest included: the temporary name must fit too.
  for (size_t length : {size_t(1), size_t(200), size_t(244), size_t(255)}) {
    const std::string name(length, 'n');
    CFile target = PosixFile(t.Path(name));
    ASSERT_TRUE(target.IsSpecified()) << length;
    EXPECT_EQ(CFileUtilities::WriteDataAtomically(target, bytes.data(), bytes.size()), noErr) << length;
    EXPECT_EQ(t.Read(name), "new") << length;
    ::unlink(t.Path(name).c_str());
  }
  EXPECT_EQ(CFileList(PosixFile(t.Root()), false).size(), 1u);
}

TEST(CFileUtilities, PermissionsTemporaryFilesAndTrash) {
  TempTree t;
  t.Write("p.txt", "");
  CFile p = PosixFile(t.Path("p.txt"));
  EXPECT_TRUE(CFileUtilities::SetPermissionsOfFile(p, AccessClass{}, AccessClass{}, AccessClass{}));
  AccessClass revoke{kAccessUnchanged, kAccessRevoke, kAccessUnchanged};
  EXPECT_TRUE(CFileUtilities::SetPermissionsOfFile(p, revoke, revoke, revoke));
  struct stat st;
  ::stat(t.Path("p.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_FALSE(CFileUtilities::SetPermissionsOfFile(PosixFile(t.Path("none")), revoke, revoke, revoke));

  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", t.Root().c_str(), 1);
  CFile temp1, temp2;
  EXPECT_TRUE(CFileUtilities::CreateTemporaryFile(temp1, kUnknownType, kUnknownType, false));
  EXPECT_TRUE(CFileUtilities::CreateTemporaryFile(temp2, kUnknownType, kUnknownType, true));
  EXPECT_EQ(FromUtf8(temp1.GetFileName()), "QL_tmp");
  EXPECT_EQ(FromUtf8(temp2.GetFileName()), "QL_tmp 1");
  EXPECT_TRUE(temp2.DirectoryExists());
  {
    // A planted link under the temporary name is never followed: creation is exclusive.
    TempTree planted;
    ::setenv("TMPDIR", planted.Root().c_str(), 1);
    ASSERT_EQ(::symlink(planted.Path("victim").c_str(), planted.Path("QL_tmp").c_str()), 0);
    CFile temp3;
    EXPECT_TRUE(CFileUtilities::CreateTemporaryFile(temp3, kUnknownType, kUnknownType, false));
    EXPECT_FALSE(planted.Exists("victim"));
    EXPECT_TRUE(temp3.FileExists());
    EXPECT_NE(temp3.GetPOSIXPath(), planted.Path("QL_tmp"));
  }
  if (oldTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");

  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string savedData = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", t.Path("xdg").c_str(), 1);
  t.Write("doomed.txt", "d");
  CFile doomed = PosixFile(t.Path("doomed.txt"));
  EXPECT_EQ(CFileUtilities::MoveFileToTrash(doomed), noErr);  // no trash folder: nothing happens
  EXPECT_TRUE(t.Exists("doomed.txt"));
  t.MakeDir("xdg");
  t.MakeDir("xdg/Trash");
  EXPECT_EQ(CFileUtilities::MoveFileToTrash(doomed), noErr);
  EXPECT_FALSE(t.Exists("doomed.txt"));
  EXPECT_EQ(t.Read("xdg/Trash/files/doomed.txt"), "d");
  EXPECT_NE(t.Read("xdg/Trash/info/doomed.txt.trashinfo").find("Path=" + t.Path("doomed.txt")), std::string::npos);
  if (oldData) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST(CFileUtilities, DiskImagesAnswerWithoutATool) {
  TempTree t;
  t.Write("data.dmg", "image bytes");
  CFile image = PosixFile(t.Path("data.dmg"));
  CFile missing = PosixFile(t.Path("none.dmg"));
  CFile volume;
  EXPECT_EQ(CFileUtilities::MountDiskImage(missing, &volume, 0, false, CString()), fnfErr);
  EXPECT_EQ(CFileUtilities::MountDiskImage(image, &volume, 12345, false, Utf8(t.Root())), checksumErr);
  EXPECT_EQ(CFileUtilities::MountDiskImage(image, &volume, image.GetAdler32Checksum(), true, Utf8(t.Root())), noErr);
  EXPECT_EQ(volume.GetPOSIXPath(), t.Root());
  EXPECT_EQ(CFileUtilities::MountDiskImage(image, nullptr, 0, false, Utf8(t.Path("no/mount"))), fnfErr);
  EXPECT_EQ(CFileUtilities::EjectDiskImage(image, true), noErr);
}

TEST(CFileUtilities, PropertyListKeys) {
  TempTree tree;
  tree.Write("Info.plist",
             "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n"
             "<key>TamskVersionType</key><string>2</string>\n"
             "<key>Count</key><integer>7</integer>\n"
             "<key>DocumentationNames</key><array><string>Manual.pdf</string></array>\n"
             "<key>Nested</key><dict><key>Inner</key><string>no</string></dict>\n"
             "<key>Last</key>\n"
             "</dict></plist>\n");
  tree.Write("Broken.plist", "<plist><dict><key>TamskVersionType</key><string>2</dict>");
  struct Case { const char* file; const char* key; const char* value; };
  const Case kCases[] = {
      {"Info.plist", "TamskVersionType", "2"}, {"Info.plist", "Count", "7"},
      {"Info.plist", "DocumentationNames", ""},  // an array is not a text value
      {"Info.plist", "Inner", ""},               // only the top dictionary's keys
      {"Info.plist", "Last", ""},                // a key with nothing after it
      {"Info.plist", "Missing", ""},
      {"Broken.plist", "TamskVersionType", ""},  // not well-formed: nothing is read
      {"Absent.plist", "TamskVersionType", ""},
  };
  for (const Case& c : kCases) {
    CFile file = PosixFile(tree.Path(c.file));
    EXPECT_EQ(FromUtf8(CFileUtilities::GetPListKeyValue(file, Utf8(c.key))), c.value) << c.file << " " << c.key;
  }
}
