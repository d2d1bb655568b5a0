#pragma once

#include "System/cTokenFile.h"

// The game's token reader: the engine's tokenizer (see cTokenFile.h) with the game's accept
// family. A number accept that fails leaves the token and the line as they are.
class TvTokenFile : public Orn::cTokenFile {
public:
    TvTokenFile();
    // Opens the named file through the file system and reads it whole; `separators` are
    // added to the default ";".
    TvTokenFile(const Orn::tString<char>& fileName, const char* separators);
    // Reads the whole of an open file.
    TvTokenFile(Orn::Mac_cFile* file, const char* separators);
    ~TvTokenFile() override;

    // Set-up and release of shared tables. The reader keeps none (each file holds its own
    // separator set), so both have nothing to do.
    static void Init();
    static void Destroy();

    // Takes the pending token when it equals the keyword ignoring case.
    bool accept_str(const char* keyword);
    // Takes the pending token and returns its text; at the end of the data, or when the
    // token is empty and not quoted, takes nothing.
    Orn::tString<char> accept_str();
    // As accept_str(), but an empty token, quoted or not, is refused: left pending, ok false.
    Orn::tString<char> accept_str(bool& ok);
};
