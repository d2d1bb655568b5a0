// Reads arbitrary text as a language description file (".lng"): entries of four tokens (id,
// Windows language id, localisation table, font folder). A text that reads replaces the language
// table with one entry per four tokens, every token taken; any other text is refused and leaves
// the table as it was. The options' language queries then run over the table.

#include "cOptions.h"

#include "System/cTokenFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::vector<std::string> Ids()
{
    std::vector<std::string> ids;
    for (const sLanguage& language : cOptions::GetLanguages())
        ids.push_back(language.m_ID + "\n" + std::to_string(language.m_WindowsID) + "\n" + language.m_Lockit + "\n" +
                      language.m_FontFolder);
    return ids;
}

// Tokens of the text as the token reader sees them (comments are not tokens).
size_t CountTokens(const std::string& text)
{
    Orn::cTokenFile file;
    file.OpenText(text.c_str(), text.size(), nullptr);
    size_t count = 0;
    for (;;) {
        file.ReadToken();
        if (file.IsEOF())
            return count;
        ++count;
        file.accept();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file's text up to its first NUL, as the loader hands it over.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string terminated = text.substr(0, text.find('\0'));
    cOptions::ResetLanguages();
    const std::vector<std::string> before = Ids();
    if (cOptions::LoadLanguageText(terminated.c_str())) {
        const int count = cOptions::GetLanguageCount();
        Check(count > 0);
        Check(CountTokens(terminated) == size_t(count) * 4);
        for (const sLanguage& language : cOptions::GetLanguages())
            Check(!language.m_ID.empty() && language.m_VoiceFolder == language.m_ID);
        cOptions options;
        options.ResolveLanguageID(cOptions::GetLanguages().back().m_ID.c_str());
        Check(options.m_LanguageIndex >= 0 && options.m_LanguageIndex < count);
        (void)options.GetLanguageFontPath();
        (void)options.GetLanguageVoiceDirName();
        (void)cOptions::LanguageCode(options.GetLanguageID().GetText());
    } else {
        Check(Ids() == before);
    }
    return 0;
}
