#pragma once
// The game's entry point, called by the shell's run step. One instance per user: the named
// mutex "TolvarThreadMutex" guards the process and a lock file in the user's data folder
// guards the machine; a second instance shows the "already running" box in the options'
// language and returns. Otherwise it runs the application object through Init, Go and Deinit
// and destroys every remaining singleton before it returns. The game's command line is
// "cachedload" followed by the words the shell hands on.

#include "System/OrnString.h"
#include "winapi/WinTypes.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode);

// The language word of the options file ("Language <word>"), else the registry's
// language number, else "english".
Orn::tString<char> load_lang_from_options();

// The hardware-change texts (messages 2 to 7) in the language of a Windows language id;
// empty for any other message number.
const WCHAR* GetLocalizedMessage(int languageId, int message);

// The lock file that keeps a second game from starting, and the options file that holds the
// language word: both in the user's own folders.
std::string InstanceLockPath();
std::string OptionsFilePath();
