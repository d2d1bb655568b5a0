#pragma once
// Typed reads of data-table keys that report a value of the wrong kind. A missing key takes
// the default silently; a present key of another kind takes the default too, with one log
// line naming the key path ("VehicleClass[3].HP"), so a misspelt or mistyped entry is found
// without stopping the load.

#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

namespace TvDataRead
{

// A number; the default for anything else.
float Float(const Orn::cLua::cVariable& table, const char* key, float def, const char* path);
// A finite number; the default for anything else, a number that is not finite logged too.
float Finite(const Orn::cLua::cVariable& table, const char* key, float def, const char* path);
// A number truncated toward zero; the default for anything else.
int Int(const Orn::cLua::cVariable& table, const char* key, int def, const char* path);
// A boolean; the default for anything else.
bool Bool(const Orn::cLua::cVariable& table, const char* key, bool def, const char* path);
// A string; the default for anything else (numbers included).
Orn::tString<char> String(const Orn::cLua::cVariable& table, const char* key, const char* def,
                          const char* path);
// True when the key holds a table; logs when it holds something else.
bool Table(const Orn::cLua::cVariable& table, const char* key, const char* path);
// Logs that the key under the path holds a value of the wrong kind.
void ReportKind(const Orn::cLua::cVariable& value, const char* key, const char* expected,
                const char* path);

} // namespace TvDataRead
