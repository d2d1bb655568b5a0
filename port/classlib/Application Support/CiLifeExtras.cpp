#include "classlib/Application Support/CiLifeExtras.h"

#include "classlib/Text/CTextUtilities.h"
#include "host/HostClipboard.h"

bool CiLifeExtras::mWePausediTunes = false;
bool CiLifeExtras::mWeSetIChatToAway = false;
bool CiLifeExtras::mWeSetiChatStatusMessage = false;
CString CiLifeExtras::mOriginalStatusMessage;

iChatState CiLifeExtras::GetCurrentiChatState(void*) { return iChatStateNotRunning; }

void CiLifeExtras::SetiChatMessage(const CString&) {}

OSStatus CiLifeExtras::SetiChatState(iChatState) { return paramErr; }

void CiLifeExtras::SetiChatToAway() {
  const iChatState state = GetCurrentiChatState(nullptr);
  if ((state == iChatStateAvailable || state == iChatStateIdle) && SetiChatState(iChatStateAway) == noErr)
    mWeSetIChatToAway = true;
}

void CiLifeExtras::SetiChatToAvailable() {
  if (mWeSetIChatToAway) {
    SetiChatState(iChatStateAvailable);
    mWeSetIChatToAway = false;
  }
  if (mWeSetiChatStatusMessage) {
    SetiChatMessage(CString(mOriginalStatusMessage));
    mWeSetiChatStatusMessage = false;
  }
}

std::vector<CString> CiLifeExtras::GetiChatCustomAwayMessages() { return {CString("Away")}; }

iTunesState CiLifeExtras::GetCurrentiTunesState(void*) { return iTunesStateNotRunning; }

void CiLifeExtras::PauseiTunes() {}

void CiLifeExtras::PlayiTunes() {
  const iTunesState state = GetCurrentiTunesState(nullptr);
  if ((state == iTunesStateStopped || state == iTunesStatePaused) && mWePausediTunes)
    mWePausediTunes = false;
}

void CClipboard::Clear() { HostClipboard::Clear(); }

OSStatus CClipboard::SetData(OSType flavor, uint32_t size, const void* data) {
  if (!data && size)
    return paramErr;
  CString text;
  if (flavor == 0x75747874)  // 'utxt'
    text = CString(static_cast<const char16_t*>(data), long(size / 2));
  else if (flavor == 0x54455854)  // 'TEXT'
    text = CString(static_cast<const char*>(data), long(size), CTextUtilities::GetDefaultTextEncoding());
  else
    return paramErr;
  return HostClipboard::SetText(text.GetStdString(kCFStringEncodingUTF8)) ? noErr : ioErr;
}

CString CClipboard::GetString() const {
  const std::string text = HostClipboard::GetText();
  return CString(text.c_str(), long(text.size()), kCFStringEncodingUTF8);
}
