// The staged data folder and its package, read through the file system as the game mounts
// them: what is staged where, the package ahead of loose files, lookups in other spellings.
#include "MountedData.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

using namespace SampleData;

namespace {

// One committed source and what the build makes of it.
struct sSource {
    std::string path;   // below data/
    std::string made;   // the staged name: a description loses ".chunks" or ".heights"
    bool packed;        // inside sample.opkg rather than loose
};

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

std::vector<sSource> Sources()
{
    std::vector<sSource> sources;
    const std::filesystem::path root = SourceDataDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        if (path == "CMakeLists.txt" || path == "README.md")
            continue;
        sSource source{path, path, false};
        for (const char* described : {".chunks", ".heights"}) {
            const size_t n = std::strlen(described);
            if (source.made.size() > n && source.made.compare(source.made.size() - n, n, described) == 0)
                source.made.resize(source.made.size() - n);
        }
        source.packed = StartsWith(source.made, "models/") || StartsWith(source.made, "universe/scenes/");
        sources.push_back(source);
    }
    std::sort(sources.begin(), sources.end(), [](const sSource& a, const sSource& b) { return a.made < b.made; });
    return sources;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsChunkDescription(const sSource& source)
{
    return source.made != source.path;
}

class StagedData : public MountedData {
protected:
    // What the file holds once built: a text as it is, a chunk file as chunktool and a height
    // grid as navtool writes it.
    Bytes Expected(const sSource& source)
    {
        Bytes bytes;
        if (!IsChunkDescription(source)) {
            ReadFile(SourceDataDir() + "/" + source.path, bytes);
            return bytes;
        }
        const std::string out = ScratchDir() + "/made";
        const bool heights = source.path.size() > 8 && source.path.compare(source.path.size() - 8, 8, ".heights") == 0;
        const SampleData::ToolRun run =
            RunTool(heights ? "navtool" : "chunktool", {"write", SourceDataDir() + "/" + source.path, out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ReadFile(out, bytes);
        return bytes;
    }
};

} // namespace

TEST_F(StagedData, LooseFilesAreCopiesAndThePackageHoldsModelsAndScenes)
{
    const std::vector<sSource> sources = Sources();
    ASSERT_FALSE(sources.empty());
    std::vector<std::string> packed;
    std::vector<std::string> loose = {"sample.opkg"};
    for (const sSource& source : sources) {
        SCOPED_TRACE(source.path);
        if (source.packed) {
            packed.push_back(Lower(source.made));
            continue;
        }
        EXPECT_FALSE(IsChunkDescription(source)) << "made files of the sample data are packed";
        loose.push_back(source.made);
        Bytes staged;
        ASSERT_TRUE(ReadFile(StagedDataDir() + "/" + source.made, staged));
        EXPECT_EQ(staged, Expected(source));
    }
    std::vector<std::string> names = PackageNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, packed);

    // Nothing else lies in the data folder: no description, no temporary file, no stale copy.
    std::vector<std::string> present;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(StagedDataDir()))
        if (entry.is_regular_file())
            present.push_back(std::filesystem::relative(entry.path(), StagedDataDir()).generic_string());
    std::sort(present.begin(), present.end());
    std::sort(loose.begin(), loose.end());
    EXPECT_EQ(present, loose);
}

TEST_F(StagedData, PackageComesBeforeLooseFilesOfTheSameName)
{
    const std::string looseFolder = ScratchDir();
    std::vector<sSource> packed;
    for (const sSource& source : Sources())
        if (source.packed) {
            packed.push_back(source);
            WriteFile(looseFolder + "/" + source.made, "a loose copy");
        }
    ASSERT_FALSE(packed.empty());
    MountLoose(looseFolder);
    for (const sSource& source : packed) {
        Bytes read;
        ASSERT_TRUE(Read(source.made, read)) << source.made;
        EXPECT_EQ(read, Expected(source)) << source.made;
    }
    // Below the package the loose copy is what the data folder offers.
    m_Fs->Unmount("sample.opkg", ".");
    Bytes read;
    ASSERT_TRUE(Read(packed.front().made, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "a loose copy");
}

TEST_F(StagedData, NamesMatchInAnyCaseAndWithEitherSeparator)
{
    for (const sSource& source : Sources()) {
        SCOPED_TRACE(source.made);
        const Bytes expected = Expected(source);
        std::string upper = source.made;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        std::string backslashed = source.made;
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        std::string mixed = Lower(backslashed);
        if (!mixed.empty())
            mixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[0])));
        for (const std::string& name : {source.made, upper, backslashed, mixed}) {
            Bytes read;
            ASSERT_TRUE(Read(name, read)) << name;
            EXPECT_EQ(read, expected) << name;
        }
    }
    Bytes none;
    EXPECT_FALSE(Read("models/sample/missing.omod", none));
}
