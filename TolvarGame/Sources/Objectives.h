#pragma once
// The mission objectives of one player slot, and the messages that mirror them.
//
// Eight managers exist during a mission, one per slot (Get). An objective has a name (looked
// up ignoring case, first match), a text, a type and a state, and points at vehicles and
// fixed places. Every vehicle that stands in an objective is linked to the manager, which
// hears its death; it counts as an objective unit only through an objective that is not an
// unfinished hidden one.
//
// On a server each change of a slot is mirrored to that slot's remote player with messages
// 55 to 62 (family 54); a client applies them to its own slot's manager through the same
// operations. Announcements (sound, title) happen only for the local player's slot.
//
// Messages read with bounds: a truncated one is refused whole. Texts go out cut at 255
// characters; a local entity id (4096 and up) goes out as "none" (0). A full state deletes
// the manager's old objectives (and their units' links) before it adopts the received ones;
// until then the message owns them.

#include "MMultiMsg.h"
#include "Math/cVector3.h"
#include "Receiver.h"
#include "System/OrnString.h"

#include <cstdint>
#include <set>
#include <vector>

class MMultiPlayer;
class MNetEntity;
class MVehicle;
class SEntity;

enum MissionObjectiveTypes : int32_t
{
    MOT_PRIMARY = 0,
    MOT_SECONDARY = 1,
    MOT_HIDDEN = 2,
    MOT_MARKER1 = 3,
    MOT_MARKER2 = 4,
    MOT_MARKER3 = 5,
    MOT_UNKNOWN = 6,
};
extern const char* const MissionObjectiveTypeNames[6];
// The value of a type name (ignoring case); 6 for a name that is not in the table.
MissionObjectiveTypes FindMissionObjectiveType(const Orn::tString<char>& name);

class MissionObjectivePosition
{
public:
    // The entity's map position when there is one, else the point.
    Orn::cVector3 GetWPos() const;
    // A place is always visible; a unit when the local player's party knows it at level 2 or
    // more.
    bool IsVisible() const;

    MVehicle* entity = nullptr;
    Orn::cVector3 point;
};

class MissionObjective
{
public:
    MissionObjective(const Orn::tString<char>& name, const Orn::tString<char>& text, MissionObjectiveTypes type,
                     bool quiet);
    virtual ~MissionObjective();
    MissionObjective(const MissionObjective&) = delete;
    MissionObjective& operator=(const MissionObjective&) = delete;

    bool IsActive() const { return state == 0; }
    // Hidden objectives stay invisible until completed (a failed one stays hidden).
    bool IsVisible() const { return !(type == MOT_HIDDEN && state != 1); }
    bool IsHiddenUnfinished() const { return type == MOT_HIDDEN && state != 1; }
    bool HasEntity(MVehicle* vehicle) const;
    void AddEntity(MVehicle* vehicle);
    void AddPosition(const Orn::cVector3& point);
    void RemoveEntity(MVehicle* vehicle);
    void RemovePosition(const Orn::cVector3& point);

    Orn::tString<char> name;
    Orn::tString<char> text;
    bool quiet = false;
    MissionObjectiveTypes type = MOT_PRIMARY;
    unsigned int state = 0;
    std::vector<MissionObjectivePosition*> positions;
};

class Objectives : public Receiver
{
public:
    static constexpr int kSlotCount = 8;
    static constexpr const char* kMarkerClass = "SzurkeNyil";
    // Limits of a full state on the wire.
    static constexpr size_t kMaxWireCount = 255;

    // What the managers reach outside the mission runtime; each unset hook does nothing.
    struct Services
    {
        // The session: network mode, player records and peers, the local slot, sending.
        MMultiPlayer* (*Session)() = nullptr;
        // Queues a narrative title (a localisation key) on the mission info manager.
        void (*TitleEnqueue)(const Orn::tString<char>& title) = nullptr;
        // The objectives panel of the HUD rebuilds its list on its next update.
        void (*PanelChanged)() = nullptr;
        // The vehicles a group stands for: a squadron's planes (at most five), a convoy's
        // members, in order.
        void (*GroupMembers)(SEntity* group, std::vector<MVehicle*>& out) = nullptr;
    };
    static Services s_Services;

