#include "WinMain.h"

#include "OrnApp.h"
#include "TvTokenFile.h"

#include "System/OrnRandom.h"
#include "System/cMasterSingleton.h"
#include "classlib/Debugging/CDebugLog.h"
#include "host/HostFolders.h"
#include "host/HostInstanceLock.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/System/SystemInfoAPI.h"
#include "winapi/Text/CRuntimeStrings.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/MessageBox.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

constexpr int kLanguageColumns = 6;
constexpr int kMessageCount = 9;

// Messages 2 to 7, in English, French, German, Italian, Polish, Russian.
const wchar_t* const kMessageText[kMessageCount][kLanguageColumns] = {
    {}, {},
    {L"D3D Device changed from '%s' to '%s'\n", L"Le périphérique D3D a changé de '%s' à '%s'\n",
     L"D3D-Gerät von '%s' auf '%s' geändert.\n", L"Il dispositivo D3D è cambiato da '%s' a '%s'\n",
     L"Urządzenie D3D zmienione z '%s' na '%s'\n", L"Устройство D3D: '%s' заменено на '%s'\n"},
    {L"Sound Device changed from '%s' to '%s'\n", L"Le périphérique audio a changé de '%s' à '%s'\n",
     L"Soundkarte von '%s' auf '%s' geändert.\n", L"Il dispositivo audio è cambiato da '%s' a '%s'\n",
     L"Karta dźwiękowa zmieniona z '%s' na '%s'\n", L"Аудиокарта: '%s' заменено на '%s'\n"},
    {L"CPU Speed changed from %d MHz to %d MHz\n", L"La vitesse du processeur a changé de %d MHz à %d MHz\n",
     L"CPU Geschwindigkeit von %d MHz auf %d MHz geändert\n", L"La velocità della CPU è cambiata da %d a %d\n",
     L"Prędkość procesora zmieniła się z %d MHz na %d MHz\n", L"Частота CPU сменилась с %d МГц на %d МГц\n"},
    {L"Memory Size changed from %d Mb to %d Mb\n", L"La taille de la mémoire a changé de %d Mo à %d Mo\n",
     L"Arbeitsspeicher von %d Mb auf %d Mb geändert\n",
     L"Le dimensioni della memoria sono cambiate da %d a %d\n",
     L"Ilość pamięci zmieniła się z %d Mb do %d Mb\n", L"Объем RAM изменился с %d Мбайт на %d Мбайт\n"},
    {L"Warning: Your hardware has been changed.", L"Avertissement: votre matériel a changé.",
     L"Achtung: Ihre Hardware hat sich geändert.", L"Attenzione: il tuo hardware è cambiato.",
     L"Uwaga: Twój sprzęt uległ zmianie.", L"Внимание: Аппаратная конфигурация изменилась."},
    {L"Do you want to autodetect settings?", L"Voulez-vous autodétecter la configuration ?",
     L"Möchten Sie die Einstellungen automatisch erkennen lassen?",
     L"Vuoi ricercare automaticamente le impostazioni?", L"Chcesz automatycznie wykryć ustawienia?",
     L"Определить параметры автоматически?"},
    {},
};

// The table in UTF-16, message-major: message m of column c at m * 6 + c.
struct sMessageBuffer
{
    const WCHAR* m_Text[kMessageCount * kLanguageColumns] = {};
    sMessageBuffer()
    {
        for (int m = 0; m < kMessageCount; ++m)
            for (int c = 0; c < kLanguageColumns; ++c)
                if (kMessageText[m][c] != nullptr)
                    m_Text[m * kLanguageColumns + c] = Carapace::CarapaceGet2ByteFor4ByteString(kMessageText[m][c]);
    }
};

const sMessageBuffer& MessageBuffer()
{
    static const sMessageBuffer buffer;
    return buffer;
}

int LanguageColumn(int languageId)
{
    switch (languageId)
    {
    case 1031: return 2;
    case 1036: return 1;
    case 1040: return 3;
    case 1045: return 4;
    case 1049: return 5;
    default: return 0;
    }
}

struct sRunningBox
{
    const char* m_Word;
    const char16_t* m_Text;
    const char16_t* m_Caption;
};

const sRunningBox kRunningBoxes[] = {
    {"english", u"Stormharbor: Sundera already running.", u"Error"},
    {"french", u"Stormharbor: Sundera est déjà en cours d’exécution.", u"Erreur"},
    {"italian", u" Stormharbor: Sundera è già in esecuzione.", u"Errore"},
    {"german", u"Stormharbor: Sundera läuft bereits.", u"Fehler"},
    {"spanish", u"Stormharbor: Sundera ya está en marcha.", u"Error"},
};

void MainRunLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine(line);
}

// The calling thread's random streams for the life of the game.
struct sThreadRandomRegistration
{
    sThreadRandomRegistration() { Orn::ThreadRandom::RegisterThisThread(); }
    ~sThreadRandomRegistration() { Orn::ThreadRandom::UnregisterThisThread(); }
};

// Held from a global so that a refused start, which keeps its registration, leaks nothing.
sThreadRandomRegistration* s_Registration = nullptr;

void ShowAlreadyRunning()
{
    const Orn::tString<char> language = load_lang_from_options();
    const sRunningBox* box = &kRunningBoxes[0];
    for (const sRunningBox& candidate : kRunningBoxes)
        if (strcasecmp(language.GetText(), candidate.m_Word) == 0)
        {
            box = &candidate;
            break;
        }
    MainRunLog("already running: refused");
    MessageBoxW(nullptr, box->m_Text, box->m_Caption, 16);
}

} // namespace

std::string InstanceLockPath()
{
    return HostFolders::DataHome() + "/sundera.lock";
}

std::string OptionsFilePath()
{
    return HostFolders::ConfigHome() + "/options.txt";
}

const WCHAR* GetLocalizedMessage(int languageId, int message)
{
    if (message < 2 || message > 7)
        return u"";
    return MessageBuffer().m_Text[message * kLanguageColumns + LanguageColumn(languageId)];
}

Orn::tString<char> load_lang_from_options()
{
    Orn::tString<char> language("english");
    std::ifstream in(OptionsFilePath(), std::ios::binary);
    if (in)
    {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TvTokenFile tokens;
        if (tokens.OpenText(text.data(), text.size(), " \t\r\n"))
        {
            while (true)
            {
                const Orn::tString<char>& token = tokens.ReadToken();
                if (tokens.IsEOF() && token.GetLength() == 0)
                    break;
                if (strcasecmp(token.GetText(), "Language") == 0)
                {
                    tokens.accept();
                    language = tokens.ReadToken();
                    break;
                }
                tokens.accept();
            }
        }
        return language;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmo\\Stormharbor Sundera", 0, 0x20019, &key) == 0)
    {
        DWORD type = 0;
        uint8_t buffer[1024] = {};
        DWORD size = sizeof buffer;
        if (RegQueryValueExA(key, "language", nullptr, &type, buffer, &size) == 0 && type == 4 && size >= 4)
        {
            const DWORD id = DWORD(buffer[0]) | (DWORD(buffer[1]) << 8) | (DWORD(buffer[2]) << 16) |
                             (DWORD(buffer[3]) << 24);
            language = id == 1031 ? "german" : id == 1034 ? "spanish" : id == 1036 ? "french"
                     : id == 1040 ? "italian" : "english";
        }
        RegCloseKey(key);
    }
    return language;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode)
{
    (void)instance;
    (void)previous;
    (void)showMode;
    Orn::ThreadRandom::Init();
    s_Registration = new sThreadRandomRegistration();

    HANDLE mutex = CreateMutexA(nullptr, TRUE, "TolvarThreadMutex");
    const bool mutexHeld = mutex != nullptr && GetLastError() == 183;
    if (mutexHeld || Host::TakeInstanceLock(InstanceLockPath()) == Host::InstanceLock::HeldElsewhere)
    {
        ShowAlreadyRunning();
        return 0;
    }

    SetThreadAffinityMask(Carapace::GetCurrentThread(), 1);
    Carapace::_CrtSetDbgFlag(0x21);

    // The game's words follow the fixed start word.
    std::string words = "cachedload";
    if (commandLine != nullptr && commandLine[0] != '\0')
        words += std::string(" ") + commandLine;
    MainRunLog("game command line: " + words);
    {
        Orn::cSkeletonAppTolvar app;
        app.Init(nullptr, words.c_str());
        MainRunLog("main loop");
        app.Go();
        MainRunLog("main loop ended");
        app.Deinit();
    }
    if (Orn::tBaseSingleton<Orn::cMasterSingleton>::s_InstanceBase.load() != nullptr)
        Orn::tBaseSingleton<Orn::cMasterSingleton>::DeleteInstance();

    delete s_Registration;
    s_Registration = nullptr;
    Orn::ThreadRandom::Deinit();
    return 0;
}
