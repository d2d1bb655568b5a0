#include "TvDataRead.h"

#include <cmath>

namespace TvDataRead
{

void ReportKind(const Orn::cLua::cVariable& value, const char* key, const char* expected,
                const char* path)
{
    Orn::cLua::Log("%s.%s: %s expected, %s found; default taken", path ? path : "?", key, expected,
                   value.GetTypeString());
}

namespace
{

// The value when it is present and of the kind; null variable otherwise (reported when present).
bool Present(const Orn::cLua::cVariable& value, bool rightKind, const char* key,
             const char* expected, const char* path)
{
    if (!value.Valid() || value.IsNil())
        return false;
    if (!rightKind)
    {
        ReportKind(value, key, expected, path);
        return false;
    }
    return true;
}

} // namespace

float Float(const Orn::cLua::cVariable& table, const char* key, float def, const char* path)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    return Present(v, v.IsFloat(), key, "number", path) ? v.GetFloat() : def;
}

float Finite(const Orn::cLua::cVariable& table, const char* key, float def, const char* path)
{
    const float value = Float(table, key, def, path);
    if (std::isfinite(value))
        return value;
    Orn::cLua::Log("%s.%s is not a finite number; %g taken", path != nullptr ? path : "?", key,
                   static_cast<double>(def));
    return def;
}

int Int(const Orn::cLua::cVariable& table, const char* key, int def, const char* path)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    return Present(v, v.IsFloat(), key, "number", path) ? v.GetInt() : def;
}

bool Bool(const Orn::cLua::cVariable& table, const char* key, bool def, const char* path)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    return Present(v, v.IsBool(), key, "boolean", path) ? v.GetBool() : def;
}

Orn::tString<char> String(const Orn::cLua::cVariable& table, const char* key, const char* def,
                          const char* path)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    if (Present(v, v.IsString(), key, "string", path))
        return Orn::tString<char>(v.GetString());
    return Orn::tString<char>(def);
}

bool Table(const Orn::cLua::cVariable& table, const char* key, const char* path)
{
    const Orn::cLua::cVariable v = table.GetVariable(key);
    return Present(v, v.IsTable(), key, "table", path);
}

} // namespace TvDataRead
