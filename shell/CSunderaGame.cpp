#include "CSunderaGame.h"

#include "WinMain.h"

#include <cstdio>

char CSunderaGame::sSetUpRegistryKey[256] = {};

int32_t CSunderaGame::GetPropertyNumber(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("appt"): return int32_t(PropertyCode("SHSC"));
  case PropertyCode("bloc"): return 1;
  case PropertyCode("demo"): return 0;
  case PropertyCode("dmdl"): return 2;
  case PropertyCode("drlc"): return 551;
  case PropertyCode("dvby"): return 100;
  case PropertyCode("dvid"): return 32;
  case PropertyCode("fpdc"): return 0;
  case PropertyCode("grid"): return 29;
  case PropertyCode("legs"): return 1;
  case PropertyCode("rosx"): return 0x1040;
  case PropertyCode("rtts"): return 1;
  case PropertyCode("rwvk"): return 1;
  case PropertyCode("stfe"): return 7;
  case PropertyCode("upda"): return 1;
  default: return CMacGame::GetPropertyNumber(code);
  }
}

const char* CSunderaGame::GetPropertyString(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("afan"): return "SunderaData";
  case PropertyCode("cnam"): return "Tamsk Interactive";
  case PropertyCode("dbtf"): return "Data/opak/BuildTag.txt";
  case PropertyCode("ddmg"): return "SunderaData.dmg";
  case PropertyCode("devn"): return "Sundera Port Team";
  case PropertyCode("dreg"): return "Data/Mac Defaults";
  case PropertyCode("fnfe"): return "shs";
  case PropertyCode("fnfu"): return "shs";
  case PropertyCode("mspt"): return "Mac:%s:Mac Strings";
  case PropertyCode("pnam"): return "Stormharbor Sundera";
  case PropertyCode("regk"):
    if (sSetUpRegistryKey[0] == '\0')
      std::snprintf(sSetUpRegistryKey, sizeof sSetUpRegistryKey, "Software\\%s\\%s\\Setup",
                    GetPropertyString(PropertyCode("cnam")), GetPropertyString(PropertyCode("pnam")));
    return sSetUpRegistryKey;
  default: return CMacGame::GetPropertyString(code);
  }
}

void* CSunderaGame::GetPropertyData(uint32_t code) const
{
  if (code == PropertyCode("main"))
    return reinterpret_cast<void*>(&WinMain);
  return CMacGame::GetPropertyData(code);
}

int32_t CSunderaGame::ReadDeliveryMethod() const
{
  const uint32_t revision = GetDataRevision();
  if (revision == 551 || revision == 538)
    return 3;
  return CMacGame::ReadDeliveryMethod();
}
