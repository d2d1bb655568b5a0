#pragma once
// Makes small 32-bit Windows PE images with a resource directory, for the tests of the resource
// readers: one ".rsrc" section at RVA 0x1000, file offset 512. Offsets inside a section count
// from its start, as the directory's own offsets do.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace PeImageBuilder {

constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionOffset = 512;

// One resource: type (a name, or a number when the name is empty), name or number, language, bytes.
struct Res {
  std::u16string typeName;
  uint32_t type;
  std::u16string name;
  uint32_t id;
  uint32_t language;
  std::string bytes;
};

inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A directory table with `named` and `numbered` entries; returns the offset of its first entry.
inline size_t PutTable(std::vector<uint8_t>& b, size_t at, uint32_t named, uint32_t numbered) {
  if (b.size() < at + 16 + 8 * size_t(named + numbered)) b.resize(at + 16 + 8 * size_t(named + numbered));
  Put16(b, at + 12, named);
  Put16(b, at + 14, numbered);
  return at + 16;
}

// A name string: a count of UTF-16 units, then the units.
inline void PutName(std::vector<uint8_t>& b, size_t at, const std::u16string& name) {
  Put16(b, at, uint32_t(name.size()));
  for (size_t k = 0; k < name.size(); ++k) Put16(b, at + 2 + 2 * k, name[k]);
}

// The image around a resource section.
inline std::string WrapSection(const std::vector<uint8_t>& rsrc, uint16_t magic = 0x010B) {
  std::vector<uint8_t> image(kSectionOffset, 0);
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 60, 64);
  Put32(image, 64, 0x4550);
  Put16(image, 64 + 4, 0x14C);
  Put16(image, 64 + 6, 1);
  Put16(image, 64 + 20, 224);
  Put16(image, 64 + 24, magic);
  Put32(image, 64 + 136, kSectionRva);
  const size_t section = 64 + 24 + 224;
  std::memcpy(&image[section], ".rsrc", 5);
  Put32(image, section + 8, uint32_t(rsrc.size()));
  Put32(image, section + 12, kSectionRva);
  Put32(image, section + 16, uint32_t(rsrc.size()));
  Put32(image, section + 20, kSectionOffset);
  image.insert(image.end(), rsrc.begin(), rsrc.end());
  return std::string(image.begin(), image.end());
}

// The resource section of a set of resources: three directory levels, names, data entries, data.
inline std::vector<uint8_t> BuildSection(const std::vector<Res>& resources, bool badDataRva = false) {
  struct Node {
    std::u16string name;
    uint32_t id = 0;
    std::vector<Node> kids;
    int leaf = -1;
  };
  auto child = [](Node& parent, const std::u16string& name, uint32_t id) -> Node& {
    for (Node& k : parent.kids)
      if (k.name == name && (!name.empty() || k.id == id))
        return k;
    parent.kids.push_back(Node{name, id, {}, -1});
    return parent.kids.back();
  };
  Node root;
  for (size_t i = 0; i < resources.size(); ++i) {
    const Res& r = resources[i];
    child(child(child(root, r.typeName, r.type), r.name, r.id), u"", r.language).leaf = int(i);
  }
  std::vector<uint8_t> rsrc;
  struct Patch { size_t at; int kind; size_t index; };  // kind 0: name string, 1: data entry
  std::vector<Patch> patches;
  std::vector<std::u16string> names;
  std::vector<int> leaves;
  auto emit = [&](auto& self, const Node& node) -> uint32_t {
    const uint32_t at = uint32_t(rsrc.size());
    uint16_t named = 0;
    for (const Node& k : node.kids) named += !k.name.empty();
    PutTable(rsrc, at, named, uint32_t(node.kids.size() - named));
    for (size_t i = 0; i < node.kids.size(); ++i) {
      const Node& k = node.kids[i];
      const size_t entry = at + 16 + 8 * i;
      if (k.name.empty()) {
        Put32(rsrc, entry, k.id);
      } else {
        patches.push_back({entry, 0, names.size()});
        names.push_back(k.name);
      }
      if (k.leaf >= 0) {
        patches.push_back({entry + 4, 1, leaves.size()});
        leaves.push_back(k.leaf);
      } else {
        const uint32_t sub = self(self, k);
        Put32(rsrc, entry + 4, 0x80000000u | sub);
      }
    }
    return at;
  };
  emit(emit, root);
  std::vector<uint32_t> nameAt, dataEntryAt;
  for (const std::u16string& n : names) {
    nameAt.push_back(uint32_t(rsrc.size()));
    PutName(rsrc, rsrc.size(), n);
  }
  for (size_t i = 0; i < leaves.size(); ++i) {
    dataEntryAt.push_back(uint32_t(rsrc.size()));
    rsrc.resize(rsrc.size() + 16);
  }
  for (size_t i = 0; i < leaves.size(); ++i) {
    const std::string& bytes = resources[size_t(leaves[i])].bytes;
    const uint32_t at = uint32_t(rsrc.size());
    rsrc.insert(rsrc.end(), bytes.begin(), bytes.end());
    Put32(rsrc, dataEntryAt[i], badDataRva ? 0x900000 : kSectionRva + at);
    Put32(rsrc, dataEntryAt[i] + 4, uint32_t(bytes.size()));
  }
  for (const Patch& p : patches)
    Put32(rsrc, p.at, p.kind == 0 ? (0x80000000u | nameAt[p.index]) : dataEntryAt[p.index]);
  return rsrc;
}

