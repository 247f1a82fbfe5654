/*
 * Replays a recorded run of file calls onto an in-memory model and lists what the disk may hold if
 * power fails after a given call. The constructor takes the starting snapshot, Follow supplies the
 * calls, Replay rebuilds a model for the first n of them, and StatesAt combines the surviving name
 * changes with the fate of unsynced content. Names refer to file contents by index, so a rename or
 * second name copies no bytes. Construct the model before the run and call Follow before StatesAt;
 * each query replays from the snapshot, so queries may come in any order.
 */
#include "tests/Support/PowerCutModelC.h"

#include "Platform/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <sys/stat.h>

namespace {

using Kind = Platform::FileOperationC::Kind;

// A file that cannot be opened reads as empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Apply(std::string& content, const std::string& bytes, std::uint64_t offset)
{
    // Growing first keeps replace within bounds and fills a gap with zeros: "de" at offset 5 of
    // "abc" gives "abc", two zero bytes, "de". A write inside the content leaves the tail as it
    // was.
    if (content.size() < offset + bytes.size())
        content.resize(offset + bytes.size(), '\0');
    content.replace(offset, bytes.size(), bytes);
}

} // namespace

PowerCutModelC::PowerCutModelC(const std::vector<std::string>& folders)
    : m_folders(folders)
{
    for (const std::string& folder : folders) {
        std::error_code error;
        // A folder that cannot be read sets error and yields no entries, so it starts out empty.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (!entry.is_regular_file())
                continue;
            const std::string path = entry.path().string();
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0)
                continue;
            // Hard links share one entry: a second name with a known inode gets the same index, so
            // a write through either shows under both. Inode numbers are unique only within one
            // file system, so the folders must share one.
            auto known = m_start.ids.find(info.st_ino);
            if (known == m_start.ids.end()) {
                m_start.files.push_back(FileC {ReadAll(path), {}});
                known = m_start.ids.emplace(info.st_ino, m_start.files.size() - 1).first;
            }
            m_start.names[path] = known->second;
        }
    }
    // StatesAt rebuilds the disk's names from these, because a replayed model's names have already
    // moved on to what the program sees.
    m_startNames = m_start.names;
}

void PowerCutModelC::Follow(const std::vector<Platform::FileOperationC>& operations)
{
    m_operations = operations;
}

// Matches the folder exactly, so files in subfolders are not watched. The path must have one
// separator between folder and name.
bool PowerCutModelC::IsWatched(const std::string& path) const
{
    const std::string folder = Platform::FolderOf(path);
    const std::string name = path.substr(folder.size() + 1);
    if (std::find(m_ignored.begin(), m_ignored.end(), name) != m_ignored.end())
        return false;
    for (const std::string& watched : m_folders) {
        if (folder == watched)
            return true;
    }
    return false;
}

PowerCutModelC::ModelC PowerCutModelC::Replay(std::size_t n) const
{
    ModelC model = m_start;
    // Null for an inode the model never saw, whose writes and syncs are then ignored. The pointer
    // lasts only until a new file grows the vector, so each call looks it up again.
    auto fileOf = [&model](std::uint64_t inode) -> FileC* {
        auto id = model.ids.find(inode);
        return id != model.ids.end() ? &model.files[id->second] : nullptr;
    };
    auto changeName = [&model](NameChangeC change) {
        switch (change.kind) {
        case NameChangeC::Kind::CREATE:
            model.names[change.path] = change.file;
            break;
        case NameChangeC::Kind::RENAME:
        case NameChangeC::Kind::LINK: {
            auto from = model.names.find(change.path);
            if (from == model.names.end())
                return;
            // The index is fixed now, since a later call may give the source name to another file.
            change.file = from->second;
            model.names[change.target] = change.file;
            if (change.kind == NameChangeC::Kind::RENAME)
                model.names.erase(change.path);
            break;
        }
        case NameChangeC::Kind::UNLINK:
            // Only the name goes. The file's entry stays, because a state that keeps fewer name
            // changes can still show it.
            model.names.erase(change.path);
            break;
        }
        model.nameChanges.push_back(change);
    };
    for (std::size_t i = 0; i < n && i < m_operations.size(); ++i) {
        const Platform::FileOperationC& op = m_operations[i];
        // A failed call still counts towards n, so n matches positions in Operations().
        if (op.error != 0)
            continue;
        switch (op.kind) {
        case Kind::OPEN:
            if (op.truncated) {
                if (FileC* file = fileOf(op.inode))
                    file->unsynced.push_back(ChangeC {true, 0, {}});
            } else {
                // A new file (its inode number may be one a removed file had).
                model.files.push_back(FileC {});
                model.ids[op.inode] = model.files.size() - 1;
                changeName(NameChangeC {NameChangeC::Kind::CREATE, op.path, {}, model.files.size() - 1});
            }
            break;
        case Kind::WRITE:
            if (FileC* file = fileOf(op.inode))
                file->unsynced.push_back(ChangeC {false, op.offset, op.bytes});
            break;
        case Kind::SYNC:
            if (FileC* file = fileOf(op.inode)) {
                // Applied in recorded order, so a truncation clears only what came before it. The
                // name is not made durable here: a synced new file can still be missing from a
                // state.
                for (const ChangeC& change : file->unsynced) {
                    if (change.truncate)
                        file->durable.clear();
                    else
                        Apply(file->durable, change.bytes, change.offset);
                }
                file->unsynced.clear();
            }
            break;
        case Kind::SYNC_FOLDER:
            // A journalling file system writes every earlier name change
            // with the folder's.
            model.durableNameChanges = model.nameChanges.size();
            break;
        case Kind::RENAME:
            changeName(NameChangeC {NameChangeC::Kind::RENAME, op.path, op.target, 0});
            break;
        case Kind::LINK:
            changeName(NameChangeC {NameChangeC::Kind::LINK, op.path, op.target, 0});
            break;
        case Kind::UNLINK:
            changeName(NameChangeC {NameChangeC::Kind::UNLINK, op.path, {}, 0});
            break;
        }
    }
    return model;
}

