#include "ShipLooksFixture.h"

#include "MExplosionHelper.h"

#include "3D/cCamera.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using shiplooks::LooksTest;

// A game with a camera: dying fires need one, and the dying sound plays while it is under water.
struct DeathTest : LooksTest
{
    void SetUp() override
    {
        LooksTest::SetUp();
        game = std::make_unique<GGame>("cachedload");
        camera = new Orn::cCamera;
        game->m_GameCamera = camera;
    }
    void TearDown() override
    {
        FreeShips();
        game.reset();
        LooksTest::TearDown();
    }
    static void Kill(MShip* ship, SEntity::KillReason reason)
    {
        ship->mKillReason = reason;
        ship->mDeadMeat = true;
        ship->OnSetDeadMeat();
    }
    static void Place(MShip* ship, const Orn::cVector3& p)
    {
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, p);
        ship->SetLocal(at);
        ship->InvalidateWorld();
    }
    std::unique_ptr<GGame> game;
    Orn::cCamera* camera = nullptr;
};

std::string Sized(float length)
{
    return "{ Length = " + std::to_string(length) +
           ", Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.1,"
           " MaxRotAngleChangeRatio = 0.05, HP = 100, DeathEfx = 50, BowWave = 11, WaveStern = 12,"
           " RotorParticle = 13, SoundEfx = { EngineSoundEfx = 5, OrrHullamEfx = 6, SonarPing = 8, DeadMeatEfx = 9 } }";
}

TEST_F(DeathTest, DyingFiresStandOnTheCentreLineOneBelowAHundredMetres)
{
    struct Case
    {
        float length;
        size_t fires;
    };
    for (const Case& c : {Case{99.0f, 1}, Case{120.0f, 2}, Case{100.0f, 2}, Case{20.0f, 1}, Case{500.0f, 2}})
    {
        MShip* ship = Make(Sized(c.length));
        Kill(ship, SEntity::KR_HARM);
        ASSERT_EQ(ship->DyingFires.size(), c.fires) << c.length;
        for (const Orn::cVector3& p : ship->DyingFirePositions)
        {
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_FLOAT_EQ(p.y, 6.0f);
            EXPECT_LE(std::fabs(p.z), 0.2f * c.length);
        }
    }
}

