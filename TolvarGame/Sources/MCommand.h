#pragma once
// The order kinds: one global instance per kind, built during static initialisation in the
// fixed order below. That order alone numbers the kinds 1 to 26 on every machine, and the
// number is what an order message carries, so the order of the definitions in MCommand.cpp is
// part of the network format. Kinds are compared by instance address, found by id or by name
// (names compare ignoring case).
#include "CLIST.h"

#include "Math/cColRGBAf.h"

class SEntity;

class MCommand
{
public:
    enum Category
    {
        CategoryNone = 0,
        CategoryTarget = 1,
        CategoryAttack = 2,
        CategoryMove = 3,
    };

    MCommand();
    virtual ~MCommand();
    MCommand(const MCommand&) = delete;
    MCommand& operator=(const MCommand&) = delete;

    virtual const char* CommandName() const;
    virtual bool HasTarget() const;
    virtual Category GetCategory() const = 0;
    // Display order of order menus.
    virtual int Order() const;

    int GetId() const { return m_Id; }
    // An order against a target: of category target or attack; false for null.
    static bool IsTargetOrAttack(const MCommand* kind)
    {
        return kind != nullptr &&
               (kind->GetCategory() == CategoryTarget || kind->GetCategory() == CategoryAttack);
    }

    // Both do nothing: the kinds exist before the entry point runs.
    static void InitLib();
    static void UnloadLib();

    // The first listed kind with the id / the name (ignoring case); null when none.
    static MCommand* FindById(int id);
    static MCommand* FindByName(const char* name);

    // The kinds of one category the entity accepts, by display order; the list is emptied
    // first. Only networked entities accept orders.
    static void GetCommands(SEntity* entity, Category category, CLIST<MCommand>& out);

    // The last id handed out (0 before the first kind).
    static int CommandsId;
    // Every kind, in construction order.
    static CLIST<MCommand>& Commands();

private:
    int m_Id;
};

// The display-order comparison of order menus: a's order minus b's.
int _cmdsort(MCommand* a, MCommand* b);

#define SUNDERA_DECLARE_COMMAND(Class, Instance)                                                   \
    class Class : public MCommand                                                                  \
    {                                                                                              \
    public:                                                                                        \
        ~Class() override;                                                                         \
        const char* CommandName() const override;                                                  \
        bool HasTarget() const override;                                                           \
        Category GetCategory() const override;                                                     \
        int Order() const override;                                                                \
    };                                                                                             \
    extern Class Instance;

SUNDERA_DECLARE_COMMAND(MCommand_SetTarget, Command_SetTarget)
SUNDERA_DECLARE_COMMAND(MCommand_ClearTarget, Command_ClearTarget)
SUNDERA_DECLARE_COMMAND(MCommand_ClearOrders, Command_ClearOrders)
SUNDERA_DECLARE_COMMAND(MCommand_ArtilleryAttack, Command_ArtilleryAttack)
SUNDERA_DECLARE_COMMAND(MCommand_TorpedoAttack, Command_TorpedoAttack)
SUNDERA_DECLARE_COMMAND(MCommand_DiveBombAttack, Command_DiveBombAttack)
SUNDERA_DECLARE_COMMAND(MCommand_LevelBombAttack, Command_LevelBombAttack)
SUNDERA_DECLARE_COMMAND(MCommand_DropKamikazeAttack, Command_DropKamikazeAttack)
SUNDERA_DECLARE_COMMAND(MCommand_DepthChargeAttack, Command_DepthChargeAttack)
SUNDERA_DECLARE_COMMAND(MCommand_StrafeAttack, Command_StrafeAttack)
SUNDERA_DECLARE_COMMAND(MCommand_RocketAttack, Command_RocketAttack)
SUNDERA_DECLARE_COMMAND(MCommand_KamikazeAttack, Command_KamikazeAttack)
SUNDERA_DECLARE_COMMAND(MCommand_DogfightAttack, Command_DogfightAttack)
SUNDERA_DECLARE_COMMAND(MCommand_Follow, Command_Follow)
// Movement kinds drawn on the map carry its colour.
#define SUNDERA_DECLARE_MAP_COMMAND(Class, Instance)                                               \
    class Class : public MCommand                                                                  \
    {                                                                                              \
    public:                                                                                        \
        ~Class() override;                                                                         \
        const char* CommandName() const override;                                                  \
        bool HasTarget() const override;                                                           \
        Category GetCategory() const override;                                                     \
        int Order() const override;                                                                \
        virtual Orn::cColRGBAf MapColor() const;                                                   \
    };                                                                                             \
    extern Class Instance;

SUNDERA_DECLARE_MAP_COMMAND(MCommand_MoveTo, Command_MoveTo)
SUNDERA_DECLARE_COMMAND(MCommand_Cruise, Command_Cruise)
SUNDERA_DECLARE_COMMAND(MCommand_AttackMove, Command_AttackMove)
SUNDERA_DECLARE_MAP_COMMAND(MCommand_MoveOnPath, Command_MoveOnPath)
SUNDERA_DECLARE_COMMAND(MCommand_Stop, Command_Stop)
SUNDERA_DECLARE_COMMAND(MCommand_Retreat, Command_Retreat)
SUNDERA_DECLARE_COMMAND(MCommand_ReturnToBase, Command_ReturnToBase)
SUNDERA_DECLARE_COMMAND(MCommand_Land, Command_Land)
SUNDERA_DECLARE_COMMAND(MCommand_CloseToShip, Command_CloseToShip)
SUNDERA_DECLARE_COMMAND(MCommand_Leave, Command_Leave)
SUNDERA_DECLARE_COMMAND(MCommand_Disband, Command_Disband)
SUNDERA_DECLARE_COMMAND(MCommand_Tutorial, Command_Tutorial)

#undef SUNDERA_DECLARE_MAP_COMMAND
#undef SUNDERA_DECLARE_COMMAND