std::vector<PowerCutModelC::DiskStateC> PowerCutModelC::StatesAt(std::size_t n) const
{
    const ModelC model = Replay(n);
    std::vector<DiskStateC> states;
    std::set<DiskStateC> seen;
    // Both ends count: with 3 changes of which 1 is durable, kept runs through 1, 2 and 3.
    for (std::size_t kept = model.durableNameChanges; kept <= model.nameChanges.size(); ++kept) {
        // The names on the disk: the start's plus the first `kept` changes.
        std::map<std::string, std::size_t> names = m_startNames;
        for (std::size_t i = 0; i < kept; ++i) {
            const NameChangeC& change = model.nameChanges[i];
            switch (change.kind) {
            case NameChangeC::Kind::CREATE:
                names[change.path] = change.file;
                break;
            case NameChangeC::Kind::RENAME:
                names[change.target] = change.file;
                names.erase(change.path);
                break;
            case NameChangeC::Kind::LINK:
                names[change.target] = change.file;
                break;
            case NameChangeC::Kind::UNLINK:
                names.erase(change.path);
                break;
            }
        }
        // Each file reachable by a name with unsynced changes: lost, torn or
        // kept (every combination).
        std::vector<std::size_t> dirty;
        for (const auto& [path, id] : names) {
            if (IsWatched(path) && !model.files[id].unsynced.empty()
                && std::find(dirty.begin(), dirty.end(), id) == dirty.end())
                dirty.push_back(id);
        }
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < dirty.size(); ++i)
            combinations *= 3;
        for (std::size_t combination = 0; combination < combinations; ++combination) {
            std::map<std::size_t, std::string> contents;
            std::size_t code = combination;
            for (std::size_t id : dirty) {
                const FileC& file = model.files[id];
                // Base-3 digits, first dirty file lowest: with two files, combination 5 keeps the
                // first (5 % 3 = 2) and tears the second (5 / 3 = 1).
                const std::size_t choice = code % 3; // 0 lost, 1 torn, 2 kept
                code /= 3;
                std::string content = file.durable;
                for (std::size_t c = 0; choice > 0 && c < file.unsynced.size(); ++c) {
                    const ChangeC& change = file.unsynced[c];
                    if (change.truncate) {
                        content.clear();
                        continue;
                    }
                    // Only the last change can be torn: a final write of 5 bytes leaves its first
                    // 2. If the last change is a truncation, torn equals kept and the duplicate is
                    // dropped below.
                    const bool last = c + 1 == file.unsynced.size();
                    Apply(content, choice == 1 && last ? change.bytes.substr(0, change.bytes.size() / 2) : change.bytes,
                          change.offset);
                }
                contents[id] = content;
            }
            DiskStateC state;
            for (const auto& [path, id] : names) {
                if (!IsWatched(path))
                    continue;
                auto changed = contents.find(id);
                state[path] = changed != contents.end() ? changed->second : model.files[id].durable;
            }
            // Different choices can give the same files, for example when a name change touches
            // only an ignored name.
            if (seen.insert(state).second)
                states.push_back(state);
        }
    }
    return states;
}

// Ignored files are deleted too, while subfolders stay. Names that shared one file come back as
// separate files with equal content.
void PowerCutModelC::Materialise(const DiskStateC& state) const
{
    for (const std::string& folder : m_folders) {
        std::error_code error;
        // Collected first, so that nothing is removed while the folder is being iterated.
        std::vector<std::filesystem::path> old;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.is_regular_file())
                old.push_back(entry.path());
        }
        for (const auto& path : old)
            std::filesystem::remove(path, error);
        std::filesystem::create_directories(folder, error);
    }
    for (const auto& [path, content] : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}
