#pragma once
// A file of the fuzz target's own, rewritten with each input, for readers that take a path. It
// lives in TMPDIR, else in /dev/shm (memory: no disk work per run), else in /tmp, under a unique
// name, and is removed when the process exits normally.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

class ScratchFile {
public:
    // suffix: the extension the reader expects, such as ".dll" or ".bmp".
    static ScratchFile& Get(const char* suffix)
    {
        static ScratchFile* s_file = new ScratchFile(suffix);
        return *s_file;
    }

    const std::string& Path() const { return m_Path; }

    // Replaces the file's bytes; false when they could not all be written.
    bool Write(const uint8_t* data, size_t size)
    {
        if (m_Fd < 0)
            return false;
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(m_Fd, data + done, size - done, off_t(done));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return ftruncate(m_Fd, off_t(size)) == 0;
    }

private:
    explicit ScratchFile(const char* suffix)
    {
        const char* folder = std::getenv("TMPDIR");
        if (folder == nullptr || *folder == '\0')
            folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(folder) + "/sundera-fuzz-XXXXXX" + suffix;
        m_Fd = mkstemps(pattern.data(), int(std::string(suffix).size()));
        if (m_Fd >= 0)
            m_Path = pattern;
        s_Path = m_Path;
        std::atexit([] { if (!s_Path.empty()) unlink(s_Path.c_str()); });
    }

    static inline std::string s_Path;
    std::string m_Path;
    int m_Fd = -1;
};
