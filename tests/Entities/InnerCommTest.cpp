#include "InnerComm.h"

#include "Connection.h"
#include "MEntityPtr.h"
#include "Receiver.h"
#include "Sender.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct TestSender : Sender
{
};

// Logs every notice as "<name><K|D|M<code>> " and runs an optional action on it.
struct CommProbe : Receiver
{
    CommProbe(std::string n, std::string* l)
        : name(std::move(n))
        , log(l)
    {
    }
    void EntityKilled(Sender* s) override { Note("K", s); }
    void EntityDeadMeat(Sender* s) override { Note("D", s); }
    void Message(Sender* s, unsigned int code, void*) override { Note("M" + std::to_string(code), s); }

    void Note(const std::string& what, Sender* s)
    {
        *log += name + what + " ";
        if (action)
            action(s);
    }

    std::string name;
    std::string* log;
    std::function<void(Sender*)> action;
};

struct World
{
    World()
    {
        a = std::make_unique<TestSender>();
        for (const char* n : {"b1", "b2", "b3", "b4"})
            b.push_back(std::make_unique<CommProbe>(n, &log));
    }
    CommProbe& B(int i) { return *b[i - 1]; }
    void Link(int i) { InnerComm::Connect(a.get(), &B(i)); }
    void Unlink(int i) { InnerComm::Disconnect(a.get(), &B(i)); }
    bool Linked(int i) { return InnerComm::IsConnected(a.get(), &B(i)); }
    void Say(const std::string& s) { log += s + " "; }

    std::string log;
    std::unique_ptr<TestSender> a;
    std::vector<std::unique_ptr<CommProbe>> b;
};

struct Case
{
    const char* name;
    std::function<void(World&)> run;
    const char* expected;
};

const Case kCases[] = {
    {"connect twice, disconnect once: linked, called once",
     [](World& w) {
         w.Link(1);
         w.Link(1);
         w.Unlink(1);
         w.Say(w.Linked(1) ? "linked" : "unlinked");
         InnerComm::EntityKilled(w.a.get());
         w.Unlink(1);
         w.Say(w.Linked(1) ? "linked" : "unlinked");
         InnerComm::EntityKilled(w.a.get());
     },
     "linked b1K unlinked "},
    {"receivers are called oldest link first; a relink goes last",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.Link(3);
         InnerComm::EntityDeadMeat(w.a.get());
         w.Unlink(2);
         w.Link(2);
         InnerComm::EntityDeadMeat(w.a.get());
     },
     "b1D b2D b3D b1D b3D b2D "},
    {"a callback's disconnect skips that receiver even while references remain",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.Link(2);
         w.Link(3);
         w.B(1).action = [&w](Sender*) { w.Unlink(2); };
         InnerComm::EntityKilled(w.a.get());
         w.Say(w.Linked(2) ? "b2-linked" : "b2-unlinked");
     },
     "b1K b3K b2-linked "},
    {"a link made in a callback takes part from the next delivery",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.B(1).action = [&w](Sender*) {
             if (!w.Linked(4))
                 w.Link(4);
         };
         InnerComm::EntityKilled(w.a.get());
         InnerComm::EntityKilled(w.a.get());
     },
     "b1K b2K b1K b2K b4K "},
    {"a link removed and made again in a callback is not called by that delivery",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.B(1).action = [&w](Sender*) {
             w.Unlink(2);
             w.Link(2);
         };
         InnerComm::EntityKilled(w.a.get());
     },
     "b1K "},
    {"destroying the sender in a callback ends the delivery and every link",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.Link(3);
         w.B(1).action = [&w](Sender*) { w.a.reset(); };
         InnerComm::EntityKilled(w.a.get());
         for (int i = 1; i <= 3; ++i)
             w.Say(std::to_string(w.B(i).m_Connections.Count()));
     },
     "b1K 0 0 0 "},
    {"a receiver destroyed in a callback is not called",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.Link(3);
         w.B(1).action = [&w](Sender*) { w.b[1].reset(); };
         InnerComm::EntityKilled(w.a.get());
         w.Say(std::to_string(w.a->m_Connections.Count()));
     },
     "b1K b3K 2 "},
    {"a receiver disconnected in a callback gets no call from any delivery under way",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.B(1).action = [&w](Sender*) {
             w.B(1).action = nullptr;
             w.B(2).Disconnect();
             InnerComm::EntityDeadMeat(w.a.get());
         };
         InnerComm::EntityKilled(w.a.get());
     },
     "b1K b1D "},
    {"a nested message runs whole before the outer delivery goes on",
     [](World& w) {
         w.Link(1);
         w.Link(2);
         w.Link(3);
         const size_t before = InnerComm::InUseLength();
         w.B(1).action = [&w](Sender* s) {
             w.B(1).action = nullptr;
             InnerComm::Message(s, 6, nullptr);
         };
         InnerComm::EntityKilled(w.a.get());
         w.Say(InnerComm::InUseLength() == before ? "restored" : "leaked");
     },
     "b1K b1M6 b2M6 b3M6 b2K b3K restored "},
    {"a nested delivery of another sender leaves the outer snapshot intact",
     [](World& w) {
         TestSender other;
         InnerComm::Connect(&other, &w.B(3));
         w.Link(1);
         w.Link(2);
         w.B(1).action = [&other, &w](Sender*) {
             w.B(1).action = nullptr;
             InnerComm::EntityDeadMeat(&other);
         };
         InnerComm::EntityKilled(w.a.get());
     },
     "b1K b3D b2K "},
    {"a sender without links calls nobody",
     [](World& w) {
         const size_t before = InnerComm::InUseLength();
         InnerComm::EntityKilled(w.a.get());
         InnerComm::Message(w.a.get(), 5, nullptr);
         w.Say(InnerComm::InUseLength() == before ? "restored" : "leaked");
     },
     "restored "},
    {"clear keeps every link and reserves the in-use list",
     [](World& w) {
         w.Link(1);
         InnerComm::Clear();
         w.Say(InnerComm::InUseCapacity() >= 256 ? "reserved" : "small");
         InnerComm::EntityKilled(w.a.get());
     },
     "reserved b1K "},
};

