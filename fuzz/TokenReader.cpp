// Tokenises arbitrary text and reads it as property blocks, enumerations and a library.
#include "System/CEnumLibrary.h"
#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"
#include "System/cTokenFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Orn::cTokenFile file;
    file.OpenText(text.data(), text.size(), "{}=()");
    for (int i = 0; i < 10000 && !file.IsEOF(); ++i) {
        bool ok = false;
        if (i % 3 == 0)
            file.accept_float(ok);
        if (!ok)
            file.accept();
    }
    CPropTree tree;
    tree.LoadText(text.c_str(), true, nullptr);
    CEnumLibrary enums;
    enums.LoadText(text.c_str());
    CPropTreeLibrary library;
    library.LoadText(text.c_str());
    return 0;
}
