#pragma once
// An ordered list of script values, bound to a script state: the values a chunk or a script
// function returned, or the arguments of a script function read as parameters.
//
// Conversion of a stack value: a number becomes a number (single precision); a boolean the
// number 1 or 0; a string a text; a function the text "<Function>"; a light userdata an
// address; a table a table parameter keyed by the text of a string key or else by the key read
// as an integer, nested tables likewise; nil and full userdata a nil parameter; any other kind
// an unset parameter. Counting the stack value itself as level 0, table entries at level
// `depth` or deeper are left out, so a table at level depth - 1 arrives empty.
#include "cScriptParam.h"  // also declares lua_State, cLuaState and Orn::tString

#include <string>
#include <vector>

class cScriptParameters {
public:
    cScriptParameters() = default;
    explicit cScriptParameters(cLuaState* state) : m_State(state) {}

    void SetState(cLuaState* state) { m_State = state; }
    int Count() const { return static_cast<int>(m_Params.size()); }
    const cScriptParam& operator[](int i) const { return m_Params[static_cast<size_t>(i)]; }
    cScriptParam& operator[](int i) { return m_Params[static_cast<size_t>(i)]; }
    void Add(const cScriptParam& p) { m_Params.push_back(p); }
    void Clear() { m_Params.clear(); }

    // Stack positions 1 to count (to the top when count is negative).
    void Fill(int count, int depth);
    // Stack positions first (at least 1) to last (the top when last is 0 or less).
    void FillExact(int first, int last, int depth);
    void FillExact(lua_State* L, int first, int last, int depth);

    // Appends the rendering of every value, separated by ", ".
    void Dump(Orn::tString<char>& out) const;
    void Dump(std::string& out) const;

    // The conversion of one stack value (exposed for the call queue).
    static cScriptParam Convert(lua_State* L, int index, int level, int depth);

private:
    cLuaState* m_State = nullptr;
    std::vector<cScriptParam> m_Params;
};
