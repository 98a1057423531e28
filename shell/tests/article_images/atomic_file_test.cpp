#include "article_images/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "test_support/temp_dir.h"

namespace quorvel::article_images {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::filesystem::path temp_name(const std::filesystem::path& folder, std::uint64_t now) {
  return folder / ("tmp-" + std::to_string(::getpid()) + "-" + std::to_string(now));
}

TEST(AtomicFileTest, CreatesTheFolderAndReplacesTheFile) {
  TempDir dir;
  auto target = dir.path() / "a" / "b" / "manifest.json";
  ASSERT_FALSE(write_file_atomically(target, "first", 1));
  ASSERT_FALSE(write_file_atomically(target, "second", 2));
  EXPECT_EQ(read_file(target), "second");
  EXPECT_EQ(entries_in(target.parent_path()), 1u);
}

TEST(AtomicFileTest, AFolderInTheTargetsPlaceFailsAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "image.png" / "inside");
  auto ec = write_file_atomically(dir.path() / "image.png", "data", 7);
  EXPECT_TRUE(ec);
  EXPECT_FALSE(std::filesystem::exists(temp_name(dir.path(), 7)));
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFileTest, AnOccupiedTemporaryNameFailsAndKeepsTheOldFile) {
  TempDir dir;
  write_file(dir.path() / "manifest.json", "old");
  std::filesystem::create_directory(temp_name(dir.path(), 9));
  EXPECT_TRUE(write_file_atomically(dir.path() / "manifest.json", "new", 9));
  EXPECT_EQ(read_file(dir.path() / "manifest.json"), "old");
  EXPECT_TRUE(std::filesystem::is_directory(temp_name(dir.path(), 9)));  // not ours to remove
}

TEST(AtomicFileTest, AParentThatIsAFileFails) {
  TempDir dir;
  write_file(dir.path() / "cache", "not a folder");
  EXPECT_TRUE(write_file_atomically(dir.path() / "cache" / "manifest.json", "x", 1));
}

// Writes into a folder the writer may read but not change. Root may change any folder, so
// as root the write runs in a child process that has given up its rights.
TEST(AtomicFileTest, AReadOnlyFolderFailsAndKeepsTheOldFile) {
  TempDir dir;
  auto folder = dir.path() / "ro";
  write_file(folder / "manifest.json", "old");
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  auto attempt = [&] {
    auto ec = write_file_atomically(folder / "manifest.json", "new", 3);
    return ec == std::errc::permission_denied ? 0 : ec ? 2 : 1;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(attempt(), 0);
  } else {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: another error, 3: could not drop rights";
  }
  EXPECT_EQ(read_file(folder / "manifest.json"), "old");
  EXPECT_EQ(entries_in(folder), 1u);
}

}  // namespace
}  // namespace quorvel::article_images
