#include "gameshell/CRegistryOptionsPanel.h"

#include <algorithm>

namespace {

constexpr int32_t kRowStep = 28;
constexpr int32_t kMargin = 20;

}  // namespace

CRegistryOptionsPanel::CRegistryOptionsPanel(const CString& title, int32_t headerHeight, bool hideSeparators,
                                             bool singleColumn, int32_t width, int32_t height)
    : COptionsPanel(title),
      mWidth(width),
      mHeight(height),
      mSingleColumn(singleColumn),
      mHideSeparators(hideSeparators),
      mHasHorizontalSeparator(headerHeight != 0),
      mLeftRow(headerHeight != 0 ? headerHeight + 40 : kMargin),
      mRightRow(mLeftRow),
      mColumnWidth(singleColumn ? width - 40 : (width - 40) / 2)
{
}

CRegistryCheckBox* CRegistryOptionsPanel::AddCheckBox(const CString& title, const std::string& keyPath,
                                                      const char* valueName, bool defaultValue, bool left,
                                                      bool needsRelaunch)
{
  auto box = std::make_unique<CRegistryCheckBox>(title, keyPath, CString(valueName ? valueName : ""), defaultValue,
                                                 needsRelaunch);
  box->mWidth = std::min(box->GetBestWidth(), mColumnWidth);
  if (left || mSingleColumn)
  {
    box->mLeft = kMargin;
    box->mTop = mLeftRow;
    mLeftRow += kRowStep;
  }
  else
  {
    box->mLeft = mColumnWidth + 60;
    box->mTop = mRightRow;
    box->mRightColumn = true;
    mRightRow += kRowStep;
    if (!mHideSeparators)
      mVerticalSeparatorVisible = true;
  }
  if (mHasHorizontalSeparator && !mHideSeparators)
    mHorizontalSeparatorVisible = true;
  mCheckBoxes.push_back(std::move(box));
  return mCheckBoxes.back().get();
}

CRegistryCheckBox* CRegistryOptionsPanel::GetCheckBoxForValueName(const CString& name) const
{
  for (const auto& box : mCheckBoxes)
    if (box->GetValueName() == name)
      return box.get();
  return nullptr;
}

void CRegistryOptionsPanel::LoadSettings()
{
  for (auto& box : mCheckBoxes)
    box->Load();
}

bool CRegistryOptionsPanel::SaveSettings()
{
  bool relaunch = false;
  for (const auto& box : mCheckBoxes)
    if (box->Save())
      relaunch = true;
  return relaunch;
}

void CRegistryOptionsPanel::HitCheckBox(size_t index, unsigned long value)
{
  if (index < mCheckBoxes.size())
    mCheckBoxes[index]->Hit(value);
}
