#include "MVehicleClass.h"

#include "MGameObject.h"
#include "Tv3DMath.h"
#include "TvDataRead.h"

#include <cmath>
#include <string>

const char* const MVehicleClass::kEffectKeys[kEffectCount] = {
    "EngineSoundEfx", "ContFireEfx",   "DeadMeatEfx", "WindEfx",   "TooFastEfx",
    "HajoCsavarEfx",  "OrrHullamEfx",  "ElevatorEfx", "SonarPing",
};

namespace
{

Orn::cRefCounter* (*s_CreateDeviceClass)(int id) = nullptr;

constexpr float kQuarterPi = 0.7853982f;
constexpr float kTwentyDegrees = 0.34906587f;
constexpr float kRaisedVert = 0.78714347f;
constexpr float kClassPi = 3.1415927f;

// An integer key of a data table within [low, high]; logs and answers false otherwise.
bool IndexKey(const Orn::cLua::cVariable& key, int low, int high, const std::string& path, int& out)
{
    if (!key.IsInt())
    {
        Orn::cLua::Log("%s: key of kind %s is not an integer; entry skipped", path.c_str(), key.GetTypeString());
        return false;
    }
    const float value = key.GetFloat();
    if (value < static_cast<float>(low) || value > static_cast<float>(high))
    {
        Orn::cLua::Log("%s: key %.0f outside %d..%d; entry skipped", path.c_str(), value, low, high);
        return false;
    }
    out = key.GetInt();
    return true;
}

// A value the format requires to be a table; logs otherwise.
bool RequireTable(const Orn::cLua::cVariable& value, const std::string& path)
{
    if (value.IsTable())
        return true;
    Orn::cLua::Log("%s: table expected, %s found; ignored", path.c_str(), value.GetTypeString());
    return false;
}

// The integers of a table, in table order; other values are logged and skipped.
std::vector<int> IntList(const Orn::cLua::cVariable& table, const std::string& path)
{
    std::vector<int> values;
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (value.IsFloat())
            values.push_back(value.GetInt());
        else
            Orn::cLua::Log("%s: number expected, %s found; skipped", path.c_str(), value.GetTypeString());
    }
    return values;
}

std::string Sub(const std::string& path, const char* key)
{
    return path + "." + key;
}

std::string Sub(const std::string& path, int key)
{
    return path + "[" + std::to_string(key) + "]";
}

} // namespace

bool MVehicleClass::MovieCameraPositions::NoCase::operator()(const Orn::tString<char>& a,
                                                            const Orn::tString<char>& b) const
{
    return Orn::StringCompareNoCase(a.GetText(), b.GetText()) < 0;
}

MVehicleClass::MVehicleClass()
    : m_ClassId(0)
    , m_NumEngines(0)
    , m_CockpitTemplate(nullptr)
    , m_SpecRole(0)
    , m_Length(0.0f)
    , m_Width(0.0f)
    , m_Height(0.0f)
    , m_TotalHeight(0.0f)
    , m_Mass(1.0f)
    , m_ReconClass(-1)
    , m_ReconModifierSq(1.0f)
    , m_MovieCameraPositions(nullptr)
    , m_LaunchedClass(-1)
    , m_LaunchEquipment(0)
    , m_LaunchStock(0)
    , m_MaxLaunchedPlanes(0)
    , m_Repairable(true)
    , m_Effects{}
    , m_Cost(0)
    , m_DefaultEquipment(0)
{
}

MVehicleClass::~MVehicleClass()
{
    for (CLIST<EqPlace>* variant : m_Equipments)
    {
        variant->DeleteAll();
        delete variant;
    }
    delete m_MovieCameraPositions;
    for (MPlatform* platform : m_Platforms)
        if (platform != nullptr)
            platform->Release();
}

void MVehicleClass::SetDeviceClassFactory(Orn::cRefCounter* (*create)(int id))
{
    s_CreateDeviceClass = create;
}

