#pragma once
// The type of a multiple bomb rack ("DeviceClass" "Type" "MultiBombPlatform"): a bomb bay type
// with the owner's platforms its bombs hang at, from the list "Platforms" ({ platform = n }
// entries from index 1 to the first nil). At most kMaxSlots are read; more are logged and
// left out.

#include "MBombPlatformClass.h"

class MMultipleBombPlatformClass : public MBombPlatformClass
{
public:
    static constexpr int kMaxSlots = 40;

    ~MMultipleBombPlatformClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    SEntity* Generate(unsigned short id) override;
    EntityTypes GetType() const override { return ET_MULTIBOMBPLATFORM; }
    const char* GetTypeStr() const override { return "MMultipleBombPlatform"; }
    bool IsA(EntityTypes type) const override;

    // Makes "MultiBombPlatform" entries build this class.
    static void RegisterKind();

    int m_PlatformIds[kMaxSlots] = {};
    int m_PlatformCount = 0;
};
