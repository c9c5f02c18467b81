#include "editor/editor_settings.h"

#include <cstdlib>

#include "common/text.h"
#include "editor/record_form.h"

namespace ks {

EditorSettings readEditorSettings() {
  EditorSettings settings;
  if (const char* value = std::getenv(kTicPasswordVariable)) {
    settings.defaultTicPassword = value;
    cutTo(settings.defaultTicPassword, kFormFieldCapacity);
  }
  return settings;
}

}  // namespace ks
