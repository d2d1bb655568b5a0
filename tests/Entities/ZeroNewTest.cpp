#include "ZeroNew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// Members the constructor leaves alone; a virtual base part as entities have.
struct Untouched : ZeroNew
{
    Untouched() {}  // NOLINT: deliberately sets nothing
    virtual ~Untouched() = default;
    int32_t number;
    float value;
    void* pointer;
    bool flag;
    char text[300];
};

struct Derived : Untouched
{
    Derived() { set = 7; }
    int64_t big;
    int32_t set;
};

TEST(ZeroNew, MembersNotSetByConstructorsStartAtZero)
{
    for (int round = 0; round < 8; ++round)
    {
        std::unique_ptr<Untouched> object(new Derived);
        const Derived& d = static_cast<const Derived&>(*object);
        EXPECT_EQ(d.number, 0);
        EXPECT_EQ(d.value, 0.0f);
        EXPECT_EQ(d.pointer, nullptr);
        EXPECT_FALSE(d.flag);
        EXPECT_EQ(d.big, 0);
        EXPECT_EQ(d.set, 7);
        char zeros[sizeof d.text] = {};
        EXPECT_EQ(std::memcmp(d.text, zeros, sizeof zeros), 0);
        object->number = -1;  // dirty the block before it is freed and maybe reused
        std::memset(object->text, 0x5a, sizeof object->text);
    }
}

} // namespace
