#include "classlib/Internet/CInternetUtilities.h"

#include "classlib/Text/CTextEncoding.h"
#include "host/HostProcess.h"

namespace {

std::function<int(const std::string&)>& Launcher()
{
  static std::function<int(const std::string&)> launcher;
  return launcher;
}

}  // namespace

int CInternetUtilities::LaunchURL(const CString& url)
{
  const std::string text = url.GetStdString(kCFStringEncodingUTF8);
  if (text.empty())
    return -1;
  if (Launcher())
    return Launcher()(text);
  return HostProcess::Run({"xdg-open", text}, -1, false);
}

void CInternetUtilities::SetLauncher(std::function<int(const std::string& url)> launcher)
{
  Launcher() = std::move(launcher);
}
