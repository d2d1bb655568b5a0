#include "Objectives.h"

#include "InnerComm.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MPlayerInfo.h"
#include "MVehicle.h"
#include "MarkerManager.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>
#include <cfloat>

const char* const MissionObjectiveTypeNames[6] = {"primary", "secondary", "hidden", "marker1", "marker2", "marker3"};

Objectives::Services Objectives::s_Services;

namespace
{

Objectives* s_ObjectiveSlots[Objectives::kSlotCount] = {};

// Squadrons know five planes by index.
constexpr size_t kObjSquadronPlanes = 5;
constexpr const char* kObjSecondaryPrefix = "missionglobals.secobjprefix|.: |";

MMultiPlayer* ObjSession()
{
    return Objectives::s_Services.Session != nullptr ? Objectives::s_Services.Session() : nullptr;
}

// A 12-bit wire id: local ids go as none.
void WriteObjEntityId(OutputBuffer& out, uint16_t id)
{
    out.WriteUInt(SGameEntity::WireId(id), 12);
}

uint16_t ReadObjEntityId(InputBuffer& in)
{
    unsigned int id = 0;
    in.ReadUInt(&id, 12);
    return static_cast<uint16_t>(id & 0xFFFu);
}

void WriteObjPoint(OutputBuffer& out, const Orn::cVector3& p)
{
    const float values[3] = {p.x, p.y, p.z};
    out.WriteFloatArray(values, 3, false, true, FLT_MAX, 32);
}

void ReadObjPoint(InputBuffer& in, Orn::cVector3& p)
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    in.ReadFloatArray(values, 3, false, true, FLT_MAX, 32);
    p = Orn::cVector3(values[0], values[1], values[2]);
}

// Three bits carry 0..7; 7 names no type and reads as the unknown kind.
MissionObjectiveTypes ReadObjType(InputBuffer& in)
{
    unsigned int type = 0;
    in.ReadUInt(&type, 3);
    return static_cast<MissionObjectiveTypes>(std::min(type, 6u));
}

void WriteObjType(OutputBuffer& out, MissionObjectiveTypes type)
{
    out.WriteUInt(static_cast<unsigned int>(type >= 0 && type <= MOT_UNKNOWN ? type : MOT_UNKNOWN), 3);
}

MNetEntity* ObjEntityById(uint16_t id)
{
    return id != 0 ? dynamic_cast<MNetEntity*>(SGameEntity::FromId(id)) : nullptr;
}

} // namespace

MissionObjectiveTypes FindMissionObjectiveType(const Orn::tString<char>& name)
{
    for (int i = 0; i < 6; ++i)
        if (!name.IsEmpty() && name == MissionObjectiveTypeNames[i])
            return static_cast<MissionObjectiveTypes>(i);
    return MOT_UNKNOWN;
}

// ---- Records --------------------------------------------------------------------------------

Orn::cVector3 MissionObjectivePosition::GetWPos() const
{
    return entity != nullptr ? entity->PosForMap() : point;
}

bool MissionObjectivePosition::IsVisible() const
{
    if (entity == nullptr)
        return true;
    MMultiPlayer* session = ObjSession();
    const int local = Objectives::LocalSlot();
    const MPlayerInfo* player = session != nullptr ? session->GetPlayer(local) : nullptr;
    if (player == nullptr)
        return false;
    return entity->GetReconLevel(player->m_Party) >= 2;
}

MissionObjective::MissionObjective(const Orn::tString<char>& name_, const Orn::tString<char>& text_,
                                   MissionObjectiveTypes type_, bool quiet_)
    : name(name_)
    , text(text_)
    , quiet(quiet_)
    , type(type_)
{
}

MissionObjective::~MissionObjective()
{
    for (MissionObjectivePosition* p : positions)
        delete p;
}

bool MissionObjective::HasEntity(MVehicle* vehicle) const
{
    return std::any_of(positions.begin(), positions.end(),
                       [vehicle](const MissionObjectivePosition* p) { return p->entity == vehicle; });
}

