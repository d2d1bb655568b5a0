#include "classlib/Security/CCCFNetwork.h"

OSStatus CCCFNetwork::AuthorizationCreate(const void*, const void*, uint32_t) { return coreFoundationUnknownErr; }

OSStatus CCCFNetwork::AuthorizationCopyRights(const void*, const void*, uint32_t, void** authorizedRights) {
  if (authorizedRights)
    *authorizedRights = nullptr;
  return coreFoundationUnknownErr;
}

OSStatus CCCFNetwork::AuthorizationExecuteWithPrivileges(const char*, uint32_t, char* const*, FILE** pipe) {
  if (pipe)
    *pipe = nullptr;
  return coreFoundationUnknownErr;
}

void CCCFNetwork::AuthorizationFree(uint32_t) {}
