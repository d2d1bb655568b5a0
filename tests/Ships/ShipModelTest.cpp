#include "MDestroyer.h"
#include "MGameObject.h"
#include "ShipGlobals.h"
#include "ShipsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct AuxSpec
{
    const char* name;
    int index;
    std::vector<Orn::cVector3> points;
};

// A template holding the aux records; the caller releases it.
MGameObjectTemplate* MakeModel(const std::vector<AuxSpec>& records)
{
    auto* model = new MGameObjectTemplate("ships/test.omod");
    for (const AuxSpec& r : records)
    {
        auto* aux = new MAux;
        aux->m_Name = r.name;
        aux->m_Index = r.index;
        aux->m_Points = r.points;
        model->AddResource(aux);
    }
    return model;
}

// The three required records of a 100 m hull: deck at 5, keel at -5, a flat wave line.
std::vector<AuxSpec> HullRecords()
{
    return {
        {"deckline", 0, {{0, 5, 60}, {0, 5, -60}}},
        {"bottomline", 0, {{0, -5, -60}, {0, -5, 60}}},
        {"wave", 0, {{0, 0, 50}, {0, 0, -50}}},
    };
}

struct ShipModel : ::testing::Test
{
    void TearDown() override
    {
        for (MShipClass* t : types)
            t->Release();
        for (MGameObjectTemplate* m : models)
            m->Release();
        ShipGlobals::ResetInstance();
    }
    MShipClass* Prepare(const std::string& body, const std::vector<AuxSpec>& records)
    {
        auto* t = new MDestroyerClass;
        types.push_back(t);
        EXPECT_TRUE(ShipsTest::ReadShipType(*t, body));
        models.push_back(MakeModel(records));
        t->PrepareFromTemplate(models.back());
        return t;
    }
    std::vector<MShipClass*> types;
    std::vector<MGameObjectTemplate*> models;
};

TEST_F(ShipModel, PressurePointsSpanTheHullAndCarryTenTimesTheMass)
{
    struct Case
    {
        int segments;
        std::vector<float> stations;
    };
    const Case kCases[] = {
        {1, {0.0f}},
        {5, {-50.0f, -25.0f, 0.0f, 25.0f, 50.0f}},
    };
    for (const Case& c : kCases)
    {
        MShipClass* t = Prepare("{ Length = 100, Width = 12, Mass = 2000, Hull = { WaterLineRatio = 0.25, Segments = "
                                    + std::to_string(c.segments) + " } }",
                                HullRecords());
        ASSERT_EQ(t->PressurePoints.size(), 2 * c.stations.size()) << c.segments;
        float lift = 0.0f;
        for (size_t i = 0; i < t->PressurePoints.size(); ++i)
        {
            const PressurePoint& p = t->PressurePoints[i];
            EXPECT_FLOAT_EQ(p.Position.z, c.stations[i / 2]);
            EXPECT_FLOAT_EQ(p.Position.x, i % 2 == 0 ? 6.0f : -6.0f) << "starboard first";
            EXPECT_FLOAT_EQ(p.HullHeight, 10.0f);
            EXPECT_FLOAT_EQ(p.WaterlineY, 2.5f);
            EXPECT_FLOAT_EQ(p.Draught, 7.5f);
            lift += p.ForcePerDepth * p.Draught;
        }
        EXPECT_NEAR(lift, 10.0f * 2000.0f, 0.01f) << c.segments;
        EXPECT_FLOAT_EQ(t->GetDraught(), 7.5f);
    }
}