bool MVehicleClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!TvFragileClass::ProcessParams(table))
        return false;
    const std::string path = Path();
    const char* p = path.c_str();
    m_Icon = TvDataRead::String(table, "SMIcon", "gui\\units\\b25.tga", p);
    m_Width = TvDataRead::Float(table, "Width", 0.0f, p);
    m_Length = TvDataRead::Float(table, "Length", 0.0f, p);
    m_Height = TvDataRead::Float(table, "Height", 0.0f, p);
    m_TotalHeight = TvDataRead::Float(table, "TotalHeight", m_Height, p);
    m_Mass = TvDataRead::Float(table, "Mass", 1.0f, p);
    ReadCatapult(table);
    m_CockpitMesh = TvDataRead::String(table, "CockpitMesh", "", p);
    const Orn::cLua::cVariable camera = table.GetVariable("CockpitCameraPos");
    if (camera.IsTable())
        m_CockpitCameraPos = camera.GetVector3(Orn::cVector3(0.0f, 0.0f, 0.0f));
    else if (!camera.IsNil())
        TvDataRead::ReportKind(camera, "CockpitCameraPos", "table", p);
    const Orn::tString<char> role = TvDataRead::String(table, "SpecRole", "", p);
    m_SpecRole = Orn::StringCompareNoCase(role.GetText(), "BomberPilot") == 0 ? kSpecRoleBomberPilot : 0;

    const Orn::cLua::cVariable sound = table.GetVariable("SoundEfx");
    if (!sound.IsNil() && RequireTable(sound, Sub(path, "SoundEfx")))
    {
        for (int i = 0; i < kEffectCount; ++i)
        {
            const Orn::cLua::cVariable id = sound.GetVariable(kEffectKeys[i]);
            if (id.IsInt())
                m_Effects[i] = id.GetInt();
        }
        const Orn::cLua::cVariable ambient = sound.GetVariable("Ambient");
        if (ambient.IsString())
            m_Ambient = Orn::tString<char>(ambient.GetString());
    }
    m_Cost = TvDataRead::Int(table, "Cost", 0, p);

    const Orn::cLua::cVariable platforms = table.GetVariable("Platforms");
    if (!platforms.IsNil() && RequireTable(platforms, Sub(path, "Platforms")))
        ReadPlatforms(platforms);

    const Orn::cLua::cVariable groups = table.GetVariable("GunDelayGroups");
    if (!groups.IsNil() && RequireTable(groups, Sub(path, "GunDelayGroups")))
    {
        Orn::cLua::cVariable key, value;
        for (groups.Begin(key, value); !groups.End(key); groups.Next(key, value))
            if (RequireTable(value, Sub(path, "GunDelayGroups")))
                m_GunDelayGroups.push_back(IntList(value, Sub(path, "GunDelayGroups")));
    }

    m_DefaultEquipment = TvDataRead::Int(table, "DefaultEquipment", 0, p);
    const Orn::cLua::cVariable equipments = table.GetVariable("Equipments");
    if (!equipments.IsNil() && RequireTable(equipments, Sub(path, "Equipments")))
        ReadEquipments(equipments);

    const float recon = TvDataRead::Float(table, "ReconModifier", 1.0f, p);
    m_ReconModifierSq = recon * recon;
    const Orn::cLua::cVariable reconClass = table.GetVariable("ReconClass");
    if (reconClass.IsFloat())
        m_ReconClass = reconClass.GetInt();
    else if (!reconClass.IsNil())
        TvDataRead::ReportKind(reconClass, "ReconClass", "number", p);

    const Orn::cLua::cVariable movie = table.GetVariable("MovieCameraPositions");
    if (movie.IsTable())
        ReadMovieCameraPositions(movie);
    else if (!movie.IsNil())
        TvDataRead::ReportKind(movie, "MovieCameraPositions", "table", p);

    m_Repairable = TvDataRead::Bool(table, "Repair", true, p);

    const Orn::cLua::cVariable flags = table.GetVariable("Flags");
    if (!flags.IsNil() && RequireTable(flags, Sub(path, "Flags")))
        ReadFlags(flags);
    return true;
}

void MVehicleClass::ReadCatapult(const Orn::cLua::cVariable& table)
{
    const Orn::cLua::cVariable catapult = table.GetVariable("Catapult");
    if (!catapult.IsTable())
    {
        m_LaunchedClass = -1;
        m_LaunchStock = 0;
        m_MaxLaunchedPlanes = 0;
        return;
    }
    const std::string path = Sub(Path(), "Catapult");
    m_LaunchedClass = TvDataRead::Int(catapult, "LaunchedClass", -1, path.c_str());
    m_LaunchEquipment = TvDataRead::Int(catapult, "Equipment", 0, path.c_str());
    m_LaunchStock = TvDataRead::Int(catapult, "LaunchStock", 0, path.c_str());
    m_MaxLaunchedPlanes = TvDataRead::Int(catapult, "MaxLaunchedPlanes", 0, path.c_str());
}

