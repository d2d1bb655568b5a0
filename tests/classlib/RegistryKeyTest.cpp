#include "classlib/Registry/CRegistryKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
CString Plain(const char* s) { return CString(s); }
}  // namespace

TEST(CRegistryKey, ValueNamesMatchIgnoringCaseAndKeepTheLastSpelling) {
  CRegistryKey root(nullptr, Plain("registry"));
  root.SetString(Plain("Language"), Plain("en"));
  root.SetInteger(Plain("LANGUAGE"), 3);
  EXPECT_EQ(root.GetValueCount(), 1u);
  EXPECT_EQ(root.GetValueNameByIndex(0), Plain("LANGUAGE"));
  EXPECT_EQ(root.GetValueType(Plain("language")), CRegistryValue::kTypeInteger);
  EXPECT_EQ(root.GetInteger(Plain("Language"), -1), 3);
  root.SetString(Plain("Name"), Plain("x"));
  EXPECT_EQ(root.GetInteger(Plain("name"), 7), 7);  // no conversion between types
  EXPECT_EQ(root.GetValueType(Plain("name")), CRegistryValue::kTypeString);
  EXPECT_EQ(root.GetValueNameByIndex(9), CString());
  EXPECT_EQ(root.GetValueTypeByIndex(9), 0u);
  EXPECT_EQ(root.GetSubKeyByIndex(0), nullptr);
  root.SetInteger(Plain("big"), int32_t(4294967295u));
  EXPECT_EQ(root.GetInteger(Plain("BIG"), 0), -1);
  root.SetBinary(Plain("blob"), 0, nullptr);
  uint32_t size = 99;
  EXPECT_NE(root.GetBinary(Plain("blob"), size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(root.GetValueType(Plain("blob")), CRegistryValue::kTypeBinary);
}

TEST(CRegistryKey, SubKeyOrderCreationAndPaths) {
  CRegistryKey root(nullptr, Plain("registry"));
  root.CreateSubKey(Plain("b"));
  root.CreateSubKey(Plain("B"));
  root.CreateSubKey(Plain("a"));
  std::vector<std::string> names;
  for (uint32_t i = 0; i < root.GetSubKeyCount(); ++i)
    names.push_back(root.GetSubKeyByIndex(i)->GetName().GetStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(root.GetSubKey(Plain("A"))->GetName(), Plain("a"));
  EXPECT_EQ(root.GetSubKey(Plain("b"))->GetName(), Plain("B"));  // the first in order wins

  CRegistryKey* config = root.CreateSubKey(Plain("Config"));
  root.CreateSubKey(Plain("config"));
  EXPECT_EQ(root.GetSubKey(Plain("CONFIG")), config);
  CRegistryKey* tools = root.CreateSubKey(Plain("Software"))->CreateSubKey(Plain("Tools"));
  EXPECT_EQ(tools->GetParent()->GetName(), Plain("Software"));
  EXPECT_EQ(root.FindSubKey(Plain("software\\TOOLS\\"), '\\'), tools);
  EXPECT_EQ(root.FindSubKey(Plain("\\Software"), '\\'), nullptr);
  EXPECT_EQ(root.FindSubKey(Plain("Software\\Missing\\Tools"), '\\'), nullptr);
  root.DeleteSubKey(Plain("SOFTWARE"));
  EXPECT_FALSE(root.HasSubKey(Plain("Software")));
}

TEST(CRegistryKey, MergeAndInsert) {
  CRegistryKey defaults(nullptr, Plain("defaults"));
  defaults.SetInteger(Plain("Volume"), 8);
  defaults.SetInteger(Plain("Speed"), 2);
  CRegistryKey* deepDefaults = defaults.CreateSubKey(Plain("Audio"));
  deepDefaults->SetInteger(Plain("Volume"), 8);
  deepDefaults->SetInteger(Plain("Speed"), 2);

  CRegistryKey user(nullptr, Plain("user"));
  user.SetInteger(Plain("volume"), 5);
  user.CreateSubKey(Plain("audio"))->SetInteger(Plain("VOLUME"), 5);
  user.CopyFromKey(&defaults, false);
  EXPECT_EQ(user.GetInteger(Plain("Volume"), 0), 5);
  EXPECT_EQ(user.GetInteger(Plain("Speed"), 0), 2);
  EXPECT_EQ(user.GetSubKey(Plain("Audio"))->GetInteger(Plain("Volume"), 0), 5);
  EXPECT_EQ(user.GetSubKey(Plain("Audio"))->GetInteger(Plain("Speed"), 0), 2);
  user.CopyFromKey(&defaults, true);
  EXPECT_EQ(user.GetInteger(Plain("Volume"), 0), 8);
  EXPECT_EQ(user.GetValueNameByIndex(1), Plain("Volume"));  // the source's spelling

  CRegistryKey target(nullptr, Plain("t"));
  target.CreateSubKey(Plain("AUDIO"))->SetString(Plain("old"), Plain("gone"));
  CRegistryKey* copy = target.InsertSubKey(deepDefaults);
  EXPECT_EQ(target.GetSubKeyCount(), 1u);
  EXPECT_FALSE(copy->HasValue(Plain("old")));
  EXPECT_EQ(copy->GetInteger(Plain("speed"), 0), 2);
  EXPECT_EQ(copy->GetParent(), &target);
  // Inserting a key over itself keeps its contents.
  CRegistryKey* again = target.InsertSubKey(target.GetSubKey(Plain("Audio")));
  EXPECT_EQ(again->GetInteger(Plain("Volume"), 0), 8);
}
