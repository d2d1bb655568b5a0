#include "gameshell/CSupportOptionsPanel.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Internet/CInternetUtilities.h"
#include "classlib/System/CProcessUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "gameshell/CReportGenerator.h"
#include "winapi/Files/RegistryAPI.h"

#include <string>

namespace {

const char* SupportProperty(const char* code)
{
  const CMacGame* game = CMacGame::GetMacGame();
  const char four[5] = {code[0], code[1], code[2], code[3], 0};
  const char* value = game ? game->GetPropertyString(PropertyCode(four)) : nullptr;
  return value ? value : "";
}

bool IsAppStoreEdition()
{
  const CMacGame* game = CMacGame::GetMacGame();
  return game && game->ReadDeliveryMethod() == 2;
}

// Unreserved characters stay; every other byte of the UTF-8 text is written as %XX.
std::string PercentEncode(const std::string& text)
{
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text)
  {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '~';
    if (keep)
      out += char(c);
    else
    {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

CSupportOptionsPanel::CSupportOptionsPanel() : COptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 32))
{
  mEMailText = CMacGame::FillTextFormat(CTextUtilities::GetLocalisedIndString(1008, 43), {GetSupportAddress()});
  mStatusText = CTextUtilities::GetLocalisedIndString(1008, 38);
  mUpdateIntroText = CTextUtilities::GetLocalisedIndString(1008, IsAppStoreEdition() ? 102 : 40);
  UpdateLastUpdatedText();
}

CString CSupportOptionsPanel::GetSupportAddress()
{
  return CMacGame::FillTextFormat(CTextUtilities::GetLocalisedIndString(1009, 5), {CString(SupportProperty("fnfe"))});
}

CString CSupportOptionsPanel::GetMailURL()
{
  const std::string address = GetSupportAddress().GetStdString(kCFStringEncodingUTF8);
  const std::string url = "mailto:" + address + "?Subject=" + PercentEncode(SupportProperty("pnam"));
  return CString(url.c_str(), -1, kCFStringEncodingUTF8);
}

void CSupportOptionsPanel::UpdateLastUpdatedText()
{
  mLastUpdatedText = CTextUtilities::GetLocalisedIndString(1008, 58);
}

bool CSupportOptionsPanel::LaunchSupportPage()
{
  const CFile faqs = CFileUtilities::GetFileInResourcesOrAppFolder(CString("faqs.html"));
  if (faqs.Exists() && !faqs.DirectoryExists())
  {
    CProcessUtilities::FinderOpenFile(faqs);
    return true;
  }
  CInternetUtilities::LaunchURL(CMacGame::FillTextFormat(
      CTextUtilities::GetLocalisedIndString(1009, 1),
      {CString(SupportProperty("fnfu")), CTextUtilities::GetLocalisedIndString(1010, 1)}));
  return false;
}

bool CSupportOptionsPanel::GenerateReport()
{
  mReportButtonEnabled = false;
  mStatusText = CTextUtilities::GetLocalisedIndString(1008, 63);
  mProgressVisible = true;
  CMacGame* game = CMacGame::GetMacGame();
  bool written = false;
  if (game && game->DoErrorDialog(36, CString(), CString()) == 2)
  {
    CReportGenerator report;
    written = report.GenerateReport();
  }
  else
    LaunchSupportPage();
  mReportButtonEnabled = true;
  mStatusText = CTextUtilities::GetLocalisedIndString(1008, written ? 44 : 64);
  mProgressVisible = false;
  return written;
}

void CSupportOptionsPanel::MailToSupport()
{
  if (CMacGame* game = CMacGame::GetMacGame())
    game->DoErrorDialog(23, CString(), CString());
  CInternetUtilities::LaunchURL(GetMailURL());
}

void CSupportOptionsPanel::LoadSettings()
{
  mUpdateFlag = true;
  const char* key = CMacGame::GetSetupKeyPath();
  bool stored = true;
  if (key && Carapace::GetRegistryFlag(HKEY_CURRENT_USER, key, "SoftwareUpdatedCanCheck", stored))
    mUpdateFlag = stored;
}

void CSupportOptionsPanel::CopyToControls()
{
  mUpdateBox = mUpdateFlag;
}

void CSupportOptionsPanel::CopyFromControls(uint32_t control, unsigned long value)
{
  switch (control)
  {
    case kSupportPage:
      LaunchSupportPage();
      break;
    case kSupportReport:
      GenerateReport();
      break;
    case kSupportMail:
      MailToSupport();
      break;
    case kSupportUpdateBox:
      mUpdateBox = value != 0;
      mUpdateFlag = mUpdateBox;
      break;
    case kSupportUpdatePage:
      CInternetUtilities::LaunchURL(CTextUtilities::GetLocalisedIndString(1001, 4));
      break;
    default:
      break;
  }
}

bool CSupportOptionsPanel::SaveSettings()
{
  CMacGame* game = CMacGame::GetMacGame();
  if (const char* key = CMacGame::GetSetupKeyPath())
  {
    Carapace::SetRegistryFlag(HKEY_CURRENT_USER, key, "SoftwareUpdatedAskedUser", true);
    Carapace::SetRegistryFlag(HKEY_CURRENT_USER, key, "SoftwareUpdatedCanCheck", mUpdateFlag);
  }
  const UpdaterFramework* updater = CMacGame::GetUpdaterFramework();
  if (game && !IsAppStoreEdition() && !game->GetGameRanger()->IsHostOrClient() && updater &&
      updater->shouldCheckForUpdates)
    updater->shouldCheckForUpdates(mUpdateFlag);
  return false;
}
