#pragma once
// Game effects as their users see them: a definition by id from the "Effects" table, instances
// made by the four Get forms and held through counted references, stopped, restarted or ended
// at once, and the fields owners write every frame (speed, rudder, displacement...).
//
// This build records instead of showing: each Get, Stop, Restart, InstantKill and element
// write is appended to TvEfxLog, and an instance has no running elements, so IsOver answers
// whether it was stopped or killed. Tests read the log; headless runs leave it off.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

#include <cstdint>
#include <vector>

namespace Orn
{
class c3dNode;
class cCamera;
class cLua;
class cScene;
} // namespace Orn

class TvEfx;

// One entry of the "Effects" table.
class TvEfxDef : public Orn::cRefCounter
{
public:
    explicit TvEfxDef(int id)
        : m_Id(id)
    {
    }

    // The cached definition of entry id; empty for an id below 1 and, with requireTable, for
    // an id that the entry check refuses.
    static Orn::tRefPtr<TvEfxDef> GetEffectDef(int id, bool requireTable = false);
    // The definition of a named effect: the id of the name, then as the id form; empty for an
    // empty or unknown name.
    static Orn::tRefPtr<TvEfxDef> GetEffectDef(const Orn::tString<char>& name, bool requireTable = false);
    // The id of the "Effects" entry whose "Name" is the name (any letter case), 0 when none.
    // The names are gathered from the table once, at the first lookup that finds it; where
    // two entries share a name the lower id keeps it.
    static int GetEfxId(const Orn::tString<char>& name);
    // Whether the "Effects" entry of an id is a table; unset, every id from 1 is.
    static inline bool (*s_EntryIsTable)(int id) = nullptr;
    // The script state whose global "Effects" table names the effects; unset, no name is known.
    static inline Orn::cLua* (*s_EffectsState)() = nullptr;
    // Drops the cache, the name map and the hooks (test isolation).
    static void Reset();

    int m_Id;
    Orn::tString<char> m_Name;
};

// One element of an instance: a sound's volume and parameters, a particle system's strength.
class TvEfxElement : public Orn::cRefCounter
{
public:
    TvEfxElement(TvEfx* owner, const Orn::tString<char>& name)
        : m_Owner(owner)
        , m_Name(name)
    {
    }

    void SetAlpha(float alpha);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetParam(const Orn::tString<char>& name, float value);

    TvEfx* m_Owner;
    Orn::tString<char> m_Name;
    float m_Alpha = 1.0f;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
};

class TvEfx : public Orn::cRefCounter
{
public:
    // World placement; the scene only matters by being given.
    static Orn::tRefPtr<TvEfx> Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::cScene* scene,
                                   const Orn::cMatrix4x4& world, bool startStopped, void* user);
    static Orn::tRefPtr<TvEfx> Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::cScene* scene,
                                   const Orn::cVector3& position, bool startStopped, void* user);
    // Following a node; local placements are relative to it.
    static Orn::tRefPtr<TvEfx> Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node,
                                   const Orn::cMatrix4x4& matrix, bool local, bool startStopped,
                                   void* user);
    static Orn::tRefPtr<TvEfx> Get(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node,
                                   const Orn::cVector3& position, bool local, bool startStopped,
                                   void* user);

    ~TvEfx() override;

    // Once; running elements would fade out.
    void Stop();
    // Revives a killed instance; a stopped one starts again at the next update.
    void Restart();
    // Ends the instance at once and marks it killed.
    void InstantKill();
    bool IsOver() const;
    // The running element of the name, started when it is not.
    Orn::tRefPtr<TvEfxElement> GetActiveElement(const Orn::tString<char>& name);
    // The emitter alpha of every running element.
    void SetEmitterAlpha(float alpha);
    void UpdateMe(float dt, Orn::cCamera* camera);

    Orn::tRefPtr<TvEfxDef> m_Definition;
    Orn::c3dNode* m_ParentNode = nullptr;  // not held here; the recording build never reads it
    Orn::cMatrix4x4 m_LocalMatrix = Orn::cMatrix4x4::Identity();
    void* m_UserData = nullptr;
    bool m_Stopped = false;
    bool m_Killed = false;
    bool m_RestartPending = false;
    uint8_t m_ReleaseWhenEnded = 0;
    int m_TrackDisplacement = 1;
    float m_Speed = 1.0f;
    float m_SpeedScale = 1.0f;
    float m_Rudder = 0.0f;
    float m_TrailParam = 0.0f;
    float m_Age = 0.0f;
    uint32_t m_Flags = 0;
    Orn::cVector3 m_Direction{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_Size{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_EmitterPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 m_Displacement{0.0f, 0.0f, 0.0f};

private:
    TvEfx(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node, const Orn::cMatrix4x4& matrix,
          bool startStopped, void* user);
    static Orn::tRefPtr<TvEfx> Make(const Orn::tRefPtr<TvEfxDef>& def, Orn::c3dNode* node,
                                    const Orn::cMatrix4x4& matrix, bool startStopped, void* user);

    std::vector<Orn::tRefPtr<TvEfxElement>> m_Elements;
};

// Ends an instance at once (the manager's entry point for owners).
class TvEfxManager
{
public:
    static void InstantKill(TvEfx* efx)
    {
        if (efx != nullptr)
            efx->InstantKill();
    }
};

// What the recording build saw, in call order.
struct TvEfxLog
{
    enum Op : uint8_t
    {
        Create,
        Stop,
        Restart,
        Kill,
        Element,
    };
    struct Entry
    {
        Op m_Op;
        int m_DefId;
        Orn::cVector3 m_Position;  // creation: the placement's translation
        bool m_OnNode;
        Orn::tString<char> m_Name;  // element name or element parameter
        float m_Value;
    };

    static void Enable(bool on);
    static bool IsEnabled();
    static void Clear();
    static std::vector<Entry> Entries();
    static size_t Count(Op op, int defId);
    static void Add(const Entry& entry);
};
