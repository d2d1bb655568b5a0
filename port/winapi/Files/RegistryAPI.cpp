#include "winapi/Files/RegistryAPI.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Registry/CRegistry.h"
#include "classlib/Registry/CRegistryKey.h"
#include "classlib/Registry/CRegistryValue.h"
#include "classlib/Text/CString.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Carapace {

// Ini files of the layer; nothing adds entries, so the map stays empty.
class CWinIniFile {
public:
    virtual ~CWinIniFile() = default;
};

std::map<std::string, CWinIniFile*> gIniFiles;
CRegistryKey* gRootKey = nullptr;

namespace {
constexpr const char* kDefaultRegistryName = "Registry.xml";
constexpr const char* kDefaultValueName = "(Default)";
constexpr uint32_t kPrefsCreator = 0x3F3F3F3F; // '????'
constexpr uint32_t kPrefsType = 0x70726566;    // 'pref'
constexpr int16_t kFileNotFound = -43;
constexpr int16_t kMemoryFull = -108;
// Reported maximum lengths of subkey names and classes, and the floor of value names.
constexpr DWORD kMaxNameLength = 2048;

struct PredefinedRoot {
    ULONG_PTR handle;
    const char* name;
};
const PredefinedRoot kRoots[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT"}, {0x80000005u, "HKEY_CURRENT_CONFIG"},
    {0x80000001u, "HKEY_CURRENT_USER"}, {0x80000002u, "HKEY_LOCAL_MACHINE"},
    {0x80000003u, "HKEY_USERS"},
};

CRegistry& GetGlobalRegistry() {
    static CRegistry registry;
    return registry;
}

const char* PredefinedName(HKEY key) {
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    for (const PredefinedRoot& root : kRoots)
        if (root.handle == value)
            return root.name;
    return nullptr;
}

// Whether the address is a node of the tree; the handle itself is never dereferenced.
bool IsLiveNode(const CRegistryKey* node, const void* wanted) {
    if (node == wanted)
        return true;
    for (uint32_t i = 0; i < node->GetSubKeyCount(); ++i)
        if (IsLiveNode(node->GetSubKeyByIndex(i), wanted))
            return true;
    return false;
}

bool EnsureOpen() {
    return gRootKey != nullptr || DoAutoInitialise() == 0;
}

enum class NodeStatus { kFound, kMissing, kStale };

// The node of a handle: the root for null, the root's key of a predefined handle, or a live
// node of the tree. Stale or foreign pointers are refused.
CRegistryKey* NodeOf(HKEY key, NodeStatus& status) {
    status = NodeStatus::kMissing;
    if (!EnsureOpen())
        return nullptr;
    if (!key) {
        status = NodeStatus::kFound;
        return gRootKey;
    }
    if (const char* name = PredefinedName(key)) {
        CRegistryKey* node = gRootKey->GetSubKey(CString(name));
        status = node ? NodeStatus::kFound : NodeStatus::kMissing;
        return node;
    }
    if (!IsLiveNode(gRootKey, key)) {
        status = NodeStatus::kStale;
        return nullptr;
    }
    status = NodeStatus::kFound;
    return reinterpret_cast<CRegistryKey*>(key);
}

LONG MissingOrStale(NodeStatus status) {
    return status == NodeStatus::kStale ? ERROR_INVALID_HANDLE : ERROR_CANTOPEN;
}

CRegistryKey* LocateFrom(CRegistryKey* node, const std::u16string& path) {
    if (!node)
        return nullptr;
    if (path.empty())
        return node;
    const size_t slash = path.find(u'\\');
    if (slash == std::u16string::npos)
        return node->GetSubKey(CString(path));
    CRegistryKey* first = node->GetSubKey(CString(path.substr(0, slash)));
    return LocateFrom(first, path.substr(slash + 1));
}

CString ValueName(LPCSTR name) {
    return (name && *name) ? CString(name) : CString(kDefaultValueName);
}

HKEY AsHandle(CRegistryKey* node) {
    return reinterpret_cast<HKEY>(node);
}

// The key a typed getter reads from: the handle's own key for an empty path.
bool OpenForRead(HKEY key, const char* path, HKEY& out) {
    if (!path || !*path) {
        out = key;
        return true;
    }
    return RegOpenKeyExA(key, path, 0, KEY_READ, &out) == ERROR_SUCCESS;
}

LONG OpenForWrite(HKEY key, const char* path, HKEY& out) {
    if (!path || !*path) {
        out = key;
        NodeStatus status;
        return NodeOf(key, status) ? ERROR_SUCCESS : MissingOrStale(status);
    }
    return RegCreateKeyExA(key, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &out, nullptr);
}

DWORD ValueSize(const CRegistryValue& value) {
    switch (value.GetType()) {
    case CRegistryValue::kTypeInteger:
    case CRegistryValue::kTypeBoolean:
        return 4;
    case CRegistryValue::kTypeDouble:
    case CRegistryValue::kTypeQWord:
        return 8;
    case CRegistryValue::kTypeString:
        return static_cast<DWORD>(value.GetString().GetStdString().size() + 1);
    case CRegistryValue::kTypeBinary: {
        uint32_t size = 0;
        value.GetBinary(size);
        return size;
    }
    default:
        return 0;
    }
}
} // namespace

