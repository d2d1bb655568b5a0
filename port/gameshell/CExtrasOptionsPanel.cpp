#include "gameshell/CExtrasOptionsPanel.h"

#include "classlib/Application Support/CiLifeExtras.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

namespace {


CString DefaultAwayMessage()
{
  return CTextUtilities::GetLocalisedIndString(1008, 74);
}

}  // namespace

CExtrasOptionsPanel::CExtrasOptionsPanel() : COptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 66))
{
  mAwayMessages = CiLifeExtras::GetiChatCustomAwayMessages();
  mPopupItems.push_back(DefaultAwayMessage());
  mPopupItems.insert(mPopupItems.end(), mAwayMessages.begin(), mAwayMessages.end());
}

void CExtrasOptionsPanel::LoadSettings()
{
  const char* key = CMacGame::GetSetupKeyPath();
  DWORD flag = 0;
  mPauseiTunes = !(key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "PauseiTunes", flag)) || flag != 0;
  mSetiChatAway = key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "SetiChatAway", flag) && flag != 0;
  mAwayMessage = key ? Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "iChatAwayMessage") : CString();
  if (mAwayMessage.IsEmpty())
    mAwayMessage = DefaultAwayMessage();
}

void CExtrasOptionsPanel::CopyToControls()
{
  mPauseBox = mPauseiTunes;
  mAwayBox = mSetiChatAway;
  mPopupEnabled = mSetiChatAway;
  // Only the chat program's messages are matched; without a match the selection stays.
  for (size_t i = 0; i < mAwayMessages.size(); ++i)
    if (mAwayMessages[i].EqualNoCase(mAwayMessage))
    {
      mSelectedItem = uint32_t(i + 2);
      break;
    }
}

void CExtrasOptionsPanel::CopyFromControls(uint32_t control, unsigned long value)
{
  switch (control)
  {
    case kExtrasPauseiTunes:
      mPauseBox = value != 0;
      break;
    case kExtrasSetiChatAway:
      mAwayBox = value != 0;
      mPopupEnabled = mAwayBox;
      break;
    case kExtrasAwayMessage:
      if (value >= 1 && value <= mPopupItems.size())
        mSelectedItem = uint32_t(value);
      break;
    default:
      break;
  }
  mPauseiTunes = mPauseBox;
  mSetiChatAway = mAwayBox;
  if (mSelectedItem >= 1 && mSelectedItem <= mPopupItems.size())
    mAwayMessage = mPopupItems[mSelectedItem - 1];
}

bool CExtrasOptionsPanel::SaveSettings()
{
  CopyFromControls(0, 0);
  if (const char* key = CMacGame::GetSetupKeyPath())
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "PauseiTunes", mPauseiTunes ? 1 : 0);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "SetiChatAway", mSetiChatAway ? 1 : 0);
    Carapace::SetRegistryString(HKEY_CURRENT_USER, key, "iChatAwayMessage", mAwayMessage);
  }
  return false;
}
