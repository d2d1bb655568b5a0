#include "MCommand.h"

#include "EntityTypes.h"
#include "MNetEntity.h"

#include "System/OrnString.h"

int MCommand::CommandsId = 0;

// Built on first use, so that the kinds defined below find it whatever the order of static
// initialisation across files.
CLIST<MCommand>& MCommand::Commands()
{
    static CLIST<MCommand>* s_List = new CLIST<MCommand>;
    return *s_List;
}

MCommand::MCommand()
    : m_Id(++CommandsId)
{
    Commands().AddTail(this);
}

MCommand::~MCommand()
{
    Commands().Remove(this);
}

const char* MCommand::CommandName() const
{
    return "undefined command name";
}

bool MCommand::HasTarget() const
{
    return false;
}

int MCommand::Order() const
{
    return 0;
}

void MCommand::InitLib()
{
}

void MCommand::UnloadLib()
{
}

MCommand* MCommand::FindById(int id)
{
    for (auto* n = Commands().GetHead(); n != nullptr; n = n->m_Next)
        if (n->m_Item->m_Id == id)
            return n->m_Item;
    return nullptr;
}

MCommand* MCommand::FindByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (auto* n = Commands().GetHead(); n != nullptr; n = n->m_Next)
        if (Orn::StringCompareNoCase(n->m_Item->CommandName(), name) == 0)
            return n->m_Item;
    return nullptr;
}

int _cmdsort(MCommand* a, MCommand* b)
{
    return a->Order() - b->Order();
}

void MCommand::GetCommands(SEntity* entity, Category category, CLIST<MCommand>& out)
{
    out.RemoveAll();
    if (entity == nullptr || !entity->IsA(ET_NETENTITY))
        return;
    auto* unit = static_cast<MNetEntity*>(entity);
    for (auto* n = Commands().GetHead(); n != nullptr; n = n->m_Next)
        if (n->m_Item->GetCategory() == category && unit->Accepts(n->m_Item->CommandName()))
            out.AddTail(n->m_Item);
    out.Order(_cmdsort);
}

Orn::cColRGBAf MCommand_MoveTo::MapColor() const
{
    return Orn::COL_BLUE();
}

Orn::cColRGBAf MCommand_MoveOnPath::MapColor() const
{
    return Orn::COL_BLUE();
}

MCommand_SetTarget::~MCommand_SetTarget() = default;
const char* MCommand_SetTarget::CommandName() const
{
    return "settarget";
}
bool MCommand_SetTarget::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_SetTarget::GetCategory() const
{
    return CategoryTarget;
}
int MCommand_SetTarget::Order() const
{
    return 0;
}

MCommand_ClearTarget::~MCommand_ClearTarget() = default;
const char* MCommand_ClearTarget::CommandName() const
{
    return "cleartarget";
}
bool MCommand_ClearTarget::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_ClearTarget::GetCategory() const
{
    return CategoryNone;
}
int MCommand_ClearTarget::Order() const
{
    return 0;
}

MCommand_ClearOrders::~MCommand_ClearOrders() = default;
const char* MCommand_ClearOrders::CommandName() const
{
    return "clearorders";
}
bool MCommand_ClearOrders::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_ClearOrders::GetCategory() const
{
    return CategoryNone;
}
int MCommand_ClearOrders::Order() const
{
    return 0;
}

MCommand_ArtilleryAttack::~MCommand_ArtilleryAttack() = default;
const char* MCommand_ArtilleryAttack::CommandName() const
{
    return "artillery";
}
bool MCommand_ArtilleryAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_ArtilleryAttack::GetCategory() const
{
    return CategoryTarget;
}
int MCommand_ArtilleryAttack::Order() const
{
    return 0;
}

MCommand_TorpedoAttack::~MCommand_TorpedoAttack() = default;
const char* MCommand_TorpedoAttack::CommandName() const
{
    return "torpedo";
}
bool MCommand_TorpedoAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_TorpedoAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_TorpedoAttack::Order() const
{
    return 0;
}

