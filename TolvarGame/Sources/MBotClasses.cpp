#include "MBotClasses.h"

MBotClass* TailGunnerBotClass = nullptr;
MBotClass* AAFlakBotClass = nullptr;
MBotClass* AAGunnerClass = nullptr;
MBotClass* ArtillerySubDirectorBotClass = nullptr;
MBotClass* ArtilleryGunnerBotClass = nullptr;
MBotClass* TorpedoGunnerBotClass = nullptr;
MBotClass* DepthChargeGunnerBotClass = nullptr;
