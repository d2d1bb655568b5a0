#include "winapi/Files/FileHandle.h"

#include "classlib/Files/CCachedFile.h"
#include "classlib/Files/CFile.h"

namespace Carapace {

FileHandle::FileHandle(CFile* file, bool buffered) : CHObject(kHandleFile), mFile(file) {
    if (buffered && mFile)
        mCachedFile = new CCachedFile(mFile->GetForkRefNum(kFileForkData));
}

FileHandle::~FileHandle() {
    delete mCachedFile; // writes pending data to the fork first
    if (mFile && mFile->IsForkOpen(kFileForkData))
        mFile->CloseFork(kFileForkData);
    delete mFile;
}

} // namespace Carapace
