#pragma once
// The type description shared by every damageable object of one type: hit points, armour,
// the ship-part debris thrown when the damage look worsens, the damage sections with their
// fire effects and failure odds, the damage-effect steps, the crew figures and the model.
// Read once by ProcessParams (subclasses read their own keys after it), prepared once, then
// only read. Reference counted: a new type holds one reference.
//
// Effects and crew figure classes are kept by their ids and names; the effect and figure
// systems resolve them when they build what they show.

#include "EntityTypes.h"
#include "LuaAPI/cLua.h"
#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "ZeroNew.h"

#include <map>
#include <vector>

class MGameObjectTemplate;

class TvFragileClass : public ZeroNew, public Orn::cRefCounter
{
public:
    // One step of the damage look: fires when the hit-point fraction falls below the threshold.
    struct _FakeExplEffect
    {
        float m_HPThreshold = 0.0f;
        int m_ShipPartGroup = 0;  // below 0: none
        int m_PointIndex = 0;     // into the damage-effect points
        int m_EffectId = 0;
    };

    class _DamageSection
    {
    public:
        virtual ~_DamageSection() = default;

        int m_Category = -1;  // damage category; -1 when the name is not known
        int m_Index = 0;
        Orn::cVector3 m_ExplosionPoint;
        Orn::cVector3 m_FirePoint;
        int m_FireEfxId = 0;  // 0 (or an id without a definition) stands for "BigFire"
        float m_FailureChance = -1.0f;  // a probability; -1 when not given
        float m_FailureDamageThreshold = -1.0f;
    };

    struct EmberkeDesc
    {
        Orn::cMatrix4x4 m_Local = Orn::cMatrix4x4::Identity();
        Orn::tString<char> m_FigureClass;
    };

    TvFragileClass();
    ~TvFragileClass() override;

    // Reads the type's table. path names it in log lines ("VehicleClass[12]").
    virtual bool ProcessParams(Orn::cLua::cVariable& table);
    virtual const char* GetTypeStr() const = 0;
    virtual void Prepare(bool enemy);
    virtual bool Check();
    virtual bool IsA(EntityTypes type) const;
    virtual EntityTypes GetType() const;
    virtual void PrepareGameObjectTemplate();
    virtual float GetUnderwaterArmour() const;

    // The first section of the category and index; the first section of the type when none
    // matches (callers rely on getting one); null when the type has none.
    _DamageSection* GetDamageSection(int category, int index);

    // The model file an enemy preparation loads: "_enemy" inserted before the first '.' when
    // that file exists; otherwise the name unchanged.
    static Orn::tString<char> EnemyMeshName(const Orn::tString<char>& mesh,
                                            bool (*exists)(const Orn::tString<char>&));

    // How a model file becomes a template and whether a file exists: wired by the model
    // system; unset, no type gets a template and no enemy variant is found.
    using TemplateLoader = MGameObjectTemplate* (*)(const Orn::tString<char>& mesh);
    using TemplateRelease = void (*)(MGameObjectTemplate* t);
    using FileExists = bool (*)(const Orn::tString<char>& name);
    static void SetModelHooks(TemplateLoader load, TemplateRelease release, FileExists exists);

    std::vector<_FakeExplEffect> m_FakeExplEffects;
    std::vector<_DamageSection> m_Sections;
    std::vector<Orn::cVector3> m_FakeExplPoints;
    bool m_Unique;
    Orn::tString<char> m_Mesh;
    int m_ExplosionType;
    bool m_Prepared;
    float m_HP;
    float m_Armour;
    MGameObjectTemplate* m_Template;
    char* m_Name;
    Orn::tString<char> m_Comment;
    std::map<int, EmberkeDesc> m_Emberkek;
    // The table's name in log lines; set by the reader before ProcessParams.
    Orn::tString<char> m_TablePath;

protected:
    void LoadGameObjectTemplate(bool enemy);
    const char* Path() const;
};