void MissionObjective::AddEntity(MVehicle* vehicle)
{
    auto* p = new MissionObjectivePosition();
    p->entity = vehicle;
    positions.push_back(p);
}

void MissionObjective::AddPosition(const Orn::cVector3& point)
{
    auto* p = new MissionObjectivePosition();
    p->point = point;
    positions.push_back(p);
}

void MissionObjective::RemoveEntity(MVehicle* vehicle)
{
    auto keep = std::stable_partition(positions.begin(), positions.end(),
                                      [vehicle](const MissionObjectivePosition* p) { return p->entity != vehicle; });
    for (auto it = keep; it != positions.end(); ++it)
        delete *it;
    positions.erase(keep, positions.end());
}

void MissionObjective::RemovePosition(const Orn::cVector3& point)
{
    auto keep = std::stable_partition(positions.begin(), positions.end(), [&point](const MissionObjectivePosition* p) {
        return p->entity != nullptr || p->point.x != point.x || p->point.y != point.y || p->point.z != point.z;
    });
    for (auto it = keep; it != positions.end(); ++it)
        delete *it;
    positions.erase(keep, positions.end());
}

// ---- Manager --------------------------------------------------------------------------------

bool Objectives::ById::operator()(const MVehicle* a, const MVehicle* b) const
{
    return a->mId < b->mId;
}

Objectives::Objectives(unsigned int slot)
    : m_Slot(slot)
{
    if (slot < static_cast<unsigned int>(kSlotCount))
        s_ObjectiveSlots[slot] = this;
}

Objectives::~Objectives()
{
    if (m_Slot < static_cast<unsigned int>(kSlotCount) && s_ObjectiveSlots[m_Slot] == this)
        s_ObjectiveSlots[m_Slot] = nullptr;
    ClearObjectives();
    m_Units.clear();
}

Objectives* Objectives::Get(int slot)
{
    return slot >= 0 && slot < kSlotCount ? s_ObjectiveSlots[slot] : nullptr;
}

int Objectives::LocalSlot()
{
    const MMultiPlayer* session = ObjSession();
    const int slot = session != nullptr ? session->GetMyPlayerIndex() : -1;
    return slot >= 0 && slot < kSlotCount ? slot : -1;
}

void Objectives::CountLocal(int& completed, int& failed, int& open)
{
    completed = failed = open = 0;
    const Objectives* mine = Get(LocalSlot());
    if (mine == nullptr)
        return;
    for (const MissionObjective* o : mine->m_Objectives)
    {
        if (o->type >= MOT_HIDDEN && o->state == 0)
            continue;
        if (o->state == 1)
            ++completed;
        else if (o->state == 2)
            ++failed;
        else
            ++open;
    }
}

void Objectives::ClearObjectives()
{
    for (MissionObjective* o : m_Objectives)
        delete o;
    m_Objectives.clear();
}

MissionObjective* Objectives::Find(const Orn::tString<char>& name) const
{
    for (MissionObjective* o : m_Objectives)
        if (o->name == name)
            return o;
    return nullptr;
}

void Objectives::Mirror(const MMultiMsg& msg) const
{
    MMultiPlayer* session = ObjSession();
    if (session == nullptr || !session->IsServer())
        return;
    MPlayerInfo* player = session->GetPlayer(static_cast<int>(m_Slot));
    if (player != nullptr && player->m_Peer != nullptr)
        session->SendMsgToClient(player->m_Peer, msg);
}

void Objectives::ObjectiveAdd(const Orn::tString<char>& name, const Orn::tString<char>& text,
                              MissionObjectiveTypes type, bool quiet)
{
    auto* objective = new MissionObjective(name, text, type, quiet);
    {
        MAddMsg msg;
        msg.name = name;
        msg.text = text;
        msg.objType = type;
        msg.quiet = quiet;
        Mirror(msg);
    }
    m_Objectives.push_back(objective);
    if (!quiet)
        ObjectiveNarrativeAdd(objective);
    if (s_Services.PanelChanged != nullptr)
        s_Services.PanelChanged();
}