TEST_F(DeathTest, OnlyAKillByHarmGetsTheDyingSoundAndSinkingFirePoints)
{
    struct Case
    {
        SEntity::KillReason reason;
        bool harm;
    };
    for (const Case& c : {Case{SEntity::KR_HARM, true}, Case{SEntity::KR_SOFT, false}, Case{SEntity::KR_EXITZONE, false}})
    {
        MShip* ship = Make(Sized(90.0f));
        Kill(ship, c.reason);
        EXPECT_EQ(ship->DyingFires.size(), 1u);  // made all the same
        if (c.harm)
        {
            EXPECT_GE(ship->DeadMeatSoundTimer, 3.0f);
            EXPECT_LT(ship->DeadMeatSoundTimer, 6.0f);
        }
        else
            EXPECT_EQ(ship->DeadMeatSoundTimer, 0.0f);
        bool anyPoint = false;
        for (const Orn::cVector3& p : ship->DeadMeatFirePoints)
        {
            anyPoint = anyPoint || p.Length() > 0.0f;
            EXPECT_LE(std::fabs(p.z), 36.0f);
            EXPECT_LE(std::fabs(p.x), 4.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LT(p.y, 10.0f / 3.0f + 1e-4f);
        }
        EXPECT_EQ(anyPoint, c.harm) << c.reason;
    }
}

TEST_F(DeathTest, DeathEndsTheLoopsButKeepsDyingFiresAndSmoke)
{
    MShip* ship = Make(Sized(90.0f));
    ASSERT_TRUE(ship->EngineLoop);
    ASSERT_TRUE(ship->EngineSound);
    std::vector<Orn::tRefPtr<TvEfx>> loops = {ship->EngineLoop, ship->BowWaveLoop, ship->SonarPingLoop,
                                              ship->BowWaveEfx, ship->SternWaveEfx, ship->RotorEfx[0]};
    ship->GetControlManager().Thrust = 1.0f;
    ship->MoveEmits(0.05f);
    loops.push_back(ship->PropellerEfx[0]);
    Kill(ship, SEntity::KR_HARM);
    for (const Orn::tRefPtr<TvEfx>& efx : loops)
    {
        EXPECT_TRUE(efx->m_Stopped);
        EXPECT_EQ(efx->m_ReleaseWhenEnded, 1);
    }
    EXPECT_FALSE(ship->EngineLoop);
    EXPECT_FALSE(ship->EngineSound);
    EXPECT_FALSE(ship->PropellerEfx[0]);
    ASSERT_EQ(ship->DyingFires.size(), 1u);
    EXPECT_FALSE(ship->DyingFires[0]->m_Stopped);
    const MShip::ControlRecord& r = ship->GetControlManager().Records[ship->GetControlManager().WriteIndex];
    EXPECT_EQ(r.Thrust, 0.0f);
}

TEST_F(DeathTest, ScriptedSinkActsOnceAndNotWhileInvincible)
{
    MShip* ship = Make(Sized(100.0f));
    ship->mInvincible = 2.0f;
    ship->Sink(Orn::cVector3(0, 0, 0));
    EXPECT_FALSE(ship->mDeadMeatRequested);
    ship->mInvincible = 0.0f;
    ship->SinkTime = 4.0f;
    ship->Sink(Orn::cVector3(0, 0, 0));
    EXPECT_TRUE(ship->mDeadMeatRequested);
    EXPECT_EQ(ship->SinkTime, 0.0f);
    ship->mDeadMeat = true;
    ship->SinkTime = 4.0f;
    ship->Sink(Orn::cVector3(0, 0, 0));
    EXPECT_EQ(ship->SinkTime, 4.0f);
}

int g_TrafficRemoved = 0;

TEST_F(DeathTest, AnExplosionFailureLetsItsBlastFadeOut)
{
    MShip* ship = Make(Sized(100.0f));
    const float before = ship->GetHP();
    MExplosionHelper* blast = new MExplosionHelper(ship, Orn::cVector3(0, 2, 10), 0.0f, 30.0f, nullptr,
                                                   TvEfxDef::GetEffectDef(88));
    ship->AddProcess(blast);
    ship->MoveProcesses(0.05f);
    EXPECT_FLOAT_EQ(ship->GetHP(), before - 30.0f);
    const std::vector<TvEfxLog::Entry> log = TvEfxLog::Entries();
    ASSERT_EQ(TvEfxLog::Count(TvEfxLog::Create, 88), 1u);
    for (const TvEfxLog::Entry& e : log)
        if (e.m_Op == TvEfxLog::Create && e.m_DefId == 88)
        {
            EXPECT_FLOAT_EQ(e.m_Position.z, 10.0f);
        }
}

TEST_F(DeathTest, AShipWithoutDeckCrewsRemovesNoTraffic)
{
    g_TrafficRemoved = 0;
    MShip::s_ShipLink.removeShipWithTraffic = [](MShip&) { ++g_TrafficRemoved; };
    MShip* ship = Make(Sized(100.0f));
    Kill(ship, SEntity::KR_HARM);
    ship->Wreck();
    EXPECT_EQ(g_TrafficRemoved, 0);
}

// ---- the frame update --------------------------------------------------------------------

TEST_F(DeathTest, ADyingFireGoesOutWhenItsPointSinksWhateverTheTilt)
{
    MShip* ship = Make(Sized(100.0f));
    Kill(ship, SEntity::KR_HARM);
    ship->DyingFirePositions[0] = Orn::cVector3(0.0f, 3.0f, 30.0f);
    Orn::tRefPtr<TvEfx> fire = ship->DyingFires[0];
    Orn::cMatrix4x4 tilted = Orn::cMatrix4x4::Identity();
    tilted.SetRow(1, Orn::cVector3(0.0f, 0.8f, -0.6f));
    tilted.SetRow(2, Orn::cVector3(0.0f, 0.6f, 0.8f));
    tilted.SetRow(3, Orn::cVector3(0.0f, -3.4f, 0.0f));
    ship->SetLocal(tilted);
    ship->InvalidateWorld();
    ship->Move(0.05f);
    EXPECT_TRUE(ship->DyingFires[0]);
    tilted.SetRow(3, Orn::cVector3(0.0f, -3.6f, 0.0f));
    ship->SetLocal(tilted);
    ship->InvalidateWorld();
    ship->Move(0.05f);
    EXPECT_FALSE(ship->DyingFires[0]);
    EXPECT_TRUE(fire->m_Stopped);
    EXPECT_EQ(fire->m_ReleaseWhenEnded, 1);
}

TEST_F(DeathTest, WreckModelsComeOnceTheHullIsDeepAndOnlyWithDebris)
{
    for (bool debris : {false, true})
    {
        ShipGlobals::Instance().DebrisEnabled = debris;
        MShip* ship = Make(Sized(100.0f));
        Kill(ship, SEntity::KR_HARM);
        Place(ship, Orn::cVector3(0.0f, -4.0f, 0.0f));
        ship->Move(0.05f);
        EXPECT_FALSE(ship->GetPhysics()->m_WreckModelsCreated);
        Place(ship, Orn::cVector3(0.0f, -6.0f, 0.0f));
        ship->Move(0.05f);
        EXPECT_EQ(ship->GetPhysics()->m_WreckModelsCreated, debris);
        // The water clip goes with the hull.
        EXPECT_EQ(ship->WaterClipNode->GetVisibility(), 0.0f);
    }
}

TEST_F(DeathTest, SinkingHullFiresLightOnceEachAsTheirPointsGoUnder)
{
    MShip* ship = Make(Sized(100.0f));
    Kill(ship, SEntity::KR_HARM);
    ship->Move(0.05f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, shiplooks::kDeadMeatFireEfx), 0u);
    Place(ship, Orn::cVector3(0.0f, -6.0f, 0.0f));
    ship->Move(0.05f);
    ship->Move(0.05f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, shiplooks::kDeadMeatFireEfx), 5u);
}