int16_t InitialiseRegistry(const char* fileName, int16_t domain, uint32_t folderType) {
    CRegistry& registry = GetGlobalRegistry();
    const int16_t result = registry.Open(CString(fileName), domain, folderType, kPrefsCreator, kPrefsType);
    if (result != 0)
        return result;
    CRegistryKey* root = registry.GetRoot();
    if (!root)
        return kMemoryFull;
    for (const PredefinedRoot& predefined : kRoots)
        if (!root->GetSubKey(CString(predefined.name)))
            root->CreateSubKey(CString(predefined.name));
    CRegistryKey* machine = root->GetSubKey(CString("HKEY_LOCAL_MACHINE"));
    if (machine && !machine->GetSubKey(CString("Software")))
        machine->CreateSubKey(CString("Software"));
    gRootKey = root;
    return 0;
}

int16_t DoAutoInitialise() {
    CString name = CFileUtilities::GetBundleInfoPListKeyValue(CString("QLRegistryPath"));
    if (name.IsEmpty())
        name = CString(kDefaultRegistryName);
    const std::string narrow = name.GetStdString();
    if (narrow.empty())
        return kFileNotFound;
    return InitialiseRegistry(narrow.c_str(), kUserDomain, kApplicationSupportFolderType);
}

CRegistryKey* LocateKey(HKEY key, const CString& path) {
    NodeStatus status;
    return LocateFrom(NodeOf(key, status), path.GetText());
}

CRegistryKey* GetRegistryKey(HKEY key, const char* path) {
    return LocateKey(key, CString(path ? path : ""));
}

bool GetRegistryLocation(CFile& folder) {
    folder = CFile();
    if (!EnsureOpen())
        return false;
    folder = GetGlobalRegistry().GetParentFolder();
    return folder.IsSpecified();
}

void FlushIniFiles() {
    for (auto& entry : gIniFiles)
        delete entry.second;
    gIniFiles.clear();
}

void CloseRegistry() {
    if (!gRootKey)
        return;
    GetGlobalRegistry().Flush();
    GetGlobalRegistry().Close();
    gRootKey = nullptr;
}

