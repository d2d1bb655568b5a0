#include "System/CEnumLibrary.h"

#include "System/NumberText.h"
#include "System/cTokenFile.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

CEnumLibrary* EnumLibrary = nullptr;

CEnumLibrary::CEnumLibrary() = default;
CEnumLibrary::~CEnumLibrary() = default;

CEnum* CEnumLibrary::Get(const char* name) const
{
    const auto* item = m_Enums.finditem(name);
    return item ? item->m_Value : nullptr;
}

void CEnumLibrary::Add(CEnum* enumeration)
{
    if (enumeration)
        m_Enums.Add(enumeration->GetName().GetText(), enumeration);
}

bool CEnumLibrary::Load(Orn::cTokenFile& file)
{
    m_LastError = "";
    std::vector<std::unique_ptr<CEnum>> read;
    auto fail = [&](const char* what) {
        m_LastError = ("line " + std::to_string(file.GetLine()) + ": " + what).c_str();
        return false;
    };
    auto mark = [&](const char* m) {
        return !file.IsQuoted() && !file.IsEOF() && std::strcmp(file.ReadToken().GetText(), m) == 0;
    };
    auto separator = [&]() {
        const Orn::tString<char>& t = file.ReadToken();
        return !file.IsQuoted() && t.GetLength() == 1 &&
               (std::strchr(kSeparators, t[0]) != nullptr || t[0] == ';');
    };
    for (;;) {
        file.ReadToken();
        if (file.IsEOF())
            break;
        if (!file.accept_when_str("enum"))
            return fail("'enum' expected");
        file.ReadToken();
        if (file.IsEOF() || separator())
            return fail("enumeration name expected");
        auto enumeration = std::make_unique<CEnum>(file.ReadToken().GetText());
        file.accept();
        if (!mark("{"))
            return fail("'{' expected");
        file.accept();
        int next = 0;
        for (;;) {
            file.ReadToken();
            if (file.IsEOF())
                return fail("'}' missing");
            if (mark("}")) {
                file.accept();
                break;
            }
            if (mark(";")) {
                file.accept();
                continue;
            }
            if (separator())
                return fail("enumerator name expected");
            const std::string name = file.ReadToken().GetText();
            file.accept();
            if (mark("=")) {
                file.accept();
                int value = 0;
                if (file.IsEOF() || file.IsQuoted() ||
                    !Orn::ParseIntC(file.ReadToken().GetText(), value, true))
                    return fail("integer value expected");
                file.accept();
                next = value;
            }
            enumeration->Add(name.c_str(), next);
            next = next == INT_MAX ? INT_MAX : next + 1;
        }
        read.push_back(std::move(enumeration));
    }
    for (auto& enumeration : read)
        Add(enumeration.release());
    return true;
}

bool CEnumLibrary::LoadText(const char* text)
{
    Orn::cTokenFile file;
    file.OpenText(text, text ? std::strlen(text) : 0, kSeparators);
    return Load(file);
}

bool CEnumLibrary::LoadFile(const char* path)
{
    Orn::cTokenFile file;
    if (!file.Open(Orn::tString<char>(path), kSeparators)) {
        m_LastError = (std::string("cannot open ") + (path ? path : "")).c_str();
        return false;
    }
    return Load(file);
}
