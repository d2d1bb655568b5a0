#include "System/cCriticalSection.h"
#include "System/cLogger.h"
#include "System/cMasterSingleton.h"
#include "System/tSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using Orn::cErasable;
using Orn::cMasterSingleton;

namespace
{
std::vector<std::string> g_Deleted;

struct Named : cErasable
{
    explicit Named(std::string n)
        : name(std::move(n))
    {
    }
    ~Named() override { g_Deleted.push_back(name); }
    std::string name;
};

// Runs the body against a private registry that replaces the process one, then tears it down.
template <class F>
void WithPrivateRegistry(F body)
{
    auto& holder = Orn::tBaseSingleton<cMasterSingleton>::s_InstanceBase;
    cMasterSingleton* saved = holder.exchange(nullptr);
    body();
    Orn::tBaseSingleton<cMasterSingleton>::DeleteInstance();
    EXPECT_EQ(holder.load(), nullptr);
    holder.store(saved);
}

struct LazyB : Orn::tSingleton<LazyB>
{
    ~LazyB() override { g_Deleted.push_back("B"); }
};
struct LazyA : Orn::tSingleton<LazyA>
{
    LazyA() { LazyB::InstancePtr(); }
    ~LazyA() override { g_Deleted.push_back("A"); }
};
// Its destructor reaches a singleton the teardown already deleted.
struct LazyLate : Orn::tSingleton<LazyLate>
{
    ~LazyLate() override
    {
        g_Deleted.push_back("Late");
        LazyB::InstancePtr();
    }
};
// Its destructor resets a singleton that is still registered.
struct LazyResetter : Orn::tSingleton<LazyResetter>
{
    ~LazyResetter() override
    {
        g_Deleted.push_back("Resetter");
        LazyA::ResetInstance();
    }
};

struct DirectE : Orn::tSingletonDirect<DirectE>
{
    ~DirectE() override { g_Deleted.push_back("E"); }
};
struct DirectD : Orn::tSingletonDirect<DirectD>
{
    explicit DirectD(bool putAfter)
    {
        auto* e = new DirectE;
        if (putAfter)
            Orn::tBaseSingleton<cMasterSingleton>::InstancePtr()->PutAfter(this, e);
    }
    ~DirectD() override { g_Deleted.push_back("D"); }
};

// A direct singleton whose base is not its first base.
struct Payload
{
    virtual ~Payload() = default;
    int value = 17;
};
struct DirectSecond : Payload, Orn::tSingletonDirect<DirectSecond>
{
};

struct Racer : Orn::tSingleton<Racer>
{
    static std::atomic<int> s_Constructed;
    Racer()
    {
        s_Constructed.fetch_add(1);
        std::this_thread::yield();
    }
};
std::atomic<int> Racer::s_Constructed{0};
} // namespace

TEST(cMasterSingleton, InsertEraseAndPutAfterKeepOrder)
{
    g_Deleted.clear();
    {
        cMasterSingleton registry;
        auto* a = new Named("a");
        auto* b = new Named("b");
        auto* c = new Named("c");
        registry.Insert(a);
        registry.Insert(nullptr);
        registry.Insert(b);
        registry.Insert(c);
        EXPECT_EQ(registry.m_Erasables.size(), 3u);
        registry.PutAfter(a, c);  // a is now destroyed first
        EXPECT_EQ(registry.m_Erasables, (std::vector<cErasable*>{b, c, a}));
        Named stranger("stranger");
        registry.PutAfter(&stranger, b);  // not registered: ignored
        registry.PutAfter(b, &stranger);
        EXPECT_EQ(registry.m_Erasables, (std::vector<cErasable*>{b, c, a}));
        registry.Insert(b);  // registered twice: Erase nulls only the first slot
        registry.Erase(b);
        EXPECT_EQ(registry.m_Erasables, (std::vector<cErasable*>{nullptr, c, a, b}));
        registry.Erase(&stranger);
        EXPECT_EQ(registry.m_Erasables.size(), 4u);
    }
    EXPECT_EQ(g_Deleted, (std::vector<std::string>{"stranger", "b", "a", "c"}));
}

