// The entry point's language reader, its message table and the one-instance lock.
#include "WinMain.h"

#include "host/HostInstanceLock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::u16string Text(const WCHAR* text)
{
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

void WriteOptions(const char* text)
{
    const std::string path = OptionsFilePath();
    const std::string folder = path.substr(0, path.rfind('/'));
    mkdir(folder.c_str(), 0700);
    std::remove(path.c_str());
    if (!text)
        return;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
}

} // namespace

TEST(WinMain, LocalisedMessagesByLanguageId)
{
    struct Case { int language; int message; const char16_t* text; };
    const Case kCases[] = {
        {1045, 6, u"Uwaga: Twój sprzęt uległ zmianie."},
        {2057, 6, u"Warning: Your hardware has been changed."},
        {1031, 7, u"Möchten Sie die Einstellungen automatisch erkennen lassen?"},
        {1036, 4, u"La vitesse du processeur a changé de %d MHz à %d MHz\n"},
        {1049, 3, u"Аудиокарта: '%s' заменено на '%s'\n"},
        {1040, 1, u""}, {1033, 8, u""}, {1033, -5, u""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Text(GetLocalizedMessage(c.language, c.message)), std::u16string(c.text))
            << c.language << "/" << c.message;
}

TEST(WinMain, LanguageFromTheOptionsFile)
{
    struct Case { const char* file; const char* language; };
    const Case kCases[] = {
        {"Language german\n", "german"},
        {"Volume 3\nLANGUAGE Spanish\nLanguage french\n", "Spanish"},
        {"Volume 3 language", ""},
        {"nothing here\n", "english"},
        {"", "english"},
        {nullptr, "english"},
    };
    for (const Case& c : kCases)
    {
        WriteOptions(c.file);
        EXPECT_STREQ(load_lang_from_options().GetText(), c.language) << (c.file ? c.file : "(no file)");
    }
    WriteOptions(nullptr);
}

TEST(WinMain, SecondProcessIsRefusedWhileTheFirstHoldsTheLock)
{
    const std::string path = InstanceLockPath();
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const char taken = Host::TakeInstanceLock(path) == Host::InstanceLock::Taken ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(Host::TakeInstanceLock(path), Host::InstanceLock::HeldElsewhere);
    const char go = 'g';
    ASSERT_EQ(write(release[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The lock goes with the process that held it.
    EXPECT_EQ(Host::TakeInstanceLock(path), Host::InstanceLock::Taken);
    Host::ReleaseInstanceLock();
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}
