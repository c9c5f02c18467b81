// Settings of the editor, taken from the environment.
#pragma once
#include <string>

namespace ks {

constexpr const char* kTicPasswordVariable = "KESTALED_TICPASSWORD";

struct EditorSettings {
  // TIC password offered for a new record; empty gives eight blanks.
  std::string defaultTicPassword;
};

EditorSettings readEditorSettings();

}  // namespace ks