TEST(cMasterSingleton, TeardownOrderFollowsConstructionDependencies)
{
    g_Deleted.clear();
    WithPrivateRegistry([] {
        LazyA::InstancePtr();
        EXPECT_NE(LazyB::s_Instance.load(), nullptr);
    });
    EXPECT_EQ(g_Deleted, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(LazyA::s_Instance.load(), nullptr);
    EXPECT_EQ(LazyB::s_Instance.load(), nullptr);
}

TEST(cMasterSingleton, DirectSingletonsAndPutAfter)
{
    for (bool putAfter : {false, true})
    {
        g_Deleted.clear();
        WithPrivateRegistry([putAfter] {
            new DirectD(putAfter);
            EXPECT_NE(DirectD::s_InstanceDirect, nullptr);
            EXPECT_NE(DirectE::s_InstanceDirect, nullptr);
        });
        const std::vector<std::string> expected =
            putAfter ? std::vector<std::string>{"D", "E"} : std::vector<std::string>{"E", "D"};
        EXPECT_EQ(g_Deleted, expected) << "putAfter=" << putAfter;
        EXPECT_EQ(DirectD::s_InstanceDirect, nullptr);
    }
}

TEST(cMasterSingleton, DirectSingletonEarlyDeleteUnregisters)
{
    WithPrivateRegistry([] {
        auto* second = new DirectSecond;
        ASSERT_EQ(DirectSecond::s_InstanceDirect, second);
        EXPECT_EQ(DirectSecond::s_InstanceDirect->value, 17);
        cMasterSingleton* master = Orn::tBaseSingleton<cMasterSingleton>::InstancePtr();
        ASSERT_EQ(master->m_Erasables.size(), 1u);
        delete second;
        EXPECT_EQ(DirectSecond::s_InstanceDirect, nullptr);
        EXPECT_EQ(master->m_Erasables, (std::vector<cErasable*>{nullptr}));
    });
}

TEST(tSingleton, ResetInstanceThenRecreate)
{
    g_Deleted.clear();
    WithPrivateRegistry([] {
        LazyB* first = LazyB::InstancePtr();
        LazyB::ResetInstance();
        EXPECT_EQ(LazyB::s_Instance.load(), nullptr);
        LazyB::ResetInstance();  // absent: nothing
        LazyB* second = LazyB::InstancePtr();
        EXPECT_NE(second, nullptr);
        (void)first;
        cMasterSingleton* master = Orn::tBaseSingleton<cMasterSingleton>::InstancePtr();
        ASSERT_EQ(master->m_Erasables.size(), 2u);
        EXPECT_EQ(master->m_Erasables[0], nullptr);
    });
    EXPECT_EQ(g_Deleted, (std::vector<std::string>{"B", "B"}));
}

TEST(tSingleton, RecreationAndResetDuringTeardown)
{
    g_Deleted.clear();
    WithPrivateRegistry([] {
        LazyLate::InstancePtr();  // deleted after B: recreates B, which is then deleted too
        LazyB::InstancePtr();
    });
    EXPECT_EQ(g_Deleted, (std::vector<std::string>{"B", "Late", "B"}));
    EXPECT_EQ(LazyB::s_Instance.load(), nullptr);

    g_Deleted.clear();
    WithPrivateRegistry([] {
        LazyA::InstancePtr();         // registers B then A
        LazyResetter::InstancePtr();  // deleted first; resets A, whose slot is then skipped
    });
    EXPECT_EQ(g_Deleted, (std::vector<std::string>{"Resetter", "A", "B"}));
}

TEST(tSingleton, TwoThreadsRacingGetOneInstance)
{
    for (int round = 0; round < 20; ++round)
    {
        Racer::ResetInstance();
        Racer::s_Constructed = 0;
        std::atomic<bool> go{false};
        Racer* seen[4] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                seen[t] = Racer::InstancePtr();
            });
        go = true;
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(Racer::s_Constructed.load(), 1);
        for (Racer* p : seen)
            EXPECT_EQ(p, seen[0]);
    }
}

TEST(tLockHolder, HoldsOneRecursiveSection)
{
    struct Holder : Orn::tLockHolder<Holder>
    {
    };
    Orn::cCriticalSection* lock = Holder::InstancePtr()->m_Lock;
    ASSERT_NE(lock, nullptr);
    {
        Orn::cCriticalSectionLocker outer(lock);
        Orn::cCriticalSectionLocker inner(lock);
        EXPECT_EQ(lock->m_LockCount, 2);
    }
    EXPECT_EQ(lock->m_LockCount, 0);
    Holder::ResetInstance();
}

TEST(cLogger, DirectSingletonWithASecondBase)
{
    WithPrivateRegistry([] {
        auto* logger = new Orn::cLogger;
        EXPECT_EQ(Orn::cLogger::s_InstanceDirect, logger);
        EXPECT_EQ(static_cast<Orn::cLog*>(Orn::cLogger::s_InstanceDirect), static_cast<Orn::cLog*>(logger));
    });
    EXPECT_EQ(Orn::cLogger::s_InstanceDirect, nullptr) << "deleted by the registry";
}
