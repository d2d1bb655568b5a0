#include "gameshell/CAboutPanel.h"

#include "classlib/Files/CFile.h"
#include "classlib/Internet/CInternetUtilities.h"
#include "classlib/System/CProcessUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "gameshell/CReportGenerator.h"

#include <filesystem>

namespace {

void LaunchAboutAddress(int16_t formatIndex)
{
  const CMacGame* game = CMacGame::GetMacGame();
  const char* web = game ? game->GetPropertyString(PropertyCode("fnfu")) : nullptr;
  const CString format = CTextUtilities::GetLocalisedIndString(1009, formatIndex);
  CInternetUtilities::LaunchURL(
      CMacGame::FillTextFormat(format, {CString(web ? web : ""), CTextUtilities::GetLocalisedIndString(1010, 1)}));
}

}  // namespace

CAboutPanel::CAboutPanel() : COptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 59))
{
  CMacGame* game = CMacGame::GetMacGame();
  const CString version = game ? game->GetFormattedVersionString() : CString();
  for (const std::string& line : CReportGenerator::FillBuildInfoLines(version.GetStdString(kCFStringEncodingUTF8)))
    mBuildLines.emplace_back(line.c_str(), -1, kCFStringEncodingUTF8);
  if (!game)
    return;
  mDocumentation = game->GetDocumentationList();
  for (const CString& path : mDocumentation)
  {
    const std::string stem = std::filesystem::path(path.GetStdString(kCFStringEncodingUTF8)).stem().string();
    const CString base(stem.c_str(), -1, kCFStringEncodingUTF8);
    mDocumentMenuItems.push_back(CMacGame::GetDocumentationName(base, base));
  }
}

void CAboutPanel::LoadSettings()
{
  const CMacGame* game = CMacGame::GetMacGame();
  const long stored = game ? game->GetSelectedGame() : 0;
  mSelectedGame = stored != 0 ? stored : 1;
}

bool CAboutPanel::SaveSettings()
{
  if (CMacGame* game = CMacGame::GetMacGame())
    game->SetSelectedGame(mSelectedGame);
  return false;
}

void CAboutPanel::ClickVersionLine(uint32_t modifiers)
{
  if ((modifiers & kAboutOptionKey) != 0 && !mBuildLines.empty())
    mBuildLine = (mBuildLine + 1) % mBuildLines.size();
}

void CAboutPanel::CopyFromControls(uint32_t control, unsigned long value)
{
  const CMacGame* game = CMacGame::GetMacGame();
  switch (control)
  {
    case kAboutWebSite:
      LaunchAboutAddress(game && game->GetPropertyNumber(PropertyCode("demo")) != 0 ? 3 : 2);
      break;
    case kAboutPage:
      LaunchAboutAddress(6);
      break;
    case kAboutGameSelector:
      mSelectedGame = long(value);
      break;
    case kAboutDocumentMenu:
      if (value >= 1 && value <= mDocumentation.size())
        mDocumentMenuItem = uint32_t(value);
      break;
    case kAboutOpenDocument:
      if (mDocumentMenuItem >= 1 && mDocumentMenuItem <= mDocumentation.size())
      {
        const CFile document(mDocumentation[mDocumentMenuItem - 1], kCFURLPOSIXPathStyle);
        CProcessUtilities::FinderOpenFile(document);
      }
      break;
    default:
      break;
  }
}
