#pragma once
// The pattern every plane kind follows: a plane class and a type class that fix the entity
// type, the unit category and the class name; all flight, damage and network behaviour is
// MPlane's. The unit category answered by a kind is its constant, whatever the plane's stored
// category says.

#include "MPlane.h"
#include "MPlaneClass.h"

template <class PlaneBase, EntityTypes Type, int Category>
class TPlaneKind : public PlaneBase
{
public:
    TPlaneKind(unsigned short id, MVehicleClass* type)
        : PlaneBase(id, type)
    {
        this->mType = Type;
        this->m_UnitCategory = Category;
    }
    bool IsA(EntityTypes type) const override { return type == Type || PlaneBase::IsA(type); }
    int GetUnitCategory() const override { return Category; }
};

template <class Plane, class ClassBase, EntityTypes Type, int Category>
class TPlaneKindClass : public ClassBase
{
public:
    bool IsA(EntityTypes type) const override { return type == Type || ClassBase::IsA(type); }
    EntityTypes GetType() const override { return Type; }
    int GetUnitCategory() const override { return Category; }
    SGameEntity* Generate(unsigned short id) override
    {
        // The plane holds a counted reference to its type.
        return new Plane(id, this);
    }
};
