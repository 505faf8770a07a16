#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace quorvane {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScratchFile = std::unique_ptr<std::FILE, FileCloser>;

// A file for the loader's own use, opened for reading and writing in $TMPDIR (or /tmp) and
// unlinked from the start, so that it goes with the process however that ends. None, with
// `failure` set to the system's reason, when it cannot be made.
ScratchFile OpenScratchFile(std::string& failure);

}  // namespace quorvane
