#pragma once
// Helpers of the plane tests: plane types read from a table text and a model of aux records,
// planes of those types placed in a scene of their own, freed together at the end.

#include "MPlane.h"
#include "MPlaneClass.h"
#include "SScene.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MGameObjectTemplate;

namespace PlanesTest
{

struct AuxRecord
{
    const char* name;
    int index;
    std::vector<Orn::cVector3> points;
};

// A model template of the records with the bounding box given; the caller releases it.
MGameObjectTemplate* MakePlaneModel(const std::vector<AuxRecord>& records, const Orn::cVector3& boxMin,
                                    const Orn::cVector3& boxMax);

// The keys every usable type needs, before the test's own ones.
extern const char* const kBaseKeys;

// Reads "T = { <base keys>, <keys> }" in a data-only state into the type.
bool ReadPlaneType(MPlaneClass& type, const std::string& keys);

class PlaneFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A type of the kind read from the keys, prepared from the model records and checked.
    template <class K>
    K* NewType(const std::string& keys, const std::vector<AuxRecord>& records = {})
    {
        auto* type = new K;
        types.push_back(type);
        EXPECT_TRUE(ReadPlaneType(*type, keys));
        Attach(*type, records);
        return type;
    }
    // A plane of a new type of the kind, placed in the fixture's scene and initialised.
    template <class K>
    MPlane* NewPlane(const std::string& keys = "", const std::vector<AuxRecord>& records = {})
    {
        K* type = NewType<K>(keys, records);
        auto* plane = static_cast<MPlane*>(type->Generate(static_cast<unsigned short>(100 + planes.size())));
        planes.push_back(plane);
        plane->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        return plane;
    }
    void Attach(MPlaneClass& type, const std::vector<AuxRecord>& records);

    SScene scene;
    std::vector<MPlaneClass*> types;
    std::vector<MPlane*> planes;
    std::vector<MGameObjectTemplate*> models;
};

} // namespace PlanesTest
