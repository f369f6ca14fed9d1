/*
 * Tests the save-folder layer and the game-facing ini calls built on it. SaveArea maps the game's
 * paths into one save folder and reads a save copy before a read-only resources copy. It also lets
 * one running copy claim the folder and writes by replacing a file whole. IniFiles keeps one
 * document open at a time, takes reads and writes in memory, writes only at ini_close and records
 * the outcome in lastClose. Faults come from a WatchedCalls in scope, whose named calls the tests
 * expect to fail with failError, and the results are checked through the stderr lines they leave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/files/ini_files.h"
#include "runner/files/read_file.h"
#include "runner/files/save_area.h"
#include "tests/runner/test_ini_folder.h"

namespace {

using runner::IniFiles;
using runner::SaveArea;
using runner::WriteResult;

// In these tests root_/save is the save folder and root_/res the resources folder.
class SaveAreaTest : public TempFolder {};

// The working directory is the save folder plus a trailing slash. writePath takes game paths with
// or without that prefix and folds "." away. The refused paths reach outside the folder, are
// empty, or name the folder itself: "a/.." stays inside but resolves to the folder, as wd does.
TEST_F(SaveAreaTest, MapsGamePathsIntoTheSaveFolder) {
    SaveArea area(root_ / "save", root_ / "res");
    const std::string wd = area.workingDirectory();
    EXPECT_EQ(wd, (root_ / "save").string() + "/");
    EXPECT_EQ(area.writePath(wd + "tarvolin_savedata"), root_ / "save" / "tarvolin_savedata");
    EXPECT_EQ(area.writePath("tarvolin_savedata"), root_ / "save" / "tarvolin_savedata");
    EXPECT_EQ(area.writePath(wd + "a/./b"), root_ / "save" / "a" / "b");
    const std::vector<std::string> refusals = {"/etc/passwd", "../x", wd + "../x", "a/../..", "",
                                               "a/..",        wd};
    for (const std::string& refused : refusals) {
        EXPECT_FALSE(area.writePath(refused).has_value()) << refused;
        // A refused path is also reported as not existing.
        EXPECT_FALSE(area.exists(refused)) << refused;
    }
}

// readPath prefers the save folder's copy. With only the resources copy it points there, and once
// a save copy appears that one wins.
TEST_F(SaveAreaTest, ReadsTheSaveCopyFirstThenTheResources) {
    SaveArea area(root_ / "save", root_ / "res");
    const std::string path = area.workingDirectory() + "f";
    EXPECT_FALSE(area.exists(path));
    writeFile(root_ / "res" / "f", "res");
    EXPECT_EQ(area.readPath(path), root_ / "res" / "f");
    writeFile(root_ / "save" / "f", "save");
    EXPECT_EQ(area.readPath(path), root_ / "save" / "f");
    std::filesystem::create_directories(root_ / "save" / "dir");
    EXPECT_FALSE(area.exists(area.workingDirectory() + "dir"));  // folders are no files
}

// defaultSaveFolder follows XDG_DATA_HOME. The variable is pointed under root_, then restored, or
// unset if it was absent, before any check, so later tests see it as before.
TEST_F(SaveAreaTest, DefaultFolderIsUnderTheDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    const auto home = root_ / "data";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const auto folder = SaveArea::defaultSaveFolder();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The empty last part gives the path a trailing separator. is_directory shows that the call
    // also created the folder.
    EXPECT_EQ(folder, home / "tarvolin" / "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// One copy of the game writes to a save folder; a second one says so and writes nothing, so the
// two can never tear the save between them.
TEST_F(SaveAreaTest, ASecondCopyOnTheFolderSavesNothing) {
    writeFile(root_ / "save" / "f", "first copy's");
    // The first copy is held by pointer so that it can end in mid-test and give the folder up.
    auto first = std::make_unique<SaveArea>(root_ / "save", "");
    EXPECT_TRUE(first->claim());
    SaveArea second(root_ / "save", "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.claim());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarvolin: another copy of the game is using the save folder " +
                  (root_ / "save").string() + "; this one will not save\n");
    // Without the claim, the write fails and the first copy's file keeps its bytes, while the copy
    // holding the claim still writes.
    EXPECT_EQ(second.write("f", "second copy's"), WriteResult::Failed);
    EXPECT_EQ(readFile(root_ / "save" / "f"), "first copy's");
    EXPECT_EQ(first->write("f", "first copy's new"), WriteResult::Written);

    first.reset();  // the first copy ends: the folder is free again
    SaveArea third(root_ / "save", "");
    EXPECT_TRUE(third.claim());
    EXPECT_EQ(third.write("f", "third copy's"), WriteResult::Written);
}

// What killed writes leave behind goes when a copy takes the folder; nothing else does.
TEST_F(SaveAreaTest, ClaimingTheFolderRemovesLeftoverTemporaryFiles) {
    const std::vector<std::string> kept = {"tarvolin_savedata", ".notes.tmp", "a.tmp"};
    for (const std::string& name : kept) writeFile(root_ / "save" / name, "x");
    // Of the four files, only this dotted, numbered one holding a kept file's name is expected to
    // go. Names that merely end in .tmp stay.
    writeFile(root_ / "save" / ".tarvolin_savedata.4242-7.tmp", "half a sa");
    SaveArea area(root_ / "save", "");
    EXPECT_TRUE(area.claim());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "save"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".notes.tmp", "a.tmp", "tarvolin_savedata"}));
}

// A save that exists but cannot be read is never written over: it is moved aside with one
// message, and where even that fails, this run leaves it alone.
TEST_F(SaveAreaTest, AnUnreadableSaveIsKeptAside) {
    const std::filesystem::path file = root_ / "save" / "tarvolin_savedata";
    // Each case makes one read fail or makes the file too large, and says whether the rename that
    // sets the file aside may work.
    struct Case {
        const char* name;
        std::string failing;  // the call made to fail; "" for a file over the size limit
        int error;
        const char* why;
        bool movable;
    };
    const Case cases[] = {
        {"no permission", "open read", EACCES, "Permission denied", true},
        {"I/O error", "open read", EIO, "Input/output error", true},
        {"too large", "", 0, "larger than 16 MiB", true},
        {"cannot be moved", "open read", EACCES, "Permission denied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root_ / "save");
        writeFile(file, "[PROGRESS]\r\nworld_unlock=\"OA==\"\r\n");
        // resize_file pads the file with zero bytes to one past the limit, and the size alone
        // makes the read refuse it.
        if (c.failing.empty()) std::filesystem::resize_file(file, runner::kMaxSaveFileBytes + 1);
        // The size is kept to show that the copy set aside, or the file left in place, has every
        // byte.
        const auto size = std::filesystem::file_size(file);
        SaveArea area(root_ / "save", "");
        ASSERT_TRUE(area.claim());
        IniFiles ini(area);
        std::string err;
        {
            // The faults last only through ini_open. The write and close below run with real
            // calls, so the fresh save can be written.
            WatchedCalls calls;
            if (!c.failing.empty()) calls.failing.insert(c.failing);
            if (!c.movable) calls.failing.insert("rename");
            calls.failError = c.error;
            testing::internal::CaptureStderr();
            ini.ini_open(area.workingDirectory() + "tarvolin_savedata");
            err = testing::internal::GetCapturedStderr();
        }
        // A change is needed so that ini_close has something to write.
        ini.ini_write_string("PROGRESS", "world_unlock", "MQ==");
        testing::internal::CaptureStderr();
        ini.ini_close();
        err += testing::internal::GetCapturedStderr();
        // Open and close together print exactly one line, whichever path is taken.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        const std::string aside = file.string() + ".unreadable";
        // If the file can be moved, the old bytes sit under .unreadable and the new file holds
        // only the value the game wrote. If it cannot, close fails, the file keeps its size and
        // nothing is set aside.
        if (c.movable) {
            EXPECT_EQ(err, "tarvolin: could not read " + file.string() + " (" + c.why +
                               "); it is kept as " + aside + " and a new one is started\n");
            EXPECT_EQ(std::filesystem::file_size(aside), size);
            EXPECT_EQ(readFile(file), "[PROGRESS]\r\nworld_unlock=\"MQ==\"\r\n");
        } else {
            EXPECT_EQ(err, "tarvolin: could not read " + file.string() + " (" + c.why +
                               ") nor move it aside; this run will not write over it\n");
            EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
            EXPECT_EQ(std::filesystem::file_size(file), size);
            EXPECT_FALSE(std::filesystem::exists(aside));
        }
    }
}

// An earlier .unreadable copy is never replaced: the next one gets the suffix -2. read is called
// here without claim and gives nullopt for the unreadable file.
TEST_F(SaveAreaTest, ASecondUnreadableSaveDoesNotReplaceTheFirstKeptAside) {
    const std::filesystem::path file = root_ / "save" / "f";
    writeFile(file.string() + ".unreadable", "kept earlier");
    writeFile(file, "unreadable now");
    SaveArea area(root_ / "save", "");
    WatchedCalls calls;
    calls.failing = {"open read"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(area.read("f"), std::nullopt);
    // This only clears the captured message.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(file.string() + ".unreadable"), "kept earlier");
    EXPECT_EQ(readFile(file.string() + ".unreadable-2"), "unreadable now");
}

// A save-folder file that is a link is written through only to the file its reader vouched
// for, as the link named it at that read; any other link gives way to a regular file of the
// folder, said once, and the file it names stays as it was.
TEST_F(SaveAreaTest, ALinkIsWrittenThroughOnlyToTheFileVouchedFor) {
    struct Case {
        const char* name;
        bool vouch;
        bool relinked;  // the link names another file by the time of the write
        bool followed;
    };
    const Case cases[] = {
        {"not vouched for", false, false, false},
        {"vouched for", true, false, true},
        {"vouched for, then linked elsewhere", true, true, false},
    };
    const std::filesystem::path link = root_ / "save" / "f";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole tree is remade for each case, so links and targets from the last case are
        // gone.
        std::filesystem::remove_all(root_);
        writeFile(root_ / "out" / "a", "a's own");
        writeFile(root_ / "out" / "b", "b's own");
        std::filesystem::create_directories(root_ / "save");
        std::filesystem::create_symlink(root_ / "out" / "a", link);
        SaveArea area(root_ / "save", "");
        ASSERT_TRUE(area.claim());
        EXPECT_EQ(area.read("f"), "a's own");
        // vouch comes after the read, while the link still names out/a.
        if (c.vouch) area.vouch("f");
        if (c.relinked) {
            std::filesystem::remove(link);
            std::filesystem::create_symlink(root_ / "out" / "b", link);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(area.write("f", "saved"), WriteResult::Written);
        const std::string err = testing::internal::GetCapturedStderr();
        // When followed, the link stays, its target a gets the save, and nothing is printed.
        if (c.followed) {
            EXPECT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_EQ(readFile(root_ / "out" / "a"), "saved");
            EXPECT_EQ(err, "");
            continue;
        }
        // Otherwise the link gives way to a regular file holding the save, neither target changes,
        // and one line names the link.
        EXPECT_FALSE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readFile(link), "saved");
        EXPECT_EQ(readFile(root_ / "out" / "a"), "a's own");
        EXPECT_EQ(readFile(root_ / "out" / "b"), "b's own");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(link.string() + " is a link to "), std::string::npos) << err;
    }
}

// area_ is an optional so that it can be built in SetUp, after the base fixture has set root_.
// path_ is the name the game passes and file_ the file it lands in. These tests never call claim,
// and their writes still succeed.
class IniFilesTest : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        area_.emplace(root_ / "save", root_ / "res");
        path_ = area_->workingDirectory() + "tarvolin_savedata";
        file_ = root_ / "save" / "tarvolin_savedata";
    }
    std::optional<SaveArea> area_;
    std::string path_;
    std::filesystem::path file_;
};

// A first open of a missing file gives an empty document, so reads return the caller's default.
TEST_F(IniFilesTest, FirstRunCreatesTheFileAndTheNextOpenReadsIt) {
    IniFiles ini(*area_);
    EXPECT_FALSE(ini.file_exists(path_));
    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("OPTIONS", "music_volume", "none"), "none");
    ini.ini_write_string("OPTIONS", "music_volume", "NQ==");
    ini.ini_write_string("PROGRESS", "in_level", "MA==");
    EXPECT_FALSE(ini.file_exists(path_));  // nothing reaches the disk before ini_close
    ini.ini_close();
    EXPECT_EQ(ini.lastClose(), WriteResult::Written);
    EXPECT_TRUE(ini.file_exists(path_));
    // Sections and keys come out in the order they were first written, quoted and with CR LF line
    // ends.
    EXPECT_EQ(readFile(file_),
              "[OPTIONS]\r\nmusic_volume=\"NQ==\"\r\n[PROGRESS]\r\nin_level=\"MA==\"\r\n");

    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("OPTIONS", "music_volume", "x"), "NQ==");
    ini.ini_close();
    EXPECT_EQ(ini.lastClose(), std::nullopt);  // reads only: nothing written
}

// Keys read from disk but never written by the game are kept, in their place, when the file is
// saved.
TEST_F(IniFilesTest, KeysTheGameDoesNotWriteTravelAlong) {
    writeFile(file_, "[OPTIONS]\r\ngoogle_login_status=\"MA==\"\r\nmusic_volume=\"NQ==\"\r\n");
    IniFiles ini(*area_);
    ini.ini_open(path_);
    ini.ini_write_string("OPTIONS", "music_volume", "MTA=");
    ini.ini_close();
    EXPECT_EQ(readFile(file_),
              "[OPTIONS]\r\ngoogle_login_status=\"MA==\"\r\nmusic_volume=\"MTA=\"\r\n");
}

// file_exists and the read both see the resources copy. The save goes to the save folder with the
// old key and the new one in the written form, and the resources copy is unchanged.
TEST_F(IniFilesTest, ResourceCopyIsReadButNeverWritten) {
    writeFile(root_ / "res" / "tarvolin_savedata", "[A]\nk=\"from resources\"\n");
    IniFiles ini(*area_);
    EXPECT_TRUE(ini.file_exists(path_));
    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("A", "k", ""), "from resources");
    ini.ini_write_string("A", "j", "new");
    ini.ini_close();
    EXPECT_EQ(readFile(root_ / "res" / "tarvolin_savedata"), "[A]\nk=\"from resources\"\n");
    EXPECT_EQ(readFile(file_), "[A]\r\nk=\"from resources\"\r\nj=\"new\"\r\n");
}

// Opening a second file writes the first as ini_close would. The new document starts empty, and
// closing it with no writes creates no file.
TEST_F(IniFilesTest, OpeningAnotherIniClosesAndSavesTheFirst) {
    IniFiles ini(*area_);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "1");
    ini.ini_open(area_->workingDirectory() + "other");
    EXPECT_EQ(readFile(file_), "[A]\r\nk=\"1\"\r\n");
    EXPECT_EQ(ini.ini_read_string("A", "k", "default"), "default");
    ini.ini_close();
    EXPECT_FALSE(std::filesystem::exists(root_ / "save" / "other"));
}

// A close whose text equals the file's gives Unchanged and keeps the inode. A changed text gives a
// new inode, because the file is replaced rather than edited.
TEST_F(IniFilesTest, UnchangedTextIsNotRewritten) {
    IniFiles ini(*area_);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "1");
    ini.ini_close();
    const ino_t first = inode(file_);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "1");  // the same value again
    ini.ini_close();
    EXPECT_EQ(ini.lastClose(), WriteResult::Unchanged);
    EXPECT_EQ(inode(file_), first);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "2");
    ini.ini_close();
    EXPECT_EQ(ini.lastClose(), WriteResult::Written);
    EXPECT_NE(inode(file_), first);  // replaced by rename, never edited in place
}

// Each call of the write failing, as a full disk or an I/O error would make it fail. A save
// that keeps failing (the game saves again and again on a full disk) says so once; after a save
// that succeeds, the next failure is said again.
TEST_F(IniFilesTest, FailedWriteKeepsTheOldFileReportsOnceAndTheNextSaveWorks) {
    writeFile(file_, "[A]\r\nk=\"old\"\r\n");
    IniFiles ini(*area_);
    auto save = [&](const std::string& value) {
        ini.ini_open(path_);
        ini.ini_write_string("A", "k", value);
        testing::internal::CaptureStderr();
        ini.ini_close();  // the game goes on: no throw
        return testing::internal::GetCapturedStderr();
    };
    // Each name is one step of the write, made to fail in turn.
    for (const char* call : {"open temp", "write temp", "fsync temp", "close temp", "rename"}) {
        SCOPED_TRACE(call);
        const std::string old = readFile(file_);
        {
            WatchedCalls calls;
            calls.failing = {call};
            // write temp gets ENOSPC, the error a full disk would give there, and the other steps
            // get EIO.
            calls.failError = std::string(call) == "write temp" ? ENOSPC : EIO;
            const std::string err = save("new");
            EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("could not save " + file_.string()), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(calls.failError)), std::string::npos) << err;
            // The same failing step with a different value still gives Failed, but no second line.
            EXPECT_EQ(save("newer"), "");  // failing again: already said
            EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
            EXPECT_EQ(readFile(file_), old);
            // The folder holds only the old save, so no temporary file is left behind.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()),
                                    std::filesystem::directory_iterator()),
                      1);  // no temporary file left behind
        }
        // With the fault gone the save works silently. Using the step's name as the value makes
        // each pass's text differ, so the next pass really writes and its first failure is
        // reported again.
        EXPECT_EQ(save(call), "");
        EXPECT_EQ(readFile(file_), "[A]\r\nk=\"" + std::string(call) + "\"\r\n");
    }
}

// The save folder's path is a regular file, so close reports the failure and gives Failed without
// throwing.
TEST_F(IniFilesTest, SaveFolderThatIsAFileFailsCleanly) {
    writeFile(root_ / "save", "not a folder");
    IniFiles ini(*area_);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "v");
    testing::internal::CaptureStderr();
    ini.ini_close();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not save"), std::string::npos);
    EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
}

// For an absolute path outside the folder, file_exists says no and the document opens empty. close
// then refuses the write with a message, and the file keeps its bytes.
TEST_F(IniFilesTest, PathsOutsideTheSaveFolderAreNeitherReadNorWritten) {
    writeFile(root_ / "outside.ini", "[A]\nk=\"secret\"\n");
    const std::string outside = (root_ / "outside.ini").string();
    IniFiles ini(*area_);
    EXPECT_FALSE(ini.file_exists(outside));
    ini.ini_open(outside);
    EXPECT_EQ(ini.ini_read_string("A", "k", "none"), "none");
    ini.ini_write_string("A", "k", "overwritten");
    testing::internal::CaptureStderr();
    ini.ini_close();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the save folder"),
              std::string::npos);
    EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
    EXPECT_EQ(readFile(root_ / "outside.ini"), "[A]\nk=\"secret\"\n");
}

// A save-folder copy that holds no save is kept aside byte for byte, never written over: one
// that is no text (binary junk, zeros, UTF-16, a save's section among junk), and one that is
// text but holds none of the sections the game asks for. Only what the game writes is saved.
// A damaged save that keeps one of its sections is read for what parses.
TEST_F(IniFilesTest, AFileHoldingNoSaveIsKeptAsideByteForByte) {
    std::string junk;
    // The junk is 4096 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    // This is UTF-16 little endian: the FF FE mark, then each character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("[PROGRESS]\r\ncurrent_level=\"MjA=\"\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* name;
        std::string text;
        const char* why;  // "" when it is read as a save
    };
    // The damaged save still holds a PROGRESS head after the broken one, so it is read. Text with
    // no section the game asks for, or one long line, is not.
    const Case cases[] = {
        {"binary junk", junk, "not text"},
        {"zeros", std::string(9000, '\0'), "not text"},
        {"UTF-16", utf16, "not text"},
        {"a save's section among junk", junk + "\n[PROGRESS]\ncurrent_level=\"MjA=\"\n" + junk,
         "not text"},
        {"a long line", std::string(100000, 'A'), "it holds no save"},
        {"other sections", "[NOTES]\r\ncurrent_level=\"MjA=\"\r\n[PROGRESS2]\r\n",
         "it holds no save"},
        {"a damaged save", "[PROG\r\n~~~\r\n[PROGRESS]\r\ncurrent_level=\"MjA=\"\r\nwor", ""},
        {"a save in UTF-8 with a mark and a name in it",
         "\xEF\xBB\xBF; caf\xC3\xA9\r\n[PROGRESS]\r\ncurrent_level=\"MjA=\"\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root_ / "save");
        writeFile(file_, c.text);
        IniFiles ini(*area_);
        testing::internal::CaptureStderr();
        ini.ini_open(path_);
        const std::string read = ini.ini_read_string("PROGRESS", "current_level", "MA==");
        ini.ini_write_string("PROGRESS", "world_unlock", "Mg==");
        ini.ini_close();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string aside = file_.string() + ".unreadable";
        // An empty why marks a case read as a save: its value comes back, nothing is printed and
        // nothing is set aside.
        if (std::string(c.why).empty()) {
            EXPECT_EQ(read, "MjA=");
            EXPECT_EQ(err, "");
            EXPECT_FALSE(std::filesystem::exists(aside));
            continue;
        }
        // When the file is set aside, the read gives the default and one line names the reason.
        // The aside file has the exact bytes, and the new save holds only the key written.
        EXPECT_EQ(read, "MA==");
        EXPECT_EQ(err, "tarvolin: could not read " + file_.string() + " (" + c.why +
                           "); it is kept as " + aside + " and a new one is started\n");
        EXPECT_EQ(readFile(aside), c.text);
        EXPECT_EQ(readFile(file_), "[PROGRESS]\r\nworld_unlock=\"Mg==\"\r\n");
    }

    std::filesystem::remove_all(root_ / "save");
    // With a folder at the file's path, the read still returns the default, and close runs with
    // nothing written.
    std::filesystem::create_directories(file_);  // a folder where the file should be
    IniFiles ini(*area_);
    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("PROGRESS", "current_level", "MA=="), "MA==");
    ini.ini_close();
}

// An empty file has nothing to keep; a file the game opens without asking for any section is
// not judged; and the read-only resources' copy is never moved, whatever it holds.
TEST_F(IniFilesTest, OnlyAFileWithBytesAskedForIsJudged) {
    IniFiles ini(*area_);
    // An empty file is read without any message and written normally.
    writeFile(file_, "");
    writeFile(root_ / "res" / "other", std::string(100, '\0'));
    testing::internal::CaptureStderr();
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "v");
    ini.ini_close();
    // A text file opened without asking for any section is left untouched. So is the resources
    // copy full of zero bytes, even though a section is asked for in it.
    writeFile(root_ / "save" / "notes", "no sections here");
    ini.ini_open(area_->workingDirectory() + "notes");
    ini.ini_close();
    ini.ini_open(area_->workingDirectory() + "other");
    EXPECT_EQ(ini.ini_read_string("A", "k", "none"), "none");
    ini.ini_close();
    // The three opens and closes together printed nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readFile(file_), "[A]\r\nk=\"v\"\r\n");
    EXPECT_EQ(readFile(root_ / "save" / "notes"), "no sections here");
    EXPECT_EQ(std::filesystem::file_size(root_ / "res" / "other"), 100u);
}

// Reading or closing with nothing open throws FatalError. So does passing a number where a string
// is wanted: these calls compile with such arguments, so the check is made when they run.
TEST_F(IniFilesTest, MisuseIsFatal) {
    IniFiles ini(*area_);
    EXPECT_THROW(ini.ini_read_string("A", "k", ""), runner::FatalError);  // nothing open
    EXPECT_THROW(ini.ini_close(), runner::FatalError);
    ini.ini_open(path_);
    EXPECT_THROW(ini.ini_write_string("A", "k", 1), runner::FatalError);
    EXPECT_THROW(ini.ini_read_string("A", 2, ""), runner::FatalError);
    EXPECT_THROW(ini.file_exists(3), runner::FatalError);
}

}  // namespace
