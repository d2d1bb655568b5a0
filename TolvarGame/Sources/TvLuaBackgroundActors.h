#pragma once
// What the temporary background actor script functions need of the background actor manager,
// which is not in the game yet: flotsam fields and animated set pieces placed for a while and
// taken away by an id. Installed by the manager at start-up; unset, the functions log
// "not available".

#include "Math/cVector3.h"

#include <string>
#include <vector>

class TvLuaBackgroundActors
{
public:
    struct Floatsam
    {
        Orn::cVector3 minCorner;
        Orn::cVector3 maxCorner;
        std::vector<std::string> classNames;
        std::vector<float> weights;
        float gap = 0.0f;
        float deviation = 0.0f;
        // Empty: the group is not remembered.
        std::string tempId;
    };

    virtual ~TvLuaBackgroundActors() = default;

    virtual void TempAddFloatsam(const Floatsam& field) = 0;
    virtual void TempAddAnim(const std::string& className, const Orn::cVector3& position,
                             const std::string& tempId) = 0;
    // Destroys the group remembered under the id, once; an unknown id does nothing.
    virtual void RemoveTempAddedStuff(const std::string& tempId) = 0;

    static void Set(TvLuaBackgroundActors* actors) { s_Actors = actors; }
    static TvLuaBackgroundActors* Get() { return s_Actors; }

private:
    static inline TvLuaBackgroundActors* s_Actors = nullptr;
};
