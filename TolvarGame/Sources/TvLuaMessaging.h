#pragma once
// What the message and listener script functions need of the message provider and the
// warning centre, which are not in the game yet. The owners install their implementation
// at start-up; unset, those functions log "not available" and change nothing (the network
// mirrors of a server are sent all the same).

#include <string>
#include <vector>

struct lua_State;
class SGameEntity;

class TvLuaMessaging
{
public:
    virtual ~TvLuaMessaging() = default;

    // The message provider's maps, by name and group index.
    virtual void LoadMessageMap(const std::string& name, int index) = 0;
    virtual void UnloadMessageMap(const std::string& name, int index) = 0;

    // The warning centre.
    virtual void SetMessagesDisabled(bool disabled) = 0;
    virtual void ClearWaitingQueue() = 0;
    virtual void SetUnitSilenced(SGameEntity* unit, bool silenced) = 0;
    // The description is the table at the stack index of the calling script; the centre makes
    // its listener from it (an unknown kind makes none) and replaces one of the same kind and
    // name (names compare ignoring case).
    virtual void AddLuaListener(const std::string& kind, const std::string& name, lua_State* L, int index) = 0;
    virtual void RemoveLuaListener(const std::string& kind, const std::string& name) = 0;
    virtual bool IsLuaListenerActive(const std::string& kind, const std::string& name) = 0;
    virtual void DisplayMessage(const std::vector<std::string>& names, SGameEntity* unit1, SGameEntity* unit2) = 0;
    virtual void OverrideMessage(const std::vector<std::string>& names, SGameEntity* unit1, SGameEntity* unit2) = 0;

    static void Set(TvLuaMessaging* messaging) { s_Messaging = messaging; }
    static TvLuaMessaging* Get() { return s_Messaging; }

private:
    static inline TvLuaMessaging* s_Messaging = nullptr;
};
