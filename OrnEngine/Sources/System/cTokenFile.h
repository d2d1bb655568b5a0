#pragma once

#include "System/OrnString.h"

#include <cstddef>
#include <string>

// Token reader of the text formats (scene, movie, stream and property files).
//
// Tokens: blank, tab, carriage return, line feed and comma separate tokens and are never
// tokens themselves; ";" and every extra separator character given at construction is a
// token of its own; text between double quotes is one token without the quotes (it may be
// empty and ends at the next double quote or the end of the data); a token that begins with
// "//" skips to the end of the line, one that begins with "/*" skips past the next "*/"; any
// other run of characters is a word, of which at most 1023 characters are kept (the rest of
// the run is dropped). At the end of the data every read gives an empty token and sets the
// end-of-file flag.
//
// ReadToken scans the next token once and keeps it pending until an accept takes it. A number
// accept that fails leaves the token pending, and here (unlike the game's TvTokenFile) also
// skips the rest of the token's line.
namespace Orn {

class Mac_cFile;

class cTokenFile {
public:
    static constexpr size_t kMaxWord = 1023;

    cTokenFile();
    // Opens the named file through the file reader and reads it whole.
    cTokenFile(const tString<char>& fileName, const char* separators);
    virtual ~cTokenFile();
    cTokenFile(const cTokenFile&) = delete;
    cTokenFile& operator=(const cTokenFile&) = delete;

    bool Open(const tString<char>& fileName, const char* separators);
    // Reads the whole of an open file (the caller keeps its reference).
    bool OpenFile(Mac_cFile* file, const char* separators);
    // Reads from a copy of the given text.
    bool OpenText(const char* text, size_t length, const char* separators);
    void Close();
    bool IsOpen() const { return m_Open; }
    bool IsEOF() const { return m_EOF; }
    // How far the reader is into the data, in bytes, and the data's size.
    size_t GetReadPosition() const { return m_Pos; }
    size_t GetSize() const { return m_Text.size(); }

    // The pending token (scanned on first call); empty at the end of the data.
    const tString<char>& ReadToken();
    // Whether the pending token was written in double quotes.
    bool IsQuoted();
    // Takes the pending token.
    void accept();
    // Takes the pending token when it equals the word ignoring case.
    bool accept_when_str(const char* word);
    // Takes a non-empty pending token and returns it; at the end of the data clears ok,
    // skips the rest of the line and returns the empty text.
    tString<char> accept_str(bool& ok);
    // The pending token read as "%d" / "%f": on success taken; otherwise ok is cleared, the
    // rest of the line skipped, the token stays pending and 0 is returned.
    int accept_int(bool& ok);
    float accept_float(bool& ok);
    // Reports nothing; the token stays pending.
    void UnexpectedTokenError() {}

    // Line (from 1) where the pending token starts.
    int GetLine();
    // Drops the data up to and including the next line feed after the pending token.
    void SkipLine();

    // Where named files come from: by default the virtual file system (no file is found
    // without one). Names that leave it (absolute, "..", drive) are refused.
    using FileReader = bool (*)(const char* path, std::string& out);
    static void SetFileReader(FileReader reader);

protected:
    // The number accepts of the game's reader leave the line alone.
    bool m_SkipLineOnBadNumber = true;

    bool ParseInt(int& value);
    bool ParseFloat(float& value);

private:
    void Scan();
    bool IsSeparator(char c) const;
    static bool IsBlank(char c);

    std::string m_Text;
    std::string m_Separators;
    size_t m_Pos = 0;
    int m_Line = 1;
    bool m_Open = false;
    bool m_EOF = false;

    bool m_HasToken = false;
    bool m_Quoted = false;
    int m_TokenLine = 1;
    tString<char> m_Token;
};

} // namespace Orn
