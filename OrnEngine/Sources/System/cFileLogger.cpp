#include "System/cFileLogger.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace Orn
{
tString<char> cFileLogger::StatePath(const tString<char>& name)
{
    if (name.IsEmpty() || name.GetText()[0] == '/')
        return name;
    std::string folder;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        folder = state;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0)
        folder = std::string(home) + "/.local/state";
    else
        return tString<char>();
    folder += "/sundera";
    // Make each level of the folder; existing ones are no error.
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/')
            ::mkdir(folder.substr(0, i).c_str(), 0755);
    return tString<char>((folder + "/" + name.GetText()).c_str());
}

cFileLogger::cFileLogger(const tString<char>& name)
{
    const tString<char> path = StatePath(name);
    if (!path.IsEmpty())
        m_File = std::fopen(path.GetText(), "w");
}

cFileLogger::~cFileLogger()
{
    if (m_File != nullptr)
        std::fclose(m_File);
}

void cFileLogger::Record(const tString<char>& record)
{
    if (m_RecordSink)
        m_RecordSink(record.GetText());
    if (m_File != nullptr)
    {
        std::fputs(record.GetText(), m_File);
        std::fputc('\n', m_File);
        std::fflush(m_File);
    }
}
} // namespace Orn
