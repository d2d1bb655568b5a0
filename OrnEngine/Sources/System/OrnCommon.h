#pragma once

// Statics that every engine and game unit gets from the engine's common headers.

namespace Orn
{

// The reference aspect factor of the GUI layout; each unit has its own copy.
[[maybe_unused]] static float ReferenceAspect = 0.75f;

// The reference screen that GUI sizes in pixels refer to.
constexpr int ReferenceResX = 960;
constexpr int ReferenceResY = 720;

} // namespace Orn
