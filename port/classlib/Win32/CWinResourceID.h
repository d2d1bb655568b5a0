#pragma once
// A Windows resource type or name: a number, or a text (compared ignoring case).
#include "classlib/Text/CString.h"

#include <cstdint>

class CWinResourceID {
 public:
  CWinResourceID() = default;
  CWinResourceID(const char* idOrName) { SetID(idOrName, false); }
  CWinResourceID(const char16_t* idOrName) { SetID(idOrName, true); }
  CWinResourceID(const CWinResourceID& other) = default;
  CWinResourceID& operator=(const CWinResourceID& other) = default;
  virtual ~CWinResourceID() = default;

  // A pointer value below 0x10000 is a number (the Windows integer-resource convention).
  void SetID(const void* idOrName, bool wide);
  void SetID(const CString& name);
  void SetID(uint32_t number);
  bool IsNameID() const { return mName.IsNotEmpty(); }
  bool IsNumericID() const { return mName.IsEmpty(); }
  uint32_t GetNumericID() const { return mNumber; }
  const CString& GetName() const { return mName; }
  bool operator==(const CWinResourceID& other) const;
  bool operator!=(const CWinResourceID& other) const { return !(*this == other); }
  // A number as a pointer value, or the name's text (UTF-16 or narrow) held by this object.
  const void* GetIdOrName(bool wide) const;
  CString GetDebugID() const;

 private:
  CString mName;
  uint32_t mNumber = 0;
};

class CWinResourceInfo {
 public:
  CWinResourceInfo() = default;
  CWinResourceInfo(const CWinResourceInfo& other) = default;
  CWinResourceInfo& operator=(const CWinResourceInfo& other) = default;
  virtual ~CWinResourceInfo() = default;

  CWinResourceID GetType() const { return mType; }
  CWinResourceID GetID() const { return mID; }
  CWinResourceID GetLanguage() const { return mLanguage; }
  void SetType(const CWinResourceID& type) { mType = type; }
  void SetID(const CWinResourceID& id) { mID = id; }
  void SetLanguage(const CWinResourceID& language) { mLanguage = language; }
  uint32_t GetOffset() const { return mOffset; }
  void SetOffset(uint32_t offset) { mOffset = offset; }
  uint32_t GetSize() const { return mSize; }
  void SetSize(uint32_t size) { mSize = size; }

  // Offset of a resource whose bytes lie in no section (or outside the file).
  static constexpr uint32_t kNoData = 0xFFFFFFFFu;

 private:
  CWinResourceID mType;
  CWinResourceID mID;
  CWinResourceID mLanguage;
  uint32_t mOffset = 0;
  uint32_t mSize = 0;
};
