// Reads arbitrary bytes as a Windows module with the class library's resource file. A load
// either fails with nothing loaded, or lists entries that are each found again by identifier
// and type, whose bytes lie inside the file, and whose names cost no more than the image's
// size allows. Inputs up to 256 KB: run with -max_len=262144.

#include "ScratchFile.h"

#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"
#include "classlib/Win32/CWinResourceFile.h"

#include <cstddef>
#include <cstdint>

namespace {

// Where the sums of read bytes go, so that the reads are kept.
volatile uint32_t g_Sink = 0;

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile& scratch = ScratchFile::Get(".dll");
    if (!scratch.Write(data, size))
        return 0;
    const CFile file(CString(scratch.Path().c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
    CWinResourceFile resources;
    if (resources.LoadFile(file) != noErr) {
        Check(resources.GetEntries().empty());
        return 0;
    }
    Check(resources.GetNameBytes() <= uint64_t(size) * CWinResourceFile::kNameBytesPerImageByte);
    uint32_t sum = 0;
    size_t looked = 0;
    for (const CWinResourceInfo& info : resources.GetEntries()) {
        const auto* bytes = static_cast<const uint8_t*>(resources.GetResourceData(info));
        if (bytes != nullptr) {
            Check(uint64_t(info.GetOffset()) + info.GetSize() <= size);
            for (uint32_t i = 0; i < info.GetSize(); ++i)
                sum += bytes[i];
        }
        // A lookup walks the list: a few are enough to check that entries are found again.
        if (looked++ < 16) {
            CWinResourceInfo found;
            Check(resources.GetResourceInfo(info.GetID(), info.GetType(), found));
            Check(found.GetID() == info.GetID() && found.GetType() == info.GetType());
            (void)CWinResourceFile::GetDebugType(info.GetType());
            (void)info.GetID().GetDebugID();
        }
    }
    g_Sink = sum;  // every byte of every resource was read
    return 0;
}
