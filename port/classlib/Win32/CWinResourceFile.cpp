#include "classlib/Win32/CWinResourceFile.h"

#include "classlib/Files/CFile.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Little-endian reads that fail instead of reading outside the mapped image.
class CWinResourceFile::Reader {
 public:
  Reader(const uint8_t* base, uint64_t size) : mBase(base), mSize(size) {}
  bool Has(uint64_t offset, uint64_t count) const { return offset <= mSize && count <= mSize - offset; }
  bool U16(uint64_t offset, uint16_t& v) const {
    if (!Has(offset, 2)) return false;
    v = uint16_t(mBase[offset] | (mBase[offset + 1] << 8));
    return true;
  }
  bool U32(uint64_t offset, uint32_t& v) const {
    if (!Has(offset, 4)) return false;
    v = uint32_t(mBase[offset]) | uint32_t(mBase[offset + 1]) << 8 | uint32_t(mBase[offset + 2]) << 16 |
        uint32_t(mBase[offset + 3]) << 24;
    return true;
  }
  uint64_t Size() const { return mSize; }

 private:
  const uint8_t* mBase;
  uint64_t mSize;
};

namespace {

// One section header: the addresses it covers and where its bytes lie in the file.
struct Section {
  uint32_t virtualAddress;
  uint64_t extent;
  uint32_t rawPointer;
};

// A type, name or language met on the walk: a number, or a name decoded once and held by the
// walk. Entries copy it only when they are recorded.
struct NameRef {
  const std::u16string* text = nullptr;
  uint32_t number = 0;

  uint64_t Units() const { return text ? text->size() : 0; }
  CWinResourceID ToID() const {
    CWinResourceID id;
    if (text)
      id.SetID(CString(*text));
    else
      id.SetID(number);
    return id;
  }
};

}  // namespace

// One directory walk: the image, its sections, the resource root, the current type, name and
// language, and what the walk may still spend.
struct CWinResourceFile::Walk {
  explicit Walk(const Reader& reader) : image(reader) {}

  const Reader& image;
  std::vector<Section> sections;
  uint32_t root = 0;
  NameRef type, id, language;
  uint32_t tables = 0;
  uint64_t entries = 0, maxEntries = 0;
  uint64_t nameBytes = 0, maxNameBytes = 0;
  // Names already decoded, by their offset from the root.
  std::unordered_map<uint32_t, std::u16string> names;

  // The file offset of an address, through the first section in table order that covers it.
  bool RvaToOffset(uint32_t rva, uint32_t& offset) const {
    for (const Section& section : sections)
      if (rva >= section.virtualAddress && uint64_t(rva) < uint64_t(section.virtualAddress) + section.extent) {
        const uint64_t at = uint64_t(section.rawPointer) + (rva - section.virtualAddress);
        if (at > UINT32_MAX)
          return false;
        offset = uint32_t(at);
        return true;
      }
    return false;
  }
  // A directory entry's Name field: a number, or the offset of a name string from the root. An
  // empty name is the number 0.
  bool ReadName(uint32_t field, NameRef& name) {
    name = NameRef();
    if (!(field & 0x80000000u)) {
      name.number = field;
      return true;
    }
    const uint64_t at = uint64_t(root) + (field & 0x7FFFFFFFu);
    if (at > UINT32_MAX)
      return false;
    const auto known = names.find(uint32_t(at));
    if (known != names.end()) {
      name.text = known->second.empty() ? nullptr : &known->second;
      return true;
    }
    uint16_t length = 0;
    if (!image.U16(at, length) || !image.Has(at + 2, uint64_t(length) * 2) ||
        !SpendNameBytes(2 + uint64_t(length) * 2))
      return false;
    std::u16string text(length, u'\0');
    for (uint16_t k = 0; k < length; ++k) {
      uint16_t unit = 0;
      image.U16(at + 2 + uint64_t(k) * 2, unit);
      text[k] = char16_t(unit);
    }
    // Map nodes stay where they are, so the pointer holds for the whole walk.
    const std::u16string& kept = names.emplace(uint32_t(at), std::move(text)).first->second;
    name.text = kept.empty() ? nullptr : &kept;
    return true;
  }

