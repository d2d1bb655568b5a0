#pragma once
// The handle of an open file: owns a CFile whose data fork is open.

#include "winapi/System/CHObject.h"

class CCachedFile;
class CFile;

namespace Carapace {

class FileHandle : public CHObject {
public:
    // Takes ownership of the file, whose data fork is open; buffered handles read and write
    // through a cache over the fork.
    FileHandle(CFile* file, bool buffered);
    ~FileHandle() override;

    CFile* GetFile() const { return mFile; }
    CCachedFile* GetCachedFile() const { return mCachedFile; }
    bool IsBuffered() const { return mCachedFile != nullptr; }

private:
    CFile* mFile;
    CCachedFile* mCachedFile = nullptr;
};

} // namespace Carapace
