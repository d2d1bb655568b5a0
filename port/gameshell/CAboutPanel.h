#pragma once
// The about tab: what the game is (the version line, which steps through the build lines on
// an Option-click), the publisher's two web pages, and the documents the resources hold, each
// opened with its own application.
#include "gameshell/COptionsPanel.h"

#include <vector>

constexpr uint32_t kAboutWebSite = 0x61627773;       // 'abws'
constexpr uint32_t kAboutPage = 0x61627067;          // 'abpg'
constexpr uint32_t kAboutGameSelector = 0x61626773;  // 'abgs'
constexpr uint32_t kAboutDocumentMenu = 0x6162646D;  // 'abdm'
constexpr uint32_t kAboutOpenDocument = 0x61626F64;  // 'abod'
// The Option key in a click's modifiers.
constexpr uint32_t kAboutOptionKey = 0x0800;

class CAboutPanel : public COptionsPanel {
 public:
  CAboutPanel();

  void LoadSettings() override;
  bool SaveSettings() override;
  void CopyFromControls(uint32_t control, unsigned long value) override;

  // A click on the version line: with the Option key it shows the next build line, wrapping.
  void ClickVersionLine(uint32_t modifiers);
  const CString& GetVersionLineText() const { return mBuildLines[mBuildLine]; }
  const std::vector<CString>& GetBuildLines() const { return mBuildLines; }

  // The documents and the menu's shown names; no menu (and no open button) without documents.
  bool HasDocumentMenu() const { return !mDocumentation.empty(); }
  const std::vector<CString>& GetDocumentation() const { return mDocumentation; }
  const std::vector<CString>& GetDocumentMenuItems() const { return mDocumentMenuItems; }
  // The web buttons' row: below the documents' row when there is one.
  int32_t GetButtonGroupTop() const { return HasDocumentMenu() ? 208 : 166; }
  long GetSelectedGame() const { return mSelectedGame; }

 private:
  std::vector<CString> mBuildLines;
  size_t mBuildLine = 0;
  std::vector<CString> mDocumentation;
  std::vector<CString> mDocumentMenuItems;
  uint32_t mDocumentMenuItem = 1;
  long mSelectedGame = 1;
};