  // False, and nothing spent, when the bytes would go past the budget.
  bool SpendNameBytes(uint64_t bytes) {
    if (bytes > maxNameBytes - nameBytes)
      return false;
    nameBytes += bytes;
    return true;
  }
};

void CWinResourceFile::UnloadFile() {
  mMap.Close();
  mBase = nullptr;
  mSize = 0;
  mEntries.clear();
}

OSErr CWinResourceFile::LoadFile(const CFile& file) {
  UnloadFile();
  mNameBytes = 0;
  OSErr err = mMap.Open(file, kMapReadWritePrivate);
  if (err != noErr)
    return err;
  CFile copy(file);
  mSize = copy.GetForkSize(kFileForkData);
  // A whole-file mapping has a 32-bit length: a longer image would be mapped cut short while
  // its offsets are checked against the full size.
  const bool mappable = mSize != 0 && mSize <= UINT32_MAX;
  mBase = mappable ? static_cast<const uint8_t*>(mMap.Map(0, 0, kMapReadWritePrivate)) : nullptr;
  if (!mBase) {
    err = mSize ? memFullErr : badFormat;
  } else {
    const Reader image(mBase, mSize);
    uint16_t magic = 0, optionalMagic = 0;
    uint32_t ntOffset = 0, signature = 0;
    if (!image.U16(0, magic) || magic != 0x5A4D || !image.U32(60, ntOffset) || !image.U32(ntOffset, signature) ||
        signature != 0x4550)
      err = badFormat;
    else if (!image.U16(uint64_t(ntOffset) + 24, optionalMagic))
      err = badFormat;
    else if (optionalMagic == 0x020B)
      err = kWin64BitImageErr;
    else
      err = FindResources(image, ntOffset);
  }
  if (err != noErr)
    UnloadFile();
  return err;
}

OSErr CWinResourceFile::FindResources(const Reader& image, uint32_t ntOffset) {
  Walk walk(image);
  uint16_t sections = 0, optionalSize = 0;
  if (!image.U16(uint64_t(ntOffset) + 6, sections) || !image.U16(uint64_t(ntOffset) + 20, optionalSize) ||
      sections > kMaxSections)
    return badFormat;
  const uint64_t table = uint64_t(ntOffset) + 24 + optionalSize;
  for (uint32_t i = 0; i < sections; ++i) {
    const uint64_t header = table + uint64_t(i) * 40;
    uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
    if (!image.U32(header + 8, virtualSize) || !image.U32(header + 12, virtualAddress) ||
        !image.U32(header + 16, rawSize) || !image.U32(header + 20, rawPointer))
      return badFormat;
    walk.sections.push_back(Section{virtualAddress, virtualSize ? virtualSize : rawSize, rawPointer});
  }
  uint32_t rva = 0;
  if (!image.U32(uint64_t(ntOffset) + 136, rva) || rva == 0 || !walk.RvaToOffset(rva, walk.root) ||
      !image.Has(walk.root, 16))
    return badFormat;
  // A directory that is a tree visits each of its 8-byte entries once; more visits only come
  // from tables reached twice.
  walk.maxEntries = std::min<uint64_t>(kMaxEntries, image.Size() / 8);
  walk.maxNameBytes = image.Size() * kNameBytesPerImageByte;
  const OSErr err = ProcessTable(walk, walk.root, 1);
  mNameBytes = walk.nameBytes;
  return err;
}