void Objectives::Expand(MNetEntity* entity, std::vector<MVehicle*>& out) const
{
    if (entity == nullptr)
        return;
    if (entity->IsA(ET_VEHICLE))
    {
        if (auto* vehicle = dynamic_cast<MVehicle*>(entity))
            out.push_back(vehicle);
        return;
    }
    const bool squadron = entity->IsA(ET_PLANESQUADRON);
    if ((!squadron && !entity->IsA(ET_LANDCONVOY)) || s_Services.GroupMembers == nullptr)
        return;
    std::vector<MVehicle*> members;
    s_Services.GroupMembers(entity, members);
    if (squadron && members.size() > kObjSquadronPlanes)
        members.resize(kObjSquadronPlanes);
    for (MVehicle* m : members)
        if (m != nullptr)
            out.push_back(m);
}

void Objectives::ForEntityVehicles(MEntityMsg& msg, const Orn::tString<char>& name, MNetEntity* entity,
                                   void (Objectives::*each)(const Orn::tString<char>&, MVehicle*))
{
    if (entity == nullptr)
        return;
    msg.name = name;
    msg.entityId = entity->mId;
    Mirror(msg);
    std::vector<MVehicle*> vehicles;
    Expand(entity, vehicles);
    for (MVehicle* v : vehicles)
        (this->*each)(name, v);
}

void Objectives::ObjectiveAddEntity(const Orn::tString<char>& name, MNetEntity* entity)
{
    MAddEntityMsg msg;
    ForEntityVehicles(msg, name, entity, &Objectives::ObjectiveAddVehicle);
}

void Objectives::ObjectiveRemoveEntity(const Orn::tString<char>& name, MNetEntity* entity)
{
    MRemoveEntityMsg msg;
    ForEntityVehicles(msg, name, entity, &Objectives::ObjectiveRemoveVehicle);
}

void Objectives::ObjectiveAddVehicle(const Orn::tString<char>& name, MVehicle* vehicle)
{
    if (vehicle == nullptr || vehicle->mDeadMeat || vehicle->mKilled)
        return;
    MissionObjective* objective = Find(name);
    if (objective == nullptr)
        return;
    if (!InnerComm::IsConnected(vehicle, this))
        InnerComm::Connect(vehicle, this);
    objective->AddEntity(vehicle);
    if (objective->IsHiddenUnfinished())
        return;
    if (markerManager != nullptr)
        markerManager->AddMarker(kMarkerClass, vehicle);
    m_Units.insert(vehicle);
}

void Objectives::Release(MVehicle* vehicle)
{
    if (InnerComm::IsConnected(vehicle, this))
        InnerComm::Disconnect(vehicle, this);
    m_Units.erase(vehicle);
    if (markerManager != nullptr)
        markerManager->RemoveMarker(kMarkerClass, vehicle);
}

void Objectives::ObjectiveRemoveVehicle(const Orn::tString<char>& name, MVehicle* vehicle)
{
    if (vehicle == nullptr)
        return;
    bool heldElsewhere = false;
    for (MissionObjective* o : m_Objectives)
    {
        if (o->name == name)
            o->RemoveEntity(vehicle);
        else if (o->IsActive() && o->type != MOT_HIDDEN && o->HasEntity(vehicle))
            heldElsewhere = true;
    }
    if (!heldElsewhere)
        Release(vehicle);
}

MissionObjective* Objectives::MirrorPosition(MPositionMsg& msg, const Orn::tString<char>& name, Orn::cVector3 point)
{
    msg.name = name;
    msg.point = point;
    Mirror(msg);
    return Find(name);
}

void Objectives::ObjectiveAddPosition(const Orn::tString<char>& name, Orn::cVector3 point)
{
    MAddPositionMsg msg;
    MissionObjective* objective = MirrorPosition(msg, name, point);
    if (objective == nullptr)
        return;
    objective->AddPosition(point);
    if (!objective->IsHiddenUnfinished() && markerManager != nullptr)
        markerManager->AddMarker(kMarkerClass, point);
}

