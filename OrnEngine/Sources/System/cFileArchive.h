#pragma once
// The interface of every source of files the file system can mount (host folders, the file
// store, zip packages, pak files), the date record archives answer with, and the callback of
// asynchronous opens.

#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/OrnStringUtil.h"
#include "System/cFileBase.h"

#include <cstdint>

namespace Orn
{
class Mac_cFile;

// Five fields; all zero means "no date". The file store answers all -1 for a name it holds.
struct sFileDate
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t secondsOfDay = 0;
    int32_t milliseconds = 0;

    bool IsDate() const { return year != 0 || month != 0 || day != 0 || secondsOfDay != 0 || milliseconds != 0; }
};

// Called once when an asynchronous open finishes: the file (valid during the call), the name
// and the user text given with the request.
using tOverlappedCallback = void (*)(Mac_cFile* file, const tString<char>& name, const tString<char>& userText);

class cFileArchive : public cRefCounter, public cFileBase
{
public:
    explicit cFileArchive(const tString<char>& name)
        : m_Name(name)
    {
    }
    ~cFileArchive() override = default;

    // Names are the names below the archive's mount point, with '/' between their parts.
    virtual Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) = 0;
    // name and userText are the full strings the caller of the service gave.
    virtual bool OpenFileOverlapped(const tString<char>& name, const tString<char>& userText,
                                    tOverlappedCallback callback, eOpenModeFlag mode) = 0;
    virtual bool FileExists(const tString<char>& name) const = 0;
    // Appends (never clears) the names below folder that end with extension.
    virtual void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                           cStringArray& result) const = 0;
    virtual bool GetNativeFileName(tString<char>& name) const = 0;
    virtual tString<char> RealName(const tString<char>& name) const { return name; }
    virtual sFileDate GetFileDate(const tString<char>& name) const = 0;
    // True with location = the name under which the archive holds it; false leaves location.
    virtual bool TryGetFileLocation(const tString<char>& name, tString<char>& location);
    virtual void Tick() = 0;

    const tString<char>& GetName() const { return m_Name; }
    int32_t GetDeviceID() const { return m_DeviceID; }
    void SetDeviceID(int32_t deviceID) { m_DeviceID = deviceID; }

protected:
    tString<char> m_Name;
    int32_t m_DeviceID = -1;
};

} // namespace Orn
