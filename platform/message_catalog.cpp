#include "platform/message_catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"

namespace plat {

namespace {

constexpr uint32_t kMagic = 0x950412DE;
constexpr uint32_t kSwappedMagic = 0xDE120495;
constexpr size_t kHeaderSize = 28;
// Far above any catalog of the programs' texts; a larger file is not read.
constexpr off_t kMaxCatalogBytes = 8 << 20;

// Reads the 32-bit words of a .mo file in the byte order its magic number shows.
class MoReader {
 public:
  explicit MoReader(const std::string& bytes) : bytes_(bytes) {}

  bool readMagic() {
    if (bytes_.size() < kHeaderSize) return false;
    uint32_t magic = word(0, false);
    if (magic == kMagic) return true;
    if (magic != kSwappedMagic) return false;
    swapped_ = true;
    return true;
  }
  uint32_t at(size_t offset) const { return word(offset, swapped_); }
  // The string that a length/offset pair at the offset describes; nothing when it lies
  // outside the file.
  std::optional<std::string> string(size_t pair) const {
    if (pair > bytes_.size() || bytes_.size() - pair < 8) return std::nullopt;
    uint32_t length = at(pair), offset = at(pair + 4);
    if (offset > bytes_.size() || bytes_.size() - offset < length) return std::nullopt;
    return bytes_.substr(offset, length);
  }

 private:
  uint32_t word(size_t offset, bool swapped) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t byte = static_cast<unsigned char>(bytes_[offset + (swapped ? 3 - i : i)]);
      value |= byte << (8 * i);
    }
    return value;
  }

  const std::string& bytes_;
  bool swapped_ = false;
};

// A text of the catalog up to its first zero byte: the singular of a plural entry.
std::string firstForm(const std::string& text) { return text.substr(0, text.find('\0')); }

// The forms of a translation, which a plural entry separates by zero bytes.
std::vector<std::string> forms(const std::string& text) {
  std::vector<std::string> all;
  for (size_t begin = 0;;) {
    size_t end = text.find('\0', begin);
    all.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) return all;
    begin = end + 1;
  }
}

// The bytes of a regular file of at most kMaxCatalogBytes. Opened without waiting, so that
// a pipe or a device in the catalog's place is refused, never read.
std::optional<std::string> regularFileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxCatalogBytes) {
    bytes.emplace(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t n = ::read(fd, &(*bytes)[done], bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done != bytes->size()) bytes.reset();  // changed or failed while being read
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::fromBytes(const std::string& bytes) {
  MoReader mo(bytes);
  if (!mo.readMagic() || (mo.at(4) >> 16) > 1) return std::nullopt;
  uint32_t count = mo.at(8), originals = mo.at(12), translations = mo.at(16);
  MessageCatalog catalog;
  for (uint32_t i = 0; i < count; ++i) {
    auto original = mo.string(originals + 8ull * i);
    auto translation = mo.string(translations + 8ull * i);
    if (!original || !translation) return std::nullopt;
    // The header (empty original) names the plural rule; texts with a context are not
    // the programs' texts.
    if (original->empty()) {
      catalog.plural_ = PluralRule::fromHeader(*translation).value_or(PluralRule());
      continue;
    }
    if (original->find('\x04') != std::string::npos) continue;
    catalog.add(utf8ToCp850(firstForm(*original)), *translation);
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::load(const std::string& path) {
  std::optional<std::string> bytes = regularFileBytes(path);
  if (!bytes) return std::nullopt;
  return fromBytes(*bytes);
}

void MessageCatalog::add(const std::string& original, const std::string& utf8Translation) {
  // An untranslated entry, or one that would read the arguments otherwise, keeps the text.
  std::vector<std::string> all = forms(utf8Translation);
  for (std::string& form : all) {
    form = utf8ToCp850(form);
    if (form.empty() || formatConversions(original) != formatConversions(form)) return;
  }
  translations_[original] = std::move(all);
}

const char* MessageCatalog::find(const char* text) const {
  auto found = translations_.find(text);
  return found == translations_.end() ? nullptr : found->second.front().c_str();
}

const char* MessageCatalog::find(const char* text, unsigned long count) const {
  auto found = translations_.find(text);
  if (found == translations_.end()) return nullptr;
  unsigned long index = plural_.index(count);
  return index < found->second.size() ? found->second[index].c_str() : nullptr;
}

std::string formatConversions(const std::string& format) {
  std::string conversions;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t end = i + 1;
    while (end < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[end])) ++end;
    if (end == format.size()) {  // a directive the text ends in: printf fails on it
      conversions += format.substr(i) + " ";
      break;
    }
    if (format[end] == '%' && end == i + 1) {  // "%%" reads no argument
      i = end;
      continue;
    }
    conversions += format.substr(i, end + 1 - i);
    conversions += ' ';
    i = end;
  }
  return conversions;
}

}  // namespace plat
