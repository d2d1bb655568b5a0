#include "classlib/Registry/CRegistryValue.h"

#include "classlib/Text/CString.h"

#include <cstdlib>
#include <cstring>

CRegistryValue::CRegistryValue(unsigned char value) : mType(kTypeBoolean), mBoolean(value) {}

CRegistryValue::CRegistryValue(int32_t value) : mType(kTypeInteger), mInteger(value) {}

CRegistryValue::CRegistryValue(double value) : mType(kTypeDouble), mDouble(value) {}

CRegistryValue::CRegistryValue(const CString& value) : mType(kTypeString), mString(new CString(value)) {}

CRegistryValue::CRegistryValue(uint32_t size, const void* bytes) : mType(kTypeBinary) {
  mBinary.mSize = size;
  // malloc(0) may give null: one byte keeps "a binary value with no bytes" a real block.
  mBinary.mBytes = std::malloc(size ? size : 1);
  if (!mBinary.mBytes) {
    mType = kTypeNone;
    return;
  }
  if (size && bytes)
    std::memcpy(mBinary.mBytes, bytes, size);
}

CRegistryValue CRegistryValue::QWord(uint64_t value) {
  CRegistryValue result(int32_t(0));
  result.mType = kTypeQWord;
  result.mQWord = value;
  return result;
}

CRegistryValue::CRegistryValue(const CRegistryValue& other) : mInteger(0) { Clone(other); }

CRegistryValue& CRegistryValue::operator=(const CRegistryValue& other) {
  if (this != &other)
    Clone(other);
  return *this;
}

CRegistryValue::~CRegistryValue() { Free(); }

void CRegistryValue::Free() {
  if (mType == kTypeString)
    delete mString;
  else if (mType == kTypeBinary)
    std::free(mBinary.mBytes);
  mType = kTypeNone;
  mInteger = 0;
}

void CRegistryValue::Clone(const CRegistryValue& other) {
  if (this == &other)
    return;
  Free();
  switch (other.mType) {
    case kTypeBoolean: mBoolean = other.mBoolean; break;
    case kTypeInteger: mInteger = other.mInteger; break;
    case kTypeDouble: mDouble = other.mDouble; break;
    case kTypeQWord: mQWord = other.mQWord; break;
    case kTypeString: mString = new CString(*other.mString); break;
    case kTypeBinary:
      mBinary.mSize = other.mBinary.mSize;
      mBinary.mBytes = std::malloc(mBinary.mSize ? mBinary.mSize : 1);
      if (!mBinary.mBytes)
        return;
      std::memcpy(mBinary.mBytes, other.mBinary.mBytes, mBinary.mSize);
      break;
    default: break;
  }
  mType = other.mType;
}

CString CRegistryValue::GetString() const { return mType == kTypeString ? *mString : CString(); }

const void* CRegistryValue::GetBinary(uint32_t& size) const {
  if (mType != kTypeBinary) {
    size = 0;
    return nullptr;
  }
  size = mBinary.mSize;
  return mBinary.mBytes;
}
