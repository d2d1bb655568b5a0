// The null sound system: stable handles per sample name, the listener it was last given, and
// the mute state.
#include "Sound/cSoundSystem.h"

#include <gtest/gtest.h>

TEST(cSoundSystem, SampleNamesGetStableHandles)
{
    Orn::cSoundSystemDX9 sound(true, false, false);
    EXPECT_TRUE(sound.IsDisabled());
    const int splash = sound.LoadSample("sound/splash.wav");
    const int gun = sound.LoadSample("sound/gun.wav");
    EXPECT_NE(splash, 0);
    EXPECT_NE(gun, 0);
    EXPECT_NE(splash, gun);
    EXPECT_EQ(sound.LoadSample("SOUND/Splash.WAV"), splash);
    EXPECT_EQ(sound.LoadSample(""), 0);
}

TEST(cSoundSystem, KeepsTheListenerAndTheMute)
{
    Orn::cSoundSystemDX9 sound(false, false, false);
    Orn::cMatrix4x4 listener = Orn::cMatrix4x4::Identity();
    sound.Update(listener, Orn::cVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(sound.GetUpdateCount(), 1);
    EXPECT_FLOAT_EQ(sound.GetListenerVelocity().y, 2.0f);
    sound.Mute();
    EXPECT_TRUE(sound.IsMuted());
    sound.UnMute();
    EXPECT_FALSE(sound.IsMuted());
}
