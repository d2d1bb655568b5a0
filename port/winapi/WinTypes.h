#pragma once
// Basic Win32 types, handle types and constants of the Windows API layer, for a 64-bit host:
// DWORD/UINT/LONG keep their 32-bit widths, handles and message parameters are pointer-sized,
// WCHAR is a UTF-16 unit.

#include <cstddef>
#include <cstdint>

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef int64_t LONG_PTR;
typedef uint64_t ULONG_PTR;
typedef uint64_t DWORD_PTR;
typedef int64_t INT_PTR;
typedef uint64_t UINT_PTR;
typedef uint64_t SIZE_T;
typedef int64_t SSIZE_T;
typedef float FLOAT;
typedef char CHAR;
typedef char16_t WCHAR;
typedef unsigned char UCHAR;
typedef int32_t HRESULT;
typedef uint32_t MMRESULT;
typedef uint32_t COLORREF;
typedef uint16_t ATOM;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

// Records and handle targets declared by the layer live in namespace Carapace; the handle
// types are pointers to them. Every handle the layer hands out is the address of a live
// CHObject subclass.
namespace Carapace {
struct HWND__;
struct HDC__;
struct HKEY__;
struct HINSTANCE__;
struct HMENU__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HPEN__;
struct HFONT__;
struct HBITMAP__;
struct HPALETTE__;
struct HRGN__;
struct HGDIOBJ__;
struct HHOOK__;
struct HRSRC__;
struct HGLOBAL__;
struct HMONITOR__;
struct HIMC__;

struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};

union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// The six-word record of a critical section. Only LockSemaphore is used: it points to the
// recursive lock behind the record. The layout keeps Win32's order; code that needs its size
// uses sizeof (it is wider than Win32's 24 bytes on a 64-bit host).
struct _RTL_CRITICAL_SECTION {
    void* DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    void* OwningThread;
    void* LockSemaphore;
    ULONG_PTR SpinCount;
};
} // namespace Carapace

typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef Carapace::HWND__* HWND;
typedef Carapace::HDC__* HDC;
typedef Carapace::HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef Carapace::HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef Carapace::HMENU__* HMENU;
typedef Carapace::HICON__* HICON;
typedef Carapace::HCURSOR__* HCURSOR;
typedef Carapace::HBRUSH__* HBRUSH;
typedef Carapace::HPEN__* HPEN;
typedef Carapace::HFONT__* HFONT;
typedef Carapace::HBITMAP__* HBITMAP;
typedef Carapace::HPALETTE__* HPALETTE;
typedef Carapace::HRGN__* HRGN;
typedef Carapace::HGDIOBJ__* HGDIOBJ;
typedef Carapace::HHOOK__* HHOOK;
typedef Carapace::HRSRC__* HRSRC;
typedef Carapace::HGLOBAL__* HGLOBAL;
typedef Carapace::HMONITOR__* HMONITOR;
typedef Carapace::HIMC__* HIMC;

typedef Carapace::_GUID GUID;
typedef Carapace::_GUID IID;
typedef Carapace::_GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef Carapace::_FILETIME FILETIME;
typedef FILETIME* LPFILETIME;
typedef Carapace::_SYSTEMTIME SYSTEMTIME;
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef Carapace::_SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef Carapace::_LARGE_INTEGER LARGE_INTEGER;
typedef LARGE_INTEGER* PLARGE_INTEGER;
typedef Carapace::_RTL_CRITICAL_SECTION CRITICAL_SECTION;
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0)))
#define MAX_PATH 1024

// Waits.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_ABANDONED 0x80u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

// Thread creation and priorities.
#define CREATE_SUSPENDED 0x4u
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define STILL_ACTIVE 259u

// Error codes.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_INVALID_WINDOW_HANDLE 1400L

// HRESULT values, in the layer's (classic Mac COM) numbering.
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL static_cast<HRESULT>(0x80000001)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x80000002)
#define E_INVALIDARG static_cast<HRESULT>(0x80000003)
#define E_NOINTERFACE static_cast<HRESULT>(0x80000004)
#define E_POINTER static_cast<HRESULT>(0x80000005)
#define E_HANDLE static_cast<HRESULT>(0x80000006)
#define E_ABORT static_cast<HRESULT>(0x80000007)
#define E_FAIL static_cast<HRESULT>(0x80000008)
#define E_ACCESSDENIED static_cast<HRESULT>(0x80000009)
#define E_UNEXPECTED static_cast<HRESULT>(0x8000FFFF)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// Word and byte helpers.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
