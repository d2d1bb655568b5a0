#pragma once
// A dummy kamikaze plane: at release it points its nose along its velocity; it opens into a
// squadron of one kamikaze plane flying on with its velocity.

#include "MDummyObject.h"

class MDummyKamikazePlaneClass;

class MDummyKamikazePlane : public MDummyObject
{
public:
    // The state the opened plane starts in.
    static constexpr int kKamikazeState = 7;

    explicit MDummyKamikazePlane(unsigned short id);
    ~MDummyKamikazePlane() override;

    const MDummyKamikazePlaneClass* DummyClass() const;

protected:
    void OnRelease() override;
    void AddOpeningProps(CPropTree& props) override;
    int GeneratorKind() const override { return 0; }
    const MDummyUnit* DummyUnit() const override;
};
