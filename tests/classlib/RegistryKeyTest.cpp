#include "classlib/Registry/CRegistryKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
CString C(const char* s) { return CString(s); }
}  // namespace

TEST(CRegistryKey, ValueNamesMatchIgnoringCaseAndKeepTheLastSpelling) {
  CRegistryKey root(nullptr, C("registry"));
  root.SetString(C("Language"), C("en"));
  root.SetInteger(C("LANGUAGE"), 3);
  EXPECT_EQ(root.GetValueCount(), 1u);
  EXPECT_EQ(root.GetValueNameByIndex(0), C("LANGUAGE"));
  EXPECT_EQ(root.GetValueType(C("language")), CRegistryValue::kTypeInteger);
  EXPECT_EQ(root.GetInteger(C("Language"), -1), 3);
  root.SetString(C("Name"), C("x"));
  EXPECT_EQ(root.GetInteger(C("name"), 7), 7);  // no conversion between types
  EXPECT_EQ(root.GetValueType(C("name")), CRegistryValue::kTypeString);
  EXPECT_EQ(root.GetValueNameByIndex(9), CString());
  EXPECT_EQ(root.GetValueTypeByIndex(9), 0u);
  EXPECT_EQ(root.GetSubKeyByIndex(0), nullptr);
  root.SetInteger(C("big"), int32_t(4294967295u));
  EXPECT_EQ(root.GetInteger(C("BIG"), 0), -1);
  root.SetBinary(C("blob"), 0, nullptr);
  uint32_t size = 99;
  EXPECT_NE(root.GetBinary(C("blob"), size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(root.GetValueType(C("blob")), CRegistryValue::kTypeBinary);
}

TEST(CRegistryKey, SubKeyOrderCreationAndPaths) {
  CRegistryKey root(nullptr, C("registry"));
  root.CreateSubKey(C("b"));
  root.CreateSubKey(C("B"));
  root.CreateSubKey(C("a"));
  std::vector<std::string> names;
  for (uint32_t i = 0; i < root.GetSubKeyCount(); ++i)
    names.push_back(root.GetSubKeyByIndex(i)->GetName().GetStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(root.GetSubKey(C("A"))->GetName(), C("a"));
  EXPECT_EQ(root.GetSubKey(C("b"))->GetName(), C("B"));  // the first in order wins

  CRegistryKey* config = root.CreateSubKey(C("Config"));
  root.CreateSubKey(C("config"));
  EXPECT_EQ(root.GetSubKey(C("CONFIG")), config);
  CRegistryKey* tools = root.CreateSubKey(C("Software"))->CreateSubKey(C("Tools"));
  EXPECT_EQ(tools->GetParent()->GetName(), C("Software"));
  EXPECT_EQ(root.FindSubKey(C("software\\TOOLS\\"), '\\'), tools);
  EXPECT_EQ(root.FindSubKey(C("\\Software"), '\\'), nullptr);
  EXPECT_EQ(root.FindSubKey(C("Software\\Missing\\Tools"), '\\'), nullptr);
  root.DeleteSubKey(C("SOFTWARE"));
  EXPECT_FALSE(root.HasSubKey(C("Software")));
}

TEST(CRegistryKey, MergeAndInsert) {
  CRegistryKey defaults(nullptr, C("defaults"));
  defaults.SetInteger(C("Volume"), 8);
  defaults.SetInteger(C("Speed"), 2);
  CRegistryKey* deepDefaults = defaults.CreateSubKey(C("Audio"));
  deepDefaults->SetInteger(C("Volume"), 8);
  deepDefaults->SetInteger(C("Speed"), 2);

  CRegistryKey user(nullptr, C("user"));
  user.SetInteger(C("volume"), 5);
  user.CreateSubKey(C("audio"))->SetInteger(C("VOLUME"), 5);
  user.CopyFromKey(&defaults, false);
  EXPECT_EQ(user.GetInteger(C("Volume"), 0), 5);
  EXPECT_EQ(user.GetInteger(C("Speed"), 0), 2);
  EXPECT_EQ(user.GetSubKey(C("Audio"))->GetInteger(C("Volume"), 0), 5);
  EXPECT_EQ(user.GetSubKey(C("Audio"))->GetInteger(C("Speed"), 0), 2);
  user.CopyFromKey(&defaults, true);
  EXPECT_EQ(user.GetInteger(C("Volume"), 0), 8);
  EXPECT_EQ(user.GetValueNameByIndex(1), C("Volume"));  // the source's spelling

  CRegistryKey target(nullptr, C("t"));
  target.CreateSubKey(C("AUDIO"))->SetString(C("old"), C("gone"));
  CRegistryKey* copy = target.InsertSubKey(deepDefaults);
  EXPECT_EQ(target.GetSubKeyCount(), 1u);
  EXPECT_FALSE(copy->HasValue(C("old")));
  EXPECT_EQ(copy->GetInteger(C("speed"), 0), 2);
  EXPECT_EQ(copy->GetParent(), &target);
  // Inserting a key over itself keeps its contents.
  CRegistryKey* again = target.InsertSubKey(target.GetSubKey(C("Audio")));
  EXPECT_EQ(again->GetInteger(C("Volume"), 0), 8);
}
