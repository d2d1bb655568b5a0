#include "TvLuaInterfaceAccess.h"

namespace
{
TvLuaInterfaceAccess s_InterfaceAccessNone;
TvLuaInterfaceAccess* s_InterfaceAccess = nullptr;
} // namespace

void SetTvLuaInterfaceAccess(TvLuaInterfaceAccess* access)
{
    s_InterfaceAccess = access;
}

TvLuaInterfaceAccess& GetTvLuaInterfaceAccess()
{
    return s_InterfaceAccess != nullptr ? *s_InterfaceAccess : s_InterfaceAccessNone;
}
