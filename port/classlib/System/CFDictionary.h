#pragma once
// An owned property dictionary with typed setters (the saved screenshots' properties): text,
// signed 32-bit numbers and nested dictionaries under text keys.
#include "classlib/Text/CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

class CFDictionary {
 public:
  using Value = std::variant<CString, int32_t, std::shared_ptr<const CFDictionary>>;

  // An immutable dictionary refuses values.
  explicit CFDictionary(bool isMutable = true) : mMutable(isMutable) {}
  virtual ~CFDictionary() = default;

  bool SetValueString(const CString& key, const CString& value);
  // Stored as a signed 32-bit number: values above 2147483647 read back negative.
  bool SetValueUInt32(const CString& key, uint32_t value);
  // Without copying, the nested dictionary is shared; with it, an immutable copy is stored.
  bool SetValueDictionary(const CString& key, const std::shared_ptr<const CFDictionary>& nested, bool copy);

  const Value* GetValue(const CString& key) const;
  size_t GetCount() const { return mValues.size(); }
  bool IsMutable() const { return mMutable; }

 private:
  bool mMutable;
  std::map<CString, Value> mValues;
};
