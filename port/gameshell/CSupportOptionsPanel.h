#pragma once
// The support tab: the support page (a local "faqs.html" when the installation has one, else
// the publisher's page), the system report on the Desktop, a mail to support, and the
// automatic update check's switch with the update page.
#include "gameshell/COptionsPanel.h"

constexpr uint32_t kSupportPage = 0x73707067;       // 'sppg'
constexpr uint32_t kSupportReport = 0x73707270;     // 'sprp'
constexpr uint32_t kSupportMail = 0x73706D6C;       // 'spml'
constexpr uint32_t kSupportUpdateBox = 0x73707562;  // 'spub'
constexpr uint32_t kSupportUpdatePage = 0x73707570; // 'spup'

class CSupportOptionsPanel : public COptionsPanel {
 public:
  CSupportOptionsPanel();

  void LoadSettings() override;
  bool SaveSettings() override;
  void CopyToControls() override;
  void CopyFromControls(uint32_t control, unsigned long value) override;

  // True when the local page was opened.
  bool LaunchSupportPage();
  // True when the report was written.
  bool GenerateReport();
  void MailToSupport();
  void UpdateLastUpdatedText();

  // The support address, and the mail address that opens a mail to it.
  static CString GetSupportAddress();
  static CString GetMailURL();

  const CString& GetStatusText() const { return mStatusText; }
  const CString& GetEMailText() const { return mEMailText; }
  const CString& GetUpdateIntroText() const { return mUpdateIntroText; }
  const CString& GetLastUpdatedText() const { return mLastUpdatedText; }
  bool IsReportButtonEnabled() const { return mReportButtonEnabled; }
  bool IsProgressVisible() const { return mProgressVisible; }
  bool GetUpdateFlag() const { return mUpdateFlag; }
  bool GetUpdateBox() const { return mUpdateBox; }

 private:
  CString mStatusText;
  CString mEMailText;
  CString mUpdateIntroText;
  CString mLastUpdatedText;
  bool mReportButtonEnabled = true;
  bool mProgressVisible = false;
  bool mUpdateFlag = true;
  bool mUpdateBox = true;
};
