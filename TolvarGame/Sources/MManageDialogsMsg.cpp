#include "MManageDialogsMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <lua.hpp>

namespace
{

void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    out += '"';
}

// A cursor over the definition text that accepts exactly the pieces of the one form.
class DefinitionReader
{
public:
    explicit DefinitionReader(const std::string& text)
        : m_Text(text)
    {
    }
    void SkipSpace()
    {
        while (m_At < m_Text.size() && (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' || m_Text[m_At] == '\n' ||
                                        m_Text[m_At] == '\r'))
            ++m_At;
    }
    // The literal, blanks before it skipped.
    bool Expect(const char* literal)
    {
        SkipSpace();
        const std::string l(literal);
        if (m_Text.compare(m_At, l.size(), l) != 0)
            return false;
        m_At += l.size();
        return true;
    }
    bool Peek(char c)
    {
        SkipSpace();
        return m_At < m_Text.size() && m_Text[m_At] == c;
    }
    bool Quoted(std::string& out)
    {
        out.clear();
        if (!Expect("\""))
            return false;
        while (m_At < m_Text.size())
        {
            const char c = m_Text[m_At++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_At >= m_Text.size())
                return false;
            const char e = m_Text[m_At++];
            if (e == 'n')
                out += '\n';
            else if (e == '"' || e == '\\')
                out += e;
            else
                return false;
        }
        return false;
    }
    bool AtEnd()
    {
        SkipSpace();
        return m_At == m_Text.size();
    }

private:
    const std::string& m_Text;
    size_t m_At = 0;
};

} // namespace

MManageDialogsMsg::MManageDialogsMsg()
    : MGuaranteedMsg(MT_MANAGE_DIALOGS)
{
}

void MManageDialogsMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mName);
    out.WriteUInt(mCommand & 3u, 2);
    const size_t n = mDefinition.size() < kMaxDefinition ? mDefinition.size() : kMaxDefinition;
    out.WriteUInt(static_cast<unsigned int>(n), 16);
    for (size_t i = 0; i < n; ++i)
        out.WriteUInt(static_cast<unsigned char>(mDefinition[i]), 8);
}

void MManageDialogsMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mName);
    in.ReadUInt(&mCommand, 2);
    unsigned int n = 0;
    in.ReadUInt(&n, 16);
    mDefinition.clear();
    // Each character is read through the checked reader: a short packet ends in the error flag.
    for (unsigned int i = 0; i < n && !in.HasError(); ++i)
    {
        unsigned int c = 0;
        in.ReadUInt(&c, 8);
        mDefinition += static_cast<char>(c);
    }
    if (in.HasError())
        mDefinition.clear();
}

std::string MManageDialogsMsg::BuildDefinition(const std::string& name, lua_State* L, int index)
{
    std::string out = "Dialogues = { [";
    AppendQuoted(out, name);
    out += "]={[\"sequence\"]={";
    if (L != nullptr && lua_istable(L, index))
    {
        const int table = index > 0 ? index : lua_gettop(L) + index + 1;
        lua_pushliteral(L, "sequence");
        lua_rawget(L, table);
        if (lua_istable(L, -1))
        {
            const int sequence = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, sequence) != 0)
            {
                if (lua_istable(L, -1))
                {
                    lua_pushliteral(L, "message");
                    lua_rawget(L, -2);
                    // lua_type first: a number must not be turned into text in its table.
                    const int t = lua_type(L, -1);
                    if (t == LUA_TSTRING || t == LUA_TNUMBER)
                    {
                        size_t length = 0;
                        lua_pushvalue(L, -1);
                        const char* text = lua_tolstring(L, -1, &length);
                        out += "{ [\"message\"]= ";
                        AppendQuoted(out, std::string(text, length));
                        out += ",},";
                        lua_pop(L, 1);
                    }
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    out += "},},};";
    return out;
}

bool MManageDialogsMsg::ParseDefinition(const std::string& text, std::string& name, std::vector<std::string>& messages)
{
    messages.clear();
    DefinitionReader r(text);
    if (!r.Expect("Dialogues") || !r.Expect("=") || !r.Expect("{") || !r.Expect("[") || !r.Quoted(name) ||
        !r.Expect("]") || !r.Expect("=") || !r.Expect("{") || !r.Expect("[\"sequence\"]") || !r.Expect("=") ||
        !r.Expect("{"))
        return false;
    while (r.Peek('{'))
    {
        std::string message;
        if (!r.Expect("{") || !r.Expect("[\"message\"]") || !r.Expect("=") || !r.Quoted(message) || !r.Expect(",") ||
            !r.Expect("}") || !r.Expect(","))
            return false;
        messages.push_back(message);
    }
    return r.Expect("}") && r.Expect(",") && r.Expect("}") && r.Expect(",") && r.Expect("}") && r.Expect(";") &&
           r.AtEnd();
}