TEST_F(ShipModel, LinesAreSortedAndFlatBeyondTheirEnds)
{
    const std::vector<Orn::cVector3> line = {{0, 4, 10}, {0, 0, -10}, {0, 2, 0}};
    MShipClass* t = Prepare("{ Length = 40, Hull = { WaterLineRatio = 0, Segments = 5 } }", HullRecords());
    t->PressurePoints.clear();
    t->GeneratePressurePoints(line, line, 0.0f);
    // Stations -20, -10, 0, 10, 20: before the first point, on the points, after the last.
    const float expected[] = {0.0f, 0.0f, 2.0f, 4.0f, 4.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(t->PressurePoints[2 * i].DeckY, expected[i]) << i;
    // Ratio 0: the waterline at the deck; a zero draught carries no force instead of infinity.
    EXPECT_EQ(t->PressurePoints[0].Draught, 0.0f);
    EXPECT_EQ(t->PressurePoints[0].ForcePerDepth, 0.0f);
}

TEST_F(ShipModel, OptionalRecordsFallBackAndNumberingStopsAtTheFirstGap)
{
    std::vector<AuxSpec> records = HullRecords();
    records.push_back({"kemeny", 1, {{1, 10, 5}}});
    records.push_back({"kemeny", 2, {{1, 10, -5}}});
    records.push_back({"kemeny", 4, {{1, 10, -9}}});
    records.push_back({"explosion", 1, {{0, 1, 2}}});
    records.push_back({"path", 1, {{0, 5, 0}}});  // one point: no deck paths
    records.push_back({"idle", 1, {{0, 5, 0}, {0, 6, 0}, {0, 5, 1}}});
    records.push_back({"idle", 2, {{0, 5, 0}, {0, 6, 0}}});  // two points make no frame
    records.push_back({"idle", 3, {{1, 5, 0}, {1, 6, 0}, {2, 5, 0}}});
    records.push_back({"orrhullam", 1, {{0, 0, 50}, {1, 0, 50}}});  // short: identity
    MShipClass* t = Prepare("{ Length = 100, Width = 10, Height = 20, Traffic = { { pathID = 1 } },"
                            " Idle = { { posID = 1 }, { posID = 2 }, { posID = 3 } } }",
                            records);
    ASSERT_EQ(t->FunnelPoints.size(), 2u);
    EXPECT_EQ(t->FunnelPoints[1].Index, 2);
    EXPECT_EQ(t->ExplosionPoints.size(), 1u);
    EXPECT_TRUE(t->SternWaterPoints.empty());
    EXPECT_TRUE(t->DeckPathPoints.empty());
    EXPECT_TRUE(t->DeckTraffic.empty());
    EXPECT_EQ(t->IdleFrames.size(), 2u);
    EXPECT_EQ(t->DeckIdle.size(), 2u);
    EXPECT_FLOAT_EQ(t->IdleFrames[1].GetTranslation().x, 1.0f);
    EXPECT_EQ(t->BowWaveFrames[0], Orn::cMatrix4x4::Identity());
    EXPECT_EQ(t->WavePoints[0].z, 50.0f);
    EXPECT_EQ(t->ShipCenter.y, 0.0f);

    // The twelve hull-box points, in order.
    const Orn::cVector3 box[12] = {{-5, -10, -50}, {5, -10, -50}, {-5, 10, -50}, {5, 10, -50},
                                   {-5, -10, 50},  {5, -10, 50},  {-5, 10, 50},  {5, 10, 50},
                                   {-5, -10, 0},   {5, -10, 0},   {-5, 10, 0},   {5, 10, 0}};
    ASSERT_EQ(t->DebarkationPoints.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(t->DebarkationPoints[i], box[i]) << i;

    std::vector<AuxSpec> withDebark = HullRecords();
    withDebark.push_back({"debarkation", 0, {{1, 2, 3}}});
    EXPECT_EQ(Prepare("{}", withDebark)->DebarkationPoints.size(), 1u);
}

TEST_F(ShipModel, BowFramesAreOrthonormalAtTheirFirstPoint)
{
    std::vector<AuxSpec> records = HullRecords();
    records.push_back({"orrhullam", 2, {{3, 1, 40}, {3, 1, 41}, {3, 2, 40}}});
    MShipClass* t = Prepare("{}", records);
    const Orn::cMatrix4x4& f = t->BowWaveFrames[1];
    EXPECT_EQ(f.GetTranslation(), Orn::cVector3(3, 1, 40));
    EXPECT_NEAR(f.GetRow(1).y, 1.0f, 1e-6f);          // up: P2 - P0
    EXPECT_NEAR(f.GetRow(2).Length(), 1.0f, 1e-6f);   // z: (P2 - P0) x (P1 - P0)
    EXPECT_NEAR(f.GetRow(2).x, 1.0f, 1e-6f);
}

TEST_F(ShipModel, AModelWithoutItsHullLinesIsRefused)
{
    const char* const kRequired[] = {"deckline", "bottomline", "wave"};
    for (const char* missing : kRequired)
    {
        std::vector<AuxSpec> records;
        for (const AuxSpec& r : HullRecords())
            if (std::string(r.name) != missing)
                records.push_back(r);
        ShipsTest::ShipLogCapture log;
        MShipClass* t = Prepare("{ Hull = { Segments = 2 } }", records);
        EXPECT_TRUE(t->IsModelRefused()) << missing;
        EXPECT_TRUE(t->PressurePoints.empty());
        EXPECT_TRUE(log.Has("no ship of this type")) << missing;
    }
    std::vector<AuxSpec> shortWave = HullRecords();
    shortWave[2].points.resize(1);
    EXPECT_TRUE(Prepare("{}", shortWave)->IsModelRefused());
    EXPECT_FALSE(Prepare("{}", HullRecords())->IsModelRefused());
}

} // namespace
