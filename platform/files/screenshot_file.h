// Names for screenshots that never overwrite a file: <program>-YYYYMMDD-HHMMSS.png,
// or with -2, -3, ... before ".png" (or another suffix) when that name is taken.
//
//   std::string path, error;
//   if (create_screenshot_file(screenshot_stem("orbitweave", local_time), path, error))
//     write_screen_png(path, pixels, error);   // replaces the empty file it created
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace orbitweave {

std::string screenshot_stem(std::string_view program_name, const std::tm& local_time);

// Creates the first free name of the series, empty, so that nothing else can
// take it (a name that is there already, a planted link included, is passed
// by), with 0666 less the umask; `stem` may hold a directory. False with the system's reason when
// no file can be created.
bool create_screenshot_file(const std::string& stem, std::string& path, std::string& error,
                            std::string_view suffix = ".png");

}  // namespace orbitweave
