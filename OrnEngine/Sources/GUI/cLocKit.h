#pragma once
// The localisation kit: the interface texts of the current language, looked up by key
// ("Section.entry"). A lookup never fails: a key that is not in the table comes back as its
// own text. Get joins the pieces of a key cut at "|"; a piece may begin with "^" (upper-case
// the result) and then "." (a literal: the rest is the text itself). Keys compare ignoring
// ASCII case. The table is filled from the language's files when those readers land; until
// then it holds what Set puts in it.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <map>
#include <string>
#include <vector>

namespace Orn
{

class cLocKit : public tSingletonDirect<cLocKit>
{
public:
    // Localisation debugging chosen at start-up: 0 off, 1 marked texts, 2 raw keys.
    static inline int debugMode = 0;

    // Empties the table when the name differs (ignoring case) and reloads when a data set is
    // selected.
    void SetLanguage(const tString<char>& language);
    void SelectLockitData(const tString<char>& dataSet) { m_DataSets.push_back(dataSet); }
    // Reads the language's files when the table is empty or force is set; there are none yet.
    void LoadLockitData(bool force);

    // Appends the text of the key to out; never clears out.
    void Get(tString<unsigned short>& out, const tString<char>& key) const;
    void GetAtomic(tString<unsigned short>& out, const tString<char>& piece) const;
    // Replaces an entry's text (later files override earlier ones).
    void Set(const tString<char>& key, const std::u16string& text);

    const tString<char>& GetLanguage() const { return m_Language; }
    size_t GetEntryCount() const { return m_Table.size(); }

private:
    void AppendPiece(std::u16string& out, const std::string& piece) const;

    std::vector<tString<char>> m_DataSets;
    std::map<std::string, std::u16string> m_Table; // keys lower-cased
    tString<char> m_Language;
};

} // namespace Orn
