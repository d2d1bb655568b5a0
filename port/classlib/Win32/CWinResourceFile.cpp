#include "classlib/Win32/CWinResourceFile.h"

#include "classlib/Files/CFile.h"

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

void CWinResourceFile::UnloadFile() {
  mMap.Close();
  mBase = nullptr;
  mSize = 0;
  mEntries.clear();
}

OSErr CWinResourceFile::LoadFile(const CFile& file) {
  UnloadFile();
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

bool CWinResourceFile::RvaToOffset(const Reader& image, uint32_t ntOffset, uint32_t rva, uint32_t& offset) const {
  uint16_t sections = 0, optionalSize = 0;
  if (!image.U16(uint64_t(ntOffset) + 6, sections) || !image.U16(uint64_t(ntOffset) + 20, optionalSize))
    return false;
  const uint64_t table = uint64_t(ntOffset) + 24 + optionalSize;
  for (uint32_t i = 0; i < sections; ++i) {
    const uint64_t header = table + uint64_t(i) * 40;
    uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
    if (!image.U32(header + 8, virtualSize) || !image.U32(header + 12, virtualAddress) ||
        !image.U32(header + 16, rawSize) || !image.U32(header + 20, rawPointer))
      return false;
    const uint64_t extent = virtualSize ? virtualSize : rawSize;
    if (rva >= virtualAddress && uint64_t(rva) < uint64_t(virtualAddress) + extent) {
      const uint64_t at = uint64_t(rawPointer) + (rva - virtualAddress);
      if (at > UINT32_MAX)
        return false;
      offset = uint32_t(at);
      return true;
    }
  }
  return false;
}

OSErr CWinResourceFile::FindResources(const Reader& image, uint32_t ntOffset) {
  uint32_t rva = 0, root = 0;
  if (!image.U32(uint64_t(ntOffset) + 136, rva) || rva == 0 || !RvaToOffset(image, ntOffset, rva, root) ||
      !image.Has(root, 16))
    return badFormat;
  CWinResourceID type, id, language;
  uint32_t tables = 0, entries = 0;
  return ProcessTable(image, ntOffset, root, root, 1, type, id, language, tables, entries);
}

OSErr CWinResourceFile::ProcessTable(const Reader& image, uint32_t ntOffset, uint32_t root, uint32_t table,
                                     uint32_t level, CWinResourceID& type, CWinResourceID& id,
                                     CWinResourceID& language, uint32_t& tables, uint32_t& entries) {
  uint16_t named = 0, numbered = 0;
  // Real images nest three levels; a deeper chain is a loop or garbage.
  if (level > 8 || ++tables > kMaxTables || !image.U16(uint64_t(table) + 12, named) || !image.U16(uint64_t(table) + 14, numbered))
    return badFormat;
  const uint32_t count = uint32_t(named) + numbered;
  entries += count;
  if (entries > kMaxEntries || !image.Has(uint64_t(table) + 16, uint64_t(count) * 8))
    return badFormat;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t entry = uint64_t(table) + 16 + uint64_t(i) * 8;
    uint32_t name = 0, data = 0;
    image.U32(entry, name);
    image.U32(entry + 4, data);
    CWinResourceID current;
    if (name & 0x80000000u) {
      const uint64_t at = uint64_t(root) + (name & 0x7FFFFFFFu);
      uint16_t length = 0;
      if (!image.U16(at, length) || !image.Has(at + 2, uint64_t(length) * 2))
        return badFormat;
      std::u16string text;
      for (uint16_t k = 0; k < length; ++k) {
        uint16_t unit = 0;
        image.U16(at + 2 + uint64_t(k) * 2, unit);
        text.push_back(char16_t(unit));
      }
      current.SetID(CString(text));
    } else {
      current.SetID(name);
    }
    if (data & 0x80000000u) {
      if (level == 1) type = current;
      else if (level == 2) id = current;
      else if (level == 3) language = current;
      const uint64_t sub = uint64_t(root) + (data & 0x7FFFFFFFu);
      if (sub > UINT32_MAX)
        return badFormat;
      const OSErr err = ProcessTable(image, ntOffset, root, uint32_t(sub), level + 1, type, id, language, tables, entries);
      if (err != noErr)
        return err;
      continue;
    }
    if (level == 3)
      language = current;
    const uint64_t dataEntry = uint64_t(root) + data;
    uint32_t dataRva = 0, size = 0;
    if (!image.U32(dataEntry, dataRva) || !image.U32(dataEntry + 4, size))
      return badFormat;
    uint32_t offset = 0;
    if (!RvaToOffset(image, ntOffset, dataRva, offset) || !image.Has(offset, size))
      offset = CWinResourceInfo::kNoData;
    CWinResourceInfo info;
    info.SetType(type);
    info.SetID(id);
    info.SetLanguage(language);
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
