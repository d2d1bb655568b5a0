#pragma once
// End conditions of the pilot's manoeuvres: small predicates made by whoever starts the
// manoeuvre, owned by the manoeuvre command and tested once per decision. Each kind saves a
// "type" key with its name; RestoreCondition rebuilds one by that name (ignoring case) and
// gives null for a missing, empty or unknown name. Times are saved as time left.
//
// A condition watching an entity that is gone answers true, so the manoeuvre ends. Restoring
// caps the depth of "decorated" chains, and refuses a time left that is not finite.

#include "MEntityPtr.h"

#include "Math/cVector3.h"

class LoadInterface;
class LoadInterfaceSubTable;
class SaveInterface;
class SEntity;

class MCondition
{
public:
    virtual bool Test() const = 0;
    virtual ~MCondition();
    virtual void Init(LoadInterface& l) = 0;
    virtual void Save(SaveInterface& s) = 0;

    // A new condition of the kind named by "type"; null when the name is unknown.
    static MCondition* RestoreCondition(LoadInterface& l);
    static MCondition* LoadCondition(LoadInterfaceSubTable l);

    // Deepest "decorated" chain a restore follows.
    static constexpr int kMaxDecoratedDepth = 8;

protected:
    static MCondition* RestoreCondition(LoadInterface& l, int depth);
};

class MSimpleTimedCondition : public MCondition
{
public:
    MSimpleTimedCondition();
    explicit MSimpleTimedCondition(float timeLeft);
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    float mEndTime = 0.0f;
};

class MTimedCondition : public MCondition
{
public:
    MTimedCondition();
    // Owns `decorated`.
    MTimedCondition(float timeLeft, MCondition* decorated);
    ~MTimedCondition() override;
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    MCondition* mDecorated = nullptr;
    float mEndTime = 0.0f;

private:
    friend class MCondition;
    void InitAtDepth(LoadInterface& l, int depth);
};

class SEntityCondition : public MCondition
{
public:
    explicit SEntityCondition(SEntity* entity = nullptr);
    ~SEntityCondition() override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    MEntityPtr<SEntity> mEntity;

protected:
    // The watched entity's horizontal world position (x, z); false when it is gone.
    bool EntityPos(Orn::cVector3& pos) const;
};

class FarAwayCondition : public SEntityCondition
{
public:
    FarAwayCondition() = default;
    FarAwayCondition(SEntity* entity, const Orn::cVector3& pos, float dist);
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    float mDist2 = 0.0f;
};

class TurnToCondition : public SEntityCondition
{
public:
    TurnToCondition() = default;
    TurnToCondition(SEntity* entity, const Orn::cVector3& pos, float angle);
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    float mAngle = 0.0f;
};

class TurnToHdgCondition : public SEntityCondition
{
public:
    TurnToHdgCondition() = default;
    TurnToHdgCondition(SEntity* entity, float heading, float angle);
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    float mHeading = 0.0f;
    float mAngle = 0.0f;
};

class TurnAwayCondition : public SEntityCondition
{
public:
    TurnAwayCondition() = default;
    TurnAwayCondition(SEntity* entity, const Orn::cVector3& pos);
    bool Test() const override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
};
