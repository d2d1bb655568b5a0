#include "classlib/Registry/CRegistry.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/Registry/CCFXMLTree.h"
#include "classlib/Registry/CRegistryKey.h"
#include "classlib/System/CMemBuffer.h"
#include "classlib/Text/CString.h"
#include "classlib/Text/CTextUtilities.h"

#include <cmath>
#include <cstdio>
#include <string>

const char* const kRootKeyName = "registry";
const char* const kElementKey = "key";
const char* const kElementValue = "value";
const char* const kAttributeName = "name";
const char* const kAttributeType = "type";
const char* const kTypeBoolean = "boolean";
const char* const kTypeInteger = "integer";
const char* const kTypeDouble = "double";
const char* const kTypeString = "string";
const char* const kTypeBinary = "binary";
const char* const kTypeQWord = "qword";
const char* const kTypeUnknown = "unknown";
const char* const kValueTrue = "true";
const char* const kValueFalse = "false";

namespace {

// XMLEncodeString, made safe for the file: tab, line feed and carriage return are written as
// character references (a parser would turn them into spaces in a name and a carriage return
// into a line feed in a value), and the other control units, which XML cannot hold at all, are
// left out. Without this one such unit would make the whole file unreadable.
CString EncodeText(const CString& text) {
  const CString escaped = CTextUtilities::XMLEncodeString(text);
  std::u16string out;
  for (char16_t c : escaped.GetText()) {
    if (c == u'\t')
      out += u"&#9;";
    else if (c == u'\n')
      out += u"&#10;";
    else if (c == u'\r')
      out += u"&#13;";
    else if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF)
      out.push_back(c);
  }
  return CString(out);
}

}  // namespace

CRegistry::~CRegistry() {
  if (mRoot) {
    WriteRegistry();
    delete mRoot;
    mRoot = nullptr;
  }
}

OSErr CRegistry::Open(const CString& relativePath, int16_t domain, OSType folderType, OSType creator, OSType fileType) {
  mCreator = creator;
  mFileType = fileType;
  mHasCodes = true;
  const CFile folder = CFileUtilities::FindFolder(domain, folderType, true, CString());
  if (!folder.DirectoryExists())
    return dirNFErr;
  const CString name = CFileUtilities::GetFileNameFromPath(relativePath, kCFURLHFSPathStyle);
  CString folderPath = relativePath;
  CFileUtilities::StripTrailingSeparator(folderPath, kCFURLHFSPathStyle);
  folderPath.TrimRightCount(name.GetLength());
  CFile inner;
  const OSErr err = CFileUtilities::CreateNewDirectoryFromPath(folder, folderPath, inner, nullptr, kCFURLHFSPathStyle);
  if (err != noErr)
    return err;
  mFile = inner.GetChild(name);
  return ReadRegistry();
}

OSErr CRegistry::Open(const CFile& file) {
  mFile = file;
  return ReadRegistry();
}

OSErr CRegistry::ReadRegistry() {
  delete mRoot;
  mRoot = new CRegistryKey(nullptr, CString(kRootKeyName));
  if (!mFile.Exists())
    return noErr;
  CCFXMLTree tree;
  const OSErr result = tree.ParseTree(mFile);
  if (result != noErr && mMutable) {
    // Kept aside under a free name, so that the next write cannot destroy what may still be
    // recovered by hand. A read-only registry never writes, so its file stays where it is.
    const CFile aside = CFileUtilities::GenerateUniqueName(mFile.GetParent(), mFile.GetFileName() + CString(".bad"),
                                                           false, false);
    const CFile folder = mFile.GetParent();
    const CString name = mFile.GetFileName();
    if (aside.IsSpecified())
      mFile.Rename(aside.GetFileName(), false);
    mFile = folder.GetChild(name);  // the next write makes a new file under the old name
    return result;
  }
  CCFXMLTree top = tree.GetChildElement(CString(kRootKeyName));
  top.ProcessTree(&CRegistry::ParseTree, false, mRoot);
  return result;
}

void CRegistry::ParseTree(CCFXMLTree& node, uint32_t, void* data) {
  auto* key = static_cast<CRegistryKey*>(data);
  if (node.GetType() != kCFXMLNodeTypeElement)
    return;
  const CString element = node.GetData();
  if (element == CString(kElementValue)) {
    const CString text = node.GetElementEnclosedText(false);
    const CString name = node.GetElementAttribute(CString(kAttributeName));
    const CString type = node.GetElementAttribute(CString(kAttributeType));
    if (type == CString(kTypeBoolean)) {
      key->SetBoolean(name, text == CString(kValueTrue) ? 1 : 0);
    } else if (type == CString(kTypeInteger)) {
      key->SetInteger(name, text.GetSInt32Value());
    } else if (type == CString(kTypeDouble)) {
      key->SetDouble(name, text.GetDoubleValue());
    } else if (type == CString(kTypeString)) {
      key->SetString(name, text);
    } else if (type == CString(kTypeQWord)) {
      // Decimal digits only; anything else (or an overflow) keeps no value.
      const std::string digits = text.GetStdString();
      uint64_t v = 0;
      bool ok = !digits.empty() && digits.size() <= 20;
      for (char c : digits) {
        if (!ok || c < '0' || c > '9' || v > (UINT64_MAX - uint64_t(c - '0')) / 10) {
          ok = false;
          break;
        }
        v = v * 10 + uint64_t(c - '0');
      }
      if (ok)
        key->SetQWord(name, v);
    } else if (type == CString(kTypeBinary)) {
      CMemBuffer bytes;
      ParseBinary(text, &bytes);
      if (bytes.GetBufferSize() > 0)
        key->SetBinary(name, bytes.GetBufferSize(), bytes.GetBufferData(0));
    }
  } else if (element == CString(kElementKey)) {
    CRegistryKey* sub = key->CreateSubKey(node.GetElementAttribute(CString(kAttributeName)));
    node.ProcessTree(&CRegistry::ParseTree, false, sub);
  }
}

