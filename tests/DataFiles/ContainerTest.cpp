#include "CLIST.h"
#include "UniqueIdCont.h"
#include "System/cTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Items(const CLIST<int>& list)
{
    std::vector<int> out;
    for (auto* n = list.GetHead(); n; n = n->m_Next)
        out.push_back(*n->m_Item);
    std::vector<int> backwards;
    for (auto* n = list.GetTail(); n; n = n->m_Prev)
        backwards.insert(backwards.begin(), *n->m_Item);
    EXPECT_EQ(out, backwards) << "links disagree";
    EXPECT_EQ(static_cast<int>(out.size()), list.GetCount());
    return out;
}

int Less(int* a, int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

} // namespace

TEST(UniqueIdCont, HandsOutIdsFromAQueue)
{
    UniqueIdCont ids(100, 4);  // 101..103; 100 is never handed out
    int a, b, c;
    EXPECT_EQ(ids.AllocId(0, &a), 101);
    EXPECT_EQ(ids.AllocId(103, &b), 103);
    EXPECT_EQ(ids.AllocId(103, &c), 0);  // not free
    EXPECT_EQ(ids.AllocId(100, &c), 0);  // the first id of the range
    EXPECT_EQ(ids.AllocId(104, &c), 0);  // outside
    EXPECT_EQ(ids.Get(103), &b);
    EXPECT_EQ(ids.AllocId(0, &c), 102);
    EXPECT_EQ(ids.AllocId(0, &c), 0);  // exhausted
    ids.ReleaseId(101);
    EXPECT_EQ(ids.Get(101), nullptr);
    EXPECT_EQ(ids.AllocId(0, &a), 101);

    // An id taken for no object comes back once the queue runs dry.
    UniqueIdCont loose(0, 3);
    EXPECT_EQ(loose.AllocId(0, nullptr), 1);
    EXPECT_EQ(loose.AllocId(0, &a), 2);
    EXPECT_EQ(loose.AllocId(0, &b), 1);
    loose.Reset();
    EXPECT_EQ(loose.GetFreeCount(), 2);
    EXPECT_EQ(loose.AllocId(0, &a), 1);
}

TEST(UniqueIdCont, RequestedIdsKeepTheQueueOrder)
{
    // A requested id leaves the queue at once; released again, it joins the end.
    UniqueIdCont ids(0, 6);  // 1..5
    int a;
    EXPECT_EQ(ids.AllocId(3, &a), 3);
    EXPECT_EQ(ids.GetFreeCount(), 4);
    ids.ReleaseId(3);
    ids.ReleaseId(3);  // already free: no second entry
    EXPECT_EQ(ids.GetFreeCount(), 5);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i)
        order.push_back(ids.AllocId(0, &a));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5, 3, 0}));
    EXPECT_EQ(ids.GetFreeCount(), 0);

    // Many request/release rounds of one id leave the others in their order.
    UniqueIdCont churn(0, 4);  // 1..3
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(churn.AllocId(2, &a), 2) << i;
        churn.ReleaseId(2);
    }
    EXPECT_EQ(churn.GetFreeCount(), 3);
    EXPECT_EQ(churn.AllocId(0, &a), 1);
    EXPECT_EQ(churn.AllocId(0, &a), 3);
    EXPECT_EQ(churn.AllocId(0, &a), 2);
    EXPECT_EQ(churn.AllocId(0, &a), 0);
}

TEST(CLIST, AppendsUnlinksAndOrders)
{
    int values[] = {3, 1, 4, 1, 5, 9, 2, 6};
    CLIST<int> list;
    for (int& v : values)
        list.AddTail(&v);
    EXPECT_EQ(Items(list), (std::vector<int>{3, 1, 4, 1, 5, 9, 2, 6}));
    EXPECT_TRUE(list.Remove(&values[2]));
    EXPECT_FALSE(list.Remove(&values[2]));
    list.AddHead(&values[2]);
    EXPECT_EQ(Items(list), (std::vector<int>{4, 3, 1, 1, 5, 9, 2, 6}));

    // With "less" as the comparison the order puts larger items first.
    list.Order(Less);
    EXPECT_EQ(Items(list), (std::vector<int>{9, 6, 5, 4, 3, 2, 1, 1}));

    struct Case { std::vector<int> in; std::vector<int> out; };
    const Case kCases[] = {{{}, {}}, {{7}, {7}}, {{1, 2}, {2, 1}}, {{2, 1}, {2, 1}}, {{1, 2, 3}, {3, 2, 1}}};
    for (const Case& c : kCases) {
        std::vector<int> storage = c.in;
        CLIST<int> l;
        for (int& v : storage)
            l.AddTail(&v);
        l.Order(Less);
        EXPECT_EQ(Items(l), c.out);
    }

    CLIST<std::string> owned;
    owned.AddTail(new std::string("a"));
    owned.AddTail(new std::string("b"));
    owned.DeleteAll();
    EXPECT_EQ(owned.GetCount(), 0);
    EXPECT_EQ(owned.GetHead(), nullptr);
}

TEST(cTable, RowsAndCellsAppearOnAccess)
{
    Orn::cTable table;
    table[2][3] = "x";
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table[2].GetCount(), 4);
    EXPECT_STREQ(table[2][3].GetText(), "x");
    EXPECT_STREQ(table[0][0].GetText(), "");
    EXPECT_TRUE(table.Save("ignored.txt"));
}
