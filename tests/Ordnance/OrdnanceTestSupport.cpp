#include "OrdnanceTestSupport.h"

#include "MBombClass.h"
#include "MBulletClass.h"
#include "TvEfx.h"

namespace OrdnanceTest
{

Row::Row(const std::string& body)
{
    m_Lua.InitDataState();
    m_Lua.DoString(("T = " + body).c_str());
}

Orn::cLua::cVariable Row::Get()
{
    return m_Lua.GetGlobalTable().GetVariable("T");
}

void OrdnanceFixture::SetUp()
{
    SGameEntity::mEntIdCont.Reset();
    SGameEntity::mLocalIdCont.Reset();
    SScene::GameScene = &m_Scene;
    MBomb::ResetLink();
    MBomb::s_Link.networkMode = &Mode;
    s_Mode = 0;
    TvExtrapolated::CalcTimeTick = 0;
    TvExtrapolated::CalcTimeSum = 0.0f;
    TvExtrapolated::CalcTimeColl = 0.0f;
}

void OrdnanceFixture::TearDown()
{
    SScene::GameScene = nullptr;
    MBomb::ResetLink();
    SEntity::mCreatedEntityPtrList.clear();
    TvEfxDef::Reset();
}

int OrdnanceFixture::Mode()
{
    return s_Mode;
}

MBomb* OrdnanceFixture::FreeBomb(MBombClass& type, const Orn::cVector3& pos, const Orn::cVector3& velocity)
{
    MBulletBase* part = type.Generate(0, 0, pos, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr);
    auto* bomb = dynamic_cast<MBomb*>(part);
    bomb->velocity = velocity;
    bomb->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    return bomb;
}

} // namespace OrdnanceTest