    explicit Objectives(unsigned int slot);
    ~Objectives() override;
    Objectives(const Objectives&) = delete;
    Objectives& operator=(const Objectives&) = delete;

    static void Init() {}
    // The manager of a slot; null outside a mission or outside 0..7.
    static Objectives* Get(int slot);
    // The local player's slot, -1 when there is none.
    static int LocalSlot();
    // What the result line counts: the local slot's completed, failed and open objectives.
    static void CountLocal(int& completed, int& failed, int& open);

    void ClearObjectives();
    std::vector<MissionObjective*>& GetObjectives() { return m_Objectives; }
    const std::vector<MissionObjective*>& GetObjectives() const { return m_Objectives; }
    unsigned int GetSlot() const { return m_Slot; }

    void ObjectiveAdd(const Orn::tString<char>& name, const Orn::tString<char>& text, MissionObjectiveTypes type,
                      bool quiet);
    void ObjectiveAddEntity(const Orn::tString<char>& name, MNetEntity* entity);
    void ObjectiveRemoveEntity(const Orn::tString<char>& name, MNetEntity* entity);
    void ObjectiveAddVehicle(const Orn::tString<char>& name, MVehicle* vehicle);
    void ObjectiveRemoveVehicle(const Orn::tString<char>& name, MVehicle* vehicle);
    void ObjectiveAddPosition(const Orn::tString<char>& name, Orn::cVector3 point);
    void ObjectiveRemovePosition(const Orn::tString<char>& name, Orn::cVector3 point);
    void ObjectiveCompleted(const Orn::tString<char>& name, const Orn::tString<char>& message, bool quiet);
    void ObjectiveFailed(const Orn::tString<char>& name, const Orn::tString<char>& message, bool quiet);
    void ClearObjectiveMarkers(MissionObjective* objective);

    void ObjectiveNarrativeAdd(MissionObjective* objective);
    void ObjectiveNarrativeCompletedFailed(MissionObjective* objective, const Orn::tString<char>& message,
                                           bool completed, bool quiet);

    bool IsObjectiveUnit(MVehicle* vehicle) const;
    bool IsObjectiveUnit(SEntity* entity) const;
    MissionObjective* GetUnitObjective(SEntity* entity) const;
    MissionObjective* Find(const Orn::tString<char>& name) const;

    void EntityKilled(Sender* sender) override;
    void EntityDeadMeat(Sender* sender) override;

    // ---- Messages ----
    class MObjectiveMsg : public MGuaranteedMsg
    {
    public:
        explicit MObjectiveMsg(MsgTypeEnum type);
        bool IsA(MsgTypeEnum type) const override;
        bool IsProcessable() const override;
    };
    class MAddMsg : public MObjectiveMsg
    {
    public:
        MAddMsg();
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        Orn::tString<char> name;
        Orn::tString<char> text;
        MissionObjectiveTypes objType = MOT_PRIMARY;
        bool quiet = false;
    };
    class MEntityMsg : public MObjectiveMsg
    {
    public:
        explicit MEntityMsg(MsgTypeEnum type) : MObjectiveMsg(type) {}
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool IsProcessable() const override;
        Orn::tString<char> name;
        uint16_t entityId = 0;
    };
    class MAddEntityMsg : public MEntityMsg
    {
    public:
        MAddEntityMsg() : MEntityMsg(MT_OBJ_ADD_ENTITY) {}
    };
    class MRemoveEntityMsg : public MEntityMsg
    {
    public:
        MRemoveEntityMsg() : MEntityMsg(MT_OBJ_REMOVE_ENTITY) {}
    };
    class MPositionMsg : public MObjectiveMsg
    {
    public:
        explicit MPositionMsg(MsgTypeEnum type) : MObjectiveMsg(type) {}
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        Orn::tString<char> name;
        Orn::cVector3 point;
    };
    class MAddPositionMsg : public MPositionMsg
    {
    public:
        MAddPositionMsg() : MPositionMsg(MT_OBJ_ADD_POSITION) {}
    };
    class MRemovePositionMsg : public MPositionMsg
    {
    public:
        MRemovePositionMsg() : MPositionMsg(MT_OBJ_REMOVE_POSITION) {}
    };
    class MResultMsg : public MObjectiveMsg
    {
    public:
        explicit MResultMsg(MsgTypeEnum type) : MObjectiveMsg(type) {}
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        Orn::tString<char> name;
        Orn::tString<char> message;
        bool quiet = false;
    };
    class MCompletedMsg : public MResultMsg
    {
    public:
        MCompletedMsg() : MResultMsg(MT_OBJ_COMPLETED) {}
    };
    class MFailedMsg : public MResultMsg
    {
    public:
        MFailedMsg() : MResultMsg(MT_OBJ_FAILED) {}
    };
    class MCreateMsg : public MObjectiveMsg
    {
    public:
        struct MissionObjectiveIdPosition
        {
            Orn::tString<char> name;
            bool hasEntity = false;
            uint16_t entityId = 0;
            mutable MNetEntity* entity = nullptr;
            Orn::cVector3 point;
        };
        MCreateMsg();
        // Frees the objectives not yet adopted.
        ~MCreateMsg() override;
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        bool IsProcessable() const override;
        // Fills the message from a manager's objectives (a server's full state).
        void Fill(const Objectives& from);
        // Hands the objectives over; the message no longer frees them.
        std::vector<MissionObjective*> Adopt();

