#pragma once
// The gunner bots' parameter classes, filled by the bot parameter loader from the "Robots"
// table; null until then.

class MBotClass;

extern MBotClass* TailGunnerBotClass;            // "TailGunnerBot"
extern MBotClass* AAFlakBotClass;                // "AAFlakBot"
extern MBotClass* AAGunnerClass;                 // "AAGunnerBot"
extern MBotClass* ArtillerySubDirectorBotClass;  // "ArtillerySubDirectorBot"
extern MBotClass* ArtilleryGunnerBotClass;       // "ArtilleryGunnerBot"
extern MBotClass* TorpedoGunnerBotClass;         // "TorpedoBot"
extern MBotClass* DepthChargeGunnerBotClass;     // "DepthChargeBot"
