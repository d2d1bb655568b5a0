#include "classlib/Registry/CRegistryKey.h"

#include <iterator>

CRegistryKey::CRegistryKey(CRegistryKey* parent, const CString& name) : mParent(parent), mName(name) {}

CRegistryKey::~CRegistryKey() {
  for (auto& entry : mSubKeys)
    delete entry.second;
  mSubKeys.clear();
  mValues.clear();
}

CRegistryKey::SubKeyMap::const_iterator CRegistryKey::FindKeyEntry(const CString& name) const {
  for (auto it = mSubKeys.begin(); it != mSubKeys.end(); ++it)
    if (it->first.EqualNoCase(name))
      return it;
  return mSubKeys.end();
}

CRegistryKey::ValueMap::const_iterator CRegistryKey::FindValueEntry(const CString& name) const {
  for (auto it = mValues.begin(); it != mValues.end(); ++it)
    if (it->first.EqualNoCase(name))
      return it;
  return mValues.end();
}

CRegistryKey* CRegistryKey::GetSubKeyByIndex(uint32_t index) const {
  if (index >= mSubKeys.size())
    return nullptr;
  return std::next(mSubKeys.begin(), index)->second;
}

CRegistryKey* CRegistryKey::GetSubKey(const CString& name) const {
  const auto it = FindKeyEntry(name);
  return it == mSubKeys.end() ? nullptr : it->second;
}

CRegistryKey* CRegistryKey::FindSubKey(const CString& path, char separator) const {
  const long at = path.Find(CString(char16_t(uint8_t(separator))), 0);
  if (at < 0)
    return GetSubKey(path);
  CRegistryKey* first = GetSubKey(path.Left(uint32_t(at)));
  if (!first)
    return nullptr;
  const CString rest = path.Mid(uint32_t(at) + 1);
  return rest.IsEmpty() ? first : first->FindSubKey(rest, separator);
}

CRegistryKey* CRegistryKey::CreateSubKey(const CString& name) {
  const auto exact = mSubKeys.find(name);
  if (exact != mSubKeys.end())
    return exact->second;
  CRegistryKey* key = new CRegistryKey(this, name);
  mSubKeys.emplace(name, key);
  return key;
}

void CRegistryKey::DeleteSubKey(const CString& name) {
  const auto it = FindKeyEntry(name);
  if (it == mSubKeys.end())
    return;
  delete it->second;
  mSubKeys.erase(it);
}

CRegistryKey* CRegistryKey::InsertSubKey(const CRegistryKey* source) {
  if (!source)
    return nullptr;
  const CString name = source->GetName();
  // The copy is made first: the source may be the very subkey being replaced.
  CRegistryKey* copy = new CRegistryKey(this, name);
  for (const auto& entry : source->mSubKeys)
    copy->InsertSubKey(entry.second);
  for (const auto& entry : source->mValues)
    copy->SetValue(entry.first, entry.second);
  DeleteSubKey(name);
  const auto exact = mSubKeys.find(name);  // a second subkey differing only in case
  if (exact != mSubKeys.end()) {
    delete exact->second;
    mSubKeys.erase(exact);
  }
  mSubKeys.emplace(name, copy);
  return copy;
}

void CRegistryKey::CopyFromKey(const CRegistryKey* source, bool overwrite) {
  if (!source || source == this)
    return;
  for (const auto& entry : source->mSubKeys) {
    if (CRegistryKey* mine = GetSubKey(entry.first))
      mine->CopyFromKey(entry.second, overwrite);
    else
      InsertSubKey(entry.second);
  }
  for (const auto& entry : source->mValues)
    if (overwrite || !HasValue(entry.first))
      SetValue(entry.first, entry.second);
}

bool CRegistryKey::FindValue(uint32_t index, CRegistryValue** value) const {
  if (index >= mValues.size()) {
    if (value)
      *value = nullptr;
    return false;
  }
  if (value)
    *value = const_cast<CRegistryValue*>(&std::next(mValues.begin(), index)->second);
  return true;
}

bool CRegistryKey::FindValue(const CString& name, CRegistryValue** value) const {
  const auto it = FindValueEntry(name);
  if (value)
    *value = it == mValues.end() ? nullptr : const_cast<CRegistryValue*>(&it->second);
  return it != mValues.end();
}

CString CRegistryKey::GetValueNameByIndex(uint32_t index) const {
  return index < mValues.size() ? std::next(mValues.begin(), index)->first : CString();
}

uint32_t CRegistryKey::GetValueTypeByIndex(uint32_t index) const {
  return index < mValues.size() ? std::next(mValues.begin(), index)->second.GetType() : 0;
}

uint32_t CRegistryKey::GetValueType(const CString& name) const {
  const auto it = FindValueEntry(name);
  return it == mValues.end() ? 0 : it->second.GetType();
}

bool CRegistryKey::HasValue(const CString& name) const { return FindValueEntry(name) != mValues.end(); }

void CRegistryKey::DeleteValue(const CString& name) {
  const auto it = FindValueEntry(name);
  if (it != mValues.end())
    mValues.erase(it);
}

void CRegistryKey::SetValue(const CString& name, const CRegistryValue& value) {
  const CRegistryValue copy(value);  // the value may live in this key
  DeleteValue(name);
  mValues.emplace(name, copy);
}

unsigned char CRegistryKey::GetBoolean(const CString& name, unsigned char defaultValue) const {
  const auto it = FindValueEntry(name);
  return it != mValues.end() && it->second.GetType() == CRegistryValue::kTypeBoolean ? it->second.GetBoolean()
                                                                                      : defaultValue;
}

int32_t CRegistryKey::GetInteger(const CString& name, int32_t defaultValue) const {
  const auto it = FindValueEntry(name);
  return it != mValues.end() && it->second.GetType() == CRegistryValue::kTypeInteger ? it->second.GetInteger()
                                                                                      : defaultValue;
}

double CRegistryKey::GetDouble(const CString& name, double defaultValue) const {
  const auto it = FindValueEntry(name);
  return it != mValues.end() && it->second.GetType() == CRegistryValue::kTypeDouble ? it->second.GetDouble()
                                                                                     : defaultValue;
}

uint64_t CRegistryKey::GetQWord(const CString& name, uint64_t defaultValue) const {
  const auto it = FindValueEntry(name);
  return it != mValues.end() && it->second.GetType() == CRegistryValue::kTypeQWord ? it->second.GetQWord()
                                                                                    : defaultValue;
}

CString CRegistryKey::GetString(const CString& name, const CString& defaultValue) const {
  const auto it = FindValueEntry(name);
  return it != mValues.end() && it->second.GetType() == CRegistryValue::kTypeString ? it->second.GetString()
                                                                                     : defaultValue;
}

const void* CRegistryKey::GetBinary(const CString& name, uint32_t& size) const {
  const auto it = FindValueEntry(name);
  if (it == mValues.end()) {
    size = 0;
    return nullptr;
  }
  return it->second.GetBinary(size);
}

const void* CRegistryKey::GetBinaryByIndex(uint32_t index, uint32_t& size) const {
  if (index >= mValues.size()) {
    size = 0;
    return nullptr;
  }
  return std::next(mValues.begin(), index)->second.GetBinary(size);
}
