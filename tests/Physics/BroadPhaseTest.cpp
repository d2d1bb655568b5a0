#include "Collision/BoxBoxIntersect.h"
#include "Collision/SAPBroadPhaseManager2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace Dyn;

namespace {

using PairSet = std::set<std::pair<const void*, const void*>>;

PairSet Reported(SAPBroadPhaseManager2& bp)
{
    PairSet s;
    int n = 0;
    for (BroadPhasePair* p = bp.GetFirstPair(); p; p = bp.GetNextPair(p), ++n)
    {
        // The object made first comes first, wherever the two lie in memory.
        EXPECT_LT(p->first->GetOrder(), p->second->GetOrder());
        s.insert({p->first->GetUserData(), p->second->GetUserData()});
    }
    EXPECT_EQ(n, bp.GetBroadPhasePairNum());
    return s;
}

PairSet BruteForce(const std::vector<BroadPhaseObject*>& objs)
{
    PairSet s;
    for (size_t i = 0; i < objs.size(); ++i)
        for (size_t j = i + 1; j < objs.size(); ++j)
        {
            BroadPhaseObject* a = objs[i];
            BroadPhaseObject* b = objs[j];
            if (a->IsStatic() && b->IsStatic())
                continue;
            if (!BoxBoxIntersection(a->BoundingWorld(), b->BoundingWorld()))
                continue;
            const bool aFirst = a->GetOrder() < b->GetOrder();
            s.insert(aFirst ? std::make_pair(a->GetUserData(), b->GetUserData())
                            : std::make_pair(b->GetUserData(), a->GetUserData()));
        }
    return s;
}

Box BoxAt(const Vector& c, float h)
{
    Box b;
    b.min = c - Vector(h, h, h);
    b.max = c + Vector(h, h, h);
    return b;
}

} // namespace

TEST(SAPBroadPhaseManager2, MatchesBruteForceAfterRandomUpdates)
{
    // Creation bursts of 30 (one by one) and 80 (batch insert) objects, then random motion.
    for (int burst : {30, 80})
    {
        SAPBroadPhaseManager2 bp;
        std::mt19937 rng{static_cast<uint32_t>(burst)};
        std::uniform_real_distribution<float> pos(-10.0f, 10.0f), step(-0.6f, 0.6f), size(0.2f, 1.5f);
        std::vector<BroadPhaseObject*> objs;
        std::vector<int> ids(400);
        for (int i = 0; i < burst; ++i)
            objs.push_back(bp.CreateObject(&ids[size_t(i)], BoxAt(Vector(pos(rng), pos(rng), pos(rng)), size(rng)), i % 7 == 0));
        bp.Update();
        EXPECT_EQ(bp.GetPendingCount(), 0);
        EXPECT_EQ(Reported(bp), BruteForce(objs)) << "burst " << burst;
        for (int frame = 0; frame < 40; ++frame)
        {
            for (BroadPhaseObject* o : objs)
                if (!o->IsStatic())
                {
                    Box& b = o->BoundingWorld();
                    const Vector d(step(rng), step(rng), step(rng));
                    b.min += d;
                    b.max += d;
                }
            if (frame % 10 == 3)
            {
                // Release one, add a few (one by one) mid-run.
                bp.ReleaseObject(objs.front());
                objs.erase(objs.begin());
                for (int k = 0; k < 3; ++k)
                    objs.push_back(bp.CreateObject(&ids[size_t(200 + frame * 3 + k)], BoxAt(Vector(pos(rng), pos(rng), pos(rng)), size(rng)), false));
            }
            bp.Update();
            ASSERT_EQ(Reported(bp), BruteForce(objs)) << "burst " << burst << " frame " << frame;
        }
    }
}

