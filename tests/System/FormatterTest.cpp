#include "System/OrnFormat.h"
#include "System/OrnStringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(cFormatter, AppendsTextsAndNumbersWithFixedFormats)
{
    Orn::cFormatter f;
    EXPECT_EQ(f.GetLength(), 0u);
    f << "a" << 5 << 2.25f;
    EXPECT_STREQ(f.GetText(), "a52.250");

    struct Case
    {
        void (*append)(Orn::cFormatter&);
        const char* expected;
    };
    const Case kCases[] = {
        {[](Orn::cFormatter& g) { g << static_cast<const char*>(nullptr); }, ""},
        {[](Orn::cFormatter& g) { g << 4294967295u; }, "-1"},
        {[](Orn::cFormatter& g) { g << -7; }, "-7"},
        {[](Orn::cFormatter& g) { g << -0.0004f; }, "-0.000"},
        {[](Orn::cFormatter& g) { g << Orn::tString<char>("str") << 1.5f; }, "str1.500"},
    };
    for (const Case& c : kCases)
    {
        Orn::cFormatter g;
        c.append(g);
        EXPECT_STREQ(g.GetText(), c.expected);
    }

    Orn::cFormatter p;
    p << static_cast<const void*>(nullptr);
    EXPECT_EQ(std::string(p.GetText()).rfind("0x", 0), 0u);
}

TEST(SplitString, AppendsNonEmptyPolysBetweenSeparators)
{
    struct Case
    {
        const char* source;
        char separator;
        std::vector<std::string> parts;
    };
    const Case kCases[] = {
        {"a,,b", ',', {"a", "b"}}, {",a,", ',', {"a"}},      {",,,", ',', {}},
        {"", ',', {}},             {"a b", ',', {"a b"}},    {"x.y.z", '.', {"x", "y", "z"}},
        {"a:B", ':', {"a", "B"}},
    };
    for (const Case& c : kCases)
    {
        Orn::cStringArray out;
        out.PushBack("keep1");
        out.PushBack("keep2");
        Orn::SplitString(Orn::tString<char>(c.source), c.separator, out);
        std::vector<std::string> got;
        for (int i = 2; i < out.Count(); ++i)
            got.push_back(out[i].GetText());
        EXPECT_STREQ(out[0].GetText(), "keep1");
        EXPECT_STREQ(out[1].GetText(), "keep2");
        EXPECT_EQ(got, c.parts) << c.source;
    }

    // The source may be an element of the output array.
    Orn::cStringArray self;
    self.PushBack("p_q_r");
    Orn::SplitString(self[0], '_', self);
    ASSERT_EQ(self.Count(), 4);
    EXPECT_STREQ(self[3].GetText(), "r");
}
