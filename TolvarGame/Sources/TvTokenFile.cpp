#include "TvTokenFile.h"

TvTokenFile::TvTokenFile()
{
    m_SkipLineOnBadNumber = false;
}

TvTokenFile::TvTokenFile(const Orn::tString<char>& fileName, const char* separators)
{
    m_SkipLineOnBadNumber = false;
    Open(fileName, separators);
}

TvTokenFile::TvTokenFile(Orn::Mac_cFile* file, const char* separators)
{
    m_SkipLineOnBadNumber = false;
    OpenFile(file, separators);
}

TvTokenFile::~TvTokenFile() = default;

void TvTokenFile::Init() {}

void TvTokenFile::Destroy() {}

bool TvTokenFile::accept_str(const char* keyword)
{
    return accept_when_str(keyword);
}

Orn::tString<char> TvTokenFile::accept_str()
{
    const Orn::tString<char> token = ReadToken();
    if (token.IsEmpty() && !IsQuoted())
        return token;
    accept();
    return token;
}

Orn::tString<char> TvTokenFile::accept_str(bool& ok)
{
    const Orn::tString<char> token = ReadToken();
    ok = !token.IsEmpty();
    if (ok)
        accept();
    return token;
}
