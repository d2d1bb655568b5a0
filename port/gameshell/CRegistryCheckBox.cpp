#include "gameshell/CRegistryCheckBox.h"

#include "winapi/Files/RegistryAPI.h"

namespace {

constexpr int32_t kBoxAndGap = 22;
constexpr int32_t kCharAdvance = 7;

}  // namespace

CRegistryCheckBox::CRegistryCheckBox(const CString& title, const std::string& keyPath, const CString& valueName,
                                     bool defaultValue, bool needsRelaunch)
    : mTitle(title),
      mKeyPath(keyPath),
      mValueName(valueName),
      mValue(defaultValue),
      mDefault(defaultValue),
      mLoaded(defaultValue),
      mRelaunch(needsRelaunch)
{
}

void CRegistryCheckBox::Load()
{
  DWORD stored = 0;
  const std::string name = mValueName.GetStdString(kCFStringEncodingUTF8);
  if (!mKeyPath.empty() && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, mKeyPath.c_str(), name.c_str(), stored))
    mValue = stored != 0;
  else
    mValue = mDefault;
  mLoaded = mValue;
}

bool CRegistryCheckBox::Save() const
{
  if (mKeyPath.empty())
    return false;
  const std::string name = mValueName.GetStdString(kCFStringEncodingUTF8);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, mKeyPath.c_str(), name.c_str(), mValue ? 1 : 0);
  return mRelaunch && mValue != mLoaded;
}

int32_t CRegistryCheckBox::GetBestWidth() const
{
  return kBoxAndGap + kCharAdvance * int32_t(mTitle.GetLength());
}
