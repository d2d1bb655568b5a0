#include "MDamageSmokeManager.h"

#include "mship.h"

#include "3D/c3dNode.h"
#include "System/OrnRandom.h"

MDamageSmokeManager::~MDamageSmokeManager()
{
    for (Smoke& s : Smokes)
        MShip::EndEffect(s.Efx);
}

void MDamageSmokeManager::SetDamage(float x)
{
    int want = static_cast<int>(static_cast<float>(MaxSmokes + 1) * x);
    if (want > MaxSmokes)
        want = MaxSmokes;
    if (static_cast<int>(Smokes.size()) < want)
        Smokes.resize(static_cast<size_t>(want));
}

void MDamageSmokeManager::Move(float dt)
{
    if (Owner == nullptr)
        return;
    SetDamage(1.0f - Owner->GetHPPercentage());
    TimeSinceHit += dt;
    const bool spawn = TimeSinceHit < kQuietTime && Owner->ValidateWorld().GetTranslation().y > kNoSmokeDepth;
    for (Smoke& slot : Smokes)
    {
        if (slot.Efx)
            slot.Efx->SetEmitterAlpha(Alpha);
        slot.Timer -= dt;
        if (slot.Timer > 0.0f)
            continue;
        MShip::EndEffect(slot.Efx);
        if (spawn)
            Spawn(slot);
    }
}

void MDamageSmokeManager::Spawn(Smoke& slot)
{
    const MShipClass* type = Owner->GetShipClass();
    const float length = type != nullptr ? type->m_Length : 0.0f;
    const float width = type != nullptr ? type->m_Width : 0.0f;
    const float height = type != nullptr ? type->m_Height : 0.0f;
    slot.Timer = Orn::ThreadRandom::GetInRange(1, 5.0f, 10.0f);
    const float z = Orn::ThreadRandom::GetInRange(1, -0.3f * length, 0.3f * length);
    const float x = Orn::ThreadRandom::GetInRange(1, -0.3f * width, 0.3f * width);
    const float y = 0.3f * height;
    // An empty list has nothing to choose from: the slot keeps its timer and stays empty.
    if (SmokeEffects.empty())
        return;
    const Orn::tRefPtr<TvEfxDef>& def = SmokeEffects[Orn::ThreadRandom::GetInteger(0) % SmokeEffects.size()];
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3(x, y, z));
    slot.Efx = TvEfx::Get(def, Owner->Get3dNode(), at, true, false, nullptr);
}