        std::vector<MissionObjective*> objectives;
        // How many of the records belong to each objective, in order.
        std::vector<size_t> counts;
        std::vector<MissionObjectiveIdPosition> records;
    };

    // 63 and 64: an objective marker of the player, on an entity or at a position.
    class MPlayerObjectiveMsg : public MGuaranteedMsg
    {
    public:
        explicit MPlayerObjectiveMsg(MsgTypeEnum type);
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;

        int32_t mIndex = 0;  // -8..7
        bool mHasEntity = false;
        uint16_t mEntityId = 0;
        float mPosition[3] = {0.0f, 0.0f, 0.0f};
    };
    class MPlayerObjectiveAddMsg : public MPlayerObjectiveMsg
    {
    public:
        MPlayerObjectiveAddMsg() : MPlayerObjectiveMsg(MT_PLAYEROBJ_ADD) {}
    };
    class MPlayerObjectiveRemoveMsg : public MPlayerObjectiveMsg
    {
    public:
        MPlayerObjectiveRemoveMsg() : MPlayerObjectiveMsg(MT_PLAYEROBJ_REMOVE) {}
    };

    static MMultiMsg* CreateObjMsg(MMultiMsg::MsgTypeEnum type);
    static void RegisterMsgs();
    // The client's application of a received message to the local slot's manager.
    static void ClientReceiveMsg(MMultiMsg* msg);
    void ClientReceiveCreate(MMultiMsg* msg);

private:
    void Mirror(const MMultiMsg& msg) const;
    void Expand(MNetEntity* entity, std::vector<MVehicle*>& out) const;
    // Mirrors `msg` for the entity, then applies `each` to every vehicle the entity stands for.
    void ForEntityVehicles(MEntityMsg& msg, const Orn::tString<char>& name, MNetEntity* entity,
                           void (Objectives::*each)(const Orn::tString<char>&, MVehicle*));
    // Mirrors `msg` for the point; the named objective, if there is one.
    MissionObjective* MirrorPosition(MPositionMsg& msg, const Orn::tString<char>& name, Orn::cVector3 point);
    // Completes or fails the named objective and mirrors `msg` for it.
    void Finish(MResultMsg& msg, const Orn::tString<char>& name, const Orn::tString<char>& message, bool quiet,
                bool completed);
    void Release(MVehicle* vehicle);

    unsigned int m_Slot;
    // Ordered by entity id, never by address.
    struct ById
    {
        bool operator()(const MVehicle* a, const MVehicle* b) const;
    };
    std::set<MVehicle*, ById> m_Units;
    std::vector<MissionObjective*> m_Objectives;
};
