#pragma once
// A dummy submarine: it remembers its carrier, pops up 4 m/s at release and may hit nothing in
// its first half second, runs straight at constant velocity, and opens into a submarine that
// it reports to its carrier with the add-launched-unit message (124).

#include "MDummyObject.h"

class MDummySubmarineClass;

class MDummySubmarine : public MDummyObject
{
public:
    static constexpr float kPopUp = 4.0f;
    static constexpr float kArming = 0.5f;

    explicit MDummySubmarine(unsigned short id);
    ~MDummySubmarine() override;

    void MoveCalcMovement(float dt) override;
    void UnderWaterExtrapolate(float t) override { OverWaterExtrapolate(t); }
    void UnderWaterCalcMovement(float) override {}
    eUnderWater UnderWaterMode() const override { return UW_UNDER; }

    const MDummySubmarineClass* DummyClass() const;

    MEntityPtr<SEntity> m_Carrier;

protected:
    void OnRelease() override;
    void AddOpeningProps(CPropTree& props) override;
    int GeneratorKind() const override { return 1; }
    const MDummyUnit* DummyUnit() const override;
    void AfterOpening(SEntity* unit) override;
};
