#pragma once
// Where the source tree and the build tree are, for tests that need fixtures or built
// programs, and the folder that this test process has to itself. The paths live in one
// generated file, not on every compile line, so that objects do not depend on the clone's
// folder.

namespace TestPaths {

const char* SourceDir();
const char* BinaryDir();
// This process's own home: the XDG folders are its "data", "config", "state" and "cache".
// CTest runs each test in its own process, so each test gets fresh folders.
const char* HomeDir();

} // namespace TestPaths
