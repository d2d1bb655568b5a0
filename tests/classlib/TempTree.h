#pragma once
// A temporary folder made for one test and removed (without following links) afterwards.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

class TempTree {
 public:
  TempTree() {
    char pattern[] = "/tmp/cltest-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    mRoot = made ? made : "";
  }
  ~TempTree() {
    if (!mRoot.empty())
      ::nftw(mRoot.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
  }
  const std::string& Root() const { return mRoot; }
  std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeDir(const std::string& relative) const { ::mkdir(Path(relative).c_str(), 0755); }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return ::lstat(Path(relative).c_str(), &st) == 0;
  }

 private:
  std::string mRoot;
};
