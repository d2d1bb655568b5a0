#pragma once
// Web pages and mail open in the user's own programs (xdg-open), the address passed as one
// argument, never through a shell.
#include "classlib/Text/CString.h"

#include <functional>
#include <string>

class CInternetUtilities {
 public:
  // 0 when the opener started, -1 when it could not be.
  static int LaunchURL(const CString& url);
  // Replaces the opener (tests); an empty function restores xdg-open.
  static void SetLauncher(std::function<int(const std::string& url)> launcher);
};
