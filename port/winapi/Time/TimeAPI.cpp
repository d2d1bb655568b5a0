#include "winapi/Time/TimeAPI.h"

#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Time/WinClock.h"

#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace {
// Timer ids start above the failure results (1, 7, 8, 11) so that they never collide.
constexpr UINT kFirstTimerId = 0x100;
// Delay of a one-shot timer that falls due while timers are paused.
constexpr double kPausedRetrySeconds = 1.0;

enum TimerKind : uint32_t { kKindRoutine = 0, kKindSetEvent = 0x10 };

struct TimerRecord {
    LPTIMECALLBACK routine = nullptr;
    HANDLE event = nullptr;
    DWORD_PTR user = 0;
    TimerKind kind = kKindRoutine;
    bool oneShot = true;
    Host::HostTimerId hostTimer = 0;
};

// Live timers by id, and the ids of killed timers, reused most recent first.
struct TimerTable {
    std::mutex lock;
    std::map<UINT, TimerRecord> live;
    std::vector<UINT> freeIds;
    UINT nextId = kFirstTimerId;
};

TimerTable& GetTimerTable() {
    static TimerTable* table = new TimerTable;
    return *table;
}

bool TimersPaused() {
    return CProcessUtilities::IsApplicationPaused() && CProcessUtilities::ShouldPauseTimers();
}

void FireTimer(UINT id, Host::HostTimerId hostTimer) {
    TimerTable& table = GetTimerTable();
    TimerRecord record;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const auto it = table.live.find(id);
        if (it == table.live.end() || it->second.hostTimer != hostTimer)
            return; // killed meanwhile
        record = it->second;
    }
    if (TimersPaused()) {
        // A periodic timer skips this tick; a one-shot timer tries again a second later.
        if (record.oneShot)
            Host::HostEventLoop::Get().SetNextFireTime(hostTimer, kPausedRetrySeconds);
        return;
    }
    if (record.kind == kKindSetEvent)
        SetEvent(record.event);
    else if (record.routine)
        record.routine(id, 0, record.user, 0, 0);
}

// Days from 1 January 1904 to the given civil date (proleptic Gregorian).
int64_t DaysFrom1904(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + doe - 719468;
    return daysFrom1970 + 24107; // 1904-01-01 lies 24,107 days before 1970-01-01
}

void CivilFromDays1904(int64_t days1904, int64_t& year, int64_t& month, int64_t& day) {
    const int64_t z = days1904 - 24107 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp + (mp < 10 ? 3 : -9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

void MacSecondsToSystemTime(int64_t seconds, SYSTEMTIME& time) {
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t rest = seconds - days * 86400;
    int64_t year, month, day;
    CivilFromDays1904(days, year, month, day);
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    // 1 January 1904 was a Friday (5).
    time.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 5) % 7);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(rest / 3600);
    time.wMinute = static_cast<WORD>((rest / 60) % 60);
    time.wSecond = static_cast<WORD>(rest % 60);
    time.wMilliseconds = 0;
}

int64_t LocalMacSecondsNow() {
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return DaysFrom1904(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
           local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
} // namespace

namespace Carapace {

void FileTimeToMacSeconds(const _FILETIME& fileTime, int64_t& seconds) {
    const int64_t units =
        static_cast<int64_t>((static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
    seconds = (units - kFileTimeMacEpochOffset) / 10000000;
}

void MacSecondsToFileTime(int64_t seconds, _FILETIME& fileTime) {
    const uint64_t units = static_cast<uint64_t>(seconds * 10000000 + kFileTimeMacEpochOffset);
    fileTime.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
    fileTime.dwHighDateTime = static_cast<DWORD>(units >> 32);
}

} // namespace Carapace

extern "C" {

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (counter)
        counter->QuadPart = static_cast<LONGLONG>(Carapace::UptimeMicroseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency)
        frequency->QuadPart = 1000000;
    return TRUE;
}

DWORD GetTickCount(void) {
    return static_cast<DWORD>(Carapace::UptimeMilliseconds());
}

DWORD timeGetTime(void) {
    return static_cast<DWORD>(Carapace::UptimeMilliseconds());
}

MMRESULT timeBeginPeriod(UINT) {
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT) {
    return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK routine, DWORD_PTR user, UINT flags) {
    if (flags & TIME_CALLBACK_EVENT_PULSE)
        return MMSYSERR_NOTSUPPORTED;

    TimerRecord record;
    if (flags & TIME_CALLBACK_EVENT_SET) {
        record.kind = kKindSetEvent;
        record.event = reinterpret_cast<HANDLE>(routine);
    } else {
        record.routine = routine;
    }
    record.user = user;
    record.oneShot = (flags & TIME_PERIODIC) == 0;

    TimerTable& table = GetTimerTable();
    UINT id;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!table.freeIds.empty()) {
            id = table.freeIds.back();
            table.freeIds.pop_back();
        } else {
            if (table.nextId == 0)
                return MMSYSERR_NOMEM; // every id handed out
            id = table.nextId++;
        }
        table.live[id] = record;
    }

    const double seconds = delay * 0.001;
    const Host::HostTimerId hostTimer = Host::HostEventLoop::Get().AddTimer(
        seconds, record.oneShot ? 0.0 : seconds,
        [id](Host::HostTimerId host) { FireTimer(id, host); });

    std::lock_guard<std::mutex> guard(table.lock);
    if (hostTimer == 0) {
        table.live.erase(id);
        table.freeIds.push_back(id);
        return MMSYSERR_ERROR;
    }
    table.live[id].hostTimer = hostTimer;
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    TimerTable& table = GetTimerTable();
    Host::HostTimerId hostTimer;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const auto it = table.live.find(timerId);
        if (it == table.live.end())
            return MMSYSERR_INVALPARAM; // unknown or already killed: nothing to touch
        hostTimer = it->second.hostTimer;
        table.live.erase(it);
        table.freeIds.push_back(timerId);
    }
    Host::HostEventLoop::Get().RemoveTimer(hostTimer);
    return TIMERR_NOERROR;
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (time)
        MacSecondsToSystemTime(LocalMacSecondsNow(), *time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    GetSystemTime(time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime) {
    if (!time || !fileTime)
        return TRUE;
    const int64_t seconds = DaysFrom1904(time->wYear, time->wMonth, time->wDay) * 86400 +
                            time->wHour * 3600 + time->wMinute * 60 + time->wSecond;
    Carapace::MacSecondsToFileTime(seconds, *fileTime);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time) {
    if (!fileTime || !time)
        return TRUE;
    int64_t seconds;
    Carapace::FileTimeToMacSeconds(*fileTime, seconds);
    MacSecondsToSystemTime(seconds, *time);
    return TRUE;
}

} // extern "C"