TEST(SAPBroadPhaseManager2, BatchInsertRebuildsExistingPairs)
{
    SAPBroadPhaseManager2 bp;
    std::vector<int> ids(200);
    std::vector<BroadPhaseObject*> objs;
    objs.push_back(bp.CreateObject(&ids[0], BoxAt(Vector(0, 0, 0), 1.0f), false));
    objs.push_back(bp.CreateObject(&ids[1], BoxAt(Vector(1.5f, 0, 0), 1.0f), false));
    bp.Update();
    ASSERT_EQ(bp.GetBroadPhasePairNum(), 1);
    // Exactly 50 pending are inserted one by one; 51 take the batch path.
    for (int n : {50, 51})
    {
        for (int i = 0; i < n; ++i)
            objs.push_back(bp.CreateObject(&ids[size_t(2 + i + (n == 51 ? 50 : 0))],
                                           BoxAt(Vector(float(i) * 0.7f, 5.0f, 0.0f), 0.5f), i % 5 == 0));
        bp.Update();
        EXPECT_EQ(Reported(bp), BruteForce(objs)) << n;
    }
    // Moving objects after a batch reconcile through the crossing events.
    for (BroadPhaseObject* o : objs)
        if (!o->IsStatic())
        {
            o->BoundingWorld().min.y -= 2.0f;
            o->BoundingWorld().max.y -= 2.0f;
        }
    bp.Update();
    bp.Update();
    EXPECT_EQ(Reported(bp), BruteForce(objs));
}

TEST(SAPBroadPhaseManager2, ObjectsReleasedBeforeInsertionLeaveNoTrace)
{
    // A burst of objects of which some are released before the update: the rest are inserted
    // (one by one or as a batch, by how many remain) and pair exactly as if made alone.
    struct Case { int made; int releaseEvery; int pendingLeft; };
    const Case kCases[] = {{80, 2, 40}, {120, 2, 60}, {120, 3, 80}, {30, 1, 0}};
    for (const Case& c : kCases)
    {
        SAPBroadPhaseManager2 bp;
        std::vector<int> ids(size_t(c.made));
        std::vector<BroadPhaseObject*> kept, gone;
        std::mt19937 rng(uint32_t(c.made + c.releaseEvery));
        std::uniform_real_distribution<float> pos(0.0f, 10.0f);
        for (int i = 0; i < c.made; ++i)
        {
            BroadPhaseObject* o = bp.CreateObject(&ids[size_t(i)], BoxAt(Vector(pos(rng), pos(rng) * 0.3f, pos(rng) * 0.3f), 0.7f), i % 9 == 0);
            (i % c.releaseEvery == 0 ? gone : kept).push_back(o);
        }
        for (BroadPhaseObject* o : gone)
            bp.ReleaseObject(o);
        EXPECT_EQ(bp.GetPendingCount(), c.pendingLeft) << c.made << "/" << c.releaseEvery;
        bp.Update();
        EXPECT_EQ(bp.GetPendingCount(), 0);
        EXPECT_EQ(Reported(bp), BruteForce(kept)) << c.made << "/" << c.releaseEvery;
    }
}

TEST(SAPBroadPhaseManager2, EdgeCases)
{
    SAPBroadPhaseManager2 bp;
    int u[6];
    EXPECT_EQ(bp.GetFirstPair(), nullptr);
    Box a;
    a.min = Vector(0, 0, 0);
    a.max = Vector(1, 1, 1);
    Box touching = a;
    touching.min.x = 1.0f;
    touching.max.x = 2.0f;
    bp.CreateObject(&u[0], a, false);
    bp.CreateObject(&u[1], touching, false);
    bp.CreateObject(&u[2], a, true);
    bp.CreateObject(&u[3], a, true);  // two statics never pair
    BroadPhaseObject* gone = bp.CreateObject(&u[4], a, false);
    bp.ReleaseObject(gone);  // created and released before an update: no trace
    bp.Update();
    // Pairs: 0-1 (touching), 0-2, 0-3, 1-2, 1-3 (touching statics).
    EXPECT_EQ(bp.GetBroadPhasePairNum(), 5);
    BroadPhasePair* p = bp.GetFirstPair();
    for (int i = 1; i < 5; ++i)
        p = bp.GetNextPair(p);
    EXPECT_EQ(bp.GetNextPair(p), nullptr);

    // A box that jumps from below to above another on x in one update ends with no pair.
    SAPBroadPhaseManager2 jump;
    BroadPhaseObject* fixed = jump.CreateObject(&u[0], a, false);
    Box left = a;
    left.min.x = -5.0f;
    left.max.x = -4.0f;
    BroadPhaseObject* mover = jump.CreateObject(&u[1], left, false);
    jump.Update();
    EXPECT_EQ(jump.GetBroadPhasePairNum(), 0);
    mover->BoundingWorld().min.x = 4.0f;
    mover->BoundingWorld().max.x = 5.0f;
    jump.Update();
    EXPECT_EQ(jump.GetBroadPhasePairNum(), 0);
    (void)fixed;
}

