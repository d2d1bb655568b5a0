#pragma once
// The version of this game's network protocol. A joining client sends it in the two reserved
// bytes at offset 122 of its connect data (little-endian); a server refuses any other value,
// so two builds that differ in a message layout never meet in one session.
//
// Bump it whenever a message's layout changes. Where this game's messages deliberately differ
// from the layouts it grew from, the difference is listed here, in one place:
//  - 111 MT_SHIP_REPAIR_SETTINGS: the six repair team counts take 4 bits each, not 2, as a
//    ship may have more than three teams in a category.
//  - 214 MT_COMMANDBUILDING_INFERIORLIST: the list carries a count checked against the packet
//    before anything is allocated.
//  - 216 MT_PATH_CREATE: the points follow an 8-bit count (at most 255 are sent), checked
//    against the packet the same way.
//  - 225 MT_MANAGE_DIALOGS: the command is a text that is parsed, never run as script; it
//    carries a 16-bit length, as a dialogue's messages outgrow 255 characters.
// The subsystems that own these classes keep their layouts; this list says where they differ.

#include <cstdint>

constexpr uint16_t kProtocolVersion = 1;
