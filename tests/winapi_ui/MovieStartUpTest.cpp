// A program holding the movie player maps FFmpeg only when the first movie opens: the many
// short test processes and the tools never pay for loading it.

#include "winapi/Graphics/BinkMovie.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

bool FFmpegIsMapped()
{
    std::ifstream in("/proc/self/maps");
    const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return maps.find("/libavformat.so") != std::string::npos || maps.find("/libavcodec.so") != std::string::npos;
}

} // namespace

TEST(MovieStartUp, FFmpegIsMappedWhenTheFirstMovieOpens)
{
    ASSERT_FALSE(FFmpegIsMapped()) << "this program maps FFmpeg at start";
    // A missing movie ends before FFmpeg is needed.
    EXPECT_EQ(Carapace::BinkOpen("/nonexistent/intro.bik", 0), nullptr);
    EXPECT_FALSE(FFmpegIsMapped());
    const std::string junk = testing::TempDir() + "movie_start_up_" + std::to_string(getpid()) + ".bik";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a movie", f);
    std::fclose(f);
    EXPECT_EQ(Carapace::BinkOpen(junk.c_str(), 0), nullptr);
    std::remove(junk.c_str());
    EXPECT_TRUE(FFmpegIsMapped()) << "a file to read opens FFmpeg";
}
