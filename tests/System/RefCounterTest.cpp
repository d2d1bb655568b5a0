#include "System/OrnRefCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Probe : Orn::cRefCounter
{
    explicit Probe(int* d)
        : destroyed(d)
    {
    }
    ~Probe() override { ++*destroyed; }
    int* destroyed;
};

struct WeakProbe : Orn::cWeakRefCounter
{
    int payload = 5;
};

// Returns itself to a caller-owned list instead of being deleted.
struct Recycled : Orn::cRefCounter
{
    void Destroy() override { parked = true; }
    bool parked = false;
};
} // namespace

TEST(cRefCounter, DestroysExactlyOnceAtZero)
{
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    EXPECT_EQ(p->GetRefCount(), 1);
    p->AddRef();
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(destroyed, 1);

    Recycled r;
    r.Release();
    EXPECT_TRUE(r.parked) << "an overridden Destroy runs instead of delete";
}

TEST(cRefCounter, ConcurrentAddAndReleaseKeepTheCount)
{
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([p] {
            for (int i = 0; i < 10000; ++i)
            {
                p->AddRef();
                p->Release();
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(tRefPtr, AssignmentOrderAndSelfAssignment)
{
    int destroyedX = 0;
    int destroyedY = 0;
    auto* x = new Probe(&destroyedX);
    auto* y = new Probe(&destroyedY);
    {
        Orn::tRefPtr<Probe> px(x);
        Orn::tRefPtr<Probe> py(y);
        x->Release();  // px holds the last reference to x
        y->Release();
        px = px;
        Orn::tRefPtr<Probe> py2(py);
        py = py2;
        EXPECT_EQ(y->GetRefCount(), 2);
        px = py;  // y gains its reference before x is destroyed
        EXPECT_EQ(destroyedX, 1);
        EXPECT_EQ(y->GetRefCount(), 3);
    }
    EXPECT_EQ(destroyedY, 1);
}

TEST(SafeRelease, NullsThePointer)
{
    Probe* none = nullptr;
    EXPECT_EQ(Orn::SafeRelease(none), nullptr);
    int destroyed = 0;
    Probe* p = new Probe(&destroyed);
    Orn::SafeRelease(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(tWeakPtr, ReadsNullAfterTheObjectDies)
{
    const uint32_t before = Orn::GetLiveWeakReferCount();
    Orn::tWeakPtr<WeakProbe> empty(nullptr);
    EXPECT_EQ(empty.Get(), nullptr);

    auto* object = new WeakProbe;
    EXPECT_EQ(Orn::GetLiveWeakReferCount(), before + 1);
    {
        Orn::tWeakPtr<WeakProbe> weak(object);
        Orn::tWeakPtr<WeakProbe> copy(weak);
        EXPECT_EQ(weak.Get(), object);
        EXPECT_EQ(copy->payload, 5);
        EXPECT_EQ(object->GetRefCount(), 1) << "weak pointers do not hold the object";
        object->Release();
        EXPECT_EQ(weak.Get(), nullptr);
        EXPECT_EQ(copy.Get(), nullptr);
        EXPECT_EQ(Orn::GetLiveWeakReferCount(), before + 1) << "referer lives while weak pointers do";
    }
    EXPECT_EQ(Orn::GetLiveWeakReferCount(), before);

    auto* lonely = new WeakProbe;
    lonely->Release();
    EXPECT_EQ(Orn::GetLiveWeakReferCount(), before) << "no weak pointer: referer freed with the object";
}