void Objectives::ObjectiveRemovePosition(const Orn::tString<char>& name, Orn::cVector3 point)
{
    MRemovePositionMsg msg;
    MissionObjective* objective = MirrorPosition(msg, name, point);
    if (objective == nullptr)
        return;
    objective->RemovePosition(point);
    if (markerManager != nullptr)
        markerManager->RemoveMarker(kMarkerClass, point);
}

void Objectives::Finish(MResultMsg& msg, const Orn::tString<char>& name, const Orn::tString<char>& message,
                        bool quiet, bool completed)
{
    MissionObjective* objective = Find(name);
    if (objective == nullptr)
        return;
    ObjectiveNarrativeCompletedFailed(objective, message, completed, quiet);
    ClearObjectiveMarkers(objective);
    objective->state = completed ? 1 : 2;
    msg.name = objective->name;
    msg.message = message;
    msg.quiet = quiet;
    Mirror(msg);
}

void Objectives::ObjectiveCompleted(const Orn::tString<char>& name, const Orn::tString<char>& message, bool quiet)
{
    MCompletedMsg msg;
    Finish(msg, name, message, quiet, true);
}

void Objectives::ObjectiveFailed(const Orn::tString<char>& name, const Orn::tString<char>& message, bool quiet)
{
    MFailedMsg msg;
    Finish(msg, name, message, quiet, false);
}

void Objectives::ClearObjectiveMarkers(MissionObjective* objective)
{
    if (objective == nullptr || objective->type == MOT_HIDDEN)
        return;
    std::vector<MVehicle*> vehicles;
    for (const MissionObjectivePosition* p : objective->positions)
    {
        if (p->entity != nullptr)
        {
            if (markerManager != nullptr)
                markerManager->RemoveMarker(kMarkerClass, p->entity);
            vehicles.push_back(p->entity);
        }
        else if (markerManager != nullptr)
            markerManager->RemoveMarker(kMarkerClass, p->point);
    }
    // The name is copied: the removals below may not touch the objective's own string.
    const Orn::tString<char> name = objective->name;
    for (MVehicle* v : vehicles)
        ObjectiveRemoveEntity(name, v);
}

bool Objectives::IsObjectiveUnit(MVehicle* vehicle) const
{
    return vehicle != nullptr && m_Units.count(vehicle) != 0;
}

bool Objectives::IsObjectiveUnit(SEntity* entity) const
{
    if (m_Units.empty() || entity == nullptr)
        return false;
    if (entity->IsA(ET_VEHICLE))
        return IsObjectiveUnit(dynamic_cast<MVehicle*>(entity));
    if (entity->IsA(ET_PLANESQUADRON) && s_Services.GroupMembers != nullptr)
    {
        std::vector<MVehicle*> planes;
        s_Services.GroupMembers(entity, planes);
        return !planes.empty() && IsObjectiveUnit(planes.front());
    }
    return false;
}

MissionObjective* Objectives::GetUnitObjective(SEntity* entity) const
{
    MVehicle* vehicle = nullptr;
    if (entity == nullptr)
        return nullptr;
    if (entity->IsA(ET_VEHICLE))
        vehicle = dynamic_cast<MVehicle*>(entity);
    else if (entity->IsA(ET_PLANESQUADRON) && s_Services.GroupMembers != nullptr)
    {
        std::vector<MVehicle*> planes;
        s_Services.GroupMembers(entity, planes);
        vehicle = planes.empty() ? nullptr : planes.front();
    }
    if (vehicle == nullptr)
        return nullptr;
    for (MissionObjective* o : m_Objectives)
        if (o->HasEntity(vehicle))
            return o;
    return nullptr;
}

