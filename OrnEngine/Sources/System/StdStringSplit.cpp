#include "System/StdStringSplit.h"

#include <cstring>

void StdStringSplit(std::vector<std::string>& words, const std::string& text,
                    const char* separators)
{
    const char* seps = separators ? separators : "";
    std::string word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c != '\0' && std::strchr(seps, c) != nullptr) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            continue;
        }
        word.push_back(c);
    }
    if (!word.empty())
        words.push_back(word);
}

std::vector<std::string> StdStringSplit(const std::string& text, const char* separators)
{
    std::vector<std::string> words;
    StdStringSplit(words, text, separators);
    return words;
}
