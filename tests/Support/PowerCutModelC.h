#pragma once
// What a power cut can leave on the disk after a run of file calls that a
// RecordingFileSystemC recorded, the way database engines test for power
// loss. The model starts from the files of some folders as they were before
// the run (all on the disk) and follows the calls:
//
// - a write or a truncation of a file stays in memory until the file is
//   synced; at a power cut each file's unsynced changes are lost, kept, or
//   torn (all but the second half of its last write);
// - new names, renames, second names and removals stay in memory until a
//   folder is synced; at a power cut any prefix of them may have reached the
//   disk (a journalling file system keeps their order).
//
// StatesAt(n) gives every distinct set of files a power cut after the first n
// calls can leave (only files under the watched folders); Materialise puts
// one in place. No lock; one test thread.

#include "Platform/RecordingFileSystemC.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PowerCutModelC {
public:
    // Mapped path -> content.
    using DiskStateC = std::map<std::string, std::string>;

    // The regular files directly in the folders (mapped paths) as they are.
    explicit PowerCutModelC(const std::vector<std::string>& folders);

    // Leaves files of this name (in any watched folder) out of the states:
    // files that what is checked never reads.
    void IgnoreName(const std::string& fileName) { m_ignored.push_back(fileName); }

    // Follows the recorded calls (those made to fail changed nothing).
    void Follow(const std::vector<Platform::FileOperationC>& operations);
    std::size_t Count() const { return m_operations.size(); }
    const std::vector<Platform::FileOperationC>& Operations() const { return m_operations; }

    // The distinct states a power cut right after the first n calls can leave.
    std::vector<DiskStateC> StatesAt(std::size_t n) const;

    // Empties the watched folders and writes the state into them.
    void Materialise(const DiskStateC& state) const;

private:
    struct ChangeC {
        bool truncate = false;
        std::uint64_t offset = 0;
        std::string bytes;
    };
    struct FileC {
        std::string durable;
        std::vector<ChangeC> unsynced;
    };
    struct NameChangeC {
        enum class Kind { CREATE, RENAME, LINK, UNLINK } kind = Kind::CREATE;
        std::string path;
        std::string target;
        std::size_t file = 0;
    };
    struct ModelC {
        std::vector<FileC> files;                // by model id
        std::map<std::uint64_t, std::size_t> ids; // inode -> model id
        std::map<std::string, std::size_t> names; // as the program sees them
        std::vector<NameChangeC> nameChanges;
        std::size_t durableNameChanges = 0;
    };

    ModelC Replay(std::size_t n) const;
    bool IsWatched(const std::string& path) const;

    std::vector<std::string> m_folders;
    std::vector<std::string> m_ignored;
    ModelC m_start;
    std::map<std::string, std::size_t> m_startNames;
    std::vector<Platform::FileOperationC> m_operations;
};
