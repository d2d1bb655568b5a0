#pragma once
// A registry tree kept in one UTF-8 XML file ("registry", "key", "value" elements, four
// spaces of indentation a level). The whole file is read at Open and written again at Flush,
// Close and destruction, atomically; a file that does not parse is kept aside, never
// overwritten.
#include "classlib/Files/CFile.h"
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <string>

class CCFXMLTree;
class CMemBuffer;
class CRegistryKey;
class CString;

extern const char* const kRootKeyName;
extern const char* const kElementKey;
extern const char* const kElementValue;
extern const char* const kAttributeName;
extern const char* const kAttributeType;
extern const char* const kTypeBoolean;
extern const char* const kTypeInteger;
extern const char* const kTypeDouble;
extern const char* const kTypeString;
extern const char* const kTypeBinary;
extern const char* const kTypeUnknown;
extern const char* const kValueTrue;
extern const char* const kValueFalse;

class CRegistry {
 public:
  CRegistry() = default;
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;
  virtual ~CRegistry();

  // A ':'-separated relative path below the folder of domain and type; -120 when that folder
  // cannot be found.
  OSErr Open(const CString& relativePath, int16_t domain, OSType folderType, OSType creator, OSType fileType);
  OSErr Open(const CFile& file);
  // 0, or -50 when an existing file does not parse (it is then renamed "<name>.bad").
  OSErr ReadRegistry();
  CRegistryKey* GetRoot() const { return mRoot; }
  void SetMutable(bool isMutable) { mMutable = isMutable; }
  OSErr WriteRegistry();
  OSErr Flush();
  OSErr Close();
  CFile GetParentFolder() const { return mFile.GetParent(); }
  const CFile& GetFile() const { return mFile; }

  static void ParseTree(CCFXMLTree& node, uint32_t depth, void* key);
  static void ParseBinary(const CString& text, CMemBuffer* out);
  static CString EncodeStringKey(CRegistryKey* key, const CString& name);
  static CString EncodeBinaryKey(CRegistryKey* key, const CString& name);
  // Appends one key and everything below it at a depth to the document text.
  static void WriteRegistryKey(std::string& out, CRegistryKey* key, uint32_t depth, bool isRoot);

 private:
  CRegistryKey* mRoot = nullptr;
  bool mMutable = true;
  CFile mFile;
  OSType mCreator = 0;
  OSType mFileType = 0;
  bool mHasCodes = false;
};
