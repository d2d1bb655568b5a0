// Sound streams on the host's sound device (OpenAL; the null driver in CI).

#include "host/HostAudioStream.h"

#include <gtest/gtest.h>

#include <AL/al.h>

TEST(HostAudioStream, ChannelCountsOtherThanMonoAndStereoAreRefused)
{
    if (!Host::HostAudioStream::Create(44100, 2))
        GTEST_SKIP() << "no sound device (set ALSOFT_DRIVERS=null)";
    struct Case { uint32_t channels; bool made; };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Host::HostAudioStream::Create(22050, c.channels) != nullptr, c.made) << c.channels << " channels";
}

TEST(HostAudioStream, AnErrorLeftByAnEarlierCallDoesNotFailCreation)
{
    auto first = Host::HostAudioStream::Create(44100, 2);
    if (!first)
        GTEST_SKIP() << "no sound device (set ALSOFT_DRIVERS=null)";
    // A call on a source that does not exist leaves the sticky error flag set.
    ALuint missing = 0x7FFFFFF0u;
    alSourcef(missing, AL_GAIN, 1.0f);
    auto second = Host::HostAudioStream::Create(44100, 1);
    EXPECT_NE(second, nullptr);
    alGetError();
}
