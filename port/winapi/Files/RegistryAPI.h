#pragma once
// Win32 registry over the class library's registry file: one tree of keys and typed values,
// read from and written to an XML file in the user's data folder. A key handle is a
// predefined root, null (the tree's root itself) or a key node returned by an open or create.

#include "winapi/WinTypes.h"

class CFile;
class CString;
class CRegistryKey;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
// The layer's own type of 8-byte doubles.
#define REG_DOUBLE_CARAPACE 1000u

#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu
#define REG_OPTION_NON_VOLATILE 0u

#define ERROR_CANNOT_MAKE 82L
// Answer when the tree's root itself is asked to be deleted.
#define ERROR_REGISTRY_ROOT_DELETE 8329L

typedef DWORD REGSAM;

extern "C" {
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, LPFILETIME lastWriteTime);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
}

namespace Carapace {
// The registry file's name: "Registry.xml" in the user's data folder unless the bundle names
// another (HFS-style relative path).
int16_t InitialiseRegistry(const char* fileName, int16_t domain, uint32_t folderType);
int16_t DoAutoInitialise();
CRegistryKey* LocateKey(HKEY key, const CString& path);
CRegistryKey* GetRegistryKey(HKEY key, const char* path);
// The folder that holds the registry file, opening the registry on first use; false (and an
// unspecified folder) when it cannot be opened.
bool GetRegistryLocation(CFile& folder);
void FlushIniFiles();
// Writes pending changes and forgets the tree, so that the next call reads the file again.
void CloseRegistry();

bool GetRegistryData(HKEY key, const char* path, const char* name, void* buffer, DWORD& size);
bool HaveRegistryValue(HKEY key, const char* path, const char* name);
bool GetRegistryString(HKEY key, const char* path, const char* name, CString& value);
CString GetRegistryString(HKEY key, const char* path, const char* name);
bool GetRegistryDWord(HKEY key, const char* path, const char* name, DWORD& value);
DWORD GetRegistryDWord(HKEY key, const char* path, const char* name);
bool GetRegistryFlag(HKEY key, const char* path, const char* name, bool& value);
bool GetRegistryFlag(HKEY key, const char* path, const char* name);
bool GetRegistryDouble(HKEY key, const char* path, const char* name, double& value);
double GetRegistryDouble(HKEY key, const char* path, const char* name);
bool GetRegistryGUID(HKEY key, const char* path, const char* name, _GUID& value);
_GUID GetRegistryGUID(HKEY key, const char* path, const char* name);

LONG SetRegistryString(HKEY key, const char* path, const char* name, const CString& value);
LONG SetRegistryData(HKEY key, const char* path, const char* name, const void* data, DWORD size, DWORD type);
LONG SetRegistryDWord(HKEY key, const char* path, const char* name, DWORD value);
LONG SetRegistryFlag(HKEY key, const char* path, const char* name, bool value);
LONG SetRegistryDouble(HKEY key, const char* path, const char* name, double value);
LONG SetRegistryGUID(HKEY key, const char* path, const char* name, const _GUID& value);
} // namespace Carapace
