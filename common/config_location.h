// Where a program finds its configuration file: named by an option before the other
// arguments ("-c FILE", "--config FILE", "--config=FILE"), else by an environment
// variable, else the program's own rule (the current directory). The option needs the
// program's own arguments after it; without them the arguments mean what they meant.
#pragma once
#include <string>
#include <vector>

namespace ks {

struct CommandLine {
  std::vector<std::string> args;  // the program path, then the arguments after the option
  std::string configFile;         // named by the option or the variable; empty: neither
};

// Takes the configuration option off the argument vector (args[0] is the program path);
// without it, the variable names the file when it is set and not empty.
CommandLine readCommandLine(const std::vector<std::string>& args, const char* variable);

// Whether the argument asks for the help text ("-h", "--help").
bool asksForHelp(const std::string& argument);

// A path named on the command line, made absolute against the current directory so that
// it names the same file once the program runs in another; a DOS path stays as it is.
std::string anchoredHere(const std::string& path);

// Makes the directory of the named configuration file the current one, so that kestal.usr
// and the relative paths the file names are found beside it, as when the program is started
// there. Returns the file's name to open from then on (absolute); when the directory cannot
// be entered the name stays, and opening it reports the failure.
std::string enterConfigDirectory(const std::string& configFile);

}  // namespace ks
