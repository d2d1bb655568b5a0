#pragma once
// A gun platform of a unit type: one mounting place for guns, shared by every unit of the
// type, with the fire windows that say where a gun on it may turn and where it may fire.
//
// Horizontal angles (traverse) are in the unit's frame, wrapped into (-pi, pi]: 0 is forward
// (+Z) and positive angles turn towards -X, so a traverse is the negative of a heading
// (atan2(x, z)); use Traverse() rather than negating by hand. The windows partition the circle
// from -kWindowLimit to +kWindowLimit in increasing order; a new platform holds one window
// without flags (nothing may turn or fire). Every "inside" test has a tolerance of 0.5 degree.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

#include <cstdint>
#include <vector>

struct FireWindow
{
    enum : uint8_t
    {
        CAN_MOVE = 1,
        CAN_FIRE = 2,
    };

    bool CanMove() const { return (flags & CAN_MOVE) != 0; }
    bool CanFire() const { return (flags & CAN_FIRE) != 0; }
    // The angle is clamped into [-pi, pi] first.
    bool IsHorzAngleInside(float angle) const;
    bool IsVertAngleInside(float angle) const;

    uint8_t flags = 0;
    float minHorzAngle = 0.0f;
    float maxHorzAngle = 0.0f;
    float minVertAngle = 0.0f;
    float maxVertAngle = 0.0f;
};

class MPlatform : public Orn::cRefCounter
{
public:
    // A little short of pi: the seam itself belongs to no window.
    static constexpr float kWindowLimit = 3.14141845703125f;
    static constexpr float kTolerance = 0.008726647f;
    // "None" of CanFireNearDirection.
    static constexpr float kNoDirection = 3.4028235e38f;

    // The traverse of a direction in the unit's frame: the negated heading, in (-pi, pi].
    static float Traverse(const Orn::cVector3& localDirection);

    MPlatform();
    ~MPlatform() override;

    // A window from data: all-zero windows are dropped, near-zero widths widened, limits
    // clamped, and a window across the seam split in two. False when it overlaps the pieces
    // already placed so that no single piece holds it (it is then not added).
    bool AddFireWindow(FireWindow& window);
    // An already normalised window, carved out of the piece that holds it.
    bool AddRealFireWindow(FireWindow& window);
    // Drops flagless slivers narrower than the tolerance.
    void Prepare();

    bool IsFireWindowsEmpty() const;
    bool CanMoveToDirection(float horz, float vert) const;
    bool CanFireToDirection(float horz, float vert) const;
    const FireWindow* GetMoveFireWindow(float horz, float vert) const;
    // The nearest fire direction reachable from horz without crossing a no-turn sector, within
    // maxDeviation; kNoDirection otherwise.
    float CanFireNearDirection(float horz, float maxDeviation) const;
    // The signed turn from one direction towards the other along the windows.
    void FindFireWindowPath(float fromHorz, float fromVert, float toHorz, float toVert, float& dHorz,
                            float& dVert) const;

    int platformIndex = 0;
    bool pilotFires = false;
    bool useBayDoor = false;
    bool mainPlatform = false;
    std::vector<int> gunClassIds;
    // Counted references to the device classes of gunClassIds, then of defaultGun (may be null).
    std::vector<Orn::cRefCounter*> gunClasses;
    std::vector<int> directorFollowPlatforms;
    int defaultGun = -1;
    std::vector<FireWindow> fireWindows;
    float forwardAim = 0.0f;
    Orn::cMatrix4x4 transform = Orn::cMatrix4x4::Identity();
    Orn::tString<char> name;
    float restVertAngle = 0.0f;
    float restHorzAngle = kNoDirection;
};
