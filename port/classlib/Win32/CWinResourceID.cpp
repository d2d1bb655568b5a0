#include "classlib/Win32/CWinResourceID.h"

#include <cstdint>

void CWinResourceID::SetID(const void* idOrName, bool wide) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(idOrName);
  if (value < 0x10000) {
    mName.Empty();
    mNumber = uint32_t(value);
    return;
  }
  mName = wide ? CString(static_cast<const char16_t*>(idOrName), -1) : CString(static_cast<const char*>(idOrName));
  mNumber = 0;
}

void CWinResourceID::SetID(const CString& name) {
  mName = name;
  mNumber = 0;
}

void CWinResourceID::SetID(uint32_t number) {
  mName.Empty();
  mNumber = number;
}

bool CWinResourceID::operator==(const CWinResourceID& other) const {
  if (IsNameID() != other.IsNameID())
    return false;
  return IsNameID() ? mName.CompareNoCase(other.mName) == 0 : mNumber == other.mNumber;
}

const void* CWinResourceID::GetIdOrName(bool wide) const {
  if (IsNumericID())
    return reinterpret_cast<const void*>(uintptr_t(mNumber & 0xFFFF));
  if (wide)
    return mName.GetWide();
  return mName.GetNarrow();
}

CString CWinResourceID::GetDebugID() const {
  if (IsNameID())
    return mName;
  CString s;
  s.Format("%d", mNumber);
  return s;
}
