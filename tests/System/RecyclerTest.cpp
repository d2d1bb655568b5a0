#include "System/OrnRefCounter.h"
#include "System/tRecycler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
int g_Destroyed = 0;

class Pipe;
class PipeRecycler : public Orn::tSingleton<PipeRecycler>, public Orn::tRecycler<Pipe>
{
};

class Pipe final : public Orn::cRefCounter
{
public:
    explicit Pipe(int v)
        : value(v)
    {
    }
    ~Pipe() override { ++g_Destroyed; }
    // The last reference keeps the storage for the next pipe.
    void Destroy() override { Orn::RecycleStore<PipeRecycler>(this); }
    int value;
};
} // namespace

TEST(tRecycler, ReusesStorageMostRecentFirst)
{
    PipeRecycler::ResetInstance();
    Orn::cRecyclerLockHolder::ResetInstance();
    g_Destroyed = 0;

    Pipe* first = Orn::RecycleMake<PipeRecycler, Pipe>(1);
    ASSERT_NE(PipeRecycler::s_Instance.load(), nullptr);
    void* address = first;
    // Storing takes the shared lock, making its holder again when it has gone meanwhile.
    Orn::cRecyclerLockHolder::ResetInstance();
    first->Release();
    EXPECT_NE(Orn::cRecyclerLockHolder::s_Instance.load(), nullptr);
    EXPECT_EQ(g_Destroyed, 1);
    ASSERT_EQ(PipeRecycler::InstancePtr()->m_Recycled.Count(), 1);
    EXPECT_EQ(static_cast<void*>(PipeRecycler::InstancePtr()->m_Recycled[0]), address);
    Pipe* again = Orn::RecycleMake<PipeRecycler, Pipe>(2);
    EXPECT_EQ(static_cast<void*>(again), address);
    EXPECT_EQ(again->value, 2);
    EXPECT_EQ(again->GetRefCount(), 1);

    std::vector<Pipe*> made = {again, Orn::RecycleMake<PipeRecycler, Pipe>(3), Orn::RecycleMake<PipeRecycler, Pipe>(4)};
    for (Pipe* p : made)
        p->Release();
    EXPECT_EQ(PipeRecycler::InstancePtr()->m_Recycled.Count(), 3);
    for (int i = 2; i >= 0; --i)
        EXPECT_EQ((Orn::RecycleMake<PipeRecycler, Pipe>(9)), made[static_cast<size_t>(i)]);
    for (int i = 0; i < 3; ++i)
        made[static_cast<size_t>(i)]->Release();

    // At shutdown the stored blocks are freed without running any destructor.
    const int destroyedBefore = g_Destroyed;
    PipeRecycler::ResetInstance();
    EXPECT_EQ(g_Destroyed, destroyedBefore);
    Orn::cRecyclerLockHolder::ResetInstance();
}
