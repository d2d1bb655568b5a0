#pragma once
// Runs a tool with administrator rights through the system's authorisation services. Linux
// has no such framework to load: every call answers -4960 and no tool is run.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <cstdio>

class CCCFNetwork {
 public:
  CCCFNetwork() = default;
  virtual ~CCCFNetwork() = default;

  OSStatus AuthorizationCreate(const void* rights, const void* environment, uint32_t flags);
  OSStatus AuthorizationCopyRights(const void* rights, const void* environment, uint32_t flags,
                                   void** authorizedRights);
  OSStatus AuthorizationExecuteWithPrivileges(const char* toolPath, uint32_t options, char* const* arguments,
                                              FILE** communicationsPipe);
  void AuthorizationFree(uint32_t flags);
  const void* GetAuthorization() const { return mAuthorization; }

 private:
  const void* mAuthorization = nullptr;
};
