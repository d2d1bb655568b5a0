#pragma once
// Shared helpers of the sample-data tests: where the data sources, the staged data folder and
// the tools are, running a tool as a process of its own, and file helpers. Everything a test
// writes goes below this process's own home folder.
#include <cstdint>
#include <string>
#include <vector>

namespace SampleData {

using Bytes = std::vector<uint8_t>;

// The committed sources: <source>/data.
std::string SourceDataDir();
// The runtime data folder the build stages: <build>/data.
std::string StagedDataDir();
// A new empty folder of this test process.
std::string ScratchDir();

bool ReadFile(const std::string& path, Bytes& bytes);
std::string ReadText(const std::string& path);
// Writes the bytes, making the folders on the way.
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

struct ToolRun {
    int exitCode = -1;  // -1: the tool did not run or did not exit normally
    std::string out;
    std::string err;
};
// Runs <build>/bin/<tool> with the arguments (no shell) and waits for it.
ToolRun RunTool(const char* tool, const std::vector<std::string>& args);

} // namespace SampleData