void MVehicleClass::ReadPlatforms(const Orn::cLua::cVariable& platforms)
{
    const std::string base = Sub(Path(), "Platforms");
    Orn::cLua::cVariable key, entry;
    for (platforms.Begin(key, entry); !platforms.End(key); platforms.Next(key, entry))
    {
        int number = 0;
        if (!IndexKey(key, 0, kMaxPlatform, base, number))
            continue;
        const std::string path = Sub(base, number);
        if (!RequireTable(entry, path))
            continue;
        auto* platform = new MPlatform;
        platform->platformIndex = number;
        platform->pilotFires = entry.GetVariable("PilotFires").GetBool();
        if (platform->pilotFires)
            platform->forwardAim = entry.GetVariable("ForwardAim").GetFloat();
        platform->useBayDoor = entry.GetVariable("UseBayDoor").GetBool();
        platform->mainPlatform = entry.GetVariable("MainPlatform").GetBool();
        platform->name = TvDataRead::String(entry, "Name", "", path.c_str());

        const Orn::cLua::cVariable guns = entry.GetVariable("Gun");
        if (!guns.IsNil() && RequireTable(guns, Sub(path, "Gun")))
            platform->gunClassIds = IntList(guns, Sub(path, "Gun"));
        const Orn::cLua::cVariable defaultGun = entry.GetVariable("DefaultGun");
        if (defaultGun.IsFloat())
            platform->defaultGun = defaultGun.GetInt();
        else
            platform->defaultGun = platform->gunClassIds.empty() ? -1 : platform->gunClassIds.front();
        // The references keep the gun classes loaded while the platform lives; the default gun
        // is held once more even when it is also listed.
        std::vector<int> held = platform->gunClassIds;
        if (platform->defaultGun >= 0)
            held.push_back(platform->defaultGun);
        for (int id : held)
            platform->gunClasses.push_back(s_CreateDeviceClass != nullptr ? s_CreateDeviceClass(id) : nullptr);

        const Orn::cLua::cVariable windows = entry.GetVariable("Windows");
        if (!windows.IsNil() && RequireTable(windows, Sub(path, "Windows")))
        {
            Orn::cLua::cVariable wkey, wvalue;
            for (windows.Begin(wkey, wvalue); !windows.End(wkey); windows.Next(wkey, wvalue))
            {
                if (!RequireTable(wvalue, Sub(path, "Windows")))
                    continue;
                FireWindow w;
                w.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
                const Orn::cLua::cVariable nofire = wvalue.GetVariable("Nofire");
                if (nofire.IsBool() && nofire.GetBool())
                    w.flags &= ~FireWindow::CAN_FIRE;
                w.minHorzAngle = wvalue.GetVariable("MinHorzAngle").GetFloat();
                w.maxHorzAngle = wvalue.GetVariable("MaxHorzAngle").GetFloat();
                w.minVertAngle = wvalue.GetVariable("MinVertAngle").GetFloat();
                w.maxVertAngle = wvalue.GetVariable("MaxVertAngle").GetFloat();
                // Low elevation limits between 20 and 45 degrees are lifted just past 45.
                if (w.maxVertAngle < kQuarterPi && w.maxVertAngle > kTwentyDegrees)
                    w.maxVertAngle = kRaisedVert;
                // A span just over half a turn would wrap into a sliver; keep it inside.
                const float span = w.maxHorzAngle - w.minHorzAngle;
                if (span > kClassPi && span < kClassPi + 0.001f)
                    w.maxHorzAngle -= 0.001f;
                if (!platform->AddFireWindow(w))
                    Orn::cLua::Log("%s.Windows: window overlaps an earlier one; ignored", path.c_str());
            }
        }

        const Orn::cLua::cVariable follow = entry.GetVariable("DirectorFollowPlatforms");
        if (!follow.IsNil() && RequireTable(follow, Sub(path, "DirectorFollowPlatforms")))
            platform->directorFollowPlatforms = IntList(follow, Sub(path, "DirectorFollowPlatforms"));

        platform->restHorzAngle = MPlatform::kNoDirection;
        platform->restVertAngle = 0.0f;
        const Orn::cLua::cVariable rest = entry.GetVariable("RestAngles");
        if (!rest.IsNil() && RequireTable(rest, Sub(path, "RestAngles")))
        {
            platform->restHorzAngle = rest.GetVariable(1).GetFloat();
            const Orn::cLua::cVariable second = rest.GetVariable(2);
            if (!second.IsNil())
                platform->restVertAngle = second.GetFloat();
        }

        if (static_cast<int>(m_Platforms.size()) <= number)
            m_Platforms.resize(number + 1, nullptr);
        if (m_Platforms[number] != nullptr)
            m_Platforms[number]->Release();
        m_Platforms[number] = platform;
    }
}

