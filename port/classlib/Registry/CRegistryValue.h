#pragma once
// One typed registry value: none (0), boolean (1), integer (2), double (3), string (4),
// binary (5) or unsigned 64-bit number (6). The value owns its string or byte block.
#include <cstdint>

class CString;

class CRegistryValue {
 public:
  enum : uint32_t { kTypeNone = 0, kTypeBoolean = 1, kTypeInteger = 2, kTypeDouble = 3, kTypeString = 4, kTypeBinary = 5,
                   kTypeQWord = 6 };

  explicit CRegistryValue(unsigned char value);
  explicit CRegistryValue(int32_t value);
  explicit CRegistryValue(double value);
  explicit CRegistryValue(const CString& value);
  CRegistryValue(uint32_t size, const void* bytes);
  static CRegistryValue QWord(uint64_t value);
  CRegistryValue(const CRegistryValue& other);
  CRegistryValue& operator=(const CRegistryValue& other);
  virtual ~CRegistryValue();

  void Clone(const CRegistryValue& other);
  uint32_t GetType() const { return mType; }
  bool GetBoolean() const { return mBoolean != 0; }
  int32_t GetInteger() const { return mInteger; }
  double GetDouble() const { return mDouble; }
  uint64_t GetQWord() const { return mType == kTypeQWord ? mQWord : 0; }
  CString GetString() const;
  const void* GetBinary(uint32_t& size) const;

 private:
  void Free();

  uint32_t mType = kTypeNone;
  union {
    unsigned char mBoolean;
    int32_t mInteger;
    double mDouble;
    uint64_t mQWord;
    CString* mString;
    struct {
      uint32_t mSize;
      void* mBytes;
    } mBinary;
  };
};
