// The frame both converters share: console texts, command line, source directory from
// the argument or an environment variable, the area list and the source file of records.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

namespace ks {

// banner and usage are German texts marked with plat::trMark.
struct ConverterTexts {
  const char* banner;
  const char* usage;
  const char* environmentVariable;
  const char* sourceName;
  size_t recordSize;
};

// The state of one converter run.
struct ConverterRun {
  explicit ConverterRun(FILE* out = stdout) : console(out) {}
  ConverterRun(FILE* out, bool utf8) : console(out, utf8) {}

  plat::Console console;
  plat::FileTable files;
  std::string outputName;
  std::string systemDirectory;  // ends with a backslash
  std::string sourcePath;
  FILE* source = nullptr;
  FILE* areaList = nullptr;
  bool writeFailed = false;
  bool readFailed = false;

  // Appends text to the area list.
  void write(const std::string& text);
  // Reads the next whole record; false at the end or on a read error.
  bool readRecord(std::vector<unsigned char>& record);
};

// Runs steps common to both converters around convert, which makes the passes over the
// source. Returns the exit code: 0 done or usage, 1 source missing, 2 any other file failure.
int runConverter(const std::vector<std::string>& args, const ConverterTexts& texts,
                 ConverterRun& run, void (*convert)(ConverterRun& run));

}  // namespace ks
