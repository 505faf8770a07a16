#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The capture's path with the last extension of its file name replaced by `extension`
// ("csv", "tlm"); a file name without "." gets the extension appended. Dots in folder names
// do not count.
std::string ExportPath(std::string_view inputPath, std::string_view extension);

// The screenshot bitmap: imagePath, used unchanged as a prefix, followed by the capture's file
// name with its last extension replaced by "bmp" (appended when it has none).
std::string BitmapPath(std::string_view imagePath, std::string_view inputPath);

// Where screenshots go when conf.ini sets no IMAGE_PATH: the program's folder prefix while the
// user may write there, otherwise (an installed program in /usr/bin) the user's pictures folder
// followed by "/". An empty picturesFolder keeps the program's folder.
std::string DefaultImagePath(std::string_view programFolderPrefix, bool programFolderWritable,
                             std::string_view picturesFolder);

// The same path with every "bmp" replaced by "png", as the converter's output is named.
std::string ConvertedPicturePath(std::string_view bitmapPath);

}  // namespace quorvane
