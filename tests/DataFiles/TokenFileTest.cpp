#include "MStringFormatter.h"
#include "TvTokenFile.h"
#include "System/StdStringSplit.h"
#include "System/cMemoryFile.h"
#include "System/cTokenFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// All tokens, quoted ones shown as <text>.
std::vector<std::string> Tokens(const std::string& text, const char* separators)
{
    Orn::cTokenFile file;
    file.OpenText(text.data(), text.size(), separators);
    std::vector<std::string> out;
    for (int guard = 0; guard < 100; ++guard) {
        const std::string token = file.ReadToken().GetText();
        if (file.IsEOF())
            break;
        out.push_back(file.IsQuoted() ? "<" + token + ">" : token);
        file.accept();
    }
    return out;
}

} // namespace

TEST(cTokenFile, SplitsTokensAsTheFormatSays)
{
    struct Case { const char* text; const char* separators; std::vector<std::string> tokens; };
    const Case kCases[] = {
        {"a b\tc\r\nd", nullptr, {"a", "b", "c", "d"}},
        {"a,b,,c", nullptr, {"a", "b", "c"}},                      // commas are blanks
        {"x=1;y", nullptr, {"x=1", ";", "y"}},                     // ";" is always a separator
        {"x=1;y{z}", "={}", {"x", "=", "1", ";", "y", "{", "z", "}"}},
        {"\"two words\" \"\" w\"q\"", nullptr, {"<two words>", "<>", "w\"q\""}},
        {"a // note ; b\nc", nullptr, {"a", "c"}},
        {"a /* x\n y */ b /* open", nullptr, {"a", "b"}},
        {"a/b", nullptr, {"a/b"}},                                 // only a leading // comments
        {"\"unterminated", nullptr, {"<unterminated>"}},
        {"", nullptr, {}},
        {" \n\t, ", nullptr, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Tokens(c.text, c.separators), c.tokens) << c.text;
}

TEST(cTokenFile, LongWordsAreCut)
{
    const std::string text = std::string(1500, 'w') + " next";
    const std::vector<std::string> tokens = Tokens(text, nullptr);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].size(), Orn::cTokenFile::kMaxWord);
    EXPECT_EQ(tokens[1], "next");
}

