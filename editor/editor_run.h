// One run of kestaled: the screens, the caller list, the form and the record being
// edited, and the exit code once the program ends.
#pragma once
#include <string>
#include <vector>

#include "common/caller_record.h"
#include "editor/caller_list.h"
#include "editor/editor_settings.h"
#include "editor/file_operations.h"
#include "editor/record_form.h"
#include "editor/screen.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/translation.h"

namespace ks {

enum class EditMode { New = 1, Delete = 2, Edit = 3 };

// The heading above the caller list: its words stand over the list's columns.
constexpr const char* kListHeading = plat::trMark(
    "  UserName                            AKA                     Letzt.Req  Req.Az ");
// The text of the box the program ends with.
constexpr const char* kLeaveText = plat::trMark("     Thank's for using KestalEd/2     ");

class EditorRun {
 public:
  EditorRun(plat::Console& console, plat::Keyboard& keyboard, EditorSettings settings);

  // The main loop; returns the exit code.
  int run();
  // The text of the box the program ended with (its leave text or the failure), for the
  // operator's own screen once the editor's screen is gone; empty while it runs.
  const std::string& closingText() const { return closingText_; }

 private:
  bool ended() const { return exitCode_ >= 0; }
  int readKey();
  void waitForKey() { readKey(); }

  void loadCallerList();
  // Returns true when the form is to be shown next, false when the program ended.
  bool listScreen();
  void drawListFrame();
  void deleteChosen(int number);
  // How the form was left: saved (F10), cancelled (Esc), or with the program's end.
  enum class FormEnd { Saved, Cancelled, Ended };
  FormEnd editRecordForm();
  bool save();

  bool readRecord(int number);
  void leaveProgram();
  void failWith(const FileFailure& failure);

  plat::FileTable files_;
  EditorScreen screen_;
  plat::Keyboard& keyboard_;
  bool utf8Input_;
  EditorSettings settings_;
  std::string path_ = kCallerFileName;
  std::string tempPath_ = kEditorTempFile;

  SortOrder order_ = SortOrder::Alphabetical;
  std::vector<std::string> list_;
  std::vector<CallerRecord> listed_;  // the records as the list shows them
  RecordForm form_;
  CallerRecord record_ = emptyCallerRecord();
  CallerRecord read_ = emptyCallerRecord();  // the record being edited, as it was read
  EditMode mode_ = EditMode::New;
  int chosen_ = 0;
  int exitCode_ = -1;
  std::string closingText_;
};

}  // namespace ks
