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

// Both wrap the result into (-pi, pi]: exactly pi stays, -pi becomes pi. Within a few turns the
// wrap adds or subtracts 2*pi in single precision step by step; far outside, the remainder
// by 2*pi is taken first; an infinite or NaN result gives 0.
float AngleSub(float a, float b);
float AngleAdd(float a, float b);

// Length 1, uniform over the sphere, from channel 1 of the calling thread's generator.
Orn::cVector3 RandomUnitVector3();

// The rolling digit of a number display: digit d (0 units, 1 tens, ...) of value, plus the
// fraction of the two decimals when every lower integer digit is 9 (always for the units), as
// on a mechanical counter. Values are taken to two decimals and to their last 8 characters.
float NumberUVDigit(float value, long digit);
// The texture window of a rolled digit on a strip of 12 cells (0, 9, 8, ..., 1, 0, spare) that
// spans top to bottom: digit p shows in cell 10 - p.
void NumberUVWindow(float digit, float top, float bottom, float& windowTop, float& windowBottom);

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