void Objectives::EntityKilled(Sender* sender)
{
    SEntity* entity = sender != nullptr ? sender->Sender2SEntity() : nullptr;
    auto* vehicle = dynamic_cast<MVehicle*>(entity);
    if (sender != nullptr && InnerComm::IsConnected(sender, this))
        InnerComm::Disconnect(sender, this);
    if (vehicle == nullptr)
        return;
    for (MissionObjective* o : m_Objectives)
        o->RemoveEntity(vehicle);
    m_Units.erase(vehicle);
}

void Objectives::EntityDeadMeat(Sender* sender)
{
    EntityKilled(sender);
}

// ---- Announcements --------------------------------------------------------------------------

void Objectives::ObjectiveNarrativeAdd(MissionObjective* objective)
{
    const int local = LocalSlot();
    if (objective == nullptr || local < 0 || static_cast<unsigned int>(local) != m_Slot || objective->type > MOT_SECONDARY)
        return;
    TvGlobals::Instance().m_ObjectiveSounds.PlaySoundA(OBJECTIVE_SOUND_NEW, TvExtrapolated::CalcTimeSum);
    if (objective->text.IsEmpty() || s_Services.TitleEnqueue == nullptr)
        return;
    if (objective->type == MOT_SECONDARY)
        s_Services.TitleEnqueue(Orn::tString<char>(kObjSecondaryPrefix) + objective->text);
    else
        s_Services.TitleEnqueue(objective->text);
}

void Objectives::ObjectiveNarrativeCompletedFailed(MissionObjective* objective, const Orn::tString<char>& message,
                                                   bool completed, bool quiet)
{
    const int local = LocalSlot();
    if (objective == nullptr || local < 0 || static_cast<unsigned int>(local) != m_Slot || objective->type > MOT_SECONDARY)
        return;
    if (!quiet)
        TvGlobals::Instance().m_ObjectiveSounds.PlaySoundA(
            completed ? OBJECTIVE_SOUND_COMPLETED : OBJECTIVE_SOUND_FAILED, TvExtrapolated::CalcTimeSum);
    if (!message.IsEmpty() && s_Services.TitleEnqueue != nullptr)
        s_Services.TitleEnqueue(message);
}

// ---- Messages -------------------------------------------------------------------------------

Objectives::MObjectiveMsg::MObjectiveMsg(MsgTypeEnum type)
    : MGuaranteedMsg(type)
{
}

bool Objectives::MObjectiveMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_OBJECTIVE || MMultiMsg::IsA(type);
}

bool Objectives::MObjectiveMsg::IsProcessable() const
{
    return Objectives::Get(0) != nullptr;
}

Objectives::MAddMsg::MAddMsg()
    : MObjectiveMsg(MT_OBJ_ADD)
{
}

void Objectives::MAddMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteCString(name);
    out.WriteCString(text);
    WriteObjType(out, objType);
    out.WriteBool(quiet);
}

void Objectives::MAddMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadCString(name);
    in.ReadCString(text);
    objType = ReadObjType(in);
    in.ReadBool(&quiet);
}

void Objectives::MEntityMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteCString(name);
    WriteObjEntityId(out, entityId);
}

void Objectives::MEntityMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadCString(name);
    entityId = ReadObjEntityId(in);
}

bool Objectives::MEntityMsg::IsProcessable() const
{
    return MObjectiveMsg::IsProcessable() && ObjEntityById(entityId) != nullptr;
}

void Objectives::MPositionMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteCString(name);
    WriteObjPoint(out, point);
}

void Objectives::MPositionMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadCString(name);
    ReadObjPoint(in, point);
}

void Objectives::MResultMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteCString(name);
    out.WriteCString(message);
    out.WriteBool(quiet);
}

void Objectives::MResultMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadCString(name);
    in.ReadCString(message);
    in.ReadBool(&quiet);
}

Objectives::MCreateMsg::MCreateMsg()
    : MObjectiveMsg(MT_OBJ_CREATE)
{
}

Objectives::MCreateMsg::~MCreateMsg()
{
    for (MissionObjective* o : objectives)
        delete o;
}

