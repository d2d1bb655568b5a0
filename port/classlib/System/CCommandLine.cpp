#include "classlib/System/CCommandLine.h"

#include "classlib/System/CProcessUtilities.h"

CCommandLine CCommandLine::smCommandLine;

const CString& CCommandLine::GetArgument(uint32_t index) const {
  static const CString s_empty;
  return index < mArguments.size() ? mArguments[index] : s_empty;
}

CString CCommandLine::GetArguments(uint32_t first, int32_t count) const {
  // Any negative count other than -1 ends before the first index: nothing is joined.
  const int64_t last = count == -1 ? int64_t(GetCount()) : int64_t(first) + count;
  CString text;
  for (int64_t i = first; i < last; ++i) {
    text += GetArgument(uint32_t(i));
    if (i + 1 < last)
      text += CString(" ");
  }
  return text;
}

void CCommandLine::AddApplicationNameArgument(const CString& name) {
  CString n = name;
  if (n.IsEmpty()) {
    n = CProcessUtilities::GetProcessName();
    n.ReplaceAll(CString(" "), CString("_"));
  }
  if (mArguments.empty())
    mArguments.push_back(n);
  else
    mArguments[0] = n;
}

void CCommandLine::AddMultipleArguments(const CString& text) {
  const std::u16string& t = text.GetText();
  size_t start = 0;
  for (;;) {
    size_t space = t.find(u' ', start);
    if (space == std::u16string::npos)
      space = t.size();
    if (space > start)
      mArguments.emplace_back(t.substr(start, space - start));
    if (space >= t.size())
      break;
    start = space + 1;
  }
}

bool CCommandLine::HasArgument(const CString& flag) const {
  for (const CString& a : mArguments)
    if (a.Compare(flag) == 0)
      return true;
  return false;
}

CString CCommandLine::GetFlagValueAsString(const CString& flag) const {
  for (size_t i = 0; i < mArguments.size(); ++i)
    if (mArguments[i].Compare(flag) == 0)
      return i + 1 < mArguments.size() ? mArguments[i + 1] : CString();
  return CString();
}

int32_t CCommandLine::GetFlagValueAsInteger(const CString& flag) const {
  const CString value = GetFlagValueAsString(flag);
  return value.IsEmpty() ? 0 : value.GetSInt32Value();
}
