#pragma once

// Helpers shared across the game: angle arithmetic in radians, a uniform random direction,
// the digit arithmetic of the rolling number displays, localisable date and duration texts,
// script tables copied into property trees, and a few string and start-up helpers.
//
// Date and duration texts are composite: pieces separated by "|"; a piece that begins with "."
// is literal text shown without the dot, any other piece is a text key.

#include "LuaAPI/cLua.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

class CPropTree;

namespace Orn
{
class cCamera;
class cGuiIcon;
struct cVector2;
} // namespace Orn

// Both wrap the result into (-pi, pi]: exactly pi stays, -pi becomes pi. Within a few turns the
// wrap adds or subtracts 2*pi in single precision step by step; far outside, the remainder
// by 2*pi is taken first; an infinite or NaN result gives 0.
float AngleSub(float a, float b);
float AngleAdd(float a, float b);

// How Transform hands back x and y: 0 the screen as 0..1 with y downward; 1 the same after y
// is scaled by the GUI's second projection multiplier; 2 pixels of the 1024 x 768 virtual
// screen; 3 as 1 with x also scaled by the game camera's aspect ratio. Any other value keeps
// the normalised -1..1 coordinates.
enum TransMode : int
{
    TRANS_UNIT = 0,
    TRANS_GUI = 1,
    TRANS_VIRTUAL_SCREEN = 2,
    TRANS_GUI_ASPECT = 3,
};

// Projects a world point through the game camera. The mask answers bit 0 for x in [-1, 1),
// bit 1 for y in [-1, 1) and bit 2 for a depth at or beyond the near plane (and before the far
// one with clipFar); 0 behind the eye. out.z keeps the normalised depth. Without a game camera
// the mask is 0 and out is not written.
int Transform(const Orn::cVector3& world, Orn::cVector3& out, TransMode mode, bool clipFar);
int Transform(const Orn::cVector3& world, Orn::cVector2& out, TransMode mode, bool clipFar);

// The pick ray through pixel (x, y) of the camera's viewport, as its points at depth 0.01 and
// at the far plane; false, writing nothing, when the viewport has no size.
bool GetVectorFromCamera(Orn::cCamera& camera, float x, float y, Orn::cVector3& nearPoint, Orn::cVector3& farPoint);
// Where the pick ray through pixel (x, y) meets the horizontal plane at planeHeight; direction
// is the ray's unnormalised far minus near. False when the ray runs parallel to the plane or
// meets it behind the near point.
bool ScreenTo3DPlane(Orn::cCamera& camera, float x, float y, float planeHeight, Orn::cVector3& hit,
                     Orn::cVector3& direction);

// Length 1, uniform over the sphere, from channel 1 of the calling thread's generator.
Orn::cVector3 RandomUnitVector3();

// The rolling digit of a number display: digit d (0 units, 1 tens, ...) of value, plus the
// fraction of the two decimals when every lower integer digit is 9 (always for the units), as
// on a mechanical counter. Values are taken to two decimals and to their last 8 characters.
float NumberUVDigit(float value, long digit);
// The texture window of a rolled digit on a strip of 12 cells (0, 9, 8, ..., 1, 0, spare) that
// spans top to bottom: digit p shows in cell 10 - p.
void NumberUVWindow(float digit, float top, float bottom, float& windowTop, float& windowBottom);
// Points the icon's quad at the rolled digit of its state-0 digit strip; an icon without that
// state, or whose quad is locked elsewhere, is left alone.
void SetNumberUV(float value, long digit, Orn::cGuiIcon* icon);

// The 12 month keys, index 0 (January) to 11.
extern const char* const monthNames[12];

// Day, month (1 to 12) and year in the options' language's order; a month outside 1 to 12 has
// no key: the text is empty and the error is logged.
Orn::tString<char> FormatDate(int year, int month, int day);
// Whole seconds (cut toward zero, saturated) as [h:]m:ss; minutes get two digits with hours.
Orn::tString<char> FormatTime(float seconds);

// Copies a script table into the tree, replacing values of the same names (ignoring case);
// tables become sub-trees, integral numbers integers, other numbers floats. Values of other
// types add nothing. Tables nested deeper than CPropTree::kMaxDepth are not copied: the call
// logs the path and answers false.
bool LuaTable2PropTree(Orn::cLua::cVariable& table, CPropTree& tree);

// A new[] copy of the text; null for null.
char* my_strdup(const char* text);
// printf into one shared buffer of kFmtStrSize characters, cut to fit; valid until the next
// call, main thread only.
constexpr int kFmtStrSize = 1024;
const char* fmtstr(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's folder, with its trailing separator.
constexpr int kExeDirSize = 1024;
extern char ExeDir[kExeDirSize];
// Fills ExeDir from the program file's path and returns it; empty when the path does not fit.
const char* SaveCurrentDirectory();

// The region of this build.
const char* GetAreaStr();

// A script value as text: nil, true/false, integral numbers as integers, other numbers with six
// decimals, strings between double quotes (not escaped), an entity pointer as "_ptr_<id>_"
// ("_ptr_x_" for null or a pointer that names no live entity; the pointer is compared, never
// followed), a function as "_function_<address>_", anything else as "_other_type:_<type>_".
Orn::tString<char> LuaVar2String(const Orn::cLua::cVariable& value);

// Whether a ship is above the sea at the position's x and z: a line from just above the wave
// up to 100 m hits a ship in the hit-test scene.
bool CheckShip(const Orn::cVector3& position);

// Starts the scene chosen in the main menu: the menu hides, then the scene loads.
void StartSceneCallback();

// Holds the renderer's half-size texture switch at a value for a scope.
class TvHalfSizeTextureBlk
{
public:
    explicit TvHalfSizeTextureBlk(bool halfSize);
    virtual ~TvHalfSizeTextureBlk();
    TvHalfSizeTextureBlk(const TvHalfSizeTextureBlk&) = delete;
    TvHalfSizeTextureBlk& operator=(const TvHalfSizeTextureBlk&) = delete;

private:
    bool m_Saved;
};
