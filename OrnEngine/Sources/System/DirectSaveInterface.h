#pragma once

#include "System/SaveInterface.h"

#include <string>

// Writer of Lua-table text, into the save layer's open write slot (or a given string).
//
// Layout, with depth starting at 0:
//   PushTable  depth tabs, the key, "{", line feed; then depth + 1
//   SaveValue  depth tabs, the key, the value, then "," and a line feed (a line feed alone
//              at depth 0)
//   ExitTable  depth - 1, depth tabs, "}", then "," and a line feed (alone at depth 0)
// A key at depth 0 is a bare name and " = " (a name that is not a Lua identifier is refused:
// nothing is written and HasError turns true); deeper it is "[" and the name in double
// quotes, or the integer in decimal, then "] = ". Values: integers "%d"; floats in the float
// format ("%.9g" for saves, which reads back bit for bit; "%f" for presets), always in the C
// locale, a non-finite float as 0; booleans true / false; texts in double quotes with
// backslash, quote and control characters escaped; vectors, colours and matrices as
// "{a, b, c}"; entity references as their save id.
class DirectSaveInterface : public SaveInterface {
public:
    // Writes into `sink` when given, else into the save layer's write buffer.
    explicit DirectSaveInterface(std::string* sink = nullptr);
    ~DirectSaveInterface() override;

    void PushTable(const ScriptKey& key) override;
    void ExitTable() override;
    using SaveInterface::SaveValue;
    void SaveValue(const ScriptKey& key, const ScriptValue& value) override;

    void SetFloatFormat(const char* format) { m_FloatFormat = format; }
    int GetDepth() const { return m_Depth; }
    bool HasError() const { return m_Error; }

    static std::string Quote(const char* text, size_t length);

protected:
    // Where the produced text goes.
    virtual void Emit(const std::string& text);

    bool m_Error = false;

private:
    bool KeyText(const ScriptKey& key, std::string& out);
    std::string ValueText(const ScriptValue& value) const;
    std::string Line(const std::string& body) const;

    std::string* m_Sink;
    const char* m_FloatFormat = "%.9g";
    int m_Depth = 0;
};
