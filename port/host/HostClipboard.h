#pragma once
// The system clipboard's text (UTF-8). SDL's clipboard serves where SDL's video runs;
// otherwise a clipboard private to the process stands in.
#include <string>

namespace HostClipboard {

bool SetText(const std::string& utf8);
std::string GetText();
void Clear();

}  // namespace HostClipboard