void MVehicleClass::ReadEquipments(const Orn::cLua::cVariable& equipments)
{
    const std::string base = Sub(Path(), "Equipments");
    for (int n = 1;; ++n)
    {
        const Orn::cLua::cVariable element = equipments.GetVariable(n);
        if (element.IsNil() || !element.Valid())
            break;
        auto* variant = new CLIST<EqPlace>;
        m_Equipments.push_back(variant);
        const std::string path = Sub(base, n);
        // A variant of another kind stays empty so that later variants keep their numbers.
        if (!RequireTable(element, path))
            continue;
        Orn::cLua::cVariable key, value;
        for (element.Begin(key, value); !element.End(key); element.Next(key, value))
        {
            int platform = 0;
            if (!IndexKey(key, 0, kMaxPlatform, path, platform))
                continue;
            EqPlace item;
            item.m_Platform = platform;
            if (value.IsFloat())
            {
                item.m_DeviceClass = value.GetInt();
                item.m_Ammo = 1;
                item.m_ReloadTime = 30.0f;
            }
            else if (value.IsTable() && value.GetVariable(1).IsNil())
            {
                // Named form: "Platform" carries the device class; the platform is the key.
                item.m_DeviceClass = value.GetVariable("Platform").GetInt();
                item.m_Ammo = value.GetVariable("Ammo").GetInt();
                item.m_ReloadTime = value.GetVariable("ReloadTime").GetFloat(30.0f);
            }
            else if (value.IsTable())
            {
                item.m_DeviceClass = value.GetVariable(1).GetInt();
                item.m_Ammo = value.GetVariable(2).GetInt();
                item.m_ReloadTime = value.GetVariable(3).GetFloat(30.0f);
            }
            else
            {
                Orn::cLua::Log("%s[%d]: number or table expected, %s found; item skipped", path.c_str(),
                               platform, value.GetTypeString());
                continue;
            }
            variant->AddTail(new EqPlace(item));
        }
    }
}

void MVehicleClass::ReadMovieCameraPositions(const Orn::cLua::cVariable& movie)
{
    const std::string base = Sub(Path(), "MovieCameraPositions");
    auto* record = new MovieCameraPositions;
    delete m_MovieCameraPositions;
    m_MovieCameraPositions = record;

    const Orn::cLua::cVariable positions = movie.GetVariable("Positions");
    if (RequireTable(positions, Sub(base, "Positions")))
    {
        Orn::cLua::cVariable key, value;
        for (positions.Begin(key, value); !positions.End(key); positions.Next(key, value))
        {
            int n = 0;
            if (!IndexKey(key, 1, kMaxMoviePositions, Sub(base, "Positions"), n))
                continue;
            const std::string path = Sub(Sub(base, "Positions"), n);
            if (!RequireTable(value, path))
                continue;
            if (static_cast<int>(record->m_Positions.size()) < n)
                record->m_Positions.resize(n);
            MovieCameraPosition& pos = record->m_Positions[n - 1];
            pos.m_Range = ViewAngleRange();
            pos.m_PureSnitt = TvDataRead::Bool(value, "PureSnitt", false, path.c_str());
            if (pos.m_PureSnitt)
                continue;
            pos.m_Name = TvDataRead::String(value, "Name", "", path.c_str());
            if (!value.GetVariable("MinHorzAngle").IsNil() || !value.GetVariable("MaxHorzAngle").IsNil())
            {
                pos.m_Range.m_MinHorz = value.GetVariable("MinHorzAngle").GetFloat();
                pos.m_Range.m_MaxHorz = value.GetVariable("MaxHorzAngle").GetFloat();
            }
            if (!value.GetVariable("MinVertAngle").IsNil() || !value.GetVariable("MaxVertAngle").IsNil())
            {
                pos.m_Range.m_MinVert = value.GetVariable("MinVertAngle").GetFloat();
                pos.m_Range.m_MaxVert = value.GetVariable("MaxVertAngle").GetFloat();
            }
        }
    }

    const Orn::cLua::cVariable cuts = movie.GetVariable("SnittPositions");
    if (RequireTable(cuts, Sub(base, "SnittPositions")))
    {
        Orn::cLua::cVariable name, pairs;
        for (cuts.Begin(name, pairs); !cuts.End(name); cuts.Next(name, pairs))
        {
            if (!name.IsString())
            {
                Orn::cLua::Log("%s.SnittPositions: cut name expected; entry skipped", base.c_str());
                continue;
            }
            const std::string path = Sub(Sub(base, "SnittPositions"), name.GetString());
            if (!RequireTable(pairs, path))
                continue;
            std::vector<int> block;
            Orn::cLua::cVariable i, j;
            for (pairs.Begin(i, j); !pairs.End(i); pairs.Next(i, j))
            {
                int index = 0;
                if (!IndexKey(i, 1, kMaxMoviePositions, path, index))
                    continue;
                if (static_cast<int>(block.size()) < index)
                    block.resize(index, 0);
                block[index - 1] = j.GetInt() - 1;
            }
            record->m_Cuts[Orn::tString<char>(name.GetString())] = block;
        }
    }
}