MCommand_DiveBombAttack::~MCommand_DiveBombAttack() = default;
const char* MCommand_DiveBombAttack::CommandName() const
{
    return "divebomb";
}
bool MCommand_DiveBombAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_DiveBombAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_DiveBombAttack::Order() const
{
    return 0;
}

MCommand_LevelBombAttack::~MCommand_LevelBombAttack() = default;
const char* MCommand_LevelBombAttack::CommandName() const
{
    return "levelbomb";
}
bool MCommand_LevelBombAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_LevelBombAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_LevelBombAttack::Order() const
{
    return 0;
}

MCommand_DropKamikazeAttack::~MCommand_DropKamikazeAttack() = default;
const char* MCommand_DropKamikazeAttack::CommandName() const
{
    return "dropkamikaze";
}
bool MCommand_DropKamikazeAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_DropKamikazeAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_DropKamikazeAttack::Order() const
{
    return 0;
}

MCommand_DepthChargeAttack::~MCommand_DepthChargeAttack() = default;
const char* MCommand_DepthChargeAttack::CommandName() const
{
    return "depthcharge";
}
bool MCommand_DepthChargeAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_DepthChargeAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_DepthChargeAttack::Order() const
{
    return 0;
}

MCommand_StrafeAttack::~MCommand_StrafeAttack() = default;
const char* MCommand_StrafeAttack::CommandName() const
{
    return "strafe";
}
bool MCommand_StrafeAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_StrafeAttack::GetCategory() const
{
    return CategoryTarget;
}
int MCommand_StrafeAttack::Order() const
{
    return 0;
}

MCommand_RocketAttack::~MCommand_RocketAttack() = default;
const char* MCommand_RocketAttack::CommandName() const
{
    return "rocket";
}
bool MCommand_RocketAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_RocketAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_RocketAttack::Order() const
{
    return 0;
}

MCommand_KamikazeAttack::~MCommand_KamikazeAttack() = default;
const char* MCommand_KamikazeAttack::CommandName() const
{
    return "kamikaze";
}
bool MCommand_KamikazeAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_KamikazeAttack::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_KamikazeAttack::Order() const
{
    return 0;
}

MCommand_DogfightAttack::~MCommand_DogfightAttack() = default;
const char* MCommand_DogfightAttack::CommandName() const
{
    return "dogfight";
}
bool MCommand_DogfightAttack::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_DogfightAttack::GetCategory() const
{
    return CategoryTarget;
}
int MCommand_DogfightAttack::Order() const
{
    return 0;
}

MCommand_Follow::~MCommand_Follow() = default;
const char* MCommand_Follow::CommandName() const
{
    return "follow";
}
bool MCommand_Follow::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_Follow::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Follow::Order() const
{
    return 0;
}

MCommand_MoveTo::~MCommand_MoveTo() = default;
const char* MCommand_MoveTo::CommandName() const
{
    return "moveto";
}
bool MCommand_MoveTo::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_MoveTo::GetCategory() const
{
    return CategoryMove;
}
int MCommand_MoveTo::Order() const
{
    return 0;
}

MCommand_Cruise::~MCommand_Cruise() = default;
const char* MCommand_Cruise::CommandName() const
{
    return "cruise";
}
bool MCommand_Cruise::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Cruise::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Cruise::Order() const
{
    return 0;
}

MCommand_AttackMove::~MCommand_AttackMove() = default;
const char* MCommand_AttackMove::CommandName() const
{
    return "attackmove";
}
bool MCommand_AttackMove::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_AttackMove::GetCategory() const
{
    return CategoryAttack;
}
int MCommand_AttackMove::Order() const
{
    return 0;
}

MCommand_MoveOnPath::~MCommand_MoveOnPath() = default;
const char* MCommand_MoveOnPath::CommandName() const
{
    return "moveonpath";
}
bool MCommand_MoveOnPath::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_MoveOnPath::GetCategory() const
{
    return CategoryMove;
}
int MCommand_MoveOnPath::Order() const
{
    return 0;
}

