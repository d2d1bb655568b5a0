#pragma once

// The hook through which failed engine assertions report their text. Null: nothing happens.

namespace Orn
{

struct cDebugSmartAssert
{
    using Hook = void (*)(const char* text);
    static inline Hook AssertHook = nullptr;

    // Hands the text to the hook, if one is installed.
    static void Report(const char* text)
    {
        if (AssertHook != nullptr)
            AssertHook(text);
    }
};

} // namespace Orn
