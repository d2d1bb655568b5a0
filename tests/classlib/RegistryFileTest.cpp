#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Registry/CCFXMLTree.h"
#include "classlib/Registry/CRegistry.h"
#include "classlib/Registry/CRegistryKey.h"

#include "TempTree.h"

#include "Utf8Text.h"
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {


void Record(CCFXMLTree& node, uint32_t depth, void* data) {
  auto* seen = static_cast<std::vector<std::pair<std::string, uint32_t>>*>(data);
  seen->emplace_back(node.GetData().GetStdString(kCFStringEncodingUTF8), depth);
}

}  // namespace

TEST(CCFXMLTree, QueriesAttributesAndVisits) {
  CCFXMLTree doc;
  ASSERT_EQ(doc.ParseTree(Utf8("<!--c--><a><b x=\"a&amp;lt;b\" q=\"&quot;x&quot;\">\n  <c/>  <d>t<![CDATA[<raw>]]>u</d></b>"
                            "<item/><item id=\"07\"/><item id=\"7\" n=\"third\"/></a>")), noErr);
  const CCFXMLTree a = doc.GetChildElement(Utf8("A"));
  ASSERT_TRUE(a.IsValid());
  const CCFXMLTree b = a.GetChildElement(Utf8("b"));
  EXPECT_EQ(b.GetElementAttribute(Utf8("x")), Utf8("a&lt;b"));
  EXPECT_EQ(b.GetElementAttribute(Utf8("q")), Utf8("\"x\""));
  EXPECT_TRUE(b.GetElementAttribute(Utf8("none")).IsEmpty());
  EXPECT_EQ(a.GetChildElement(Utf8("item[@id='7']")).GetElementAttribute(Utf8("n")), Utf8("third"));
  EXPECT_FALSE(a.GetChildElement(Utf8("item[@id='8']")).IsValid());
  const CCFXMLTree d = b.GetChildElement(Utf8("d"));
  EXPECT_EQ(d.GetElementEnclosedText(false), Utf8("tu"));
  EXPECT_EQ(d.GetElementEnclosedText(true), Utf8("t<raw>u"));

  std::vector<std::pair<std::string, uint32_t>> seen;
  doc.ProcessTree(&Record, true, &seen);
  const std::vector<std::pair<std::string, uint32_t>> expect = {
      {"c", 1}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 3}, {"t", 4}, {"<raw>", 4}, {"u", 4},
      {"item", 2}, {"item", 2}, {"item", 2}};
  EXPECT_EQ(seen, expect);
  seen.clear();
  doc.ProcessTree(&Record, false, &seen);
  EXPECT_EQ(seen.size(), 2u);

  // A failed parse keeps the previous document.
  EXPECT_EQ(doc.ParseTree(Utf8("<a><b></a>")), paramErr);
  EXPECT_TRUE(doc.IsValid());
  EXPECT_TRUE(doc.GetChildElement(Utf8("a")).IsValid());
  CCFXMLTree empty;
  EXPECT_EQ(empty.ParseTree(Utf8("")), paramErr);
  EXPECT_EQ(empty.GetType(), 0u);
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<x>";
  for (int i = 0; i < 300; ++i) deep += "</x>";
  EXPECT_EQ(empty.ParseTree(Utf8(deep.c_str())), paramErr);
}