void Objectives::MCreateMsg::Fill(const Objectives& from)
{
    for (MissionObjective* o : objectives)
        delete o;
    objectives.clear();
    counts.clear();
    records.clear();
    for (const MissionObjective* source : from.GetObjectives())
    {
        if (objectives.size() == kMaxWireCount)
            break;
        auto* copy = new MissionObjective(source->name, source->text, source->type, source->quiet);
        copy->state = source->state;
        objectives.push_back(copy);
        const size_t count = std::min(source->positions.size(), kMaxWireCount);
        counts.push_back(count);
        for (size_t k = 0; k < count; ++k)
        {
            const MissionObjectivePosition* p = source->positions[k];
            MissionObjectiveIdPosition r;
            r.name = source->name;
            r.hasEntity = p->entity != nullptr;
            r.entityId = p->entity != nullptr ? p->entity->mId : 0;
            r.point = p->point;
            records.push_back(r);
        }
    }
}

void Objectives::MCreateMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    const size_t count = std::min({objectives.size(), counts.size(), kMaxWireCount});
    out.WriteUInt(static_cast<unsigned int>(count), 8);
    // Each objective's run of records follows it, in order.
    size_t next = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const MissionObjective* o = objectives[i];
        out.WriteCString(o->name);
        out.WriteCString(o->text);
        WriteObjType(out, o->type);
        out.WriteUInt(std::min(o->state, 3u), 2);
        const size_t positions = std::min({counts[i], kMaxWireCount, records.size() - next});
        out.WriteUInt(static_cast<unsigned int>(positions), 8);
        for (size_t k = 0; k < positions; ++k)
        {
            const MissionObjectiveIdPosition& r = records[next + k];
            out.WriteBool(r.hasEntity);
            if (r.hasEntity)
                WriteObjEntityId(out, r.entityId);
            else
                WriteObjPoint(out, r.point);
        }
        next += positions;
    }
}

void Objectives::MCreateMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    unsigned int count = 0;
    in.ReadUInt(&count, 8);
    // The smallest objective takes 8 + 8 + 3 + 2 + 8 bits.
    if (!in.Fits(static_cast<size_t>(count) * 29))
    {
        in.SetError();
        return;
    }
    for (unsigned int i = 0; i < count && !in.HasError(); ++i)
    {
        auto* o = new MissionObjective(Orn::tString<char>(), Orn::tString<char>(), MOT_PRIMARY, false);
        objectives.push_back(o);
        in.ReadCString(o->name);
        in.ReadCString(o->text);
        o->type = ReadObjType(in);
        in.ReadUInt(&o->state, 2);
        unsigned int positions = 0;
        in.ReadUInt(&positions, 8);
        if (!in.Fits(positions))
        {
            in.SetError();
            return;
        }
        counts.push_back(positions);
        for (unsigned int k = 0; k < positions && !in.HasError(); ++k)
        {
            MissionObjectiveIdPosition r;
            r.name = o->name;
            in.ReadBool(&r.hasEntity);
            if (r.hasEntity)
                r.entityId = ReadObjEntityId(in);
            else
                ReadObjPoint(in, r.point);
            records.push_back(r);
        }
    }
}

bool Objectives::MCreateMsg::IsProcessable() const
{
    if (!MObjectiveMsg::IsProcessable())
        return false;
    for (const MissionObjectiveIdPosition& r : records)
    {
        // Id 0 is a unit the server could not name (a local id): nothing to wait for.
        if (!r.hasEntity || r.entity != nullptr || r.entityId == 0)
            continue;
        r.entity = ObjEntityById(r.entityId);
        if (r.entity == nullptr)
            return false;
    }
    return true;
}

std::vector<MissionObjective*> Objectives::MCreateMsg::Adopt()
{
    std::vector<MissionObjective*> taken;
    taken.swap(objectives);
    return taken;
}

