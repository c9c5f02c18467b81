// Starting other programs directly with an argument vector (never through a shell) and
// copying files.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Variables set for a started program only, in addition to the inherited environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

// What runProgram returns for a program that could not be started.
constexpr int kNotStarted = -1;

// Runs the program (found through PATH when it has no "/") with the environment additions
// and waits for it. Returns its exit status, 128 + signal when killed, or kNotStarted.
int runProgram(const std::vector<std::string>& argv, const Environment& environment = {});

// Whether the file begins as a program of this system: "#!" (a script naming its
// interpreter) or a Linux executable. An OS/2 or DOS program (.CMD, .BAT, .EXE) does not;
// started anyway, a text file would be read by /bin/sh.
bool startsAsProgram(const std::string& path);

// Whether the native path names a regular file that this process may execute and that
// startsAsProgram.
bool isProgramFile(const std::string& path);

// The directories a program named without a path is looked for in (PATH).
std::vector<std::string> programDirectories();

// Whether runProgram would find the program: a native path with "/" that isProgramFile,
// or a name isProgramFile in a directory of PATH.
bool canStart(const std::string& program);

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
