// FFmpeg opened by hand: every call resolved from the right library, and a missing library
// or call refused whole, with its reason, reported once.
#include "winapi/Graphics/FFmpegLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Carapace::FFmpegLibrary;

namespace {

// Counts the calls a table holds.
int ResolvedCalls(const FFmpegLibrary& calls)
{
    int resolved = 0;
#define SUNDERA_COUNT_FFMPEG_CALL(part, name) resolved += calls.name != nullptr;
    SUNDERA_FFMPEG_CALLS(SUNDERA_COUNT_FFMPEG_CALL)
#undef SUNDERA_COUNT_FFMPEG_CALL
    return resolved;
}

constexpr int kFFmpegCallCount = 0
#define SUNDERA_ONE_FFMPEG_CALL(part, name) +1
    SUNDERA_FFMPEG_CALLS(SUNDERA_ONE_FFMPEG_CALL)
#undef SUNDERA_ONE_FFMPEG_CALL
    ;

class FFmpegLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { FFmpegLibrary::SetFileNames(nullptr); }
};

} // namespace

TEST_F(FFmpegLibraryTest, ResolvesEveryCallToTheLinkedFunction)
{
    const FFmpegLibrary* calls = FFmpegLibrary::Get();
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(ResolvedCalls(*calls), kFFmpegCallCount);
    // This program links FFmpeg itself: the library opened by name is the one it links.
#define SUNDERA_EXPECT_LINKED_CALL(part, name) \
    EXPECT_EQ(reinterpret_cast<void*>(calls->name), reinterpret_cast<void*>(&::name)) << #name;
    SUNDERA_FFMPEG_CALLS(SUNDERA_EXPECT_LINKED_CALL)
#undef SUNDERA_EXPECT_LINKED_CALL
    EXPECT_EQ(FFmpegLibrary::Get(), calls) << "loaded once";
}

TEST_F(FFmpegLibraryTest, MissingLibraryOrCallIsRefusedWhole)
{
    struct Case { int part; const char* name; const char* reason; };
    // zlib opens but holds none of FFmpeg's calls.
    const Case kCases[] = {{FFmpegLibrary::kUtil, "libsundera-missing.so.1", "libsundera-missing.so.1"},
                           {FFmpegLibrary::kFormat, "libsundera-missing.so.2", "libsundera-missing.so.2"},
                           {FFmpegLibrary::kUtil, "libz.so.1", "av_frame_alloc"},
                           {FFmpegLibrary::kFormat, "libz.so.1", "avformat_open_input"}};
    // One table throughout: each case loads it whole, then loads it again from a bad set.
    FFmpegLibrary calls;
    std::string error = "left from before";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(calls.Load(FFmpegLibrary::OwnFileNames(), error)) << error;
        EXPECT_EQ(error, "");
        ASSERT_EQ(ResolvedCalls(calls), kFFmpegCallCount);
        const char* names[FFmpegLibrary::kPartCount];
        std::copy_n(FFmpegLibrary::OwnFileNames(), int(FFmpegLibrary::kPartCount), names);
        names[c.part] = c.name;
        EXPECT_FALSE(calls.Load(names, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(ResolvedCalls(calls), 0) << "nothing half-loaded";
    }
}

TEST_F(FFmpegLibraryTest, NotAvailableIsReportedOnce)
{
    const char* const missing[FFmpegLibrary::kPartCount] = {"libsundera-missing.so.1", "", "", "", ""};
    FFmpegLibrary::SetFileNames(missing);
    testing::internal::CaptureStderr();
    const FFmpegLibrary* first = FFmpegLibrary::Get();
    const FFmpegLibrary* second = FFmpegLibrary::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    const std::string line = "movies not available (FFmpeg: ";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    EXPECT_NE(said.find("libsundera-missing.so.1"), std::string::npos) << said;
    // Named again, FFmpeg's own libraries load.
    FFmpegLibrary::SetFileNames(nullptr);
    EXPECT_NE(FFmpegLibrary::Get(), nullptr);
}
