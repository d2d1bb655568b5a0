#pragma once

#include "System/CEnum.h"
#include "System/CHash.h"

namespace Orn {
class cTokenFile;
}

// Library of named enumerations ("LandVehicleclasses", "SoldierTypes"), a 64-bucket hash that
// owns them; names compare without regard to case.
//
// Enumeration files hold any number of definitions:
//   enum Name { A B = 5 C }        A = 0, B = 5, C = 6
// A name without a value takes the previous value plus one (0 for the first). Commas are
// blanks; "//" and "/* */" are comments. A malformed file fails, with the reason in
// GetLastError(), and adds nothing.
class CEnumLibrary {
public:
    static constexpr const char* kSeparators = "{}=";

    CEnumLibrary();
    ~CEnumLibrary();
    CEnumLibrary(const CEnumLibrary&) = delete;
    CEnumLibrary& operator=(const CEnumLibrary&) = delete;

    CEnum* Get(const char* name) const;
    // Takes ownership; replaces an enumeration of the same name.
    void Add(CEnum* enumeration);
    int GetCount() const { return m_Enums.GetCount(); }

    bool Load(Orn::cTokenFile& file);
    bool LoadText(const char* text);
    // Loads an enumeration file through the token file's file reader.
    bool LoadFile(const char* path);

    const char* GetLastError() const { return m_LastError.GetText(); }

private:
    CHash<CEnum*, 64u, true> m_Enums;
    Orn::tString<char> m_LastError;
};

// The library through which the game finds its enumerations (null until created).
extern CEnumLibrary* EnumLibrary;
