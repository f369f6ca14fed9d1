#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/files/ini_files.h"
#include "runner/files/save_area.h"
#include "tests/runner/test_ini_folder.h"

namespace {

using runner::IniFiles;
using runner::SaveArea;
using runner::WriteFault;
using runner::WriteResult;

class SaveAreaTest : public TempFolder {};

TEST_F(SaveAreaTest, MapsGamePathsIntoTheSaveFolder) {
    const SaveArea area(root_ / "save", root_ / "res");
    const std::string wd = area.workingDirectory();
    EXPECT_EQ(wd, (root_ / "save").string() + "/");
    EXPECT_EQ(area.writePath(wd + "tarvolin_savedata"), root_ / "save" / "tarvolin_savedata");
    EXPECT_EQ(area.writePath("tarvolin_savedata"), root_ / "save" / "tarvolin_savedata");
    EXPECT_EQ(area.writePath(wd + "a/./b"), root_ / "save" / "a" / "b");
    const std::vector<std::string> refusals = {"/etc/passwd", "../x", wd + "../x", "a/../..",
                                               "", "a/..", wd};
    for (const std::string& refused : refusals) {
        EXPECT_FALSE(area.writePath(refused).has_value()) << refused;
        EXPECT_FALSE(area.exists(refused)) << refused;
    }
}

TEST_F(SaveAreaTest, ReadsTheSaveCopyFirstThenTheResources) {
    const SaveArea area(root_ / "save", root_ / "res");
    const std::string path = area.workingDirectory() + "f";
    EXPECT_FALSE(area.exists(path));
    writeFile(root_ / "res" / "f", "res");
    EXPECT_EQ(area.readPath(path), root_ / "res" / "f");
    writeFile(root_ / "save" / "f", "save");
    EXPECT_EQ(area.readPath(path), root_ / "save" / "f");
    std::filesystem::create_directories(root_ / "save" / "dir");
    EXPECT_FALSE(area.exists(area.workingDirectory() + "dir"));  // folders are no files
}

TEST_F(SaveAreaTest, DefaultFolderIsUnderTheDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    const auto home = root_ / "data";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const auto folder = SaveArea::defaultSaveFolder();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, home / "tarvolin" / "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

class IniFilesTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        area_.emplace(root_ / "save", root_ / "res");
        path_ = area_->workingDirectory() + "tarvolin_savedata";
        file_ = root_ / "save" / "tarvolin_savedata";
    }
    void TearDown() override {
        runner::setWriteFaultForTests(WriteFault::None);
        TempFolder::TearDown();
    }
    std::optional<SaveArea> area_;
    std::string path_;
    std::filesystem::path file_;
};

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
    EXPECT_EQ(readFile(file_), "[OPTIONS]\r\nmusic_volume=\"NQ==\"\r\n[PROGRESS]\r\nin_level=\"MA==\"\r\n");

    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("OPTIONS", "music_volume", "x"), "NQ==");
    ini.ini_close();
    EXPECT_EQ(ini.lastClose(), std::nullopt);  // reads only: nothing written
}

TEST_F(IniFilesTest, KeysTheGameDoesNotWriteTravelAlong) {
    writeFile(file_, "[OPTIONS]\r\ngoogle_login_status=\"MA==\"\r\nmusic_volume=\"NQ==\"\r\n");
    IniFiles ini(*area_);
    ini.ini_open(path_);
    ini.ini_write_string("OPTIONS", "music_volume", "MTA=");
    ini.ini_close();
    EXPECT_EQ(readFile(file_),
              "[OPTIONS]\r\ngoogle_login_status=\"MA==\"\r\nmusic_volume=\"MTA=\"\r\n");
}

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

TEST_F(IniFilesTest, FailedWriteKeepsTheOldFileReportsOnceAndTheNextSaveWorks) {
    const std::string old = "[A]\r\nk=\"old\"\r\n";
    writeFile(file_, old);
    IniFiles ini(*area_);
    for (const WriteFault fault :
         {WriteFault::Create, WriteFault::Write, WriteFault::Sync, WriteFault::Rename}) {
        runner::setWriteFaultForTests(fault);
        ini.ini_open(path_);
        ini.ini_write_string("A", "k", "new");
        testing::internal::CaptureStderr();
        ini.ini_close();  // the game goes on: no throw
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ini.lastClose(), WriteResult::Failed);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("could not save " + file_.string()), std::string::npos) << err;
        EXPECT_EQ(readFile(file_), old);
        EXPECT_FALSE(std::filesystem::exists(file_.string() + ".tmp"));
    }
    runner::setWriteFaultForTests(WriteFault::None);
    ini.ini_open(path_);
    ini.ini_write_string("A", "k", "new");
    ini.ini_close();
    EXPECT_EQ(readFile(file_), "[A]\r\nk=\"new\"\r\n");
}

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

TEST_F(IniFilesTest, CorruptOrUnreadableFilesReadAsWhatParses) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    writeFile(file_, junk + "\n[PROGRESS]\ncurrent_level=\"MjA=\"\n" + junk);
    IniFiles ini(*area_);
    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("PROGRESS", "current_level", "MA=="), "MjA=");
    EXPECT_EQ(ini.ini_read_string("PROGRESS", "world_unlock", "MQ=="), "MQ==");
    ini.ini_close();

    std::filesystem::remove(file_);
    std::filesystem::create_directories(file_);  // a folder where the file should be
    ini.ini_open(path_);
    EXPECT_EQ(ini.ini_read_string("PROGRESS", "current_level", "MA=="), "MA==");
    ini.ini_close();
}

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
