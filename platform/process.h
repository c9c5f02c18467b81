// Starting other programs directly with an argument vector (never through a shell) and
// copying files.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Runs the program (found through PATH when it has no "/") and waits for it.
// Returns its exit status, 128 + signal when killed, or -1 when it could not be started.
int runProgram(const std::vector<std::string>& argv);

// Whether the native path names a regular file that this process may execute.
bool isProgramFile(const std::string& path);

// Copies the file byte for byte, replacing the target. Native paths; FileTable::copy
// does the same for path texts.
bool copyFile(const std::string& from, const std::string& to);

enum class PlaceResult { Placed, Exists, Failed };

// Copies the file under a temporary name in the target's directory and puts it in place
// only when it is complete, never over an existing file. Nothing is left behind on failure.
PlaceResult copyIntoPlace(const std::string& from, const std::string& to);

// Makes a hard link of the file (a symbolic link followed) under the target name, never
// over an existing file; where the file system allows no link, a copy as copyIntoPlace
// makes it.
PlaceResult linkIntoPlace(const std::string& from, const std::string& to);

}  // namespace plat
