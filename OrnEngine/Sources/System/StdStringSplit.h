#pragma once

#include <string>
#include <vector>

// Splits a text into words at any of the separator characters. A double quote toggles a
// quoted run in which separators do not split; the quotes stay in the word. Runs of
// separators give no empty words.
std::vector<std::string> StdStringSplit(const std::string& text, const char* separators);
// The same, appending the words to `words`.
void StdStringSplit(std::vector<std::string>& words, const std::string& text,
                    const char* separators);
