// Registry calls over the registry file, in a data folder made by the test.

#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Registry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/wk-registry-XXXXXX";
        s_folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", s_folder.c_str(), 1);
        Carapace::CloseRegistry(); // another suite may have opened it elsewhere
    }
    static void TearDownTestSuite() {
        Carapace::CloseRegistry();
        const std::string command = "rm -rf '" + s_folder + "'";
        (void)std::system(command.c_str());
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, "Test");
        Carapace::CloseRegistry();
    }
    static std::string FilePath() { return s_folder + "/sundera/Registry.xml"; }
    static std::string s_folder;
};
std::string Registry::s_folder;

TEST_F(Registry, OpenWithEmptyPathReturnsTheHandleGiven) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, static_cast<HKEY>(nullptr)}) {
        HKEY out = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(RegOpenKeyExA(root, "", 0, KEY_READ, &out), ERROR_SUCCESS);
        EXPECT_EQ(out, root);
    }
    HKEY software;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    HKEY shouted;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &shouted), ERROR_SUCCESS);
    EXPECT_EQ(shouted, software);
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "No\\Such\\Key", 0, KEY_READ, &missing), ERROR_CANTOPEN);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(Registry, CreateMakesEachKeyOfThePathOnce) {
    HKEY key;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Test\\A\\B\\C\\", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY again;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Test\\A\\B\\C", 0, nullptr, 0, KEY_WRITE, nullptr, &again,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(again, key);
    HKEY opened;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "test\\a\\b\\c", 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(opened, key);
}

TEST_F(Registry, StringQueryReportsSizeAndRefusesSmallBuffers) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);

    struct Case { DWORD room; LONG result; DWORD size; const char* text; };
    const Case cases[] = {{3, ERROR_MORE_DATA, 4, nullptr}, {4, ERROR_SUCCESS, 4, "abc"}, {64, ERROR_SUCCESS, 4, "abc"}};
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        DWORD type = 99, size = c.room;
        EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), c.result)
            << c.room;
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(type, REG_SZ);
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
        }
    }
    DWORD type = 99, size = 99;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_CANTOPEN);
    EXPECT_EQ(type, REG_NONE);
    EXPECT_EQ(size, 0u);
}

