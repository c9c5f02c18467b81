// The manual pages as Debian's tools render them, and what they must cover: every keyword
// that kestal reads from kestal.cfg, every template macro, the exec line for binkd.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/crashmail.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace {

using kstest::readFile;

const char* const kPages[] = {"kestal.1",  "ksutil.1",   "kestaled.1",
                              "pb2kst2.1", "con2kst2.1", "kestal.cfg.5"};

std::string source(const std::string& relative) {
  return std::string(KESTAL_SOURCE_DIR) + "/" + relative;
}

// The words that the pattern's first group matches in the text.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.insert((*it)[1]);
  return found;
}

// The part of a manual page from the section heading to the next one.
std::string section(const std::string& page, const std::string& name) {
  size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return "";
  size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The entries of a section: the text from each .TP to the next .TP or subsection, keyed by
// the first word of the entry's heading line.
std::vector<std::pair<std::string, std::string>> entries(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> result;
  std::regex heading("\n\\.TP\n\\.BI? \"?([^ \"\n]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), heading);
       it != std::sregex_iterator(); ++it) {
    size_t start = it->position(0) + 1;
    size_t end = text.find("\n.TP\n", start);
    size_t subsection = text.find("\n.SS ", start);
    if (subsection < end) end = subsection;
    result.emplace_back(
        (*it)[1], text.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return result;
}

TEST(ManPages, RenderWithoutWarnings) {
  for (const char* tool : {"groff", "man"})
    if (!kstest::onPath(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    std::string path = source(std::string("man/") + page);
    kstest::CommandResult groff =
        kstest::runCommand("groff -ww -man -z -Tutf8 '" + path + "' 2>&1");
    EXPECT_EQ(groff.code, 0);
    EXPECT_EQ(groff.out, "");
    kstest::CommandResult man =
        kstest::runCommand("MANWIDTH=80 man --warnings -E UTF-8 -l '" + path + "' 2>&1 >/dev/null");
    EXPECT_EQ(man.code, 0);
    EXPECT_EQ(man.out, "");
  }
}

TEST(ManPages, EveryConfigurationKeywordWithDefaultAndExample) {
  std::set<std::string> keywords =
      matches(readFile(source("server/config.cpp")), "(?:argument|prefix)\\(\"([A-Z]+)\"\\)");
  ASSERT_GE(keywords.size(), 69u);
  std::string page = readFile(source("man/kestal.cfg.5"));
  std::set<std::string> documented;
  for (const auto& [keyword, text] : entries(section(page, "KEYWORDS"))) {
    SCOPED_TRACE(keyword);
    documented.insert(keyword);
    EXPECT_NE(text.find("\nDefault: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nExample:\n.EX\n" + keyword), std::string::npos) << text;
  }
  EXPECT_EQ(documented, keywords);
}

TEST(ManPages, EveryTemplateMacro) {
  std::set<std::string> macros = matches(readFile(source("server/macros.cpp")), "\"(@[A-Z_]+)\"");
  ASSERT_EQ(macros.size(), 40u);
  std::set<std::string> documented;
  for (const auto& entry :
       entries(section(readFile(source("man/kestal.cfg.5")), "TEMPLATE MACROS")))
    documented.insert(entry.first);
  EXPECT_EQ(documented, macros);
}

// The exec line that the README and kestal(1) show is the shipped one, which the binkd
// session test runs.
TEST(ManPages, DocumentedExecLineIsTheShippedOne) {
  std::set<std::string> shipped =
      matches(readFile(source("samples/linux/binkd-exec.cfg")), "\n(exec [^\n]*)");
  ASSERT_EQ(shipped.size(), 1u);
  const std::string& exec = *shipped.begin();
  EXPECT_NE(readFile(source("man/kestal.1")).find("\n" + exec + "\n"), std::string::npos) << exec;
  EXPECT_NE(readFile(source("README.md")).find("\n    " + exec + "\n"), std::string::npos) << exec;
}

}  // namespace