TEST(cTokenFile, PendingTokenStaysUntilAccepted)
{
    const char text[] = "Alpha 12\nbeta";
    Orn::cTokenFile file;
    file.OpenText(text, std::strlen(text), nullptr);
    EXPECT_STREQ(file.ReadToken().GetText(), "Alpha");
    EXPECT_STREQ(file.ReadToken().GetText(), "Alpha");
    EXPECT_FALSE(file.accept_when_str("alp"));
    EXPECT_TRUE(file.accept_when_str("ALPHA"));
    bool ok = false;
    EXPECT_EQ(file.accept_int(ok), 12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_STREQ(file.accept_str(ok).GetText(), "beta");
    EXPECT_TRUE(ok);
    EXPECT_STREQ(file.accept_str(ok).GetText(), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(file.IsEOF());
    EXPECT_STREQ(file.ReadToken().GetText(), "");  // again and again
}

TEST(cTokenFile, NumberAcceptsDifferBetweenEngineAndGame)
{
    struct Case { const char* text; bool ok; float value; };
    const Case kCases[] = {
        {"12", true, 12.0f}, {"-3.5", true, -3.5f}, {"1e3", true, 1000.0f},
        {"7abc", true, 7.0f},  // read as the C library reads "%f"
        {"abc", false, 0.0f}, {"inf", false, 0.0f}, {"nan", false, 0.0f}, {"0x10", false, 0.0f},
    };
    for (const Case& c : kCases) {
        TvTokenFile game;
        game.OpenText(c.text, std::strlen(c.text), nullptr);
        bool ok = !c.ok;
        EXPECT_EQ(game.accept_float(ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    const char text[] = "bad rest of line\nnext";
    Orn::cTokenFile engine;
    engine.OpenText(text, std::strlen(text), nullptr);
    TvTokenFile game;
    game.OpenText(text, std::strlen(text), nullptr);
    bool ok = true;
    EXPECT_EQ(engine.accept_int(ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(game.accept_int(ok), 0);
    EXPECT_FALSE(ok);
    engine.accept();  // the failed token stays pending
    game.accept();
    EXPECT_STREQ(engine.ReadToken().GetText(), "next");
    EXPECT_STREQ(game.ReadToken().GetText(), "rest");
}

TEST(cTokenFile, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    TvTokenFile file;
    file.OpenText("2.5", 3, nullptr);
    bool ok = false;
    const float value = file.accept_float(ok);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 2.5f);
}

TEST(TvTokenFile, AcceptStrForms)
{
    const char text[] = "\"\" word";
    TvTokenFile file;
    file.OpenText(text, std::strlen(text), nullptr);
    bool ok = true;
    EXPECT_STREQ(file.accept_str(ok).GetText(), "");  // an empty quoted token is refused
    EXPECT_FALSE(ok);
    EXPECT_TRUE(file.IsQuoted());
    EXPECT_STREQ(file.accept_str().GetText(), "");  // ... but the plain form takes it
    EXPECT_FALSE(file.accept_str("other"));
    EXPECT_TRUE(file.accept_str("WORD"));
    EXPECT_STREQ(file.accept_str().GetText(), "");
    EXPECT_TRUE(file.IsEOF());
    EXPECT_FALSE(file.accept_str(""));
}

TEST(TvTokenFile, MissingFileReadsAsEmpty)
{
    TvTokenFile file(Orn::tString<char>("no/such/file.scn"), nullptr);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.ReadToken().GetText(), "");
    EXPECT_TRUE(file.IsEOF());
}

TEST(StdStringSplit, SplitsOutsideQuotes)
{
    struct Case { const char* text; const char* separators; std::vector<std::string> words; };
    const Case kCases[] = {
        {"a b  c", " ", {"a", "b", "c"}},
        {"  lead;trail; ", " ;", {"lead", "trail"}},
        {"x \"y z\" w", " ", {"x", "\"y z\"", "w"}},
        {"k=\"a;b\";m", ";", {"k=\"a;b\"", "m"}},
        {"\"open quote a b", " ", {"\"open quote a b"}},
        {"", " ", {}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(StdStringSplit(c.text, c.separators), c.words) << c.text;
    std::vector<std::string> words = {"kept"};
    StdStringSplit(words, "p q", " ");
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "p", "q"}));
}

TEST(MStringFormatter, DropsAppendsThatDoNotFitWhole)
{
    MStringFormatter text(12);
    text << "abc" << 12345 << Orn::tString<char>("de");
    EXPECT_STREQ(text.GetText(), "abc12345de");
    text << "xyz";  // 13 with the terminator: dropped whole
    text << -1;     // 12 characters and the terminator: dropped
    text << "!";    // exactly fills the capacity
    EXPECT_STREQ(text.GetText(), "abc12345de!");
    EXPECT_EQ(text.GetLength(), 11u);
}

TEST(cTokenFile, NamesThatLeaveTheFileSystemAreRefused)
{
    Orn::cTokenFile::SetFileReader([](const char*, std::string& out) {
        out = "word";
        return true;
    });
    struct Case { const char* name; bool opens; };
    const Case kCases[] = {
        {"scenes/a.scn", true}, {"scenes\\a.scn", true}, {"a..b/c", true},
        {"../a.scn", false}, {"a/../../b", false}, {"a\\..", false}, {"/etc/passwd", false},
        {"C:\\x", false}, {"\\\\server\\x", false}, {"", false},
    };
    for (const Case& c : kCases) {
        Orn::cTokenFile file;
        EXPECT_EQ(file.Open(c.name, nullptr), c.opens) << c.name;
        EXPECT_STREQ(file.ReadToken().GetText(), c.opens ? "word" : "") << c.name;
    }
    Orn::cTokenFile::SetFileReader(nullptr);
}

TEST(TvTokenFile, ReadsAnOpenFileWhole)
{
    const char text[] = "alpha \"b c\"";
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(text, sizeof text - 1);
    ASSERT_NE(file, nullptr);
    TvTokenFile tokens(file, nullptr);
    file->Release();
    EXPECT_TRUE(tokens.accept_str("ALPHA"));
    EXPECT_STREQ(tokens.accept_str().GetText(), "b c");
    EXPECT_TRUE(tokens.IsEOF() || tokens.ReadToken().IsEmpty());
    TvTokenFile none(static_cast<Orn::Mac_cFile*>(nullptr), nullptr);
    EXPECT_FALSE(none.IsOpen());
}
