// Handle objects: register of live addresses, names, reference counts, the last error.

#include "winapi/System/CHObject.h"
#include "winapi/Threads/CHEvent.h"
#include "winapi/Threads/CHMutex.h"
#include "winapi/Threads/SyncAPI.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A handle object that records its destruction.
class CountedObject : public CHObject {
public:
    CountedObject(HandleType type, std::u16string_view name, int* destroyed)
        : CHObject(type, name), mDestroyed(destroyed) {}
    ~CountedObject() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

TEST(CHObject, CloseHandleRefusesNullAndInvalidValueWithoutTouchingLastError) {
    SetLastError(1234);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
    EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), FALSE);
    EXPECT_EQ(GetLastError(), 1234u);
}

TEST(CHObject, DuplicatedHandleSurvivesFirstCloseAndDiesOnSecond) {
    int destroyed = 0;
    CHObject* object = new CountedObject(kHandleBrush, u"", &destroyed);
    HANDLE copy = nullptr;
    ASSERT_EQ(DuplicateHandle(nullptr, object->AsHandle(), nullptr, &copy, 0, FALSE, 0), TRUE);
    EXPECT_EQ(copy, object->AsHandle());
    EXPECT_EQ(object->GetRetainCount(), 2u);
    EXPECT_EQ(CloseHandle(object->AsHandle()), TRUE);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(CHObject::IsValid(copy));
    EXPECT_EQ(CloseHandle(copy), TRUE);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(CHObject::IsValid(copy));
}

TEST(CHObject, StaleHandleIsRefusedWithInvalidHandleError) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(CloseHandle(event), TRUE);
    ASSERT_FALSE(CHObject::IsValid(event));

    struct Call { const char* name; DWORD result; DWORD expected; };
    SetLastError(0);
    const Call calls[] = {
        {"CloseHandle", static_cast<DWORD>(CloseHandle(event)), FALSE},
        {"SetEvent", static_cast<DWORD>(SetEvent(event)), FALSE},
        {"ResetEvent", static_cast<DWORD>(ResetEvent(event)), FALSE},
        {"WaitForSingleObject", WaitForSingleObject(event, 0), WAIT_FAILED},
        {"ReleaseSemaphore", static_cast<DWORD>(ReleaseSemaphore(event, 1, nullptr)), FALSE},
    };
    for (const Call& c : calls)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    int local = 0; // an address that was never a handle
    SetLastError(0);
    EXPECT_EQ(CloseHandle(&local), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(CHObject, NonReleasableObjectSurvivesClose) {
    int destroyed = 0;
    CHObject* stock = new CountedObject(kHandlePen, u"", &destroyed);
    stock->SetReleasable(false);
    EXPECT_EQ(CloseHandle(stock->AsHandle()), TRUE);
    EXPECT_EQ(CloseHandle(stock->AsHandle()), TRUE);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(CHObject::IsValid(stock));
    stock->SetReleasable(true);
    EXPECT_EQ(CloseHandle(stock->AsHandle()), TRUE);
    EXPECT_EQ(destroyed, 1);
}

TEST(CHObject, FindByNameMatchesTypeAndExactName) {
    CHObject* event = new CHEvent(u"Shared", true, false);
    CHObject* mutex = new CHMutex(u"Shared");
    CHObject* unnamed = new CHEvent(u"", true, false);

    struct Case { HandleType type; std::u16string_view name; CHObject* expected; };
    const Case cases[] = {
        {kHandleEvent, u"Shared", event},
        {kHandleMutex, u"Shared", mutex},
        {kHandleSemaphore, u"Shared", nullptr},
        {kHandleEvent, u"shared", nullptr}, // case matters
        {kHandleEvent, u"", nullptr},       // unnamed objects are never found
        {kHandleEvent, u"Share", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHObject::FindByName(c.type, c.name), c.expected)
            << static_cast<int>(c.type) << " " << std::string(c.name.begin(), c.name.end());

    event->Release();
    EXPECT_EQ(CHObject::FindByName(kHandleEvent, u"Shared"), nullptr);
    mutex->Release();
    unnamed->Release();
}

TEST(CHObject, LastErrorIsSharedByAllThreads) {
    std::thread([] { SetLastError(5); }).join();
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(SetLastError(0), 0u);
}

} // namespace
