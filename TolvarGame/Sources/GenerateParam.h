#pragma once
// What a gun hands to the projectile it generates: the flak burst's distance error, or the
// torpedo's heading, running depth and launching unit. Saved with the gun; "type" names the
// record so that the restore can build the right one before it reads its keys.

#include "MEntityPtr.h"
#include "MNetEntity.h"

class LoadInterface;
class SaveInterface;

// The depth a torpedo runs at when nothing else is known, metres (below the surface).
constexpr float kDefaultTorpedoSwimDepth = -2.5f;

class GenerateParam
{
public:
    virtual ~GenerateParam() = default;
    // A saved record rebuilt by its "type" ("flak" or "torpedo", any case), its keys read;
    // null for any other type. The caller owns the result.
    static GenerateParam* RestoreGenerateParam(LoadInterface& l);
    virtual void Init(LoadInterface& l) = 0;
    virtual void Save(SaveInterface& s) = 0;
};

class FlakGenerateParam : public GenerateParam
{
public:
    explicit FlakGenerateParam(float distError = 0.0f) : m_DistError(distError) {}
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    float m_DistError;
};

class TorpedoGenerateParam : public GenerateParam
{
public:
    TorpedoGenerateParam(float heading = 0.0f, float swimDepth = 0.0f, MNetEntity* owner = nullptr)
        : m_Heading(heading), m_SwimDepth(swimDepth), m_Owner(owner)
    {
    }
    void Init(LoadInterface& l) override;
    // The owner is not saved: a restored torpedo has none.
    void Save(SaveInterface& s) override;

    float m_Heading;
    float m_SwimDepth;
    MEntityPtr<MNetEntity> m_Owner;
};
