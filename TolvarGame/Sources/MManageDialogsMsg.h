#pragma once
// 225: a dialogue that the server's script started, for every client to start as well. Only
// the "message" entries of the definition's "sequence" travel, written as the text of a table
// constructor:
//   Dialogues = { ["<name>"]={["sequence"]={{ ["message"]= "<message>",},...},},};
// with quotes, backslashes and line ends of the name and the messages escaped. A client parses
// that one form and nothing else; the text is never run as script.
//
// On the wire: the name (8-bit length, cut at 255), the command (2 bits) and the definition
// text with a 16-bit length (cut at 65535).

#include "MMultiMsg.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

class MManageDialogsMsg : public MGuaranteedMsg
{
public:
    static constexpr uint32_t kCmdStart = 1;
    static constexpr size_t kMaxDefinition = 65535;

    MManageDialogsMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    // The definition text of the table at the stack index (no messages when it is no table).
    static std::string BuildDefinition(const std::string& name, lua_State* L, int index);
    // The name and messages of a definition text; false for any text not of that form.
    static bool ParseDefinition(const std::string& text, std::string& name, std::vector<std::string>& messages);

    std::string mName;
    uint32_t mCommand = kCmdStart;
    std::string mDefinition;
};