TEST_F(DeathTest, TheDyingSoundPlaysOnlyWithTheCameraUnderWater)
{
    MShip* ship = Make(Sized(100.0f));
    Kill(ship, SEntity::KR_HARM);
    ship->DeadMeatSoundTimer = 0.01f;
    ship->Move(0.05f);
    EXPECT_FLOAT_EQ(ship->DeadMeatSoundTimer, 0.01f) << "camera above water: the timer stands";
    camera->SetLocalPosition(Orn::cVector3(0.0f, -1.0f, 0.0f));
    ship->Move(0.05f);
    EXPECT_GE(ship->DeadMeatSoundTimer, 3.0f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 9), 1u);
}

TEST_F(DeathTest, EngineSoundFollowsThrustAtTheSmoothingRateAndWaveSoundTheSpeed)
{
    ShipGlobals::Instance().Sounds[ShipGlobals::SOUND_SHIP].EngineSoundSmoothRate = 1.0f;
    MShip* ship = Make(Sized(100.0f));
    ship->GetControlManager().Thrust = 1.0f;
    for (int i = 0; i < 19; ++i)
        ship->HandleSounds(0.05f);
    EXPECT_LT(ship->EngineSoundRpm, 1.0f);
    ship->HandleSounds(0.05f);
    EXPECT_FLOAT_EQ(ship->EngineSoundRpm, 1.0f);

    struct Case
    {
        float speed, param;
    };
    for (const Case& c : {Case{20.0f, 2.0f}, Case{-5.0f, -0.5f}, Case{0.0f, 0.0f}})
    {
        TvEfxLog::Clear();
        ship->GetPhysics()->SetSpd(c.speed);
        ship->HandleSounds(0.05f);
        float sent = -100.0f;
        for (const TvEfxLog::Entry& e : TvEfxLog::Entries())
            if (e.m_Op == TvEfxLog::Element && e.m_Name == "param00")
                sent = e.m_Value;
        EXPECT_FLOAT_EQ(sent, c.param) << c.speed;
    }
    Orn::tRefPtr<TvEfxElement> sonar = ship->SonarPingSound;
    ship->mDeadMeat = true;
    for (int i = 0; i < 20; ++i)
        ship->HandleSounds(0.05f);
    EXPECT_NEAR(ship->EngineSoundRpm, 0.0f, 1e-6f);
    EXPECT_EQ(sonar->m_Volume, 0.0f);
}

