// Writes that survive kills and full disks, and reads that stay bounded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/files/atomic_write.h"
#include "runner/files/read_file.h"
#include "tests/runner/test_ini_folder.h"

namespace {

namespace fs = std::filesystem;
using runner::FileRead;
using runner::ReadStatus;
using runner::writeFileAtomically;
using runner::WriteResult;

class AtomicWrite : public TempFolder {};

// Durability as the calls show it: dropping or reordering any step fails here.
TEST_F(AtomicWrite, SyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    const fs::path file = root_ / "save";
    writeFile(file, "old");
    WatchedCalls calls;
    ASSERT_EQ(writeFileAtomically(file, "new text"), WriteResult::Written);
    const auto first = std::find(calls.log.begin(), calls.log.end(), "open temp");
    ASSERT_NE(first, calls.log.end());
    const std::vector<std::string> writing(first, calls.log.end());
    EXPECT_EQ(writing,
              (std::vector<std::string>{"open temp", "write temp", "fsync temp", "close temp",
                                        "rename", "open folder", "fsync folder", "close folder"}));
    EXPECT_EQ(readFile(file), "new text");
}

TEST_F(AtomicWrite, AFolderThatCannotBeSyncedStillGivesTheWholeFile) {
    const fs::path file = root_ / "save";
    WatchedCalls calls;
    calls.failing = {"fsync folder"};
    EXPECT_EQ(writeFileAtomically(file, "text"), WriteResult::Written);
    EXPECT_EQ(readFile(file), "text");
}

// Two writers at once (two copies of the game, or a write while another is under way): each
// has its own temporary file, so the file ends up as one whole text, never a mix.
TEST_F(AtomicWrite, TwoWritersAtOnceNeverTear) {
    const fs::path file = root_ / "save";
    const std::string first(5000, 'a'), second = "b";
    WatchedCalls calls;
    WriteResult inner = WriteResult::Failed;
    calls.before["write temp"] = [&] { inner = writeFileAtomically(file, second); };
    EXPECT_EQ(writeFileAtomically(file, first), WriteResult::Written);
    EXPECT_EQ(inner, WriteResult::Written);
    EXPECT_EQ(readFile(file), first);  // the later rename wins, whole
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, LeftoversOfOtherWritesDoNotBlockIt) {
    const fs::path file = root_ / "save";
    fs::create_directories(root_ / "save.tmp");  // where writes once put their temporary file
    EXPECT_EQ(writeFileAtomically(file, "text"), WriteResult::Written);
    EXPECT_EQ(readFile(file), "text");
}

// A save file linked elsewhere by its owner stays a link; the file it names gets the text.
TEST_F(AtomicWrite, WritesThroughSymbolicLinks) {
    writeFile(root_ / "elsewhere" / "real", "old");
    fs::create_directories(root_ / "save");
    fs::create_symlink("../elsewhere/real", root_ / "save" / "file");
    fs::create_symlink(root_ / "save" / "file", root_ / "save" / "link to link");
    EXPECT_EQ(writeFileAtomically(root_ / "save" / "link to link", "new"), WriteResult::Written);
    EXPECT_TRUE(fs::is_symlink(root_ / "save" / "file"));
    EXPECT_TRUE(fs::is_symlink(root_ / "save" / "link to link"));
    EXPECT_EQ(readFile(root_ / "elsewhere" / "real"), "new");
}

TEST(TemporaryNames, OnlyThoseOfWritesCount) {
    EXPECT_TRUE(runner::isTemporaryName(".tarvolin_savedata.1234-0.tmp"));
    EXPECT_TRUE(runner::isTemporaryName(".a.b.77-12.tmp"));
    for (const char* other :
         {"tarvolin_savedata", "tarvolin_savedata.tmp", ".notes.tmp", ".x.12.tmp", ".x.1-2-3.tmp",
          ".x.-1.tmp", ".x.1-.tmp", "..1-2.tmp", ".x.1a-2.tmp"}) {
        EXPECT_FALSE(runner::isTemporaryName(other)) << other;
    }
}

class ReadFile : public TempFolder {};

// Only regular files, and only up to the limit: a pipe would block the game, a device or a
// huge file would fill the memory.
TEST_F(ReadFile, OnlyRegularFilesUpToTheLimit) {
    writeFile(root_ / "small", "12345");
    fs::create_directories(root_ / "folder");
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
    for (const auto& [name, size] : {std::pair{"at limit", 100}, {"over limit", 101}}) {
        std::ofstream(root_ / name);
        fs::resize_file(root_ / name, size);
    }
    struct Case {
        fs::path path;
        ReadStatus status;
        const char* why;
    };
    const Case cases[] = {
        {root_ / "small", ReadStatus::Read, ""},
        {root_ / "at limit", ReadStatus::Read, ""},
        {root_ / "over limit", ReadStatus::TooLarge, "larger than 100 bytes"},
        {root_ / "folder", ReadStatus::NotRegular, "not a regular file"},
        {root_ / "pipe", ReadStatus::NotRegular, "not a regular file"},
        {"/dev/zero", ReadStatus::NotRegular, "not a regular file"},
        {root_ / "missing", ReadStatus::Missing, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "stale";
        const FileRead r = runner::readRegularFile(c.path, 100, text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.why, c.why);
        if (r.ok()) {
            EXPECT_EQ(text.size(), fs::file_size(c.path));
        } else {
            EXPECT_EQ(text, "");
        }
    }
}

}  // namespace
