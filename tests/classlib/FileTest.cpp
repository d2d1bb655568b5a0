#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>


TEST(CFile, PathStyleTranslationTable) {
  struct Case { const char* path; int style; const char* posix; };
  const Case kCases[] = {
      {"Root:usr:lib", kCFURLHFSPathStyle, "/usr/lib"},
      {"root:a/b:c", kCFURLHFSPathStyle, "/a:b/c"},  // "/" inside an HFS name is ":" in POSIX
      {"Root:", kCFURLHFSPathStyle, "/"},
      {"C:\\games\\data\\x.lua", kCFURLWindowsPathStyle, "/games/data/x.lua"},
      {"\\games/mixed\\y", kCFURLWindowsPathStyle, "/games/mixed/y"},
      {"/usr/lib/", kCFURLPOSIXPathStyle, "/usr/lib"},
  };
  for (const Case& c : kCases) {
    std::string posix;
    ASSERT_TRUE(CFile::PathToPOSIX(Utf8(c.path), c.style, posix)) << c.path;
    EXPECT_EQ(posix, c.posix) << c.path;
  }
  std::string posix;
  EXPECT_FALSE(CFile::PathToPOSIX(Utf8("NoSuchVolume:x"), kCFURLHFSPathStyle, posix));
  EXPECT_FALSE(CFile::PathToPOSIX(Utf8("relative/x"), kCFURLPOSIXPathStyle, posix));
  // A zero unit inside a path is refused in every style, never taken as its end.
  const Case kZeroCases[] = {{"Root:tmp:x\0y", kCFURLHFSPathStyle, ""},
                             {"\\tmp\\x\0y", kCFURLWindowsPathStyle, ""},
                             {"/tmp/x\0y", kCFURLPOSIXPathStyle, ""}};
  for (const Case& c : kZeroCases) {
    const size_t length = std::strlen(c.path) + 2;  // through the zero to the final "y"
    const CString withZero(c.path, long(length), kCFStringEncodingUTF8);
    ASSERT_EQ(withZero.GetLength(), length) << c.path;
    EXPECT_FALSE(CFile::PathToPOSIX(withZero, c.style, posix)) << c.path;
    CFile f;
    EXPECT_EQ(f.SetFullPath(withZero, c.style), fnfErr) << c.path;
    EXPECT_FALSE(f.IsSpecified()) << c.path;
  }

  EXPECT_EQ(FromUtf8(CFile::POSIXToPath("/a:b/c", kCFURLHFSPathStyle, false)), "Root:a/b:c");
  EXPECT_EQ(FromUtf8(CFile::POSIXToPath("/usr", kCFURLHFSPathStyle, true)), "Root:usr:");
  EXPECT_EQ(FromUtf8(CFile::POSIXToPath("/usr", kCFURLWindowsPathStyle, true)), "\\usr\\");
  CFile::AddVolume(Utf8("Data Disk"), "/mnt/data");
  EXPECT_EQ(FromUtf8(CFile::POSIXToPath("/mnt/data/m.bik", kCFURLHFSPathStyle, false)), "Data Disk:m.bik");
  ASSERT_TRUE(CFile::PathToPOSIX(Utf8("Data Disk:Movies:m.bik"), kCFURLHFSPathStyle, posix));
  EXPECT_EQ(posix, "/mnt/data/Movies/m.bik");
}

TEST(CFile, PendingItemBecomesResolvedByItsOwnCreation) {
  TempTree t;
  const CString hfs = CFile::POSIXToPath(t.Path("new.txt"), kCFURLHFSPathStyle, false);
  CFile f(hfs, kCFURLHFSPathStyle);
  EXPECT_TRUE(f.IsSpecified());
  EXPECT_FALSE(f.Exists());
  EXPECT_EQ(FromUtf8(f.GetFileName()), "new.txt");
  EXPECT_EQ(f.GetFullPath(kCFURLHFSPathStyle), hfs);
  EXPECT_EQ(f.GetExtension(), Utf8("txt"));

  // Another object creates the item: this one has looked already and does not see it.
  CFile other(hfs, kCFURLHFSPathStyle);
  ASSERT_EQ(other.CreateNewFile(FourCC("ABCD"), FourCC("TEXT")), noErr);
  EXPECT_FALSE(f.Exists());
  EXPECT_EQ(f.CreateNewFile(kUnknownType, kUnknownType), dupFNErr);  // its own mutation looks again
  EXPECT_TRUE(f.Exists());
  EXPECT_TRUE(other.FileExists());
  const OSType type = other.GetFileType();
  if (type != kUnknownType) {  // file systems without user attributes keep no Finder information
    EXPECT_EQ(type, FourCC("TEXT"));
    EXPECT_EQ(other.GetFileCreator(), FourCC("ABCD"));
  }
  EXPECT_EQ(other.CreateNewFile(kUnknownType, kUnknownType), dupFNErr);

  CFile missingFolder(CFile::POSIXToPath(t.Path("no/such.txt"), kCFURLHFSPathStyle, false), kCFURLHFSPathStyle);
  EXPECT_FALSE(missingFolder.IsSpecified());
  EXPECT_EQ(missingFolder.CreateNewFile(kUnknownType, kUnknownType), fnfErr);
}

