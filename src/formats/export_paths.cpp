/*
 * Derives output file names from a capture's path by replacing the extension of its last
 * component. Screenshot names are the image prefix plus the capture's own name with a "bmp"
 * extension. Converted pictures swap every "bmp" for "png".
 */
#include "formats/export_paths.h"

namespace quorvane {
namespace {

#ifdef _WIN32
// On Windows both separators end a folder name.
constexpr std::string_view kSeparators = "\\/";
#else
constexpr std::string_view kSeparators = "/";
#endif

std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  const std::size_t nameStart = FileNameStart(path);
  const std::size_t dot = path.rfind('.');
  std::string result;
  // A dot before the name's start lies in a folder name. For example, "a.d/file" with "csv" gives
  // "a.d/file.csv", and "x.tar.gz" gives "x.tar.csv".
  if (dot == std::string_view::npos || dot < nameStart) {
    result = std::string(path) + ".";
  } else {
    result = std::string(path.substr(0, dot + 1));
  }
  result += extension;
  return result;
}

}  // namespace

std::string ExportPath(std::string_view inputPath, std::string_view extension) {
  return WithExtension(inputPath, extension);
}

std::string BitmapPath(std::string_view imagePath, std::string_view inputPath) {
  const std::string_view name = inputPath.substr(FileNameStart(inputPath));
  // No separator is inserted, so imagePath needs its own trailing "/".
  return std::string(imagePath) + WithExtension(name, "bmp");
}

std::string DefaultImagePath(std::string_view programFolderPrefix, bool programFolderWritable,
                             std::string_view picturesFolder) {
  if (programFolderWritable || picturesFolder.empty()) return std::string(programFolderPrefix);
  return std::string(picturesFolder) + "/";
}

std::string ConvertedPicturePath(std::string_view bitmapPath) {
  std::string path(bitmapPath);
  // The search resumes after each replacement, so a "bmp" in a folder name is replaced too.
  for (std::size_t at = path.find("bmp"); at != std::string::npos; at = path.find("bmp", at + 3)) {
    path.replace(at, 3, "png");
  }
  return path;
}

}  // namespace quorvane