void MVehicleClass::ReadFlags(const Orn::cLua::cVariable& flags)
{
    const std::string base = Sub(Path(), "Flags");
    // Sizes first, so that a key out of range allocates nothing.
    int count = static_cast<int>(m_Flags.size());
    Orn::cLua::cVariable key, value;
    for (flags.Begin(key, value); !flags.End(key); flags.Next(key, value))
    {
        int n = 0;
        if (IndexKey(key, 1, kMaxFlags, base, n) && n > count)
            count = n;
    }
    m_Flags.resize(count);
    for (flags.Begin(key, value); !flags.End(key); flags.Next(key, value))
    {
        if (!key.IsInt() || key.GetFloat() < 1.0f || key.GetFloat() > static_cast<float>(kMaxFlags))
            continue;
        const int n = key.GetInt();
        const std::string path = Sub(base, n);
        if (!RequireTable(value, path))
            continue;
        FlagData& flag = m_Flags[n - 1];
        flag.SizeHorizontal = TvDataRead::Float(value, "SizeHorizontal", 2.5f, path.c_str());
        flag.SizeVertical = TvDataRead::Float(value, "SizeVertical", 1.5f, path.c_str());
        flag.ForcedTexture = TvDataRead::String(value, "ForcedTexture", "", path.c_str());
    }
}

void MVehicleClass::Prepare(bool enemy)
{
    if (m_Prepared)
        return;
    TvFragileClass::Prepare(enemy);
    for (MPlatform* platform : m_Platforms)
        if (platform != nullptr)
            platform->Prepare();
}

bool MVehicleClass::Check()
{
    return TvFragileClass::Check();
}

bool MVehicleClass::IsA(EntityTypes type) const
{
    return type == ET_VEHICLE || type == ET_FRAGILE;
}

EntityTypes MVehicleClass::GetType() const
{
    return ET_VEHICLE;
}

void MVehicleClass::PrepareGameObjectTemplate()
{
    TvFragileClass::PrepareGameObjectTemplate();
    if (m_Template == nullptr)
        return;
    for (MPlatform* platform : m_Platforms)
        if (platform != nullptr)
        {
            Orn::cMatrix4x4 mount;
            if (FrameOfRecord(m_Template->FindSingleAux("slot", platform->platformIndex), mount))
                platform->transform = mount;
        }
}

bool MVehicleClass::FrameOfRecord(const MAux* aux, Orn::cMatrix4x4& m)
{
    if (aux == nullptr || aux->m_Points.size() < 3)
        return false;
    const Orn::cVector3& p0 = aux->m_Points[0];
    const Orn::cVector3 forward = aux->m_Points[2] - p0;
    const Orn::cVector3 side = aux->m_Points[1] - p0;
    m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, p0);
    m.SetRow(2, forward);
    m.SetRow(1, forward.Cross(side));
    NormalMatrix_zy(m);
    return true;
}

SGameEntity* MVehicleClass::Generate(unsigned short)
{
    return nullptr;
}

CLIST<EqPlace>* MVehicleClass::GetEquipment(int n) const
{
    const int count = GetEquipmentCount();
    if (n == 0)
        return nullptr;
    if (n >= 1 && n <= count)
        return m_Equipments[n - 1];
    if (m_DefaultEquipment >= 1 && m_DefaultEquipment <= count)
        return m_Equipments[m_DefaultEquipment - 1];
    return nullptr;
}

MPlatform* MVehicleClass::GetPlatform(int number) const
{
    if (number < 0 || number >= static_cast<int>(m_Platforms.size()))
        return nullptr;
    return m_Platforms[number];
}
