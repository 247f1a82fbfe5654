#pragma once
// The data file of the working data files (or of a save, undo or show-file
// pair): a TambFile archive of version 5 into which the state of each
// changed show object is appended as the object's own archive object. A
// journal record (ShowLogEntry) names the object and where its state lies;
// Process moves that one object between the show and the file, in the
// archive's direction: storing appends the object's current state, loading
// reads the state at the archive's position into the object (created when
// missing).
//
// Show data objects are reached through the show data root; the engine's
// run-time objects through the context accessor, under the context lock
// taken here. No lock of its own: the show storage uses the file under its
// storage lock.
//
// A replay loads cues without indexing them (indexing one cue costs a walk
// over its list's whole index, which made a long list's load quadratic): it
// notes their cue lists, and RebuildReplayedCueIndexes rebuilds each noted
// list's tracking indexes once when the replay's cues are all loaded.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "PersistentStorage/ShowLogEntry.h"

class IContextAccessorC;
class IShowStorageRootC;
class TambFile;

class DataFileC {
public:
    static constexpr std::int32_t CURRENT_VERSION = 5;

    // The working data file ("showdat.dat", or "showdatmc.dat" for the
    // multi-console copy) in the program's folder; closed.
    explicit DataFileC(bool multiConsole);
    // A data file of the given name (Windows path); closed.
    explicit DataFileC(const std::string& name);
    explicit DataFileC(const char* name)
        : DataFileC(std::string(name != nullptr ? name : ""))
    {
    }
    virtual ~DataFileC();
    DataFileC(const DataFileC&) = delete;
    DataFileC& operator=(const DataFileC&) = delete;

    // The show data root and the context accessor (neither owned; either may
    // be null).
    void SetContext(IShowStorageRootC* root, IContextAccessorC* context);

    // Creates the archive and opens it with version 5 (modes 1 read, 2
    // create, 3 append). An open data file logs "!m_file" and is left as it
    // is (true). False when the file cannot be opened.
    bool Open(int mode, bool runState);
    // Rebuilds what a replay left noted (RebuildReplayedCueIndexes), then
    // closes and destroys the archive; nothing more when closed.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The size of the open file; 0 when closed.
    std::uint64_t GetFileSize();
    // Appends raw bytes at the archive's position (a stored object copied
    // verbatim). False when closed or not all were written.
    bool WriteBytes(const void* bytes, std::uint32_t n);
    // size bytes from offset (size 0: the whole file) in a new buffer; null
    // when closed or they are not all there.
    std::unique_ptr<unsigned char[]> ReadRegion(std::uint32_t offset, std::uint32_t& size);
    // Switches the open archive's direction.
    void SetStoring(bool storing);
    // Moves to the end of the file (where the next object is stored); false
    // when closed. The position is then the offset of the next object. The
    // file is asked for its size only when something other than appending
    // moved the position since.
    bool SeekToEnd();
    // The archive's position; 0 when closed.
    std::uint32_t GetPosition() const;

    // Stores or loads the object the record names (see the .cpp for the
    // kinds); false when the object is missing (and, loading, could not be
    // made) or cannot be reached. replay: loading creates missing objects,
    // and a loaded cue's list is noted for RebuildReplayedCueIndexes.
    bool Process(const ShowLogEntry& entry, bool replay);
    // Process with replay false: stores the current state.
    bool ProcessEntry(const ShowLogEntry& entry);
    // A negative offset: true, nothing done. Otherwise checks that an
    // archive object lies at the offset (its start marker there and, when
    // the record gives a size, its end marker at the end), moves there and
    // loads (Process with replay true). A region that holds no object is
    // logged and not loaded (false).
    bool ProcessAt(const ShowLogEntry& entry);
    // Whether records of the type name the engine's run-time state (reached
    // through the context accessor) rather than show data.
    static bool IsRunTimeType(int type);

    // Rebuilds the tracking indexes of every cue list noted since the last
    // call, once each (a list deleted meanwhile is passed over), and forgets
    // them. Nothing when none is noted. Needs what Process needs of the show
    // data (the context lock or the GUI thread).
    void RebuildReplayedCueIndexes();

    // True once a store could not be written or a load met bad data, until
    // ClearError (or the next open).
    bool HasError() const;
    void ClearError();
    // Writes the file's data to the disk through the descriptor that wrote
    // it; false when closed or that failed.
    bool Sync();
    // See TambFile::SetGatherObjects, SetWriteBehind and Flush (nothing
    // while closed).
    void SetGatherObjects(bool gather);
    void SetWriteBehind(bool on);
    bool Flush();
    // errno of the file's last failed write or sync (0: none known).
    int LastError() const;
    // True when one whole archive object lies at offset (its start marker
    // there and, with a size, its end marker at the end). Moves the
    // archive's position.
    bool HoldsObjectAt(std::uint32_t offset, std::int32_t size);

    const std::string& GetName() const { return m_name; }
    // The open archive (null while closed), for the storage's own objects
    // (the generation marker).
    TambFile* Archive() { return m_file.get(); }

private:
    bool ProcessShowObject(const ShowLogEntry& entry, bool replay);
    bool ProcessRunTime(const ShowLogEntry& entry, bool replay);

    std::string m_name;
    std::unique_ptr<TambFile> m_file;
    IShowStorageRootC* m_root = nullptr;
    IContextAccessorC* m_ctxa = nullptr;
    bool m_atEnd = false; // the position is known to be the end of the file
    std::set<std::int32_t> m_replayedCueLists; // lists whose cues a replay loaded, not yet indexed
};