MCommand_Stop::~MCommand_Stop() = default;
const char* MCommand_Stop::CommandName() const
{
    return "stop";
}
bool MCommand_Stop::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Stop::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Stop::Order() const
{
    return MCommand::Order();
}

MCommand_Retreat::~MCommand_Retreat() = default;
const char* MCommand_Retreat::CommandName() const
{
    return "retreat";
}
bool MCommand_Retreat::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Retreat::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Retreat::Order() const
{
    return MCommand::Order();
}

MCommand_ReturnToBase::~MCommand_ReturnToBase() = default;
const char* MCommand_ReturnToBase::CommandName() const
{
    return "returntobase";
}
bool MCommand_ReturnToBase::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_ReturnToBase::GetCategory() const
{
    return CategoryMove;
}
int MCommand_ReturnToBase::Order() const
{
    return MCommand::Order();
}

MCommand_Land::~MCommand_Land() = default;
const char* MCommand_Land::CommandName() const
{
    return "land";
}
bool MCommand_Land::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_Land::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Land::Order() const
{
    return 0;
}

MCommand_CloseToShip::~MCommand_CloseToShip() = default;
const char* MCommand_CloseToShip::CommandName() const
{
    return "closetoship";
}
bool MCommand_CloseToShip::HasTarget() const
{
    return true;
}
MCommand::Category MCommand_CloseToShip::GetCategory() const
{
    return CategoryMove;
}
int MCommand_CloseToShip::Order() const
{
    return 1;
}

MCommand_Leave::~MCommand_Leave() = default;
const char* MCommand_Leave::CommandName() const
{
    return "Leave";
}
bool MCommand_Leave::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Leave::GetCategory() const
{
    return CategoryNone;
}
int MCommand_Leave::Order() const
{
    return 0;
}

MCommand_Disband::~MCommand_Disband() = default;
const char* MCommand_Disband::CommandName() const
{
    return "disband";
}
bool MCommand_Disband::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Disband::GetCategory() const
{
    return CategoryNone;
}
int MCommand_Disband::Order() const
{
    return 0;
}

MCommand_Tutorial::~MCommand_Tutorial() = default;
const char* MCommand_Tutorial::CommandName() const
{
    return "tutorial";
}
bool MCommand_Tutorial::HasTarget() const
{
    return false;
}
MCommand::Category MCommand_Tutorial::GetCategory() const
{
    return CategoryMove;
}
int MCommand_Tutorial::Order() const
{
    return 0;
}

// The definitions below are in id order; keep them so (the ids travel in order messages).
MCommand_SetTarget Command_SetTarget;
MCommand_ClearTarget Command_ClearTarget;
MCommand_ClearOrders Command_ClearOrders;
MCommand_ArtilleryAttack Command_ArtilleryAttack;
MCommand_TorpedoAttack Command_TorpedoAttack;
MCommand_DiveBombAttack Command_DiveBombAttack;
MCommand_LevelBombAttack Command_LevelBombAttack;
MCommand_DropKamikazeAttack Command_DropKamikazeAttack;
MCommand_DepthChargeAttack Command_DepthChargeAttack;
MCommand_StrafeAttack Command_StrafeAttack;
MCommand_RocketAttack Command_RocketAttack;
MCommand_KamikazeAttack Command_KamikazeAttack;
MCommand_DogfightAttack Command_DogfightAttack;
MCommand_Follow Command_Follow;
MCommand_MoveTo Command_MoveTo;
MCommand_Cruise Command_Cruise;
MCommand_AttackMove Command_AttackMove;
MCommand_MoveOnPath Command_MoveOnPath;
MCommand_Stop Command_Stop;
MCommand_Retreat Command_Retreat;
MCommand_ReturnToBase Command_ReturnToBase;
MCommand_Land Command_Land;
MCommand_CloseToShip Command_CloseToShip;
MCommand_Leave Command_Leave;
MCommand_Disband Command_Disband;
MCommand_Tutorial Command_Tutorial;
