// Test fixture: a server run with its console in memory, drive T: in a temporary
// directory and the run's time fixed at Monday 2026-03-02 10:00:00.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "server/config_open.h"
#include "server/program.h"
#include "server/server_run.h"
#include "tests/temp_dir.h"

namespace ks {

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    run_.reset();
    if (console_) std::fclose(console_);
    free(buffer_);
  }

  // Starts a new run; the console buffer starts empty.
  void fresh(int task = 1) {
    run_.reset();
    if (console_) std::fclose(console_);
    free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    console_ = open_memstream(&buffer_, &size_);
    run_.reset(new ServerRun(console_, false));
    run_->now = fixedTime();
    run_->files.drives.set('T', dir_.path());
    run_->cfg.task = task;
    run_->names.setTask(task);
  }
  static std::tm fixedTime() {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 2;
    when.tm_wday = 1;
    when.tm_hour = 10;
    return when;
  }
  // The configuration file the run names, read and parsed as the run starts it.
  std::optional<ParsedConfig> parsedConfiguration() {
    std::optional<std::vector<ConfigLine>> lines =
        readConfigFile(run_->files, run_->cfg.configFileName, kConfigLineLength);
    if (!lines) return std::nullopt;
    return parseConfiguration(*lines, run_->cfg);
  }
  // Runs step; returns the exit code it ended the program with, or -1 when it returned.
  int exitCodeOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
  // The run's response lines as the mailer kind marks them; the report's line as "@path".
  std::vector<std::string> responses() {
    std::vector<std::string> lines;
    for (const ResponseList::Entry& entry : run_->responses.entries())
      lines.push_back(entry.listing == Listing::Report
                          ? "@" + entry.path + "\n"
                          : responseLine(run_->cfg.mailerKind, entry.listing, entry.path));
    return lines;
  }
  std::string console() {
    std::fflush(console_);
    return std::string(buffer_, size_);
  }
  void write(const std::string& name, const std::string& bytes) {
    kstest::writeFile(dir_ / name, bytes);
  }
  std::string read(const std::string& name) { return kstest::readFile(dir_ / name); }

  kstest::TempDir dir_;
  std::unique_ptr<ServerRun> run_;
  FILE* console_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

}  // namespace ks