bool GetRegistryData(HKEY key, const char* path, const char* name, void* buffer, DWORD& size) {
    HKEY node;
    if (!OpenForRead(key, path, node))
        return false;
    return RegQueryValueExA(node, name, nullptr, nullptr, static_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS;
}

bool HaveRegistryValue(HKEY key, const char* path, const char* name) {
    HKEY node;
    if (!OpenForRead(key, path, node))
        return false;
    DWORD size = 0;
    return RegQueryValueExA(node, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

bool GetRegistryString(HKEY key, const char* path, const char* name, CString& value) {
    value = CString();
    HKEY node;
    if (!OpenForRead(key, path, node))
        return false;
    DWORD size = 0;
    if (RegQueryValueExA(node, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<char> buffer(size + 1, 0);
    if (RegQueryValueExA(node, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    value = CString(buffer.data());
    return true;
}

CString GetRegistryString(HKEY key, const char* path, const char* name) {
    CString value;
    GetRegistryString(key, path, name, value);
    return value;
}

namespace {
// A fixed-size value as it lies; the caller's value stays as it was when none is read.
template <class Value>
bool ReadRegistryValue(HKEY key, const char* path, const char* name, Value& value) {
    DWORD size = sizeof(value);
    Value read{};
    if (!GetRegistryData(key, path, name, &read, size))
        return false;
    value = read;
    return true;
}
} // namespace

bool GetRegistryDWord(HKEY key, const char* path, const char* name, DWORD& value) {
    return ReadRegistryValue(key, path, name, value);
}

DWORD GetRegistryDWord(HKEY key, const char* path, const char* name) {
    DWORD value = 0;
    return GetRegistryDWord(key, path, name, value) ? value : 0;
}

bool GetRegistryFlag(HKEY key, const char* path, const char* name, bool& value) {
    DWORD word = 0;
    if (!GetRegistryDWord(key, path, name, word))
        return false;
    value = word != 0;
    return true;
}

bool GetRegistryFlag(HKEY key, const char* path, const char* name) {
    bool value = false;
    return GetRegistryFlag(key, path, name, value) && value;
}

bool GetRegistryDouble(HKEY key, const char* path, const char* name, double& value) {
    return ReadRegistryValue(key, path, name, value);
}

double GetRegistryDouble(HKEY key, const char* path, const char* name) {
    double value = 0.0;
    return GetRegistryDouble(key, path, name, value) ? value : 0.0;
}

bool GetRegistryGUID(HKEY key, const char* path, const char* name, _GUID& value) {
    uint8_t bytes[16] = {};
    DWORD size = sizeof(bytes);
    if (!GetRegistryData(key, path, name, bytes, size))
        return false;
    // The 16 bytes as they lie: Data1, Data2 and Data3 little-endian, then Data4.
    value.Data1 = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    value.Data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    value.Data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    std::memcpy(value.Data4, bytes + 8, 8);
    return true;
}

_GUID GetRegistryGUID(HKEY key, const char* path, const char* name) {
    _GUID value{};
    return GetRegistryGUID(key, path, name, value) ? value : _GUID{};
}

LONG SetRegistryData(HKEY key, const char* path, const char* name, const void* data, DWORD size, DWORD type) {
    HKEY node;
    const LONG opened = OpenForWrite(key, path, node);
    if (opened != ERROR_SUCCESS)
        return opened;
    return RegSetValueExA(node, name, 0, type, static_cast<const BYTE*>(data), size);
}

LONG SetRegistryString(HKEY key, const char* path, const char* name, const CString& value) {
    const std::string narrow = value.GetStdString();
    return SetRegistryData(key, path, name, narrow.data(), static_cast<DWORD>(narrow.size()), REG_SZ);
}

LONG SetRegistryDWord(HKEY key, const char* path, const char* name, DWORD value) {
    return SetRegistryData(key, path, name, &value, sizeof(value), REG_DWORD);
}

LONG SetRegistryFlag(HKEY key, const char* path, const char* name, bool value) {
    return SetRegistryDWord(key, path, name, value ? 1 : 0);
}

LONG SetRegistryDouble(HKEY key, const char* path, const char* name, double value) {
    return SetRegistryData(key, path, name, &value, sizeof(value), REG_BINARY);
}

LONG SetRegistryGUID(HKEY key, const char* path, const char* name, const _GUID& value) {
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value.Data1 >> (8 * i));
    bytes[4] = static_cast<uint8_t>(value.Data2);
    bytes[5] = static_cast<uint8_t>(value.Data2 >> 8);
    bytes[6] = static_cast<uint8_t>(value.Data3);
    bytes[7] = static_cast<uint8_t>(value.Data3 >> 8);
    std::memcpy(bytes + 8, value.Data4, 8);
    return SetRegistryData(key, path, name, bytes, sizeof(bytes), REG_BINARY);
}

} // namespace Carapace

using Carapace::NodeOf;
using Carapace::NodeStatus;

extern "C" {

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_READ, result);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!subKey || !*subKey) {
        if (!node && status == NodeStatus::kStale)
            return ERROR_INVALID_HANDLE;
        *result = key;
        return ERROR_SUCCESS;
    }
    if (!node)
        return Carapace::MissingOrStale(status);
    CRegistryKey* found = Carapace::LocateFrom(node, CString(subKey).GetText());
    if (!found)
        return ERROR_CANTOPEN;
    *result = Carapace::AsHandle(found);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, result, nullptr);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path = subKey ? subKey : "";
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    const size_t slash = path.find('\\');
    if (slash != std::string::npos) {
        HKEY first;
        const LONG made = RegCreateKeyExA(key, path.substr(0, slash).c_str(), 0, nullptr, 0, 0, nullptr, &first, nullptr);
        if (made != ERROR_SUCCESS)
            return made;
        return RegCreateKeyExA(first, path.substr(slash + 1).c_str(), 0, nullptr, 0, 0, nullptr, result, disposition);
    }
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    const CString name(path.c_str());
    CRegistryKey* child = node->GetSubKey(name);
    if (child) {
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
    } else {
        child = node->CreateSubKey(name);
        if (disposition)
            *disposition = REG_CREATED_NEW_KEY;
    }
    *result = Carapace::AsHandle(child);
    return child ? ERROR_SUCCESS : ERROR_CANNOT_MAKE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    const CString name = Carapace::ValueName(valueName);
    const DWORD room = size ? *size : 0;
    CRegistryValue* value = nullptr;
    if (!node->FindValue(name, &value) || !value || value->GetType() == CRegistryValue::kTypeBoolean ||
        value->GetType() == CRegistryValue::kTypeNone) {
        if (type)
            *type = REG_NONE;
        if (size)
            *size = 0;
        return ERROR_CANTOPEN;
    }
    DWORD winType = REG_NONE;
    switch (value->GetType()) {
    case CRegistryValue::kTypeInteger: winType = REG_DWORD; break;
    case CRegistryValue::kTypeDouble: winType = REG_DOUBLE_CARAPACE; break;
    case CRegistryValue::kTypeString: winType = REG_SZ; break;
    case CRegistryValue::kTypeBinary: winType = REG_BINARY; break;
    case CRegistryValue::kTypeQWord: winType = REG_QWORD; break;
    default: break;
    }
    const DWORD needed = Carapace::ValueSize(*value);
    if (type)
        *type = winType;
    if (size)
        *size = needed;
    if (!data || !size)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    switch (value->GetType()) {
    case CRegistryValue::kTypeInteger: {
        const int32_t v = value->GetInteger();
        std::memcpy(data, &v, 4);
        break;
    }
    case CRegistryValue::kTypeDouble: {
        const double v = value->GetDouble();
        std::memcpy(data, &v, 8);
        break;
    }
    case CRegistryValue::kTypeQWord: {
        const uint64_t v = value->GetQWord();
        std::memcpy(data, &v, 8);
        break;
    }
    case CRegistryValue::kTypeString: {
        const std::string text = value->GetString().GetStdString();
        std::memcpy(data, text.c_str(), text.size() + 1);
        break;
    }
    case CRegistryValue::kTypeBinary: {
        uint32_t length = 0;
        const void* bytes = value->GetBinary(length);
        if (bytes && length)
            std::memcpy(data, bytes, length);
        break;
    }
    default:
        break;
    }
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    const CString name = Carapace::ValueName(valueName);
    switch (type) {
    case REG_SZ: {
        // The text ends at its first NUL: a counted terminator (or anything after an embedded
        // NUL) is not stored, since the registry file cannot hold a NUL character.
        const char* text = reinterpret_cast<const char*>(data);
        size_t length = 0;
        while (text && length < size && text[length] != 0)
            ++length;
        node->SetString(name, CString(text ? text : "", static_cast<long>(length)));
        break;
    }
    case REG_BINARY:
        node->SetBinary(name, data ? size : 0, data);
        break;
    case REG_DWORD:
        if (data && size >= 4) {
            int32_t v;
            std::memcpy(&v, data, 4);
            node->SetInteger(name, v);
        }
        break;
    case REG_QWORD:
        // Eight bytes, or four (the low half) from writers that pass a 32-bit number.
        if (data && (size == 4 || size >= 8)) {
            uint64_t v = 0;
            std::memcpy(&v, data, size == 4 ? 4 : 8);
            node->SetQWord(name, v);
        }
        break;
    case REG_DOUBLE_CARAPACE:
        if (data && size >= 8) {
            double v;
            std::memcpy(&v, data, 8);
            node->SetDouble(name, v);
        }
        break;
    default:
        break; // other Win32 types store nothing
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    // Unlike the query, an empty name means the value named "", not "(Default)".
    node->DeleteValue(CString(valueName ? valueName : ""));
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    CRegistryKey* target = Carapace::LocateFrom(node, CString(subKey ? subKey : "").GetText());
    if (!target)
        return ERROR_CANTOPEN;
    CRegistryKey* parent = target->GetParent();
    if (target == Carapace::gRootKey || !parent)
        return ERROR_REGISTRY_ROOT_DELETE;
    parent->DeleteSubKey(target->GetName());
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, LPFILETIME lastWriteTime) {
    NodeStatus status;
    CRegistryKey* node = NodeOf(key, status);
    if (!node)
        return Carapace::MissingOrStale(status);
    const std::string name = node->GetName().GetStdString();
    if (keyClass) {
        size_t count = name.size();
        if (classLength)
            count = *classLength == 0 ? 0 : std::min<size_t>(*classLength - 1, name.size());
        if (!classLength || *classLength > 0) {
            std::memcpy(keyClass, name.data(), count);
            keyClass[count] = 0;
        }
        if (classLength)
            *classLength = static_cast<DWORD>(count);
    } else if (classLength) {
        *classLength = static_cast<DWORD>(name.size());
    }
    if (subKeys)
        *subKeys = node->GetSubKeyCount();
    if (maxSubKeyLength)
        *maxSubKeyLength = Carapace::kMaxNameLength;
    if (maxClassLength)
        *maxClassLength = Carapace::kMaxNameLength;
    if (values)
        *values = node->GetValueCount();
    if (securityDescriptor)
        *securityDescriptor = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    if (maxValueNameLength || maxValueLength) {
        DWORD longestName = Carapace::kMaxNameLength;
        DWORD longestValue = 0;
        for (uint32_t i = 0; i < node->GetValueCount(); ++i) {
            const DWORD nameLength = static_cast<DWORD>(node->GetValueNameByIndex(i).GetStdString().size() + 1);
            if (nameLength > longestName)
                longestName = nameLength;
            CRegistryValue* value = nullptr;
            if (node->FindValue(i, &value) && value) {
                const DWORD size = Carapace::ValueSize(*value);
                if (size > longestValue)
                    longestValue = size;
            }
        }
        if (maxValueNameLength)
            *maxValueNameLength = longestName;
        if (maxValueLength)
            *maxValueLength = longestValue;
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY) {
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY) {
    if (Carapace::gRootKey)
        Carapace::GetGlobalRegistry().Flush();
    Carapace::FlushIniFiles();
    return ERROR_SUCCESS;
}

} // extern "C"
