// File-access reporting of cFileSystem: which opens and lookups the file-access log records.

#include "System/cFileLogger.h"
#include "System/cFileSystem.h"

namespace Orn
{
bool cFileSystem::IsNumberedName(const tString<char>& name)
{
    // Pak parts are numbered "_NNNNNNN" (seven digits) in front of their extension.
    const int32_t length = static_cast<int32_t>(name.GetLength());
    const char* text = name.GetText();
    int32_t dot = -1;
    for (int32_t i = length - 1; i >= 0; --i)
        if (text[i] == '.')
        {
            dot = i;
            break;
        }
    if (dot < 1)
        return false;
    int32_t underscore = -1;
    for (int32_t i = dot - 1; i >= 0; --i)
        if (text[i] == '_')
        {
            underscore = i;
            break;
        }
    if (underscore < 1 || dot - underscore != 8)
        return false;
    for (int32_t i = underscore + 1; i < dot; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

void cFileSystem::ReportOpen(const tString<char>& name, Mac_cFile*, bool nonCached)
{
    cFileLogger* logger = cFileLogger::s_InstanceDirect;
    if (logger == nullptr || !m_ReportFlag || !nonCached || IsNumberedName(name))
        return;
    logger->Record("<FILE><" + name + ">");
}

void cFileSystem::ReportGetFileLocation(const tString<char>& requested, const tString<char>& found)
{
    cFileLogger* logger = cFileLogger::s_InstanceDirect;
    if (logger == nullptr || !m_ReportFlag)
        return;
    logger->Record("<SRCH><" + requested + "|" + found + ">");
}
} // namespace Orn
