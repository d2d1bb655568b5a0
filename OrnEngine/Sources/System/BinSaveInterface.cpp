#include "System/BinSaveInterface.h"

BinSaveInterface::BinSaveInterface(const std::string& path) : FileSaveInterface(path)
{
    SetFloatFormat("%f");
}

BinSaveInterface::~BinSaveInterface() = default;

void BinSaveInterface::Inject(const Orn::tString<char>& text)
{
    FileSaveInterface::Emit(std::string(text.GetText(), text.GetLength()));
}

void BinSaveInterface::Emit(const std::string& text)
{
    // Produced lines never split a quoted text, so the quote state starts closed each time.
    std::string scrambled;
    bool quoted = false;
    bool escaped = false;
    for (const char c : text) {
        if (quoted) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        scrambled.push_back(static_cast<char>(Swap(static_cast<unsigned char>(c))));
    }
    FileSaveInterface::Emit(scrambled);
}