TEST(InnerComm, DeliveryEdgeCases)
{
    for (const Case& c : kCases)
    {
        World w;
        c.run(w);
        EXPECT_EQ(w.log, c.expected) << c.name;
        EXPECT_EQ(InnerComm::InUseLength(), 0u) << c.name;
    }
}

TEST(InnerComm, ListsGrowTwiceCountPlusTwoAndFindEitherWay)
{
    TestSender s;
    std::vector<std::unique_ptr<CommProbe>> r;
    std::string log;
    const uint32_t capacities[] = {2, 2, 6, 6, 6, 6, 14};
    for (int i = 0; i < 7; ++i)
    {
        r.push_back(std::make_unique<CommProbe>("r", &log));
        InnerComm::Connect(&s, r.back().get());
        EXPECT_EQ(s.m_Connections.m_Capacity, capacities[i]) << i;
        EXPECT_EQ(r.back()->m_Connections.m_Capacity, 2u);
    }
    // Sender has 7 links, each receiver 1; and the reverse shape.
    for (auto& p : r)
        EXPECT_EQ(InnerComm::FindConnection(&s, p.get())->m_Receiver, p.get());
    TestSender lone;
    for (auto& p : r)
        EXPECT_EQ(InnerComm::FindConnection(&lone, p.get()), nullptr);
    std::vector<std::unique_ptr<TestSender>> many(5);
    for (auto& m : many)
    {
        m = std::make_unique<TestSender>();
        InnerComm::Connect(m.get(), r[0].get());
    }
    for (auto& m : many)
        EXPECT_EQ(InnerComm::FindConnection(m.get(), r[0].get())->m_Sender, m.get());
    EXPECT_EQ(InnerComm::FindConnection(&s, r[0].get())->m_RefCount, 1);
    // Removal keeps the order of the rest and the capacity.
    InnerComm::Disconnect(&s, r[2].get());
    ASSERT_EQ(s.m_Connections.Count(), 6u);
    EXPECT_EQ(s.m_Connections[2]->m_Receiver, r[3].get());
    EXPECT_EQ(s.m_Connections.m_Capacity, 14u);
    InnerComm::DisconnectSafe(&s, r[2].get());  // not linked: nothing
    EXPECT_EQ(s.m_Connections.Count(), 6u);
}

