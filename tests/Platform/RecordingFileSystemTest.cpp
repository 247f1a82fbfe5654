/*
 * Checks the recorder that takes the place of the file system layer, and the model that works out
 * from its record what a power cut could leave. While a ScopedFileSystemC is alive, calls through
 * Platform::FileSystem() reach the recorder, which carries them out, notes them, and fails those
 * it was told to. The model is built from the folder first and is given the recorded calls
 * afterwards.
 */
#include "Platform/DurableFile.h"
#include "Platform/FileSystem.h"
#include "Platform/RecordingFileSystemC.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/PowerCutModelC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <fcntl.h>

namespace {

using Kind = Platform::FileOperationC::Kind;

// Writes bytes to a new file through the layer in use; optionally synced.
bool WriteNew(const std::string& path, const std::string& bytes, bool sync)
{
    Platform::IFileSystemC& files = Platform::FileSystem();
    const int fd = files.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure too, as the full length must come back.
    bool ok = files.PWrite(fd, bytes.data(), bytes.size(), 0) == static_cast<long>(bytes.size());
    ok = ok && (!sync || files.Sync(fd) == 0);
    // Close stands first in the condition so that the descriptor is closed even when the write or
    // the sync failed.
    return files.Close(fd) == 0 && ok;
}

TEST(RecordingFileSystem, RecordsWhatChangesTheDiskAndFailsTheChosenCallUnmade)
{
    TempVekRoot root;
    const std::string a = root.Path() + "/a";
    const std::string b = root.Path() + "/b";
    Platform::RecordingFileSystemC recorder;
    Platform::ScopedFileSystemC scope(recorder);

    ASSERT_TRUE(WriteNew(a, "hello", true));
    // Calls are numbered from 0. Open, write and sync are 0 to 2, so Count() is 3, the number of
    // the next one.
    recorder.FailCall(recorder.Count(), EIO); // the next call: the rename
    EXPECT_NE(Platform::FileSystem().Rename(a, b), 0);
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(Platform::FileExists(a)) << "a failed call is not made";
    recorder.ClearFailures();
    EXPECT_EQ(Platform::FileSystem().Rename(a, b), 0);

    const std::vector<Platform::FileOperationC> calls = recorder.Operations();
    // Three calls from WriteNew and the two renames; the close is not recorded.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::OPEN);
    EXPECT_EQ(calls[1].kind, Kind::WRITE);
    EXPECT_EQ(calls[1].bytes, "hello");
    // The shared inode ties a write to the file it was opened on, whatever name that file has
    // later.
    EXPECT_EQ(calls[1].inode, calls[0].inode);
    EXPECT_EQ(calls[2].kind, Kind::SYNC);
    EXPECT_EQ(calls[3].kind, Kind::RENAME);
    // A call that was made to fail is still in the record, with its error.
    EXPECT_EQ(calls[3].error, EIO);
    EXPECT_EQ(calls[4].error, 0);

    // Without links, the copy fallback: same bytes under the second name.
    recorder.FailEvery(Kind::LINK, "", EPERM);
    EXPECT_TRUE(Platform::LinkOrCopyFile(b, root.Path() + "/c"));
    EXPECT_EQ(TempVekRoot::ReadFile(root.Path() + "/c"), "hello");
}

TEST(PowerCutModel, UnsyncedDataAndNamesGiveEveryStateAPowerCutCanLeave)
{
    TempVekRoot root;
    const std::string folder = root.Path();
    TempVekRoot::WriteFile(folder + "/old", "old");
    // Built while the folder holds only "old", since this is the state the recorded calls are
    // applied to.
    PowerCutModelC model({folder});
    Platform::RecordingFileSystemC recorder;
    {
        Platform::ScopedFileSystemC scope(recorder);
        ASSERT_TRUE(WriteNew(folder + "/new", "abcd", false)); // never synced
        ASSERT_EQ(Platform::FileSystem().Rename(folder + "/new", folder + "/old"), 0);
    }
    model.Follow(recorder.Operations());
    using State = PowerCutModelC::DiskStateC;
    // After all calls: the rename lost, or made with the new file's data
    // lost, torn or kept.
    const std::vector<State> states = model.StatesAt(model.Count());
    // Seven states: "old" alone, three with the name "new" beside it, and three with the rename
    // done. The three differ in the unsynced data: nothing, the first half "ab", or all of "abcd".
    const std::set<State> expected {
        {{folder + "/old", "old"}},
        {{folder + "/old", "old"}, {folder + "/new", ""}},
        {{folder + "/old", "old"}, {folder + "/new", "ab"}},
        {{folder + "/old", "old"}, {folder + "/new", "abcd"}},
        {{folder + "/old", ""}},
        {{folder + "/old", "ab"}},
        {{folder + "/old", "abcd"}},
    };
    // Compared as a set because the order of the states does not matter; the size check below
    // catches repeats.
    EXPECT_EQ(std::set<State>(states.begin(), states.end()), expected);
    EXPECT_EQ(states.size(), expected.size()) << "each state once";
}

} // namespace
