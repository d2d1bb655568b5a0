#include "GUI/cLocKit.h"

namespace Orn
{

namespace
{

std::string Lower(const char* text, size_t length)
{
    std::string s(text, length);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

} // namespace

void cLocKit::SetLanguage(const tString<char>& language)
{
    if (Lower(language.GetText(), language.GetLength()) == Lower(m_Language.GetText(), m_Language.GetLength()))
        return;
    m_Language = language;
    m_Table.clear();
    if (m_DataSets.empty())
        return;
    LoadLockitData(false);
}

void cLocKit::LoadLockitData(bool force)
{
    if (!m_Table.empty() && !force)
        return;
    // The language files (".lan") are read here once their reader lands; an empty table
    // answers every key with its own text.
}

void cLocKit::Set(const tString<char>& key, const std::u16string& text)
{
    m_Table[Lower(key.GetText(), key.GetLength())] = text;
}

void cLocKit::AppendPiece(std::u16string& out, const std::string& piece) const
{
    size_t at = 0;
    const bool upper = at < piece.size() && piece[at] == '^';
    if (upper)
        ++at;
    const bool literal = at < piece.size() && piece[at] == '.';
    if (literal)
        ++at;
    if (at >= piece.size())
        return;
    const std::string rest = piece.substr(at);
    const size_t start = out.size();
    if (literal)
        out += Widen(rest);
    else
    {
        const auto found = m_Table.find(Lower(rest.data(), rest.size()));
        out += found != m_Table.end() ? found->second : Widen(rest);
    }
    if (upper)
        for (size_t i = start; i < out.size(); ++i)
            if (out[i] >= u'a' && out[i] <= u'z')
                out[i] = static_cast<char16_t>(out[i] - u'a' + u'A');
}

void cLocKit::GetAtomic(tString<unsigned short>& out, const tString<char>& piece) const
{
    std::u16string text(out.GetUTF16(), out.GetLength());
    AppendPiece(text, std::string(piece.GetText(), piece.GetLength()));
    out = text.c_str();
}

void cLocKit::Get(tString<unsigned short>& out, const tString<char>& key) const
{
    std::u16string text(out.GetUTF16(), out.GetLength());
    const std::string all(key.GetText(), key.GetLength());
    size_t from = 0;
    while (from <= all.size())
    {
        const size_t bar = all.find('|', from);
        const size_t end = bar == std::string::npos ? all.size() : bar;
        AppendPiece(text, all.substr(from, end - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    out = text.c_str();
}

} // namespace Orn