TEST(MEntityPtr, NullFromItsOwnTurnOfTheKilledNotice)
{
    TestSender entity;
    std::string log;
    CommProbe before("before", &log);
    InnerComm::Connect(&entity, &before);
    MEntityPtr<TestSender> ptr(&entity);
    CommProbe after("after", &log);
    InnerComm::Connect(&entity, &after);
    EXPECT_TRUE(ptr.m_IsEntityPtr);
    EXPECT_FALSE(before.m_IsEntityPtr);
    before.action = [&](Sender*) { log += ptr ? "set " : "null "; };
    after.action = [&](Sender*) { log += ptr ? "set " : "null "; };

    InnerComm::EntityDeadMeat(&entity);
    EXPECT_EQ(ptr.Get(), &entity) << "dead meat keeps the pointer";
    InnerComm::EntityKilled(&entity);
    EXPECT_EQ(log, "beforeD set afterD set beforeK set afterK null ");
    EXPECT_EQ(ptr.Get(), nullptr);
    EXPECT_FALSE(InnerComm::IsConnected(&entity, &ptr));

    ptr = &entity;  // reconnects
    EXPECT_TRUE(InnerComm::IsConnected(&entity, &ptr));
    ptr = &entity;  // the current value: nothing
    EXPECT_EQ(InnerComm::FindConnection(&entity, &ptr)->m_RefCount, 1);
    MEntityPtr<TestSender> copy(ptr);
    EXPECT_EQ(copy.Get(), &entity);
    EXPECT_EQ(entity.m_Connections.Count(), 4u);
    copy = nullptr;
    EXPECT_EQ(entity.m_Connections.Count(), 3u);
}

// Run under AddressSanitizer: a sender destroyed while watched must leave no pointer to it,
// so the pointers' own destructors touch no freed memory.
TEST(MEntityPtr, DyingSenderNullsItsWatchers)
{
    auto entity = std::make_unique<TestSender>();
    auto ptr = std::make_unique<MEntityPtr<TestSender>>(entity.get());
    MEntityPtr<TestSender> second(entity.get());
    std::string log;
    CommProbe plain("plain", &log);
    InnerComm::Connect(entity.get(), &plain);
    plain.action = [&](Sender*) { entity.reset(); };
    InnerComm::Message(entity.get(), 1, nullptr);  // destroyed inside its own delivery
    EXPECT_EQ(log, "plainM1 ");
    EXPECT_EQ(ptr->Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(plain.m_Connections.Count(), 0u);
    EXPECT_EQ(ptr->m_Connections.Count(), 0u);
    *ptr = nullptr;  // no Disconnect on the freed sender
    ptr.reset();

    auto other = std::make_unique<TestSender>();
    second = other.get();
    other.reset();  // outside any delivery
    EXPECT_EQ(second.Get(), nullptr);
}

TEST(InnerComm, LinkingFromTwoThreadsKeepsCountsExact)
{
    TestSender shared;
    static constexpr int kRounds = 2000;
    auto work = [&shared] {
        std::string log;
        CommProbe mine("t", &log);
        for (int i = 0; i < kRounds; ++i)
        {
            InnerComm::Connect(&shared, &mine);
            InnerComm::Connect(&shared, &mine);
            InnerComm::Message(&shared, 4, nullptr);
            InnerComm::Disconnect(&shared, &mine);
        }
        // One reference left per thread, and the notices reached this receiver once each.
        EXPECT_EQ(InnerComm::FindConnection(&shared, &mine)->m_RefCount, kRounds);
        EXPECT_GE(log.size(), static_cast<size_t>(kRounds) * 4);
        mine.Disconnect();
    };
    std::thread one(work);
    std::thread two(work);
    one.join();
    two.join();
    EXPECT_EQ(shared.m_Connections.Count(), 0u);
    EXPECT_EQ(InnerComm::InUseLength(), 0u);
}

} // namespace
