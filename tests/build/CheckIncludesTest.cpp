// scripts/check-includes on a small repository of its own: a unity batch compiles although one
// of its sources misses an include, and the check finds that source on its own; what it
// compiles is what changed since the commit in .ci/include-checked, plus the sources reaching a
// changed header through other headers, plus uncommitted edits; --mark moves the commit on only
// after a passing check of a clean tree.
#include "TestPaths.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class CheckIncludesRepo : public ::testing::Test
{
protected:
    std::string m_Root;

    void SetUp() override
    {
        m_Root = std::string(TestPaths::HomeDir()) + "/repo-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(mkdir(m_Root.c_str(), 0700), 0);
        mkdir((m_Root + "/scripts").c_str(), 0700);
        mkdir((m_Root + "/src").c_str(), 0700);
        mkdir((m_Root + "/build").c_str(), 0700);
        mkdir((m_Root + "/build/Unity").c_str(), 0700);
        const std::string script = m_Root + "/scripts/check-includes";
        Write("scripts/check-includes",
              ToolRun::Slurp(std::string(TestPaths::SourceDir()) + "/scripts/check-includes"));
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        Write(".gitignore", "/build/\n");
        // Names.h brings <string> to whoever includes it, Wrap.h passes it on.
        Write("src/Names.h", "#pragma once\n#include <string>\nstruct Names { int count; };\n");
        Write("src/Wrap.h", "#pragma once\n#include \"Names.h\"\n");
        Write("src/Brings.cpp", "#include <string>\nstd::string BringsName() { return \"a\"; }\n");
        // Deep.cpp leans on <string> coming through Wrap.h and Names.h.
        Write("src/Deep.cpp", "#include \"Wrap.h\"\nstd::string DeepName() { return \"b\"; }\n");
        Write("src/Alone.cpp", "int Alone() { return 1; }\n");
        // Brings.cpp, Deep.cpp and (later) Uses.cpp share one batch; Alone.cpp compiles by itself.
        const std::string batch = m_Root + "/build/Unity/unity_0_cxx.cxx";
        Write("build/Unity/unity_0_cxx.cxx", "#include \"" + m_Root + "/src/Brings.cpp\"\n#include \"" +
                                                 m_Root + "/src/Deep.cpp\"\n#include \"" + m_Root +
                                                 "/src/Uses.cpp\"\n");
        Write("src/Uses.cpp", "int UsesNothingYet() { return 0; }\n");
        Write("build/compile_commands.json",
              "[{\"directory\": \"" + m_Root + "/build\", \"command\": \"c++ -std=c++17 -I" + m_Root +
                  "/src -o batch.o -c " + batch + "\", \"file\": \"" + batch + "\"},\n"
              " {\"directory\": \"" + m_Root + "/build\", \"command\": \"c++ -std=c++17 -o alone.o -c " +
                  m_Root + "/src/Alone.cpp\", \"file\": \"" + m_Root + "/src/Alone.cpp\"}]\n");
        ASSERT_EQ(Git({"init", "-q"}).exitCode, 0);
        Commit("sources");
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Root + "/" + name, std::ios::binary) << text;
    }

    ToolRun::Result Git(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"-C", m_Root, "-c", "user.name=Test", "-c", "user.email=test@example.org",
                                   "-c", "commit.gpgsign=false", "-c", "core.hooksPath=/dev/null"});
        return ToolRun::RunProgram("git", args);
    }

    void Commit(const std::string& subject)
    {
        ASSERT_EQ(Git({"add", "-A"}).exitCode, 0);
        const ToolRun::Result r = Git({"commit", "-q", "-m", subject});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    std::string Head()
    {
        std::string head = Git({"rev-parse", "HEAD"}).out;
        while (!head.empty() && head.back() == '\n')
            head.pop_back();
        return head;
    }

    ToolRun::Result Check(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), m_Root + "/build");
        return ToolRun::RunProgram(m_Root + "/scripts/check-includes", args);
    }

    // Marks the sources as checked and lands the marker, as a landing does.
    void MarkAndLand()
    {
        const ToolRun::Result r = Check({"--mark"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        Commit("mark the checked sources");
    }

    std::string Marker() { return ToolRun::Slurp(m_Root + "/.ci/include-checked"); }
};

const char* const kUsesWithoutInclude = "std::string UsesName() { return \"c\"; }\n";

TEST_F(CheckIncludesRepo, WithoutAMarkEverySourceIsCheckedAndMarkNamesHead)
{
    const std::string head = Head();
    const ToolRun::Result r = Check({"--mark"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("every source: .ci/include-checked is missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 sources compiled on their own, 0 failed"), std::string::npos) << r.out;
    EXPECT_NE(Marker().find("\n" + head + "\n"), std::string::npos) << Marker();
}

TEST_F(CheckIncludesRepo, ALandingThatChangesNoSourceChecksNone)
{
    MarkAndLand();
    const ToolRun::Result r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("0 sources compiled on their own"), std::string::npos) << r.out;
}

TEST_F(CheckIncludesRepo, ASourceTheBatchHidesFailsOnItsOwn)
{
    MarkAndLand();
    Write("src/Uses.cpp", kUsesWithoutInclude);
    Commit("Uses.cpp without its include");
    // The batch itself compiles: Brings.cpp came first with <string>.
    const ToolRun::Result batch = ToolRun::RunProgram(
        "c++", {"-std=c++17", "-fsyntax-only", m_Root + "/build/Unity/unity_0_cxx.cxx"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err;

    const ToolRun::Result r = Check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("src/Uses.cpp does not compile on its own"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("1 sources compiled on their own, 1 failed"), std::string::npos) << r.out;
}

TEST_F(CheckIncludesRepo, AHeaderChangeChecksTheSourcesReachingItThroughOtherHeaders)
{
    MarkAndLand();
    Write("src/Names.h", "#pragma once\nstruct Names { int count; };\n");
    Commit("Names.h no longer brings <string>");
    const ToolRun::Result r = Check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("src/Deep.cpp does not compile on its own"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("1 sources compiled on their own, 1 failed"), std::string::npos) << r.out;
}

TEST_F(CheckIncludesRepo, UncommittedEditsAreChecked)
{
    MarkAndLand();
    Write("src/Alone.cpp", kUsesWithoutInclude);
    const ToolRun::Result r = Check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("src/Alone.cpp does not compile on its own"), std::string::npos) << r.err;
}

TEST_F(CheckIncludesRepo, AMarkThisCloneDoesNotKnowChecksEverySource)
{
    mkdir((m_Root + "/.ci").c_str(), 0700);
    Write(".ci/include-checked", "0123456789abcdef0123456789abcdef01234567\n");
    Write("src/Uses.cpp", kUsesWithoutInclude);
    Commit("a mark from elsewhere");
    const ToolRun::Result r = Check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("which this clone does not have"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 sources compiled on their own, 1 failed"), std::string::npos) << r.out;
}

TEST_F(CheckIncludesRepo, MarkStaysWhereItWasAfterAFailureOrOnAnUncleanTree)
{
    MarkAndLand();
    const std::string marked = Marker();
    Write("src/Uses.cpp", kUsesWithoutInclude);
    Commit("Uses.cpp without its include");
    EXPECT_EQ(Check({"--mark"}).exitCode, 1);
    EXPECT_EQ(Marker(), marked);

    Write("src/Uses.cpp", "#include <string>\nstd::string UsesName() { return \"c\"; }\n");
    const ToolRun::Result unclean = Check({"--mark"});
    EXPECT_EQ(unclean.exitCode, 2);
    EXPECT_NE(unclean.err.find("src/Uses.cpp"), std::string::npos) << unclean.err;
    EXPECT_EQ(Marker(), marked);

    Commit("Uses.cpp includes what it uses");
    const ToolRun::Result r = Check({"--mark"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Marker().find("\n" + Head() + "\n"), std::string::npos) << Marker();
}

} // namespace
