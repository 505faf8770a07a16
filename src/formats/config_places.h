#pragma once

#include <string>
#include <string_view>

#include "formats/config_file.h"

namespace quorvane {

// The folders the program looks in for its settings files (conf.ini, limits.conf). A program
// run from a folder of its own keeps its files beside it, as it always has; a program installed
// into one of the system's program folders never treats that folder as a place for settings or
// pictures, and uses the user's configuration folder only.
struct ConfigPlaces {
  std::string programFolder;  // empty: none (an installed program)
  std::string userFolder;     // $XDG_CONFIG_HOME/quorvane-decoder; empty: unknown
};

// True for the folders packages and `make install` put programs into (/usr/bin, /usr/local/bin,
// /bin, /sbin, /usr/games...), compared after resolving links.
bool IsSystemProgramFolder(const std::string& folder);

// $XDG_CONFIG_HOME/quorvane-decoder, or ~/.config/quorvane-decoder; empty when neither
// variable names a folder.
std::string UserConfigFolder();

// The folder of the running program's executable.
std::string RunningProgramFolder();

// The places of a program in `programFolder` for the user running it.
ConfigPlaces ConfigPlacesFor(const std::string& programFolder, std::string userFolder);

// The places of the running program.
ConfigPlaces RunningProgramConfigPlaces();

// The file to read: the one beside the program whenever it exists (readable or not), so a
// program run from its own folder behaves as it always did; otherwise the one in the user's
// folder; empty when neither place is known.
std::string ChooseConfigFile(const ConfigPlaces& places, std::string_view fileName);

// The conf.ini of `places`, read; no settings when there is none.
ConfigSettings ReadProgramConfig(const ConfigPlaces& places);

}  // namespace quorvane