TEST(CRegistry, WritesTheDocumentByteForByte) {
  TempTree t;
  CRegistry reg;
  ASSERT_EQ(reg.Open(PosixFile(t.Path("reg.xml"))), noErr);
  CRegistryKey* root = reg.GetRoot();
  root->SetDouble(Utf8("tiny"), 1.0e-7);
  root->SetDouble(Utf8("Half"), 2.5);
  root->SetInteger(Utf8("neg"), -1);
  root->SetBoolean(Utf8("On"), 1);
  root->SetString(Utf8("a<b"), Utf8("Tom & \"Jerry\" \xC3\xA9"));
  root->SetBinary(Utf8("bin"), 3, "\x0a\xff\x00");
  root->SetBinary(Utf8("empty"), 0, nullptr);
  CRegistryKey* sub = root->CreateSubKey(Utf8("Sub"));
  sub->SetInteger(Utf8("x"), 1);
  sub->CreateSubKey(Utf8("deep"));
  EXPECT_EQ(reg.Flush(), noErr);
  EXPECT_EQ(t.Read("reg.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<registry>\n"
            "    <value name=\"Half\" type=\"double\">2.500000</value>\n"
            "    <value name=\"On\" type=\"boolean\">true</value>\n"
            "    <value name=\"a&lt;b\" type=\"string\">Tom &amp; &quot;Jerry&quot; \xC3\xA9</value>\n"
            "    <value name=\"bin\" type=\"binary\">0aff00</value>\n"
            "    <value name=\"empty\" type=\"binary\"></value>\n"
            "    <value name=\"neg\" type=\"integer\">-1</value>\n"
            "    <value name=\"tiny\" type=\"double\">0.000000</value>\n"
            "    <key name=\"Sub\">\n"
            "        <value name=\"x\" type=\"integer\">1</value>\n"
            "        <key name=\"deep\">\n"
            "        </key>\n"
            "    </key>\n"
            "</registry>\n");
  EXPECT_EQ(reg.Close(), noErr);

  CRegistry again;
  ASSERT_EQ(again.Open(PosixFile(t.Path("reg.xml"))), noErr);
  CRegistryKey* r = again.GetRoot();
  EXPECT_EQ(r->GetString(Utf8("A<B"), Utf8("")), Utf8("Tom & \"Jerry\" \xC3\xA9"));
  EXPECT_DOUBLE_EQ(r->GetDouble(Utf8("half"), 0), 2.5);
  EXPECT_EQ(r->GetDouble(Utf8("tiny"), 9), 0.0);
  EXPECT_EQ(r->GetInteger(Utf8("neg"), 0), -1);
  EXPECT_FALSE(r->HasValue(Utf8("empty")));  // a binary value without bytes does not come back
  uint32_t size = 0;
  const auto* bytes = static_cast<const uint8_t*>(r->GetBinary(Utf8("bin"), size));
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_NE(r->FindSubKey(Utf8("sub\\DEEP"), '\\'), nullptr);
  again.SetMutable(false);
  r->DeleteSubKey(Utf8("Sub"));
}

TEST(CRegistry, ControlCharactersNeverSpoilTheFile) {
  TempTree t;
  struct Case { std::u16string name; std::u16string value; std::u16string readBack; };
  const Case kCases[] = {
      {u"tab\there", u"a\tb", u"a\tb"},
      {u"line\nfeed", u"one\r\ntwo\rthree\n", u"one\r\ntwo\rthree\n"},
      {u"bell\u0007", u"x\u0001y\u001Fz", u"xyz"},  // units XML cannot hold are left out
  };
  {
    CRegistry reg;
    ASSERT_EQ(reg.Open(PosixFile(t.Path("ctl.xml"))), noErr);
    CRegistryKey* sub = reg.GetRoot()->CreateSubKey(CString(u"key\twith\ntabs"));
    for (const Case& c : kCases)
      sub->SetString(CString(c.name), CString(c.value));
    EXPECT_EQ(reg.Close(), noErr);
  }
  CRegistry again;
  ASSERT_EQ(again.Open(PosixFile(t.Path("ctl.xml"))), noErr);
  EXPECT_FALSE(t.Exists("ctl.xml.bad"));
  const CRegistryKey* sub = again.GetRoot()->GetSubKey(CString(u"key\twith\ntabs"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetString(CString(u"tab\there"), Utf8("?")).GetText(), kCases[0].readBack);
  EXPECT_EQ(sub->GetString(CString(u"line\nfeed"), Utf8("?")).GetText(), kCases[1].readBack);
  EXPECT_EQ(sub->GetString(CString(u"bell"), Utf8("?")).GetText(), kCases[2].readBack);
  again.SetMutable(false);
}

TEST(CRegistry, ReaderCaseRulesAndOddValues) {
  TempTree t;
  t.Write("r.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Registry>\n"
          "<value name=\"b1\" type=\"boolean\">TRUE</value><value name=\"b2\" type=\"boolean\">1</value>"
          "<value type=\"integer\">4</value><value name=\"nt\">5</value><value name=\"u\" type=\"unknown\">6</value>"
          "<value name=\"dup\" type=\"integer\">1</value><value name=\"DUP\" type=\"integer\">2</value>"
          "<value name=\"odd\" type=\"binary\">0a1</value><value name=\"x\" type=\"Integer\">7</value>"
          "<Value name=\"skipped\" type=\"integer\">8</Value><Key name=\"skipped\"/>"
          "<key name=\"k\"><value name=\"in\" type=\"string\">a &lt; b</value></key>"
          "<key name=\"k\"><value name=\"second\" type=\"string\">s</value></key>"
          "</Registry>\n");
  CRegistry reg;
  ASSERT_EQ(reg.Open(PosixFile(t.Path("r.xml"))), noErr);
  CRegistryKey* r = reg.GetRoot();
  EXPECT_EQ(r->GetBoolean(Utf8("b1"), 1), 0);
  EXPECT_EQ(r->GetBoolean(Utf8("b2"), 1), 0);
  EXPECT_EQ(r->GetInteger(Utf8(""), 0), 4);
  EXPECT_FALSE(r->HasValue(Utf8("nt")));
  EXPECT_FALSE(r->HasValue(Utf8("u")));
  EXPECT_FALSE(r->HasValue(Utf8("x")));
  EXPECT_FALSE(r->HasValue(Utf8("skipped")));
  EXPECT_EQ(r->GetValueType(Utf8("dup")), CRegistryValue::kTypeInteger);
  EXPECT_EQ(r->GetInteger(Utf8("dup"), 0), 2);
  EXPECT_EQ(r->GetSubKeyCount(), 1u);
  EXPECT_EQ(r->GetSubKey(Utf8("k"))->GetString(Utf8("in"), Utf8("")), Utf8("a < b"));
  uint32_t size = 0;
  const auto* odd = static_cast<const uint8_t*>(r->GetBinary(Utf8("odd"), size));
  ASSERT_EQ(size, 1u);
  EXPECT_EQ(odd[0], 0x0A);
  reg.SetMutable(false);
}

TEST(CRegistry, MissingEmptyAndCorruptFiles) {
  TempTree t;
  {
    CRegistry reg;
    EXPECT_EQ(reg.Open(PosixFile(t.Path("none.xml"))), noErr);
    EXPECT_EQ(reg.GetRoot()->GetSubKeyCount(), 0u);
    EXPECT_EQ(reg.Close(), noErr);
    EXPECT_FALSE(t.Exists("none.xml"));  // nothing written for an empty tree
  }
  {
    CRegistry reg;
    ASSERT_EQ(reg.Open(PosixFile(t.Path("e.xml"))), noErr);
    reg.GetRoot()->SetInteger(Utf8("v"), 1);
    EXPECT_EQ(reg.Flush(), noErr);
    EXPECT_TRUE(t.Exists("e.xml"));
    reg.GetRoot()->DeleteValue(Utf8("v"));
    EXPECT_EQ(reg.Flush(), noErr);
    EXPECT_FALSE(t.Exists("e.xml"));  // emptied tree: the file is deleted
  }
  const std::string bad[] = {"<registry><value name=\"a\" type=\"integer\">1</value>",  // truncated
                             "<registry><value name=\"\xff\xfe\" type=\"integer\">1</value></registry>"};  // not UTF-8
  for (const std::string& text : bad) {
    t.Write("c.xml", text);
    CRegistry reg;
    EXPECT_EQ(reg.Open(PosixFile(t.Path("c.xml"))), paramErr);
    EXPECT_EQ(t.Read("c.xml.bad"), text);  // kept aside
    reg.GetRoot()->SetInteger(Utf8("fresh"), 2);
    EXPECT_EQ(reg.Close(), noErr);
    EXPECT_NE(t.Read("c.xml").find("fresh"), std::string::npos);
    EXPECT_EQ(t.Read("c.xml.bad"), text);  // never overwritten by the write
    ::unlink(t.Path("c.xml.bad").c_str());

    // A read-only registry (a defaults file) reports the bad file and leaves it where it is.
    t.Write("d.xml", text);
    CRegistry defaults;
    defaults.SetMutable(false);
    EXPECT_EQ(defaults.Open(PosixFile(t.Path("d.xml"))), paramErr);
    EXPECT_EQ(defaults.GetRoot()->GetValueCount(), 0u);
    EXPECT_EQ(defaults.Close(), noErr);
    EXPECT_EQ(t.Read("d.xml"), text);
    EXPECT_FALSE(t.Exists("d.xml.bad"));
  }
}

TEST(CRegistry, WriteErrorsAreReportedAndOldFileSurvives) {
  TempTree t;
  t.MakeDir("ro");
  t.Write("ro/r.xml", "<registry><value name=\"k\" type=\"integer\">1</value></registry>");
  CRegistry reg;
  ASSERT_EQ(reg.Open(PosixFile(t.Path("ro/r.xml"))), noErr);
  reg.GetRoot()->SetInteger(Utf8("k"), 2);
  ::chmod(t.Path("ro").c_str(), 0555);
  const bool canStillWrite = ::access(t.Path("ro").c_str(), W_OK) == 0;  // root ignores modes
  if (!canStillWrite) {
    EXPECT_EQ(reg.Flush(), fnfErr);
    EXPECT_NE(t.Read("ro/r.xml").find(">1<"), std::string::npos);
  }
  ::chmod(t.Path("ro").c_str(), 0755);

  // A write that fails half-way (here: the process may write no more than 16 bytes to a file,
  // which binds even where modes do not) reports the failure, keeps the old file whole and
  // leaves no temporary file behind.
  {
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const OSErr err = reg.Flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(err, fnfErr);
    EXPECT_EQ(t.Read("ro/r.xml"), "<registry><value name=\"k\" type=\"integer\">1</value></registry>");
    EXPECT_EQ(CFileList(PosixFile(t.Path("ro")), false).size(), 1u);
  }
  EXPECT_EQ(reg.Close(), noErr);
  EXPECT_NE(t.Read("ro/r.xml").find(">2<"), std::string::npos);

  // A folder that vanished under an open registry: the write fails and says so.
  t.MakeDir("gone");
  CRegistry lost;
  ASSERT_EQ(lost.Open(PosixFile(t.Path("gone/r.xml"))), noErr);
  lost.GetRoot()->SetInteger(Utf8("k"), 3);
  ::rmdir(t.Path("gone").c_str());
  EXPECT_EQ(lost.Flush(), fnfErr);
  EXPECT_FALSE(t.Exists("gone"));
  lost.SetMutable(false);

  // A folder took the file's place: nothing can be written there, and the folder stays.
  CRegistry blocked;
  ASSERT_EQ(blocked.Open(PosixFile(t.Path("taken.xml"))), noErr);
  blocked.GetRoot()->SetInteger(Utf8("k"), 4);
  t.MakeDir("taken.xml");
  t.Write("taken.xml/inside", "x");
  EXPECT_EQ(blocked.Flush(), fnfErr);
  EXPECT_EQ(t.Read("taken.xml/inside"), "x");
  blocked.SetMutable(false);
}

TEST(CRegistry, OpenByFolderMakesThePath) {
  TempTree t;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", t.Root().c_str(), 1);
  {
    CRegistry reg;
    ASSERT_EQ(reg.Open(Utf8("Game:Prefs:registry.xml"), kUserDomain, kApplicationSupportFolderType, kUnknownType,
                       FourCC("pref")),
              noErr);
    reg.GetRoot()->CreateSubKey(Utf8("HKEY_CURRENT_USER"))->SetString(Utf8("Name"), Utf8("v"));
    EXPECT_EQ(reg.Close(), noErr);
  }
  EXPECT_TRUE(t.Exists("sundera/Game/Prefs/registry.xml"));
  CRegistry missing;
  EXPECT_EQ(missing.Open(Utf8("x.xml"), kUserDomain, 0x6E6F6E65 /* unknown folder type */, 0, 0), dirNFErr);
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST(CRegistry, MutatedDocumentsNeverCrashTheReader) {
  TempTree t;
  const std::string good =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<registry>\n    <value name=\"a&amp;b\" type=\"string\">x &lt; y</value>\n"
      "    <value name=\"bin\" type=\"binary\">00ff10</value>\n    <key name=\"k\">\n"
      "        <value name=\"n\" type=\"integer\">-5</value>\n    </key>\n</registry>\n";
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    std::string bytes = good;
    for (int k = 0; k < 1 + int(random() % 4); ++k)
      bytes[random() % bytes.size()] = char(random());
    t.Write("m.xml", bytes);
    CRegistry reg;
    reg.SetMutable(false);
    const OSErr err = reg.Open(PosixFile(t.Path("m.xml")));
    EXPECT_TRUE(err == noErr || err == paramErr);
    ASSERT_NE(reg.GetRoot(), nullptr);
    ::unlink(t.Path("m.xml.bad").c_str());
  }
}