TEST_F(Registry, ValueTypesAndTheirWin32Faces) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test", &key), ERROR_SUCCESS);
    const DWORD word = 0xDEADBEEF;
    const double real = 2.5;
    const BYTE bytes[] = {1, 2, 3, 0, 5};
    const unsigned long long quad = 7;
    RegSetValueExA(key, "Word", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4);
    RegSetValueExA(key, "Real", 0, REG_DOUBLE_CARAPACE, reinterpret_cast<const BYTE*>(&real), 8);
    RegSetValueExA(key, "Bytes", 0, REG_BINARY, bytes, sizeof(bytes));
    EXPECT_EQ(RegSetValueExA(key, "Quad", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&quad), 8), ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 4);

    struct Case { const char* name; LONG result; DWORD type; DWORD size; };
    const Case cases[] = {
        {"Word", ERROR_SUCCESS, REG_DWORD, 4},   {"Real", ERROR_SUCCESS, REG_DOUBLE_CARAPACE, 8},
        {"Bytes", ERROR_SUCCESS, REG_BINARY, 5}, {"Quad", ERROR_SUCCESS, REG_QWORD, 8},
        {"", ERROR_SUCCESS, REG_SZ, 5},          {"(Default)", ERROR_SUCCESS, REG_SZ, 5},
    };
    for (const Case& c : cases) {
        DWORD type = 99, size = 0;
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, nullptr, &size), c.result) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    BYTE read[5] = {};
    DWORD size = sizeof(read);
    EXPECT_EQ(RegQueryValueExA(key, "Bytes", nullptr, nullptr, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::memcmp(read, bytes, sizeof(bytes)), 0);

    // A value of the empty name is not the default value.
    RegSetValueExA(key, "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4);
    EXPECT_EQ(RegDeleteValueA(key, ""), ERROR_SUCCESS);
    DWORD probe = 0;
    EXPECT_EQ(RegQueryValueExA(key, "(Default)", nullptr, nullptr, nullptr, &probe), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Word"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "Word", nullptr, nullptr, nullptr, &probe), ERROR_CANTOPEN);
}

TEST_F(Registry, TypedFunctionsReadBackWhatTheyWrote) {
    using namespace Carapace;
    const char* path = "Test\\Typed";
    EXPECT_EQ(SetRegistryDouble(HKEY_CURRENT_USER, path, "Gamma", 1.75), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "Gamma", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(GetRegistryDouble(HKEY_CURRENT_USER, path, "Gamma"), 1.75);

    SetRegistryDWord(HKEY_CURRENT_USER, path, "Two", 2);
    SetRegistryFlag(HKEY_CURRENT_USER, path, "Off", false);
    SetRegistryString(HKEY_CURRENT_USER, path, "Text", CString("hello"));
    const _GUID guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    SetRegistryGUID(HKEY_CURRENT_USER, path, "Id", guid);

    EXPECT_TRUE(GetRegistryFlag(HKEY_CURRENT_USER, path, "Two"));
    EXPECT_FALSE(GetRegistryFlag(HKEY_CURRENT_USER, path, "Off"));
    EXPECT_FALSE(GetRegistryFlag(HKEY_CURRENT_USER, path, "Missing"));
    EXPECT_EQ(GetRegistryDWord(HKEY_CURRENT_USER, path, "Two"), 2u);
    EXPECT_EQ(GetRegistryDWord(HKEY_CURRENT_USER, "Test\\Nowhere", "Two"), 0u);
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, path, "Text"), CString("hello"));
    CString text("stale");
    EXPECT_FALSE(GetRegistryString(HKEY_CURRENT_USER, path, "Missing", text));
    EXPECT_TRUE(text.IsEmpty());
    const _GUID back = GetRegistryGUID(HKEY_CURRENT_USER, path, "Id");
    EXPECT_EQ(std::memcmp(&back, &guid, sizeof(guid)), 0);
    EXPECT_TRUE(HaveRegistryValue(HKEY_CURRENT_USER, path, "Id"));
    EXPECT_FALSE(HaveRegistryValue(HKEY_CURRENT_USER, path, "Nope"));
}

TEST_F(Registry, RoundTripThroughTheFile) {
    using namespace Carapace;
    SetRegistryDWord(HKEY_CURRENT_USER, "Test\\Config", "NumOpenFiles", 512);
    SetRegistryString(HKEY_CURRENT_USER, "Test\\Config", "Quote", CString("<a & \"b\">"));
    SetRegistryDouble(HKEY_CURRENT_USER, "Test\\Config", "Scale", -0.125);
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    CloseRegistry();
    const std::string text = ReadWhole(FilePath());
    EXPECT_NE(text.find("NumOpenFiles"), std::string::npos);
    CFile folder;
    ASSERT_TRUE(GetRegistryLocation(folder));
    EXPECT_EQ(folder.GetPOSIXPath(), s_folder + "/sundera");

    EXPECT_EQ(GetRegistryDWord(HKEY_CURRENT_USER, "Test\\Config", "NumOpenFiles"), 512u);
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Test\\Config", "Quote"), CString("<a & \"b\">"));
    EXPECT_EQ(GetRegistryDouble(HKEY_CURRENT_USER, "test\\config", "scale"), -0.125);
}

