#include "System/cTokenFile.h"

#include "System/Mac_cFile.h"
#include "System/FileSystemText.h"
#include "System/NumberText.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Orn {

namespace {

cTokenFile::FileReader s_FileReader = nullptr;

// Names from data stay inside the virtual file system: relative, no "..", no drive.
bool IsSafeName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\' ||
        std::strchr(name, ':') != nullptr)
        return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == '\0')
                return true;
            part = p + 1;
        }
    }
}

} // namespace

cTokenFile::cTokenFile() = default;

cTokenFile::cTokenFile(const tString<char>& fileName, const char* separators)
{
    Open(fileName, separators);
}

cTokenFile::~cTokenFile() = default;

void cTokenFile::SetFileReader(FileReader reader)
{
    s_FileReader = reader;
}

bool cTokenFile::Open(const tString<char>& fileName, const char* separators)
{
    Close();
    std::string text;
    const FileReader reader = s_FileReader ? s_FileReader : ReadFileSystemText;
    if (!IsSafeName(fileName.GetText()) || !reader(fileName.GetText(), text)) {
        m_EOF = true;
        return false;
    }
    return OpenText(text.data(), text.size(), separators);
}

bool cTokenFile::OpenFile(Mac_cFile* file, const char* separators)
{
    // Text files above this are refused rather than read into memory.
    constexpr uint64_t kMaxTextFile = uint64_t(256) << 20;
    Close();
    if (file == nullptr || !file->Valid() || file->Size() > kMaxTextFile) {
        m_EOF = true;
        return false;
    }
    std::string text(static_cast<size_t>(file->Size()), '\0');
    file->SetFilePointer(0, cFileBase::eFilePosBegin);
    size_t done = 0;
    while (done < text.size()) {
        uint32_t got = 0;
        file->Read(text.data() + done, static_cast<uint32_t>(text.size() - done), &got);
        if (got == 0) {
            m_EOF = true;
            return false;
        }
        done += got;
    }
    return OpenText(text.data(), text.size(), separators);
}

bool cTokenFile::OpenText(const char* text, size_t length, const char* separators)
{
    Close();
    m_Text.assign(text ? text : "", text ? length : 0);
    m_Separators = ";";
    if (separators)
        m_Separators += separators;
    m_Open = true;
    m_EOF = false;
    return true;
}

void cTokenFile::Close()
{
    m_Text.clear();
    m_Separators.clear();
    m_Pos = 0;
    m_Line = 1;
    m_Open = false;
    m_EOF = false;
    m_HasToken = false;
    m_Quoted = false;
    m_TokenLine = 1;
    m_Token = "";
}

bool cTokenFile::IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}

bool cTokenFile::IsSeparator(char c) const
{
    return c != '\0' && m_Separators.find(c) != std::string::npos;
}

void cTokenFile::Scan()
{
    m_HasToken = true;
    m_Quoted = false;
    m_Token = "";
    const size_t size = m_Text.size();
    for (;;) {
        while (m_Pos < size && IsBlank(m_Text[m_Pos])) {
            if (m_Text[m_Pos] == '\n')
                ++m_Line;
            ++m_Pos;
        }
        if (m_Pos >= size) {
            m_EOF = true;
            m_TokenLine = m_Line;
            return;
        }
        const char c = m_Text[m_Pos];
        const char next = m_Pos + 1 < size ? m_Text[m_Pos + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = m_Text.find('\n', m_Pos);
            m_Pos = end == std::string::npos ? size : end;
            continue;
        }
        if (c == '/' && next == '*') {
            const size_t end = m_Text.find("*/", m_Pos + 2);
            const size_t stop = end == std::string::npos ? size : end + 2;
            for (size_t i = m_Pos; i < stop; ++i)
                if (m_Text[i] == '\n')
                    ++m_Line;
            m_Pos = stop;
            continue;
        }
        m_TokenLine = m_Line;
        if (c == '"') {
            const size_t end = m_Text.find('"', m_Pos + 1);
            const size_t stop = end == std::string::npos ? size : end;
            std::string quoted = m_Text.substr(m_Pos + 1, stop - m_Pos - 1);
            for (char q : quoted)
                if (q == '\n')
                    ++m_Line;
            m_Token = quoted.c_str();
            m_Quoted = true;
            m_Pos = stop < size ? stop + 1 : size;
            return;
        }
        if (IsSeparator(c)) {
            const char one[2] = {c, '\0'};
            m_Token = one;
            ++m_Pos;
            return;
        }
        const size_t start = m_Pos;
        while (m_Pos < size && !IsBlank(m_Text[m_Pos]) && !IsSeparator(m_Text[m_Pos]))
            ++m_Pos;
        const size_t kept = m_Pos - start < kMaxWord ? m_Pos - start : kMaxWord;
        m_Token = m_Text.substr(start, kept).c_str();
        return;
    }
}

const tString<char>& cTokenFile::ReadToken()
{
    if (!m_HasToken)
        Scan();
    return m_Token;
}

bool cTokenFile::IsQuoted()
{
    ReadToken();
    return m_Quoted;
}

int cTokenFile::GetLine()
{
    ReadToken();
    return m_TokenLine;
}

void cTokenFile::accept()
{
    ReadToken();
    m_HasToken = false;
}

bool cTokenFile::accept_when_str(const char* word)
{
    const tString<char>& token = ReadToken();
    if (m_EOF && token.IsEmpty() && !m_Quoted)
        return false;
    if (word == nullptr || !(token == word) || token.GetLength() != std::strlen(word))
        return false;
    accept();
    return true;
}

tString<char> cTokenFile::accept_str(bool& ok)
{
    const tString<char> token = ReadToken();
    if (token.IsEmpty()) {
        ok = false;
        if (m_EOF)
            SkipLine();
        return token;
    }
    ok = true;
    accept();
    return token;
}

void cTokenFile::SkipLine()
{
    ReadToken();
    const size_t end = m_Text.find('\n', m_Pos);
    if (end == std::string::npos) {
        m_Pos = m_Text.size();
    } else {
        m_Pos = end + 1;
        ++m_Line;
    }
}

bool cTokenFile::ParseInt(int& value)
{
    value = 0;
    const tString<char>& token = ReadToken();
    if (token.IsEmpty())
        return false;
    return ParseIntC(token.GetText(), value, false);
}

bool cTokenFile::ParseFloat(float& value)
{
    value = 0.0f;
    const tString<char>& token = ReadToken();
    if (token.IsEmpty())
        return false;
    return ParseFloatC(token.GetText(), value, false);
}

int cTokenFile::accept_int(bool& ok)
{
    int value = 0;
    ok = ParseInt(value);
    if (ok)
        accept();
    else if (m_SkipLineOnBadNumber)
        SkipLine();
    return ok ? value : 0;
}

float cTokenFile::accept_float(bool& ok)
{
    float value = 0.0f;
    ok = ParseFloat(value);
    if (ok)
        accept();
    else if (m_SkipLineOnBadNumber)
        SkipLine();
    return ok ? value : 0.0f;
}

} // namespace Orn
