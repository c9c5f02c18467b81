#include "editor/editor_run.h"

#include <cstdio>
#include <utility>

#include "common/dates.h"
#include "editor/editor_keys.h"
#include "editor/field_editor.h"
#include "editor/list_selector.h"
#include "platform/clock.h"
#include "platform/translation.h"

namespace ks {

namespace {

const int kListTop = 7, kListBottom = 22, kListColumn = 2;
const int kLeaveCode = 1;

}  // namespace

EditorRun::EditorRun(plat::Console& console, plat::Keyboard& keyboard, EditorSettings settings)
    : screen_(console),
      keyboard_(keyboard),
      utf8Input_(console.utf8()),
      settings_(std::move(settings)) {}

int EditorRun::readKey() { return readEditorKey(keyboard_, utf8Input_); }

int EditorRun::run() {
  screen_.title();
  while (!ended()) {
    loadCallerList();
    bool noRecords = list_.size() <= 1;
    if (noRecords) {
      setFormToNewDefaults(form_, record_, settings_.defaultTicPassword);
      screen_.status(4);
      mode_ = EditMode::New;
    } else if (!listScreen()) {
      break;
    }
    // Without a record there is no list to go back to: Esc would bring the same form again.
    if (editRecordForm() == FormEnd::Cancelled && noRecords) leaveProgram();
  }
  return exitCode_;
}

void EditorRun::loadCallerList() {
  if (!readAllCallerRecords(files_, path_, listed_)) {
    screen_.status(3);
    waitForKey();
    listed_.clear();
  }
  list_ = buildCallerList(listed_, order_);
}

void EditorRun::drawListFrame() {
  screen_.box(2, 1, 4, 79, 0, 3);
  screen_.textAt(3, 2, std::string(78, ' '));
  char count[32];
  std::snprintf(count, sizeof count, plat::tr("Anzahl User: %-5i"),
                static_cast<int>(list_.size()) - 1);
  screen_.textAt(3, 3, count);
  std::tm now = plat::localNow();
  screen_.textAt(3, 60, todayText(now) + " " + timeText(now));
  screen_.colour(15, 3);
  screen_.centred(3, order_ == SortOrder::Alphabetical ? plat::tr("Sort-Alpha-Ausgabe")
                                                       : plat::tr("Sort-LetztRequest-Ausgabe"));
  screen_.colour(14, 1);
  screen_.textAt(5, 1, plat::tr(kListHeading));
  screen_.box(6, 1, 23, 79, 0, 1);
  screen_.status(5);
}

bool EditorRun::listScreen() {
  for (;;) {
    drawListFrame();
    ListSelector selector(list_, kListTop, kListBottom, kListColumn, kListEntryShown);
    SelectorResult result = SelectorResult::None;
    while (result == SelectorResult::None) {
      selector.draw(screen_);
      result = selector.applyKey(readKey());
    }
    screen_.status(1);
    switch (result) {
      case SelectorResult::Leave: leaveProgram(); return false;
      case SelectorResult::New:
        setFormToNewDefaults(form_, record_, settings_.defaultTicPassword);
        screen_.status(4);
        mode_ = EditMode::New;
        return true;
      case SelectorResult::SwitchSort:
        order_ =
            order_ == SortOrder::Alphabetical ? SortOrder::LastRequest : SortOrder::Alphabetical;
        loadCallerList();
        break;
      case SelectorResult::Delete:
        deleteChosen(selector.chosenRecordNumber());
        if (ended()) return false;
        loadCallerList();
        break;
      case SelectorResult::Edit:
        chosen_ = selector.chosenRecordNumber();
        if (!readRecord(chosen_)) return false;
        read_ = record_;
        fillFormFromRecord(form_, record_);
        mode_ = EditMode::Edit;
        return true;
      case SelectorResult::None: break;
    }
    if (ended()) return false;
  }
}

void EditorRun::deleteChosen(int number) {
  chosen_ = number;
  mode_ = EditMode::Delete;
  screen_.colour(0, 3);
  screen_.textAt(24, 1, std::string(kScreenWidth, ' '));
  if (!readRecord(number)) return;
  std::string name = fieldText(record_.callerName);
  screen_.textAt(24, 1, plat::tr("L\x94sche User: ") + name);
  // The record the list showed: another editor may have deleted one before it meanwhile.
  const CallerRecord& listed = listed_[static_cast<size_t>(number - 1)];
  if (!deleteRecord(files_, path_, tempPath_, number, listed)) {
    failWith(kDeleteFailure);
    return;
  }
  screen_.textAt(24, 1, plat::tr("Gel\x94scht: ") + name + plat::tr(" | Weiter mit Taste..."));
  screen_.flush();
  waitForKey();
  screen_.colour(0, 3);
  screen_.moveTo(24, 1);
}

EditorRun::FormEnd EditorRun::editRecordForm() {
  screen_.box(2, 1, 23, 79, 0, 1);
  screen_.colour(14, 1);
  for (int i = 1; i <= kFormFields; ++i) screen_.textAt(formRow(i), kFormLabelColumn, formLabel(i));
  screen_.colour(7, 1);
  for (int i = 1; i <= kFormFields; ++i)
    screen_.textAt(formRow(i), kFormValueColumn, form_.field(i));
  int current = 1;
  bool leaving = false;
  FormEnd formEnd = FormEnd::Cancelled;
  while (!leaving) {
    if (current < 1) current = kFormFields;
    if (current > kFormFields) current = 1;
    FieldEnd end = editField(form_.field(current), formRow(current), kFormValueColumn, screen_,
                             keyboard_, utf8Input_, isNumberField(current));
    switch (end) {
      case FieldEnd::Previous: --current; break;
      case FieldEnd::Next: ++current; break;
      case FieldEnd::Save:
        if (!save()) return FormEnd::Ended;
        leaving = true;
        formEnd = FormEnd::Saved;
        break;
      case FieldEnd::Cancel: leaving = true; break;
      case FieldEnd::Quit: leaveProgram(); return FormEnd::Ended;
      case FieldEnd::None: break;
    }
  }
  screen_.colour(15, 1);
  for (int i = 1; i <= kFormFields; ++i)
    screen_.textAt(formRow(i), kFormValueColumn, form_.field(i));
  screen_.text("\n\n");
  screen_.flush();
  return formEnd;
}

bool EditorRun::save() {
  screen_.status(2);
  saveFormToRecord(form_, record_);
  if (mode_ == EditMode::New) {
    if (!appendCallerRecord(files_, path_, record_)) {
      failWith(kAppendFailure);
      return false;
    }
  } else {
    if (chosen_ < 1 || !rewriteRecord(files_, path_, chosen_, read_, record_)) {
      failWith(kRewriteFailure);
      return false;
    }
    screen_.status(6);
  }
  waitForKey();
  screen_.status(1);
  return true;
}

bool EditorRun::readRecord(int number) {
  if (number >= 1 && readCallerRecord(files_, path_, number, record_)) return true;
  failWith(kReadFailure);
  return false;
}

void EditorRun::leaveProgram() {
  files_.closeAll();
  screen_.box(10, 20, 12, 60, 0, 7);
  screen_.colour(15, 1);
  closingText_ = plat::tr(kLeaveText);
  screen_.centred(11, closingText_);
  screen_.colour(7, 0);
  screen_.text("\n\n\n");
  screen_.flush();
  exitCode_ = kLeaveCode;
}

void EditorRun::failWith(const FileFailure& failure) {
  files_.closeAll();
  screen_.box(10, 15, 12, 65, 0, 7);
  screen_.colour(15, 1);
  closingText_ = plat::tr(failure.message);
  screen_.centred(11, closingText_);
  screen_.colour(7, 0);
  screen_.text("\n\n\n");
  screen_.flush();
  exitCode_ = failure.exitCode;
}

}  // namespace ks
