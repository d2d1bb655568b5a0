#pragma once
// One value of the movie camera driven from a start to an end value over a time: nothing
// before the delay, then the straight line from `from` to `to` over the duration, then `to`.
// The camera advances it once a frame and drops it after the frame in which its time has run
// past delay + duration. A duration of 0 or less gives the end value at once.

class MovCamInterpolator
{
public:
    // What the interpolator drives.
    enum eTarget
    {
        TARGET_NONE = 0,
        TARGET_TURN_H_INPUT = 1,
        TARGET_TURN_V_INPUT = 2,
        TARGET_WALK_H_INPUT = 3,
        TARGET_WALK_V_INPUT = 4,
        TARGET_ZOOM_INPUT = 5,
        TARGET_MOVE_SPEED = 6,
        TARGET_ROT_SPEED = 7,
        TARGET_ZOOM = 8,
    };

    MovCamInterpolator(int type, float from, float to, float delay, float duration);
    // The type of a script's name ("turnHInput" ... "zoom", case ignored); TARGET_NONE for others.
    static int TypeOf(const char* name);

    // Adds the frame time; true with the value when one applies in this frame.
    bool Step(float seconds, float& value);
    // The time has run past delay + duration: this frame was its last.
    bool IsOver() const { return m_Elapsed > m_Delay + m_Duration; }

    int m_Type;
    float m_From;
    float m_To;
    float m_Delay;
    float m_Duration;
    float m_Elapsed = 0.0f;
};
