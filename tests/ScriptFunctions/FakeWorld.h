#pragma once
// A recording stand-in for the services the world, dialogue, time and camera functions reach
// through TvLuaWorldAccess: it keeps what it was told and answers from its own fields.
#include "SGameEntity.h"
#include "MovCamInterpolator.h"
#include "TvLuaWorldAccess.h"
#include "cScriptParameters.h"

#include "Math/cVector3.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace scripttest
{

class FakeWorld : public TvLuaWorldAccess
{
public:
    struct Title
    {
        eTitleMode mode;
        std::string title;
        std::string callback;
        std::unique_ptr<tScriptParamArray> params;
    };
    struct Camera
    {
        std::string call;
        SGameEntity* target = nullptr;
        SGameEntity* second = nullptr;
        Orn::cVector3 v{0.0f, 0.0f, 0.0f};
        float a = 0.0f;
        float b = 0.0f;
        int i = 0;
        int j = 0;
        bool jump = true;
        float time = 0.0f;
        std::string callback;
        int params = -1;  // -1: no array handed over
    };

    FakeWorld() { SetTvLuaWorldAccess(this); }
    ~FakeWorld() override { SetTvLuaWorldAccess(nullptr); }

    bool TitleQueueSize(int& size) override
    {
        size = static_cast<int>(titles.size());
        return true;
    }
    bool TitleAdd(eTitleMode mode, const char* title, const char* callback, tScriptParamArray* params) override
    {
        titles.push_back(Title{mode, title, callback, std::unique_ptr<tScriptParamArray>(params)});
        return true;
    }
    bool TitleClear() override
    {
        titles.clear();
        return true;
    }
    bool SetCountdown(const char* title, float value, float duration, const char* callback,
                      tScriptParamArray* params) override
    {
        countdown = std::string(title) + "|" + callback;
        countdownValue = value;
        countdownDuration = duration;
        countdownParams.reset(params);
        return true;
    }
    bool HideCountdownFrame() override
    {
        ++hidden;
        return true;
    }
    bool SetDayTime(float hours) override
    {
        dayTime = hours;
        return true;
    }
    bool GetDayTime(float& hours) override
    {
        hours = dayTime;
        return true;
    }
    bool KillGroup(SGameEntity* group, int reason) override
    {
        killedGroups.push_back(group->mId * 10 + reason);
        return true;
    }
    bool SetFormationShape(SGameEntity*, int shape) override
    {
        shapes.push_back(shape);
        return true;
    }
    bool FindEffect(const char* name, int& id) override
    {
        if (std::string(name) != "smoke")
            return false;
        id = 7;
        return true;
    }
    bool PathPointCount(SGameEntity* path, int& count) override
    {
        if (path != pathEntity)
            return false;
        count = pathPoints;
        return true;
    }
    int MovCamDeckIndex(SGameEntity*, const char* name) override { return std::string(name) == "bridge" ? 4 : -1; }

    bool MovCamHandTargeted(SGameEntity* target, bool follow, bool second) override
    {
        Camera c = Named("targeted");
        c.target = target;
        c.i = (follow ? 0 : 2) + (second ? 0 : 1);
        cameras.push_back(c);
        return true;
    }
    bool MovCamHandDeck(SGameEntity* target, int deck) override
    {
        Camera c = Named("deck");
        c.target = target;
        c.i = deck;
        cameras.push_back(c);
        return true;
    }
    bool MovCamRefPos(SGameEntity* target, const Orn::cVector3& offset, sMovCamTransition& t) override
    {
        Camera c = Transition("refpos", t);
        c.target = target;
        c.v = offset;
        cameras.push_back(c);
        return true;
    }
    bool MovCamRefPosRadius(SGameEntity* target, float radius, sMovCamTransition& t) override
    {
        Camera c = Transition("radius", t);
        c.target = target;
        c.a = radius;
        cameras.push_back(c);
        return true;
    }
    bool MovCamPathWalk(SGameEntity* path, int first, int last, float reserved, sMovCamTransition& t) override
    {
        Camera c = Transition("walk", t);
        c.target = path;
        c.i = first;
        c.j = last;
        c.a = reserved;
        cameras.push_back(c);
        return true;
    }
    bool MovCamAddInterpolator(MovCamInterpolator* interpolator) override
    {
        const std::unique_ptr<MovCamInterpolator> owned(interpolator);
        Camera c = Named("interpolator");
        c.i = interpolator->m_Type;
        c.v = Orn::cVector3{interpolator->m_From, interpolator->m_To, interpolator->m_Delay};
        c.a = interpolator->m_Duration;
        cameras.push_back(c);
        return true;
    }
    bool MovCamNewSetFOV(float radians) override
    {
        fov = radians;
        return true;
    }

    std::vector<Title> titles;
    std::string countdown;
    float countdownValue = 0.0f;
    float countdownDuration = 0.0f;
    std::unique_ptr<tScriptParamArray> countdownParams;
    int hidden = 0;
    float dayTime = 12.0f;
    std::vector<int> killedGroups;
    std::vector<int> shapes;
    SGameEntity* pathEntity = nullptr;
    int pathPoints = 0;
    std::vector<Camera> cameras;
    float fov = 0.0f;

private:
    static Camera Named(const char* call)
    {
        Camera c;
        c.call = call;
        return c;
    }
    static Camera Transition(const char* call, sMovCamTransition& t)
    {
        Camera c = Named(call);
        c.jump = t.jump;
        c.time = t.time;
        c.callback = t.callback;
        c.params = t.params != nullptr ? t.params->GetCount() : -1;
        delete t.params;
        t.params = nullptr;
        return c;
    }
};

} // namespace scripttest