MMultiMsg* Objectives::CreateObjMsg(MMultiMsg::MsgTypeEnum type)
{
    switch (type)
    {
    case MMultiMsg::MT_OBJ_CREATE:
        return new MCreateMsg();
    case MMultiMsg::MT_OBJ_ADD:
        return new MAddMsg();
    case MMultiMsg::MT_OBJ_ADD_ENTITY:
        return new MAddEntityMsg();
    case MMultiMsg::MT_OBJ_REMOVE_ENTITY:
        return new MRemoveEntityMsg();
    case MMultiMsg::MT_OBJ_ADD_POSITION:
        return new MAddPositionMsg();
    case MMultiMsg::MT_OBJ_REMOVE_POSITION:
        return new MRemovePositionMsg();
    case MMultiMsg::MT_OBJ_COMPLETED:
        return new MCompletedMsg();
    case MMultiMsg::MT_OBJ_FAILED:
        return new MFailedMsg();
    default:
        return nullptr;
    }
}

void Objectives::RegisterMsgs()
{
    for (int id = MMultiMsg::MT_OBJ_CREATE; id <= MMultiMsg::MT_OBJ_FAILED; ++id)
        MMultiMsg::RegisterFactory(static_cast<MMultiMsg::MsgTypeEnum>(id), &CreateObjMsg);
}

void Objectives::ClientReceiveMsg(MMultiMsg* msg)
{
    Objectives* mine = Get(LocalSlot());
    if (msg == nullptr || mine == nullptr)
        return;
    if (msg->IsA(MMultiMsg::MT_OBJ_CREATE))
        mine->ClientReceiveCreate(msg);
    else if (msg->IsA(MMultiMsg::MT_OBJ_ADD))
    {
        const auto& m = static_cast<const MAddMsg&>(*msg);
        mine->ObjectiveAdd(m.name, m.text, m.objType, m.quiet);
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_ADD_ENTITY))
    {
        const auto& m = static_cast<const MEntityMsg&>(*msg);
        mine->ObjectiveAddEntity(m.name, ObjEntityById(m.entityId));
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_REMOVE_ENTITY))
    {
        const auto& m = static_cast<const MEntityMsg&>(*msg);
        mine->ObjectiveRemoveEntity(m.name, ObjEntityById(m.entityId));
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_ADD_POSITION))
    {
        const auto& m = static_cast<const MPositionMsg&>(*msg);
        mine->ObjectiveAddPosition(m.name, m.point);
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_REMOVE_POSITION))
    {
        const auto& m = static_cast<const MPositionMsg&>(*msg);
        mine->ObjectiveRemovePosition(m.name, m.point);
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_COMPLETED))
    {
        const auto& m = static_cast<const MResultMsg&>(*msg);
        mine->ObjectiveCompleted(m.name, m.message, m.quiet);
    }
    else if (msg->IsA(MMultiMsg::MT_OBJ_FAILED))
    {
        const auto& m = static_cast<const MResultMsg&>(*msg);
        mine->ObjectiveFailed(m.name, m.message, m.quiet);
    }
}

void Objectives::ClientReceiveCreate(MMultiMsg* msg)
{
    auto* create = dynamic_cast<MCreateMsg*>(msg);
    if (create == nullptr)
        return;
    // The old objectives go with their units' links, so none of those units stays linked
    // or counted through an objective that no longer exists.
    for (MissionObjective* o : m_Objectives)
        for (const MissionObjectivePosition* p : o->positions)
            if (p->entity != nullptr && InnerComm::IsConnected(p->entity, this))
                InnerComm::Disconnect(p->entity, this);
    ClearObjectives();
    m_Units.clear();
    m_Objectives = create->Adopt();
    for (MissionObjective* o : m_Objectives)
        ObjectiveNarrativeAdd(o);
    for (const MCreateMsg::MissionObjectiveIdPosition& r : create->records)
    {
        if (r.hasEntity)
            ObjectiveAddEntity(r.name, r.entity != nullptr ? r.entity : ObjEntityById(r.entityId));
        else
            ObjectiveAddPosition(r.name, r.point);
    }
}
