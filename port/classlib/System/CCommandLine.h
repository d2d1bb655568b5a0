#pragma once
// A list of argument strings with the questions ported Windows code asks of a command line.
// The process-wide instance starts empty; the game shell fills it at start-up.
#include "classlib/Text/CString.h"

#include <cstdint>
#include <vector>

class CCommandLine {
 public:
  CCommandLine() = default;
  virtual ~CCommandLine() = default;

  static CCommandLine* GetDefaultCommandLine() { return &smCommandLine; }
  uint32_t GetCount() const { return uint32_t(mArguments.size()); }
  const CString& GetArgument(uint32_t index) const;
  CString GetArguments(uint32_t first, int32_t count = -1) const;
  void ClearArguments() { mArguments.clear(); }
  void AddArgument(const CString& argument) { mArguments.push_back(argument); }
  // Argument 0; an empty name stands for the process name with spaces turned into "_".
  void AddApplicationNameArgument(const CString& name);
  // The words of a text separated by spaces only; quotes are ordinary characters.
  void AddMultipleArguments(const CString& text);
  bool HasArgument(const CString& flag) const;
  CString GetFlagValueAsString(const CString& flag) const;
  int32_t GetFlagValueAsInteger(const CString& flag) const;

  static CCommandLine smCommandLine;

 private:
  std::vector<CString> mArguments;
};
