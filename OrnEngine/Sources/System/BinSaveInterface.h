#pragma once

#include "System/FileSaveInterface.h"

// The preset-file writer: a FileSaveInterface in the scrambled text mode. Of the text that
// PushTable, ExitTable and SaveValue produce, every space, tab, carriage return and line feed
// outside quoted texts is left out, and every other byte is written with its two 4-bit halves
// exchanged (spaces inside quoted texts are kept, so names with blanks survive). Inject writes
// its bytes unchanged (the plain head of the file). Floats are written "%f".
class BinSaveInterface : public FileSaveInterface {
public:
    explicit BinSaveInterface(const std::string& path);
    ~BinSaveInterface() override;

    void Inject(const Orn::tString<char>& text);

    static unsigned char Swap(unsigned char c) { return static_cast<unsigned char>((c << 4) | (c >> 4)); }

protected:
    void Emit(const std::string& text) override;
};
