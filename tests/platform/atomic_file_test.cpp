/*
 * Checks WriteFileAtomically case by case, each in a fresh temporary folder. A case first builds
 * files, folders or links; it may then forbid new entries in the folder or cap file size while the
 * write runs. Afterwards it compares the error reported with the expected one, and a sorted
 * listing of every entry with its mode and content with the expected listing. The cases cover
 * modes kept or taken from the umask, writing through links, refusing folders and link loops,
 * writing in place when no new file may be made, and keeping the old content when a write fails.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/no_new_files.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

namespace fs = std::filesystem;

// Permissions are set after writing so the umask cannot change the mode a case starts from.
void File(const fs::path& path, const std::string& content, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, mode);
}

// Octal permission bits only, so owner read and write give "600".
std::string ModeText(fs::perms mode) {
  std::ostringstream out;
  out << std::oct << static_cast<unsigned>(mode & fs::perms::mask);
  return out.str();
}

// Every entry under the folder: "name -> target" for a link, "name MODE
// content" for a file, "name/" for a folder.
std::vector<std::string> Describe(const fs::path& folder) {
  std::vector<std::string> entries;
  // The iterator does not descend through links to folders, so each link is listed once as a link.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are tested first: is_directory and status follow a link, so a link to a file would
    // otherwise be read and listed as that file.
    if (entry.is_symlink()) {
      entries.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_directory()) {
      entries.push_back(name + "/");
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      entries.push_back(name + " " + ModeText(entry.status().permissions()) + " " + content);
    }
  }
  // Directory order is unspecified, so the listing is sorted before it is compared.
  std::sort(entries.begin(), entries.end());
  return entries;
}

mode_t Umask() {
  // The umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(WriteFileAtomically, ReplacesTheContentAsAPlainOverwriteWould) {
  using enum fs::perms;
  const fs::perms ownerOnly = owner_read | owner_write;
  // Read and write for owner, group and others, that is 666.
  const fs::perms everyone = ownerOnly | group_read | group_write | others_read | others_write;
  // A newly made file is expected to get 644 less the umask: 644 with umask 022 and 600 with umask
  // 077.
  const std::string newFile = ModeText(fs::perms(0644 & ~Umask()));
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> arrange;
    std::string path;  // written, relative to the folder
    std::string content;
    bool noNewFiles = false;  // nothing may be created in the folder
    std::optional<rlim_t> sizeLimit;
    std::optional<std::errc> reason;  // why it was not written; nothing when it was
    std::vector<std::string> after;
  };
  // 8192 bytes, well past the 1024-byte size limit used below.
  const std::string kBig(8192, 'n');
  // In the in-place cases, a shorter write must cut off the old tail, so "old and longer" becomes
  // just "new". A size limit must leave "old" untouched whether or not a new file may be made.
  const Case cases[] = {
      {"a new file", [](const fs::path&) {}, "log.txt", "new", false, {}, {}, {"log.txt " + newFile + " new"}},
      {"an owner-only file stays so",
       [&](const fs::path& d) { File(d / "log.txt", "old", ownerOnly); },
       "log.txt",
       "new",
       false,
       {},
       {},
       {"log.txt 600 new"}},
      {"modes the umask would take are kept",
       [&](const fs::path& d) { File(d / "log.txt", "old", everyone); },
       "log.txt",
       "new",
       false,
       {},
       {},
       {"log.txt 666 new"}},
      {"a link is written through to its file",
       [&](const fs::path& d) {
         fs::create_directory(d / "sub");
         File(d / "sub" / "log.txt", "old", ownerOnly);
         // An absolute link; its listed target is cut to "link -> " further down.
         fs::create_symlink(d / "sub" / "log.txt", d / "link");
       },
       "link",
       "new",
       false,
       {},
       {},
       {"link -> ", "sub/", "sub/log.txt 600 new"}},
      {"a chain of relative links",
       [&](const fs::path& d) {
         fs::create_directory(d / "sub");
         File(d / "sub" / "log.txt", "old", everyone);
         // Relative targets resolve from the link's own folder, so second leads to first, and
         // first leads to sub/log.txt.
         fs::create_symlink("sub/log.txt", d / "first");
         fs::create_symlink("first", d / "second");
       },
       "second",
       "new",
       false,
       {},
       {},
       {"first -> sub/log.txt", "second -> first", "sub/", "sub/log.txt 666 new"}},
      {"a link to no file yet makes the file",
       [&](const fs::path& d) { fs::create_symlink("log.txt", d / "link"); },
       "link",
       "new",
       false,
       {},
       {},
       {"link -> log.txt", "log.txt " + newFile + " new"}},
      {"a loop of links is no file",
       [&](const fs::path& d) {
         // Two links pointing at each other, so resolving either one never reaches a file.
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
       },
       "a",
       "new",
       false,
       {},
       std::errc::too_many_symbolic_link_levels,
       {"a -> b", "b -> a"}},
      {"a folder is no file",
       [&](const fs::path& d) { fs::create_directory(d / "log.txt"); },
       "log.txt",
       "new",
       false,
       {},
       std::errc::is_a_directory,
       {"log.txt/"}},
      {"no new file beside it: written in place, longer",
       [&](const fs::path& d) { File(d / "log.txt", "old", ownerOnly); },
       "log.txt",
       "new and longer",
       true,
       {},
       {},
       {"log.txt 600 new and longer"}},
      {"no new file beside it: written in place, shorter",
       [&](const fs::path& d) { File(d / "log.txt", "old and longer", ownerOnly); },
       "log.txt",
       "new",
       true,
       {},
       {},
       {"log.txt 600 new"}},
      {"no new file beside it and no file yet",
       [](const fs::path&) {},
       "log.txt",
       "new",
       true,
       {},
       test::NoNewFilesIn::Refusal(),
       {}},
      {"a write that fails part-way keeps the old content",
       [&](const fs::path& d) { File(d / "log.txt", "old", ownerOnly); },
       "log.txt",
       kBig,
       false,
       1024,
       std::errc::file_too_large,
       {"log.txt 600 old"}},
      {"in place, no room for the new content: the old is kept",
       [&](const fs::path& d) { File(d / "log.txt", "old", ownerOnly); },
       "log.txt",
       kBig,
       true,
       1024,
       std::errc::file_too_large,
       {"log.txt 600 old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    c.arrange(folder.path());
    std::error_code error;
    {
      std::optional<test::NoNewFilesIn> locked;
      if (c.noNewFiles) locked.emplace(folder.path());
      std::optional<test::FileSizeLimit> limit;
      if (c.sizeLimit) limit.emplace(*c.sizeLimit);
      const bool written = WriteFileAtomically(folder.path() / c.path, c.content, error);
      // The returned flag must agree with whether an error was set.
      EXPECT_EQ(written, !error);
    }
    if (c.reason) {
      EXPECT_EQ(error, *c.reason) << error.message();
    } else {
      EXPECT_FALSE(error) << error.message();
    }
    std::vector<std::string> after = Describe(folder.path());
    // An absolute link names the temporary folder; its start is enough.
    for (std::string& entry : after) {
      // find gives the index of the blank before the arrow, so four characters keep "name -> "
      // only: "link -> /tmp/x/sub/log.txt" becomes "link -> ".
      if (const auto arrow = entry.find(" -> /"); arrow != std::string::npos) entry.resize(arrow + 4);
    }
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
}  // namespace vela
