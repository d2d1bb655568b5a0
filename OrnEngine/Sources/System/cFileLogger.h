#pragma once
// The file-access log: exists only when the command line asks for it ("filelog", or "opak").
// Records are "<FILE><name>" for opens from host folders and "<SRCH><requested|found>" for
// resolved lookups, one per line, appended to the log file in the user's state folder.

#include "System/OrnString.h"
#include "System/cLog.h"
#include "System/tSingleton.h"

#include <cstdio>
#include <functional>

namespace Orn
{
class cFileLogger : public tSingletonDirect<cFileLogger>, public cLog
{
public:
    // name: the log file's name; a relative name goes into the XDG state folder
    // ($XDG_STATE_HOME, else ~/.local/state) under "sundera". An empty name writes no file.
    explicit cFileLogger(const tString<char>& name);
    ~cFileLogger() override;

    void Record(const tString<char>& record);
    // Tests observe records here instead of through the file.
    std::function<void(const char*)> m_RecordSink;

    static tString<char> StatePath(const tString<char>& name);

private:
    std::FILE* m_File = nullptr;
};
} // namespace Orn
