#pragma once
// A developer display: the watched damageable object and its damageable children as an
// indented tree of names on the screen, with the flooding ratio of every ship among them. The
// command cursor and the free camera's test shots choose the watched entity; it draws only
// while shown (a developer switch sets m_Shown), and forgets the target when it is killed.

#include "Receiver.h"
#include "System/tSingleton.h"

class SGameEntity;
class TvFragile;

class DamageDebug : public Receiver, public Orn::tSingleton<DamageDebug>
{
public:
    // Screen text at (x, y); and the flooding ratio of a ship. Wired by the game.
    struct Output
    {
        void (*print)(float x, float y, const char* text) = nullptr;
        float (*waterRatio)(TvFragile& ship) = nullptr;
    };
    static Output s_Output;

    DamageDebug() = default;
    ~DamageDebug() override;

    void SetTarget(SGameEntity* target);
    SGameEntity* GetTarget() const { return m_Target; }
    void EntityKilled(Sender* sender) override;
    // Once per rendered frame.
    void Render();

    bool m_Shown = false;

private:
    SGameEntity* m_Target = nullptr;
};

// The drawing cursor of one listing.
class DamageLister
{
public:
    void Entry(TvFragile& entity);
    void Show(TvFragile* entity);

    float m_Row = 0.0f;
    float m_Indent = 0.0f;
};
