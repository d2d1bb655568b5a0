#include "classlib/System/CSystemUtilities.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/Text/CString.h"
#include "host/HostProcess.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>


namespace {

void* CSAllocate(size_t size) { return std::malloc(size); }
void* CSReallocate(void* block, size_t size) { return std::realloc(block, size); }
void CSDeallocate(void* block) { std::free(block); }

}  // namespace

int16_t CSystemUtilities::mAppResFile = 0;

CFAllocatorRef CSystemUtilities::GetCFAllocator() {
  static const CSharedAllocator s_allocator{&CSAllocate, &CSReallocate, &CSDeallocate};
  return &s_allocator;
}

int16_t CSystemUtilities::GetAppResFile() { return mAppResFile; }

uint32_t CSystemUtilities::mSystemVersion = 0;
const char* const CSystemUtilities::kSystemOutputLocation = "/tmp/qLibShellOutput";

uint32_t CSystemUtilities::GetSystemVersion() {
  if (mSystemVersion == 0)
    mSystemVersion = 0x1064;
  return mSystemVersion;
}

uint32_t CSystemUtilities::GetSystemVersion(CString& text) {
  const uint32_t v = GetSystemVersion();
  text = GetVersionAsString(v);
  return v;
}

CString CSystemUtilities::GetVersionAsString(uint32_t v) {
  CString s;
  if (v & 0xF)
    s.Format("%x.%x.%x", (v >> 8) & 0xFF, (v >> 4) & 0xF, v & 0xF);
  else
    s.Format("%x.%x", (v >> 8) & 0xFF, (v >> 4) & 0xF);
  return s;
}

uint32_t CSystemUtilities::GetCPUSpeedMHz() {
  std::ifstream freq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  uint64_t khz = 0;
  if (freq >> khz && khz > 0)
    return uint32_t(khz / 1000);
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("cpu MHz", 0) != 0)
      continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      return uint32_t(std::atof(line.c_str() + colon + 1));
  }
  return 0;
}

uint64_t CSystemUtilities::GetPhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : 0;
}

CString CSystemUtilities::GetKernelDescription() {
  utsname u{};
  if (::uname(&u) != 0)
    return CString("Linux");
  return CString((std::string(u.sysname) + " " + u.release).c_str(), -1, kCFStringEncodingUTF8);
}

CString CSystemUtilities::GetMachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0)
    return CString();
  return CString(name, -1, kCFStringEncodingUTF8);
}

CString CSystemUtilities::FindModelName(const CString& output) {
  for (const char* label : {"Machine Name: ", "Model Name: "}) {
    const long at = output.Find(CString(label), 0);
    if (at < 0)
      continue;
    const CString rest = output.Mid(uint32_t(at) + uint32_t(std::strlen(label)));
    long end = rest.Find(CString(u"\r"), 0);
    if (end < 0)
      end = rest.Find(CString(u"\n"), 0);
    return end < 0 ? CString() : rest.Left(uint32_t(end));
  }
  return CString();
}

// The firmware's product name stands for the model; else the machine name.
CString CSystemUtilities::GetMachineModelName() {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string line;
  if (std::getline(in, line) && !line.empty())
    return FindModelName(CString(("Model Name: " + line + "\n").c_str(), -1, kCFStringEncodingUTF8));
  return GetMachineName();
}

CString CSystemUtilities::GetCurrentUserName(bool shortName) {
  const passwd* pw = ::getpwuid(::getuid());
  if (!pw)
    return CString();
  if (!shortName && pw->pw_gecos && pw->pw_gecos[0] && pw->pw_gecos[0] != ',') {
    std::string full(pw->pw_gecos);
    full = full.substr(0, full.find(','));
    return CString(full.c_str(), -1, kCFStringEncodingUTF8);
  }
  return CString(pw->pw_name, -1, kCFStringEncodingUTF8);
}

CString CSystemUtilities::BsdSystemOutput(const CString& commandLine) {
  const std::vector<std::string> argv = HostProcess::SplitCommandLine(commandLine.GetStdString(kCFStringEncodingUTF8));
  if (argv.empty())
    return CString();
  std::string name = std::string(kSystemOutputLocation) + "XXXXXX";
  const int fd = ::mkstemp(name.data());  // exclusive, for this user only
  if (fd < 0)
    return CString();
  HostProcess::Run(argv, fd, true);
  ::close(fd);
  CFile output(CString(name.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
  // Tools here write UTF-8; output that is not UTF-8 is read as Mac Roman.
  CString text = CFileUtilities::ReadText(output, kCFStringEncodingUTF8);
  if (text.IsEmpty())
    text = CFileUtilities::ReadText(output, kTextEncodingMacRoman);
  ::unlink(name.c_str());
  return text;
}

OSStatus CSystemUtilities::LoadFrameworkBundle(const CString&, void** bundle) {
  if (bundle)
    *bundle = nullptr;
  return coreFoundationUnknownErr;
}

void* CSystemUtilities::GetFrameworkFunction(const CString&, const CString&) { return nullptr; }

void* CSystemUtilities::GetLibraryFunction(const CString&, const CString&) { return nullptr; }

int16_t CSystemUtilities::OpenResFile(const CString&) { return -1; }