TEST(SAPBroadPhaseManager2, NonFiniteBoxesNeverHang)
{
    // Updates end, and the boxes that are not NaN (infinite ends included) keep exactly their
    // brute-force pairs among themselves.
    SAPBroadPhaseManager2 bp;
    std::vector<int> ids(120);
    std::vector<BroadPhaseObject*> numeric;
    std::set<const void*> numericIds;
    const float nan = std::nanf("");
    for (int i = 0; i < 120; ++i)
    {
        Box b = BoxAt(Vector(float(i % 10), 0, 0), 0.6f);
        if (i % 3 == 0)
            b.min.x = nan;
        if (i % 3 == 1)
            b.max.y = INFINITY;
        BroadPhaseObject* o = bp.CreateObject(&ids[size_t(i)], b, false);
        if (i % 3 != 0)
        {
            numeric.push_back(o);
            numericIds.insert(o->GetUserData());
        }
        if (i == 20)
            bp.Update();  // the first 21 one by one, the rest as a batch
    }
    bp.Update();
    bp.Update();
    PairSet amongNumeric;
    for (const auto& p : Reported(bp))
        if (numericIds.count(p.first) && numericIds.count(p.second))
            amongNumeric.insert(p);
    EXPECT_EQ(amongNumeric, BruteForce(numeric));
}

TEST(SAPBroadPhaseManager2, NaNBoxesDoNotHideThePairsOfOtherBoxes)
{
    // An object with a NaN coordinate pairs with no sane object, and every sane object still gets
    // exactly its brute-force pairs, whether inserted one by one or as a batch, and after moving.
    // (Pairs among NaN objects are left open: their narrow phase finds no contact.)
    const float nan = std::nanf("");
    for (int count : {30, 120})
    {
        SAPBroadPhaseManager2 bp;
        std::vector<int> ids(static_cast<size_t>(count));
        std::vector<BroadPhaseObject*> all, sane;
        std::set<const void*> saneIds;
        std::mt19937 rng(7u + unsigned(count));
        std::uniform_real_distribution<float> pos(0.0f, 8.0f);
        for (int i = 0; i < count; ++i)
        {
            Box b = BoxAt(Vector(pos(rng), pos(rng) * 0.25f, pos(rng) * 0.25f), 0.6f);
            const bool bad = i % 5 == 2;
            if (bad)
                (i % 2 ? b.min.x : b.max.z) = nan;
            BroadPhaseObject* o = bp.CreateObject(&ids[size_t(i)], b, i % 7 == 0);
            all.push_back(o);
            if (!bad)
            {
                sane.push_back(o);
                saneIds.insert(o->GetUserData());
            }
        }
        auto reportedWithSane = [&] {
            PairSet s;
            for (const auto& p : Reported(bp))
                if (saneIds.count(p.first) || saneIds.count(p.second))
                    s.insert(p);
            return s;
        };
        bp.Update();
        EXPECT_EQ(reportedWithSane(), BruteForce(sane)) << count << " objects, inserted";
        for (int round = 0; round < 5; ++round)
        {
            for (BroadPhaseObject* o : all)
            {
                if (o->IsStatic())
                    continue;
                const Vector d(pos(rng) - 4.0f, pos(rng) * 0.1f - 0.4f, pos(rng) * 0.1f - 0.4f);
                o->BoundingWorld().min += d;
                o->BoundingWorld().max += d;
            }
            bp.Update();
            EXPECT_EQ(reportedWithSane(), BruteForce(sane)) << count << " objects, round " << round;
        }
    }
}

TEST(SAPArrayElem2, KeysKeepTheFloatOrder)
{
    const float values[] = {-INFINITY, -1e30f, -2.5f, -0.0f, 0.0f, 1e-30f, 3.0f, 1e30f, INFINITY};
    for (size_t i = 0; i + 1 < std::size(values); ++i)
    {
        SAPArrayElem2 a, b;
        a.value = values[i];
        b.value = values[i + 1];
        EXPECT_LE(a.GetKey(), b.GetKey()) << values[i];
    }
}
