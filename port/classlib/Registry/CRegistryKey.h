#pragma once
// One node of a registry tree: a name, a parent, named subkeys and named values. Lookups by
// name ignore case; the order of keys and values (enumeration and writing) is case-sensitive.
#include "classlib/Registry/CRegistryValue.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <map>

class CRegistryKey {
 public:
  CRegistryKey(CRegistryKey* parent, const CString& name);
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;
  virtual ~CRegistryKey();

  CString GetName() const { return mName; }
  CRegistryKey* GetParent() const { return mParent; }
  uint32_t GetSubKeyCount() const { return uint32_t(mSubKeys.size()); }
  uint32_t GetValueCount() const { return uint32_t(mValues.size()); }

  CRegistryKey* GetSubKeyByIndex(uint32_t index) const;
  CRegistryKey* GetSubKey(const CString& name) const;
  bool HasSubKey(const CString& name) const { return GetSubKey(name) != nullptr; }
  CRegistryKey* FindSubKey(const CString& path, char separator) const;
  // Adds a new empty subkey; a subkey of exactly that name is kept and returned instead.
  CRegistryKey* CreateSubKey(const CString& name);
  void DeleteSubKey(const CString& name);
  CRegistryKey* InsertSubKey(const CRegistryKey* source);
  void CopyFromKey(const CRegistryKey* source, bool overwrite);

  bool FindValue(uint32_t index, CRegistryValue** value) const;
  bool FindValue(const CString& name, CRegistryValue** value) const;
  CString GetValueNameByIndex(uint32_t index) const;
  uint32_t GetValueTypeByIndex(uint32_t index) const;
  uint32_t GetValueType(const CString& name) const;
  bool HasValue(const CString& name) const;
  void DeleteValue(const CString& name);
  void SetValue(const CString& name, const CRegistryValue& value);

  void SetBoolean(const CString& name, unsigned char value) { SetValue(name, CRegistryValue(value)); }
  void SetInteger(const CString& name, int32_t value) { SetValue(name, CRegistryValue(value)); }
  void SetDouble(const CString& name, double value) { SetValue(name, CRegistryValue(value)); }
  void SetString(const CString& name, const CString& value) { SetValue(name, CRegistryValue(value)); }
  void SetBinary(const CString& name, uint32_t size, const void* bytes) { SetValue(name, CRegistryValue(size, bytes)); }
  void SetQWord(const CString& name, uint64_t value) { SetValue(name, CRegistryValue::QWord(value)); }

  unsigned char GetBoolean(const CString& name, unsigned char defaultValue) const;
  int32_t GetInteger(const CString& name, int32_t defaultValue) const;
  double GetDouble(const CString& name, double defaultValue) const;
  uint64_t GetQWord(const CString& name, uint64_t defaultValue) const;
  CString GetString(const CString& name, const CString& defaultValue) const;
  const void* GetBinary(const CString& name, uint32_t& size) const;
  const void* GetBinaryByIndex(uint32_t index, uint32_t& size) const;

 private:
  using SubKeyMap = std::map<CString, CRegistryKey*>;
  using ValueMap = std::map<CString, CRegistryValue>;
  SubKeyMap::const_iterator FindKeyEntry(const CString& name) const;
  ValueMap::const_iterator FindValueEntry(const CString& name) const;

  CRegistryKey* mParent;
  CString mName;
  SubKeyMap mSubKeys;
  ValueMap mValues;
};