inline std::string BuildImage(const std::vector<Res>& resources, uint16_t magic = 0x010B, bool badDataRva = false) {
  return WrapSection(BuildSection(resources, badDataRva), magic);
}

// A string-table block: 16 entries, each a count of UTF-16 units and the units; empty ones are 0.
inline std::string StringBlock(const std::vector<std::u16string>& strings) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i < 16; ++i) {
    const std::u16string s = i < strings.size() ? strings[i] : std::u16string();
    PutName(b, b.size(), s);
  }
  return std::string(b.begin(), b.end());
}

// Crafted sections, each small, whose walk costs far more than their size when names or
// tables are read again for every entry that points at them.

// `entries` types, all named by one name of `units` units, each leading to an empty table.
inline std::vector<uint8_t> NameUnderEveryEntry(uint32_t entries, uint16_t units) {
  std::vector<uint8_t> b;
  const size_t first = PutTable(b, 0, entries, 0);
  const size_t empty = b.size();
  PutTable(b, empty, 0, 0);
  const size_t name = b.size();
  PutName(b, name, std::u16string(units, u'N'));
  for (uint32_t i = 0; i < entries; ++i) {
    Put32(b, first + 8 * i, 0x80000000u | uint32_t(name));
    Put32(b, first + 8 * i + 4, 0x80000000u | uint32_t(empty));
  }
  return b;
}

// One type named by a name of `units` units, holding `entries` resources that share one
// language table and one data entry: every resource carries the type's name.
inline std::vector<uint8_t> NameKeptByEveryEntry(uint32_t entries, uint16_t units) {
  std::vector<uint8_t> b;
  const size_t typeEntry = PutTable(b, 0, 1, 0);
  const size_t names = b.size();
  const size_t first = PutTable(b, names, 0, entries);
  const size_t languages = b.size();
  const size_t language = PutTable(b, languages, 0, 1);
  const size_t dataEntry = b.size();
  b.resize(dataEntry + 16 + 4, 0xAB);
  Put32(b, dataEntry, kSectionRva + uint32_t(dataEntry) + 16);
  Put32(b, dataEntry + 4, 4);
  Put32(b, dataEntry + 8, 0);
  Put32(b, dataEntry + 12, 0);
  const size_t name = b.size();
  PutName(b, name, std::u16string(units, u'T'));
  Put32(b, typeEntry, 0x80000000u | uint32_t(name));
  Put32(b, typeEntry + 4, 0x80000000u | uint32_t(names));
  for (uint32_t i = 0; i < entries; ++i) {
    Put32(b, first + 8 * i, i + 1);
    Put32(b, first + 8 * i + 4, 0x80000000u | uint32_t(languages));
  }
  Put32(b, language, 1033);
  Put32(b, language + 4, uint32_t(dataEntry));
  return b;
}

// `entries` types named by names that start 2 bytes apart in one run of units, each unit
// `units`: every name is `units` long and overlaps the next.
inline std::vector<uint8_t> OverlappingNames(uint32_t entries, uint16_t units) {
  std::vector<uint8_t> b;
  const size_t first = PutTable(b, 0, entries, 0);
  const size_t empty = b.size();
  PutTable(b, empty, 0, 0);
  const size_t run = b.size();
  for (size_t k = 0; k < size_t(units) + entries + 1; ++k) Put16(b, run + 2 * k, units);
  for (uint32_t i = 0; i < entries; ++i) {
    Put32(b, first + 8 * i, 0x80000000u | uint32_t(run + 2 * i));
    Put32(b, first + 8 * i + 4, 0x80000000u | uint32_t(empty));
  }
  return b;
}

// Three levels of `fanout` numbered entries, every entry of a level leading to the one table
// of the next: fanout^3 resources from a few hundred bytes.
inline std::vector<uint8_t> SharedTables(uint32_t fanout) {
  std::vector<uint8_t> b;
  size_t tables[3];
  for (size_t& t : tables) {
    t = b.size();
    PutTable(b, t, 0, fanout);
  }
  const size_t dataEntry = b.size();
  b.resize(dataEntry + 16 + 4, 0xCD);
  Put32(b, dataEntry, kSectionRva + uint32_t(dataEntry) + 16);
  Put32(b, dataEntry + 4, 4);
  for (size_t level = 0; level < 3; ++level)
    for (uint32_t i = 0; i < fanout; ++i) {
      Put32(b, tables[level] + 16 + 8 * i, i + 1);
      Put32(b, tables[level] + 16 + 8 * i + 4,
            level < 2 ? 0x80000000u | uint32_t(tables[level + 1]) : uint32_t(dataEntry));
    }
  return b;
}

}  // namespace PeImageBuilder