// "%2lx" per pair: leading hex digits of the pair; a pair without any gives 0.
void CRegistry::ParseBinary(const CString& text, CMemBuffer* out) {
  if (!out || text.GetLength() < 2)
    return;
  const uint32_t count = text.GetLength() / 2;
  auto* bytes = static_cast<uint8_t*>(out->AddToBuffer(count, nullptr));
  if (!bytes)
    return;
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  for (uint32_t k = 0; k < count; ++k) {
    const int hi = digit(text.GetAt(2 * k));
    const int lo = digit(text.GetAt(2 * k + 1));
    bytes[k] = hi < 0 ? 0 : uint8_t(lo < 0 ? hi : hi * 16 + lo);
  }
}

CString CRegistry::EncodeStringKey(CRegistryKey* key, const CString& name) {
  return EncodeText(key->GetString(name, CString()));
}

CString CRegistry::EncodeBinaryKey(CRegistryKey* key, const CString& name) {
  uint32_t size = 0;
  const auto* bytes = static_cast<const uint8_t*>(key->GetBinary(name, size));
  std::string hex;
  for (uint32_t i = 0; bytes && i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof(pair), "%.2x", bytes[i]);
    hex += pair;
  }
  return CString(hex.c_str(), -1, kCFStringEncodingUTF8);
}

void CRegistry::WriteRegistryKey(std::string& out, CRegistryKey* key, uint32_t depth, bool isRoot) {
  auto utf8 = [](const CString& s) { return s.GetStdString(kCFStringEncodingUTF8); };
  const std::string indent(4 * depth, ' ');
  if (isRoot)
    out += "<registry>\n";
  else
    out += indent + "<key name=\"" + utf8(EncodeText(key->GetName())) + "\">\n";
  const std::string valueIndent(4 * depth + 4, ' ');
  for (uint32_t i = 0; i < key->GetValueCount(); ++i) {
    const CString name = key->GetValueNameByIndex(i);
    const uint32_t type = key->GetValueTypeByIndex(i);
    out += valueIndent + "<value name=\"" + utf8(EncodeText(name)) + "\" type=\"";
    char number[512];
    switch (type) {
      case CRegistryValue::kTypeBoolean:
        out += std::string(kTypeBoolean) + "\">" + (key->GetBoolean(name, 0) ? kValueTrue : kValueFalse);
        break;
      case CRegistryValue::kTypeInteger:
        std::snprintf(number, sizeof(number), "%ld", long(key->GetInteger(name, 0)));
        out += std::string(kTypeInteger) + "\">" + number;
        break;
      case CRegistryValue::kTypeDouble: {
        double v = key->GetDouble(name, 0.0);
        if (std::fabs(v) < 0.0000005)
          v = 0.0;  // never "-0.000000"
        std::snprintf(number, sizeof(number), "%f", v);
        out += std::string(kTypeDouble) + "\">" + number;
        break;
      }
      case CRegistryValue::kTypeString:
        out += std::string(kTypeString) + "\">" + utf8(EncodeStringKey(key, name));
        break;
      case CRegistryValue::kTypeQWord:
        std::snprintf(number, sizeof(number), "%llu", static_cast<unsigned long long>(key->GetQWord(name, 0)));
        out += std::string(kTypeQWord) + "\">" + number;
        break;
      case CRegistryValue::kTypeBinary:
        out += std::string(kTypeBinary) + "\">" + utf8(EncodeBinaryKey(key, name));
        break;
      default:
        out += std::string(kTypeUnknown) + "\">";
        break;
    }
    out += "</value>\n";
  }
  for (uint32_t i = 0; i < key->GetSubKeyCount(); ++i)
    WriteRegistryKey(out, key->GetSubKeyByIndex(i), depth + 1, false);
  out += isRoot ? std::string("</registry>\n") : indent + "</key>\n";
}

OSErr CRegistry::WriteRegistry() {
  if (!mMutable || !mRoot)
    return noErr;
  if (mRoot->GetSubKeyCount() == 0 && mRoot->GetValueCount() == 0) {
    if (mFile.Exists())
      mFile.Delete(false);
    return noErr;
  }
  if (!mFile.IsSpecified())
    return fnfErr;
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  WriteRegistryKey(text, mRoot, 0, true);
  // Whatever step failed, the file could not be written: the registry's one code for that.
  if (CFileUtilities::WriteDataAtomically(mFile, text.data(), text.size()) != noErr)
    return fnfErr;
  return mHasCodes ? mFile.SetFileCreatorAndType(mCreator, mFileType) : noErr;
}

OSErr CRegistry::Flush() { return mRoot ? WriteRegistry() : noErr; }

OSErr CRegistry::Close() {
  if (!mRoot)
    return noErr;
  const OSErr err = WriteRegistry();
  delete mRoot;
  mRoot = nullptr;
  return err;
}