TEST(CFile, LookupsIgnoreCaseAndTakeEitherSeparator) {
  TempTree t;
  t.MakeDir("Data");
  t.Write("Data/Foo.LUA", "x");
  struct Case { std::string path; int style; };
  const Case kCases[] = {
      {t.Root() + "/data/foo.lua", kCFURLPOSIXPathStyle},
      {t.Root() + "\\data\\foo.lua", kCFURLWindowsPathStyle},
      {t.Root() + "/DATA\\FOO.lua", kCFURLWindowsPathStyle},
      {FromUtf8(CFile::POSIXToPath(t.Root(), kCFURLHFSPathStyle, false)) + ":dAtA:fOo.LuA", kCFURLHFSPathStyle},
  };
  for (const Case& c : kCases) {
    CFile f(Utf8(c.path), c.style);
    EXPECT_TRUE(f.FileExists()) << c.path;
    EXPECT_EQ(f.GetPOSIXPath(), t.Path("Data/Foo.LUA")) << c.path;
  }
  EXPECT_TRUE(CFile(Utf8(t.Root()), kCFURLPOSIXPathStyle).GetChild(Utf8("DATA")).DirectoryExists());
}

TEST(CFile, OverLongPathsAreRefusedNotCut) {
  TempTree t;
  const std::string longPath = t.Root() + "/" + std::string(4000 - t.Root().size(), 'a') + "/b.txt";
  CFile f;
  EXPECT_EQ(f.SetFullPath(Utf8(longPath), kCFURLPOSIXPathStyle), fnfErr);
  EXPECT_FALSE(f.IsSpecified());
  EXPECT_EQ(f.SetFullPath(Utf8(t.Root() + "/" + std::string(256, 'n')), kCFURLPOSIXPathStyle), fnfErr);
  const CFile folder(Utf8(t.Root()), kCFURLPOSIXPathStyle);
  EXPECT_FALSE(folder.GetChild(Utf8(std::string(300, 'n'))).IsSpecified());
  EXPECT_TRUE(folder.GetChild(Utf8(std::string(255, 'n'))).IsSpecified());
}

TEST(CFile, ChildAndRenameTakeOneNameNeverAPath) {
  TempTree t;
  t.MakeDir("top");
  t.MakeDir("top/sub");
  t.Write("top/sub/inner.txt", "i");
  t.Write("outside.txt", "o");
  t.Write("top/a.txt", "a");
  const CFile top(Utf8(t.Path("top")), kCFURLPOSIXPathStyle);
  const std::string withZero("sub\0inner.txt", 13);
  const CString kNames[] = {Utf8("sub:inner.txt"), Utf8("..:outside.txt"), Utf8(":sub"), CString(withZero.c_str(), 13, kCFStringEncodingUTF8)};
  for (const CString& name : kNames) {
    const CFile child = top.GetChild(name);
    EXPECT_FALSE(child.IsSpecified()) << FromUtf8(name);
    EXPECT_FALSE(child.Exists()) << FromUtf8(name);
  }
  EXPECT_TRUE(top.GetChild(Utf8("sub:")).DirectoryExists());  // a trailing colon only marks a folder
  EXPECT_TRUE(top.GetChild(Utf8("a/b")).IsSpecified());        // "/" is part of an HFS name

  CFile a = top.GetChild(Utf8("a.txt"));
  for (const char* target : {"sub:moved.txt", "..:moved.txt"}) {
    EXPECT_EQ(a.Rename(Utf8(target), false), bdNamErr) << target;
    EXPECT_EQ(t.Read("top/a.txt"), "a") << target;
  }
  EXPECT_FALSE(t.Exists("top/sub/moved.txt"));
  EXPECT_FALSE(t.Exists("moved.txt"));
}

TEST(CFile, ForkStatesReadsAndWrites) {
  TempTree t;
  t.Write("f.bin", "");
  CFile f(Utf8(t.Path("f.bin")), kCFURLPOSIXPathStyle);
  EXPECT_EQ(f.CloseFork(kFileForkData), fnfErr);
  const int32_t first = f.OpenFork(kFileForkData, fsRdWrPerm, true);  // an existing empty file opens
  ASSERT_NE(first, -1);
  EXPECT_EQ(f.OpenFork(kFileForkData, fsRdWrPerm, false), -1);
  EXPECT_EQ(f.GetForkRefNum(kFileForkData), first);
  EXPECT_EQ(f.OpenFork(kFileForkResource, fsRdPerm, true), -1);

  uint64_t count = 10;
  EXPECT_EQ(f.WriteData("0123456789", count, 0, fsFromStart, false), noErr);
  EXPECT_EQ(count, 10u);
  count = 3;
  EXPECT_EQ(f.WriteData("abc", count, 2, fsFromStart, true), noErr);  // truncated after the write
  EXPECT_EQ(f.GetForkSize(kFileForkData), 5u);
  char buf[16] = {};
  count = 16;
  EXPECT_EQ(f.ReadData(buf, count, 0, fsFromStart), eofErr);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(std::string(buf, 5), "01abc");
  count = 2;
  EXPECT_EQ(f.ReadData(buf, count, -2, fsFromLEOF), noErr);
  EXPECT_EQ(std::string(buf, 2), "bc");
  EXPECT_EQ(f.SetForkSize(kFileForkData, 2, fsFromStart), noErr);
  EXPECT_EQ(f.CloseFork(kFileForkData), noErr);
  EXPECT_EQ(t.Read("f.bin"), "01");
  EXPECT_EQ(f.GetForkSize(kFileForkData), 2u);  // a closed fork is opened for the call
  EXPECT_FALSE(f.IsForkOpen(kFileForkData));
}

