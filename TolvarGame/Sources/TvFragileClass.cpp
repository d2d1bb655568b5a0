#include "TvFragileClass.h"

#include "DamageCategories.h"
#include "GameHelpers.h"
#include "TvDataRead.h"

#include <cstring>
#include <string>

namespace
{

TvFragileClass::TemplateLoader s_LoadTemplate = nullptr;
TvFragileClass::TemplateRelease s_ReleaseTemplate = nullptr;
TvFragileClass::FileExists s_FileExists = nullptr;

void ReadSection(const Orn::cLua::cVariable& entry, TvFragileClass::_DamageSection& section,
                 const std::string& path)
{
    if (!entry.IsTable())
    {
        Orn::cLua::Log("%s: section is not a table; defaults taken", path.c_str());
        return;
    }
    const Orn::cLua::cVariable category = entry.GetVariable("MshCategory");
    if (category.IsString())
        section.m_Category = DamageCategories::Find(category.GetString());
    else if (!category.IsNil())
        TvDataRead::ReportKind(category, "MshCategory", "string", path.c_str());
    section.m_Index = TvDataRead::Int(entry, "Index", 0, path.c_str());
    section.m_FireEfxId = TvDataRead::Int(entry, "FireEfx", 0, path.c_str());
    section.m_FailureChance = TvDataRead::Float(entry, "FailureChance", -100.0f, path.c_str()) * 0.01f;
    section.m_FailureDamageThreshold =
        TvDataRead::Float(entry, "FailureDamageThreshold", -1.0f, path.c_str());
}

} // namespace

TvFragileClass::TvFragileClass()
    : m_Unique(false)
    , m_ExplosionType(-1)
    , m_Prepared(false)
    , m_HP(0.0f)
    , m_Armour(0.0f)
    , m_Template(nullptr)
    , m_Name(nullptr)
{
}

TvFragileClass::~TvFragileClass()
{
    delete[] m_Name;
    if (m_Template != nullptr && s_ReleaseTemplate != nullptr)
        s_ReleaseTemplate(m_Template);
}

void TvFragileClass::SetModelHooks(TemplateLoader load, TemplateRelease release, FileExists exists)
{
    s_LoadTemplate = load;
    s_ReleaseTemplate = release;
    s_FileExists = exists;
}

const char* TvFragileClass::Path() const
{
    return m_TablePath.GetLength() > 0 ? m_TablePath.GetText() : "class";
}