OSErr CWinResourceFile::ProcessTable(Walk& walk, uint32_t table, uint32_t level) {
  const Reader& image = walk.image;
  uint16_t named = 0, numbered = 0;
  // Real images nest three levels; a deeper chain is a loop or garbage.
  if (level > 8 || ++walk.tables > kMaxTables || !image.U16(uint64_t(table) + 12, named) ||
      !image.U16(uint64_t(table) + 14, numbered))
    return badFormat;
  const uint32_t count = uint32_t(named) + numbered;
  walk.entries += count;
  if (walk.entries > walk.maxEntries || !image.Has(uint64_t(table) + 16, uint64_t(count) * 8))
    return badFormat;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = uint64_t(table) + 16 + uint64_t(i) * 8;
    uint32_t name = 0, data = 0;
    image.U32(entry, name);
    image.U32(entry + 4, data);
    NameRef current;
    if (!walk.ReadName(name, current))
      return badFormat;
    if (data & 0x80000000u) {
      if (level == 1) walk.type = current;
      else if (level == 2) walk.id = current;
      else if (level == 3) walk.language = current;
      const uint64_t sub = uint64_t(walk.root) + (data & 0x7FFFFFFFu);
      if (sub > UINT32_MAX)
        return badFormat;
      const OSErr err = ProcessTable(walk, uint32_t(sub), level + 1);
      if (err != noErr)
        return err;
      continue;
    }
    if (level == 3)
      walk.language = current;
    const uint64_t dataEntry = uint64_t(walk.root) + data;
    uint32_t dataRva = 0, size = 0;
    if (!image.U32(dataEntry, dataRva) || !image.U32(dataEntry + 4, size))
      return badFormat;
    // Every entry keeps its own copies of the names it carries.
    if (!walk.SpendNameBytes(2 * (walk.type.Units() + walk.id.Units() + walk.language.Units())))
      return badFormat;
    uint32_t offset = 0;
    if (!walk.RvaToOffset(dataRva, offset) || !image.Has(offset, size))
      offset = CWinResourceInfo::kNoData;
    CWinResourceInfo info;
    info.SetType(walk.type.ToID());
    info.SetID(walk.id.ToID());
    info.SetLanguage(walk.language.ToID());
    info.SetOffset(offset);
    info.SetSize(offset == CWinResourceInfo::kNoData ? 0 : size);
    mEntries.push_back(info);
  }
  return noErr;
}

bool CWinResourceFile::GetResourceInfo(const CWinResourceID& id, const CWinResourceID& type,
                                       CWinResourceInfo& info) const {
  for (const CWinResourceInfo& entry : mEntries)
    if (entry.GetID() == id && entry.GetType() == type) {
      info = entry;
      return true;
    }
  return false;
}

const void* CWinResourceFile::GetResourceData(const CWinResourceInfo& info) const {
  if (!mBase || info.GetOffset() == CWinResourceInfo::kNoData || info.GetOffset() > mSize)
    return nullptr;
  return mBase + info.GetOffset();
}

CString CWinResourceFile::GetDebugType(const CWinResourceID& type) {
  if (type.IsNameID())
    return type.GetName();
  static const char* const kNames[] = {nullptr, "RT_CURSOR", "RT_BITMAP", "RT_ICON", "RT_MENU", "RT_DIALOG",
                                       "RT_STRING", "RT_FONTDIR", "RT_FONT", "RT_ACCELERATOR", "RT_RCDATA",
                                       "RT_MESSAGETABLE", "RT_GROUP_CURSOR", nullptr, "RT_GROUP_ICON", nullptr,
                                       "RT_VERSION", "RT_DLGINCLUDE", nullptr, "RT_PLUGPLAY", "RT_VXD",
                                       "RT_ANICURSOR", "RT_ANIICON", "RT_HTML"};
  const uint32_t n = type.GetNumericID();
  if (n < sizeof(kNames) / sizeof(kNames[0]) && kNames[n])
    return CString(kNames[n]);
  return type.GetDebugID();
}

void CVersionInfo::InitFromVersResource(int16_t) {}

void CVersionInfo::InitFromVersData(const uint8_t* bytes, uint32_t size) {
  if (!bytes || size < 6)
    return;
  mMajorVersion = bytes[0];
  mMinorVersion = bytes[1] >> 4;
  mPatchVersion = bytes[1] & 0xF;
  mReleaseStage = bytes[2];
  mNonReleaseRevision = bytes[3];
  mRegionCode = int16_t((bytes[4] << 8) | bytes[5]);  // 'vers' records are big-endian
  switch (bytes[2]) {
    case 0x20: mStageName = CString("Development"); break;
    case 0x40: mStageName = CString("Alpha"); break;
    case 0x60: mStageName = CString("Beta"); break;
    default: mStageName = CString("Release"); break;
  }
}
