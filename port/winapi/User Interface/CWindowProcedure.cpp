#include "winapi/User Interface/CWindowProcedure.h"

#include "classlib/Text/CString.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// Every record ever made. Membership, not the magic word alone, tells a record from a plain
// function pointer, so no code bytes are ever read.
struct ProcedureList {
    std::mutex lock;
    std::vector<std::unique_ptr<CWindowProcedure>> records;
    std::unordered_set<const void*> addresses;
};

ProcedureList& List()
{
    static ProcedureList* s_list = new ProcedureList; // lives to process exit
    return *s_list;
}

} // namespace

CWindowProcedure* CWindowProcedure::Make(int32_t index, WNDPROC value, bool unicode)
{
    std::unique_ptr<CWindowProcedure> record(new CWindowProcedure);
    if (CWindowProcedure* source = FromValue(reinterpret_cast<const void*>(value))) {
        record->mUnicode = source->mUnicode;
        record->mDialog = source->mDialog;
        record->mProcedure = source->mProcedure;
    } else {
        record->mUnicode = unicode;
        record->mDialog = index == 4;
        record->mProcedure = value;
    }
    ProcedureList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    CWindowProcedure* raw = record.get();
    list.addresses.insert(raw);
    list.records.push_back(std::move(record));
    return raw;
}

CWindowProcedure* CWindowProcedure::FromValue(const void* value)
{
    if (!value)
        return nullptr;
    ProcedureList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    if (!list.addresses.count(value))
        return nullptr;
    CWindowProcedure* record = static_cast<CWindowProcedure*>(const_cast<void*>(value));
    return record->IsValid() ? record : nullptr;
}

size_t CWindowProcedure::GetRecordCount()
{
    ProcedureList& list = List();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.records.size();
}

LRESULT CWindowProcedure::Execute(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return mProcedure ? mProcedure(hwnd, message, wParam, lParam) : 0;
}

extern "C" LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    CWindowProcedure* record = CWindowProcedure::FromValue(reinterpret_cast<const void*>(procedure));
    if (!record)
        return procedure(hwnd, message, wParam, lParam);
    if (record->IsUnicode() && message == WM_SETTEXT) {
        const CString text(reinterpret_cast<const char*>(lParam));
        const std::u16string wide = text.GetText();
        return record->Execute(hwnd, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    if (record->IsUnicode() && message == WM_GETTEXT) {
        char* out = reinterpret_cast<char*>(lParam);
        const size_t size = size_t(wParam);
        if (!out || size == 0)
            return 0;
        std::vector<char16_t> buffer(size + 1, 0);
        const LRESULT r = record->Execute(hwnd, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        const size_t units = std::min<size_t>(size_t(std::max<LRESULT>(r, 0)), size);
        const std::string narrow = CString(buffer.data(), long(units)).GetStdString();
        // The copy is always terminated inside the caller's buffer.
        const size_t copied = std::min(narrow.size(), size - 1);
        std::memcpy(out, narrow.data(), copied);
        out[copied] = 0;
        return LRESULT(copied);
    }
    return record->Execute(hwnd, message, wParam, lParam);
}

extern "C" LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    CWindowProcedure* record = CWindowProcedure::FromValue(reinterpret_cast<const void*>(procedure));
    if (!record)
        return procedure(hwnd, message, wParam, lParam);
    if (!record->IsUnicode() && message == WM_SETTEXT) {
        const CString text(reinterpret_cast<const char16_t*>(lParam));
        const std::string narrow = text.GetStdString();
        return record->Execute(hwnd, message, wParam, reinterpret_cast<LPARAM>(narrow.c_str()));
    }
    if (!record->IsUnicode() && message == WM_GETTEXT) {
        char16_t* out = reinterpret_cast<char16_t*>(lParam);
        const size_t size = size_t(wParam);
        if (!out || size == 0)
            return 0;
        std::vector<char> buffer(size + 1, 0);
        const LRESULT r = record->Execute(hwnd, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        const size_t bytes = std::min<size_t>(size_t(std::max<LRESULT>(r, 0)), size);
        const std::u16string wide = CString(buffer.data(), long(bytes)).GetText();
        const size_t copied = std::min(wide.size(), size - 1);
        std::copy(wide.begin(), wide.begin() + long(copied), out);
        out[copied] = 0;
        return LRESULT(copied);
    }
    return record->Execute(hwnd, message, wParam, lParam);
}