bool TvFragileClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const char* path = Path();
    if (!table.IsTable())
    {
        Orn::cLua::Log("%s: not a table; defaults taken", path);
        return false;
    }
    const Orn::cLua::cVariable name = table.GetVariable("Name");
    if (name.IsString())
    {
        delete[] m_Name;
        m_Name = my_strdup(name.GetString());
    }
    else if (!name.IsNil())
        TvDataRead::ReportKind(name, "Name", "string", path);
    m_Unique = TvDataRead::Bool(table, "Unique", false, path);
    m_Mesh = TvDataRead::String(table, "Mesh", "", path);
    m_Comment = TvDataRead::String(table, "Comment", "", path);
    m_HP = TvDataRead::Float(table, "HP", 100.0f, path);
    m_Armour = TvDataRead::Float(table, "Armour", 0.0f, path);
    // Only an integral number counts: 2.5 leaves "no debris".
    const Orn::cLua::cVariable explosion = table.GetVariable("ExplosionType");
    if (explosion.IsInt())
        m_ExplosionType = explosion.GetInt();
    else if (!explosion.IsNil())
        Orn::cLua::Log("%s.ExplosionType: integral number expected; ignored", path);

    if (TvDataRead::Table(table, "Damage", path))
    {
        const Orn::cLua::cVariable damage = table.GetVariable("Damage");
        const std::string damagePath = std::string(path) + ".Damage";
        if (TvDataRead::Table(damage, "Sections", damagePath.c_str()))
        {
            const Orn::cLua::cVariable sections = damage.GetVariable("Sections");
            Orn::cLua::cVariable key, value;
            for (sections.Begin(key, value); !sections.End(key); sections.Next(key, value))
            {
                _DamageSection section;
                ReadSection(value, section, damagePath + ".Sections");
                m_Sections.push_back(section);
            }
        }
    }

    // Steps stand under the texts "0", "1", ...: an array from 1 gives none.
    if (TvDataRead::Table(table, "FakeExplosionEffects", path))
    {
        const Orn::cLua::cVariable steps = table.GetVariable("FakeExplosionEffects");
        for (int n = 0;; ++n)
        {
            const std::string key = std::to_string(n);
            const Orn::cLua::cVariable step = steps.GetVariable(key.c_str());
            if (!step.IsTable())
                break;
            _FakeExplEffect effect;
            effect.m_HPThreshold = step.GetVariable(1).GetFloat();
            effect.m_PointIndex = step.GetVariable(2).GetInt();
            effect.m_ShipPartGroup = step.GetVariable(3).GetInt();
            effect.m_EffectId = step.GetVariable(4).GetInt();
            m_FakeExplEffects.push_back(effect);
        }
    }

    if (TvDataRead::Table(table, "Emberkek", path))
    {
        const Orn::cLua::cVariable crew = table.GetVariable("Emberkek");
        Orn::cLua::cVariable key, value;
        for (crew.Begin(key, value); !crew.End(key); crew.Next(key, value))
        {
            if (!value.IsString())
            {
                Orn::cLua::Log("%s.Emberkek: figure class name expected, %s found; entry skipped",
                               path, value.GetTypeString());
                continue;
            }
            m_Emberkek[key.GetInt()].m_FigureClass = Orn::tString<char>(value.GetString());
        }
    }
    return true;
}

Orn::tString<char> TvFragileClass::EnemyMeshName(const Orn::tString<char>& mesh,
                                                 bool (*exists)(const Orn::tString<char>&))
{
    const char* text = mesh.GetText();
    const char* dot = std::strchr(text, '.');
    if (dot == nullptr || exists == nullptr)
        return mesh;
    std::string enemy(text, dot);
    enemy += "_enemy";
    enemy += dot;
    const Orn::tString<char> candidate(enemy.c_str());
    return exists(candidate) ? candidate : mesh;
}

void TvFragileClass::LoadGameObjectTemplate(bool enemy)
{
    if (m_Mesh.GetLength() == 0 || m_Template != nullptr)
        return;
    if (enemy)
        m_Mesh = EnemyMeshName(m_Mesh, s_FileExists);
    if (s_LoadTemplate != nullptr)
        m_Template = s_LoadTemplate(m_Mesh);
}

void TvFragileClass::Prepare(bool enemy)
{
    LoadGameObjectTemplate(enemy);
    if (m_Template != nullptr)
        PrepareGameObjectTemplate();
    m_Prepared = true;
}

bool TvFragileClass::Check()
{
    return true;
}

bool TvFragileClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE;
}

EntityTypes TvFragileClass::GetType() const
{
    return ET_FRAGILE;
}

void TvFragileClass::PrepareGameObjectTemplate()
{
    // Crew frames, explosion and damage-effect points come from the template's auxiliary
    // records; the model system fills them through its template hooks.
    for (_DamageSection& section : m_Sections)
        section.m_FirePoint = section.m_ExplosionPoint;
}

float TvFragileClass::GetUnderwaterArmour() const
{
    return m_Armour;
}

TvFragileClass::_DamageSection* TvFragileClass::GetDamageSection(int category, int index)
{
    if (m_Sections.empty())
        return nullptr;
    for (_DamageSection& section : m_Sections)
        if (section.m_Category == category && section.m_Index == index)
            return &section;
    return &m_Sections.front();
}
