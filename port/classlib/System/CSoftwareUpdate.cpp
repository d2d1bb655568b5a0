#include "classlib/System/CSoftwareUpdate.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/System/CSystemUtilities.h"

#include <cstdio>

CString CSoftwareUpdate::FormatScaled(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f", double(value));
  CString s(text);
  s.TrimRight(u'0');
  if (s.IsNotEmpty() && s[int(s.GetLength() - 1)] == u'.')
    s += CString("0");
  return s;
}

CString CSoftwareUpdate::BuildUserAgent(const CString& product, const CString& version, const CString* renderer,
                                        uint32_t vramBytes) {
  return BuildUserAgent(product, version, CSystemUtilities::GetKernelDescription(), CSystemUtilities::GetCPUSpeedMHz(),
                        CSystemUtilities::GetPhysicalMemory(), renderer, vramBytes);
}

CString CSoftwareUpdate::BuildUserAgent(const CString& product, const CString& version, CDisplayRef* display) {
  if (display == nullptr)
    return BuildUserAgent(product, version, nullptr, 0);
  CDisplayRef copy(*display);
  const CString renderer = COpenGLUtilities::GetGraphicsCardRenderer(copy);
  const uint32_t vram = CDisplayManager::GetTotalVRAM(copy);
  return BuildUserAgent(product, version, &renderer, vram);
}

CString CSoftwareUpdate::BuildUserAgent(const CString& product, const CString& version, const CString& system,
                                        uint32_t mhz, uint64_t memoryBytes, const CString* renderer,
                                        uint32_t vramBytes) {
  const CString versionPart = version.IsEmpty() ? CString() : CString("/") + version;
  CString processor;
  if (mhz > 999)
    processor = FormatScaled(float(mhz) * 0.001f);
  else
    processor.Format("%d", mhz);
  const uint64_t mb = memoryBytes >> 20;
  CString memory;
  if (mb > 1023)
    memory = FormatScaled(float(mb) * 0.0009765625f);
  else
    memory.Format("%qu", mb);
  CString graphics;
  if (renderer) {
    CString name = *renderer;
    name.ReplaceAll(CString("ATI "), CString());
    name.ReplaceAll(CString("NVIDIA "), CString());
    name.ReplaceAll(CString(" OpenGL Engine"), CString());
    name = name.Left(31);
    CString vram;
    vram.Format("%d", vramBytes >> 20);
    graphics.Format("; %s; %s", vram, name);
  }
  CString result;
  result.Format("%s%s (%s; %s; %s%s)", product, versionPart, system, processor, memory, graphics);
  return result;
}