TEST_F(DeathTest, FinishedMuzzleFlashesAreAllRemovedInOneCall)
{
    MShip* ship = Make(Sized(100.0f));
    for (int i = 0; i < 6; ++i)
        ship->ArtilleryMuzzles.push_back(
            TvEfx::Get(TvEfxDef::GetEffectDef(90 + i), nullptr, Orn::cVector3(0, 0, 0), false, nullptr));
    for (int i : {0, 1, 4, 5})
        ship->ArtilleryMuzzles[static_cast<size_t>(i)]->Stop();
    ship->UpdateArtilleryMuzzles();
    ASSERT_EQ(ship->ArtilleryMuzzles.size(), 2u);
    for (const Orn::tRefPtr<TvEfx>& m : ship->ArtilleryMuzzles)
    {
        EXPECT_FALSE(m->IsOver());
    }
}

TEST_F(DeathTest, ThePlayersOwnSmokeIsHalfStrengthAndCollisionsShiftAFrame)
{
    MNetEntity::localPlayerVisibilityForcedGlobally = true;
    MShip* ship = Make(Sized(100.0f));
    ship->Move(0.05f);
    EXPECT_EQ(ship->DamageSmoke.Alpha, 1.0f);
    SetActUnit(ship);
    ship->Collided = true;
    ship->Move(0.05f);
    EXPECT_EQ(ship->DamageSmoke.Alpha, 0.5f);
    EXPECT_TRUE(ship->CollidedLastFrame);
    EXPECT_FALSE(ship->Collided);
    ship->Move(0.05f);
    EXPECT_FALSE(ship->CollidedLastFrame);
    SetActUnit(nullptr);
    MNetEntity::localPlayerVisibilityForcedGlobally = false;
}

TEST_F(DeathTest, BowParticlesRideTheSeaUnlessTheBowIsDeep)
{
    TvOcean* ocean = new TvOcean(nullptr, true);
    TvOcean::SetCurrent(ocean);
    MShip* ship = Make(shiplooks::TypeBody());
    ship->Move(0.05f);
    EXPECT_FLOAT_EQ(ship->BowParticleEfx[0]->m_EmitterPos.y, 0.5f);
    EXPECT_FLOAT_EQ(ship->BowParticleEfx[1]->m_EmitterPos.x, -2.0f);
    Place(ship, Orn::cVector3(0.0f, -10.0f, 0.0f));
    ship->Move(0.05f);
    // Placed where the hull carries it: 10 m down, at the node's own height in its frame.
    EXPECT_FLOAT_EQ(ship->BowParticleEfx[0]->m_LocalMatrix.GetTranslation().y, -10.0f);
    EXPECT_FLOAT_EQ(ship->BowParticleEfx[0]->m_EmitterPos.y, 0.0f);
    TvOcean::SetCurrent(nullptr);
    ocean->Release();
}

} // namespace