TEST_F(Registry, SixtyFourBitNumbersSurviveTheFile) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test\\Quad", &key), ERROR_SUCCESS);
    const unsigned long long big = 0x123456789ABCDEF0ull;
    const uint32_t small = 3000;
    const uint16_t tooShort = 7;
    RegSetValueExA(key, "Big", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&big), 8);
    // Four bytes give the low half; two bytes store nothing.
    RegSetValueExA(key, "Small", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&small), 4);
    RegSetValueExA(key, "Short", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&tooShort), 2);
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    Carapace::CloseRegistry();
    EXPECT_NE(ReadWhole(FilePath()).find("type=\"qword\">1311768467463790320<"), std::string::npos);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Test\\Quad", 0, KEY_READ, &key), ERROR_SUCCESS);
    struct Case { const char* name; LONG result; DWORD type; unsigned long long value; };
    const Case cases[] = {
        {"Big", ERROR_SUCCESS, REG_QWORD, big},
        {"Small", ERROR_SUCCESS, REG_QWORD, 3000},
        {"Short", ERROR_CANTOPEN, REG_NONE, 0},
    };
    for (const Case& c : cases) {
        unsigned long long value = 0;
        DWORD type = 99, size = sizeof(value);
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), c.result)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    // Four bytes of room are too few for a 64-bit value.
    uint32_t half = 0;
    DWORD size = sizeof(half);
    EXPECT_EQ(RegQueryValueExA(key, "Big", nullptr, nullptr, reinterpret_cast<BYTE*>(&half), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
}

TEST_F(Registry, DamagedSixtyFourBitNumbersInTheFileAreDropped) {
    RegDeleteKeyA(HKEY_CURRENT_USER, "Test");
    Carapace::CloseRegistry();
    const char* kBad[] = {"", "-1", "12a", "18446744073709551616", "99999999999999999999999"};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<registry>\n<key name=\"HKEY_CURRENT_USER\">"
                       "<key name=\"Test\">";
    for (size_t i = 0; i < sizeof(kBad) / sizeof(kBad[0]); ++i)
        text += "<value name=\"Bad" + std::to_string(i) + "\" type=\"qword\">" + kBad[i] + "</value>";
    text += "<value name=\"Max\" type=\"qword\">18446744073709551615</value></key></key></registry>\n";
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << text;

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Test", 0, KEY_READ, &key), ERROR_SUCCESS) << text;
    for (size_t i = 0; i < sizeof(kBad) / sizeof(kBad[0]); ++i) {
        DWORD type = 99, size = 0;
        const std::string name = "Bad" + std::to_string(i);
        EXPECT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size), ERROR_CANTOPEN) << kBad[i];
    }
    unsigned long long value = 0;
    DWORD size = sizeof(value);
    EXPECT_EQ(RegQueryValueExA(key, "Max", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 18446744073709551615ull);
}

TEST_F(Registry, StringsWithNulBytesKeepTheFileReadable) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test\\Nul", &key), ERROR_SUCCESS);
    // A counted terminator and an embedded NUL, as callers pass them.
    RegSetValueExA(key, "Counted", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
    RegSetValueExA(key, "Embedded", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 5);
    RegFlushKey(key);
    Carapace::CloseRegistry();
    const std::string text = ReadWhole(FilePath());
    EXPECT_EQ(text.find('\0'), std::string::npos);

    for (const char* name : {"Counted", "Embedded"}) {
        EXPECT_TRUE(Carapace::HaveRegistryValue(HKEY_CURRENT_USER, "Test\\Nul", name)) << name;
    }
    EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, "Test\\Nul", "Counted"), CString("abc"));
    EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, "Test\\Nul", "Embedded"), CString("ab"));
}

TEST_F(Registry, DeleteKeyTakesTheSubtreeAndRefusesTheRoot) {
    HKEY deep;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test\\Tree\\Leaf", &deep), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Test\\Tree"), ERROR_SUCCESS);
    HKEY out;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Test\\Tree\\Leaf", 0, KEY_READ, &out), ERROR_CANTOPEN);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Test\\Tree"), ERROR_CANTOPEN);
    EXPECT_EQ(RegDeleteKeyA(nullptr, ""), ERROR_REGISTRY_ROOT_DELETE);
    // The deleted node's handle is refused, never followed.
    EXPECT_EQ(RegSetValueExA(deep, "X", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(deep, "X", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, InfoReportsCountsAndLongestValues) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Test\\Info", &key), ERROR_SUCCESS);
    HKEY child;
    RegCreateKeyA(key, "One", &child);
    RegCreateKeyA(key, "Two", &child);
    RegSetValueExA(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>("0123456789"), 10);
    const BYTE blob[20] = {};
    RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof(blob));
    char keyClass[3];
    DWORD classLength = sizeof(keyClass), subKeys = 0, values = 0, maxName = 0, maxValue = 0, maxSub = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, keyClass, &classLength, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName,
                               &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "In"); // the key's own name, cut to the buffer
    EXPECT_EQ(classLength, 2u);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxSub, 2048u);
    EXPECT_EQ(maxName, 2048u);
    EXPECT_EQ(maxValue, 20u);
}

} // namespace
