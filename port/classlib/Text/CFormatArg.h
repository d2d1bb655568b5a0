#pragma once
// One typed argument of the class library's formatter. Arguments carry their type and width
// instead of being read from untyped variadic slots, so a mismatched conversion prints a
// defined value rather than reading garbage.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class CString;

class CFormatArg {
 public:
  enum Kind : uint8_t { kNone, kSigned, kUnsigned, kDouble, kNarrow, kWide, kString, kPointer };

  CFormatArg() = default;
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  CFormatArg(T v) : mKind(kSigned), mSize(uint8_t(sizeof(T))), mSigned(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
  CFormatArg(T v) : mKind(kUnsigned), mSize(uint8_t(sizeof(T))), mUnsigned(v) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  CFormatArg(T v) : CFormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  CFormatArg(double v) : mKind(kDouble), mSize(8), mDouble(v) {}
  CFormatArg(float v) : mKind(kDouble), mSize(8), mDouble(v) {}
  CFormatArg(const char* v) : mKind(kNarrow), mSize(sizeof(v)), mNarrow(v) {}
  CFormatArg(char* v) : CFormatArg(static_cast<const char*>(v)) {}
  CFormatArg(const unsigned char* v) : CFormatArg(reinterpret_cast<const char*>(v)) {}
  CFormatArg(const char16_t* v) : mKind(kWide), mSize(sizeof(v)), mWide(v) {}
  CFormatArg(char16_t* v) : CFormatArg(static_cast<const char16_t*>(v)) {}
  CFormatArg(const CString& v) : mKind(kString), mSize(sizeof(void*)), mString(&v) {}
  CFormatArg(const void* v) : mKind(kPointer), mSize(sizeof(v)), mPointer(v) {}
  CFormatArg(std::nullptr_t) : CFormatArg(static_cast<const void*>(nullptr)) {}

  Kind GetKind() const { return mKind; }
  uint8_t GetSize() const { return mSize; }
  int64_t AsSigned() const;
  uint64_t AsUnsigned() const;  // a signed value keeps its own width (-1 of an int is 0xFFFFFFFF)
  double AsDouble() const;
  const char* AsNarrow() const { return mKind == kNarrow ? mNarrow : nullptr; }
  const char16_t* AsWide() const { return mKind == kWide ? mWide : nullptr; }
  const CString* AsString() const { return mKind == kString ? mString : nullptr; }
  const void* AsPointer() const;

 private:
  Kind mKind = kNone;
  uint8_t mSize = 0;
  union {
    int64_t mSigned;
    uint64_t mUnsigned;
    double mDouble;
    const char* mNarrow;
    const char16_t* mWide;
    const CString* mString;
    const void* mPointer = nullptr;
  };
};

// A prepared argument list: the typed form of a variable-argument pointer.
struct CFormatArgs {
  const CFormatArg* args = nullptr;
  size_t count = 0;
};