TEST(CFile, RecursiveDeleteSparesLinkTargets) {
  TempTree t;
  t.MakeDir("keep");
  t.Write("keep/precious.txt", "p");
  t.MakeDir("tree");
  t.MakeDir("tree/sub");
  t.Write("tree/sub/a.txt", "a");
  t.Write("tree/b.txt", "b");
  ASSERT_EQ(::symlink(t.Path("keep").c_str(), t.Path("tree/sub/link").c_str()), 0);
  CFile tree(Utf8(t.Path("tree")), kCFURLPOSIXPathStyle);
  EXPECT_EQ(tree.Delete(false), fBsyErr);  // a folder with contents
  EXPECT_EQ(tree.Delete(true), noErr);
  EXPECT_FALSE(t.Exists("tree"));
  EXPECT_TRUE(t.Exists("keep/precious.txt"));
  // The object is now pending on the freed name and can make the item again.
  EXPECT_TRUE(tree.IsSpecified());
  EXPECT_FALSE(tree.Exists());
  EXPECT_EQ(tree.CreateNewDirectory(), noErr);
  EXPECT_TRUE(tree.DirectoryExists());
  EXPECT_EQ(tree.CreateNewDirectory(), dupFNErr);
  EXPECT_TRUE(tree.DirectoryExists());
  EXPECT_EQ(FromUtf8(tree.GetFullPath(kCFURLPOSIXPathStyle)).back(), '/');
  EXPECT_EQ(FromUtf8(tree.GetFullPath(kCFURLHFSPathStyle)).back(), ':');

  t.Write("open.txt", "busy");
  CFile open(Utf8(t.Path("open.txt")), kCFURLPOSIXPathStyle);
  ASSERT_NE(open.OpenFork(kFileForkData, fsRdPerm, false), -1);
  EXPECT_EQ(open.Delete(false), noErr);
  EXPECT_FALSE(t.Exists("open.txt"));
  EXPECT_EQ(open.CreateNewFile(kUnknownType, kUnknownType), noErr);
  EXPECT_TRUE(t.Exists("open.txt"));
  EXPECT_EQ(CFile().Delete(true), fnfErr);
}

TEST(CFile, RenameMoveAndCopy) {
  TempTree t;
  t.MakeDir("dst");
  t.Write("a.txt", "A");
  t.Write("b.txt", "B");
  CFile a(Utf8(t.Path("a.txt")), kCFURLPOSIXPathStyle);
  EXPECT_EQ(a.Rename(Utf8("b.txt"), false), dupFNErr);
  EXPECT_EQ(a.Rename(Utf8("b.txt"), true), noErr);
  EXPECT_EQ(t.Read("b.txt"), "A");
  const CFile dst(Utf8(t.Path("dst")), kCFURLPOSIXPathStyle);
  EXPECT_EQ(a.MoveTo(dst), noErr);
  EXPECT_EQ(a.GetPOSIXPath(), t.Path("dst/b.txt"));
  const CFile copy = dst.GetChild(Utf8("c.txt"));
  EXPECT_EQ(CFileUtilities::CopyTo(a, copy), noErr);
  EXPECT_EQ(t.Read("dst/c.txt"), "A");
  EXPECT_EQ(CFileUtilities::CopyTo(a, copy), dupFNErr);
  const CFile treeCopy = CFile(Utf8(t.Root()), kCFURLPOSIXPathStyle).GetChild(Utf8("dst2"));
  EXPECT_EQ(CFileUtilities::CopyTo(dst, treeCopy), noErr);
  EXPECT_EQ(t.Read("dst2/b.txt"), "A");
}

TEST(CFile, ChecksumCoversTheWholeFile) {
  TempTree t;
  for (size_t size : {size_t(0), size_t(65535), size_t(65536), size_t(100000)}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
      bytes[i] = char(i * 7 + 3);
    t.Write("sum.bin", bytes);
    CFile f(Utf8(t.Path("sum.bin")), kCFURLPOSIXPathStyle);
    const uint32_t expect = uint32_t(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(size)));
    EXPECT_EQ(f.GetAdler32Checksum(), expect) << size;
  }
  EXPECT_EQ(CFile(Utf8(t.Root()), kCFURLPOSIXPathStyle).GetAdler32Checksum(), 0u);
}
