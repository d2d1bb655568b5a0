#include "classlib/System/CFDictionary.h"

bool CFDictionary::SetValueString(const CString& key, const CString& value) {
  if (!mMutable)
    return false;
  mValues[key] = value;
  return true;
}

bool CFDictionary::SetValueUInt32(const CString& key, uint32_t value) {
  if (!mMutable)
    return false;
  mValues[key] = int32_t(value);
  return true;
}

bool CFDictionary::SetValueDictionary(const CString& key, const std::shared_ptr<const CFDictionary>& nested,
                                      bool copy) {
  if (!mMutable || !nested)
    return false;
  if (copy) {
    auto frozen = std::make_shared<CFDictionary>(*nested);
    frozen->mMutable = false;
    mValues[key] = std::shared_ptr<const CFDictionary>(frozen);
  } else {
    mValues[key] = nested;
  }
  return true;
}

const CFDictionary::Value* CFDictionary::GetValue(const CString& key) const {
  const auto it = mValues.find(key);
  return it == mValues.end() ? nullptr : &it->second;
}
