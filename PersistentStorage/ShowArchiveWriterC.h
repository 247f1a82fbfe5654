#pragma once
// Writes a show file (".zod") from the two working files in the program's
// folder: the journal ("showlog.log") as block 2 and the data file
// ("showdat.dat") as block 1, each LZW-packed with its CRC in the header;
// with the multi-console flag their copies "showlogmc.log" and
// "showdatmc.dat". The show storage must have written them completely
// before (its save). WritePair packs a copy of the two that the storage
// took under its lock (ShowStorageC::CopyPair), so that both halves come
// from one generation; Write reads them by name and suits only a pair that
// nothing writes meanwhile.
//
// The target is replaced atomically: the file is written under a temporary
// name in the target's folder, flushed to the disk and renamed over the
// target, so an existing show survives a full disk or a failed write whole.
//
// No lock of its own; runs on the console core's save thread.

#include "PersistentStorage/ShowFileIo.h"
#include "Platform/LocalClock.h"

#include <cstdint>
#include <ctime>
#include <string>

class ShowInformationC;

class ShowArchiveWriterC {
public:
    // clock gives the time of a time-stamped name; it must outlive the writer.
    explicit ShowArchiveWriterC(Platform::ILocalClockC& clock = Platform::SystemLocalClockC::Instance());
    virtual ~ShowArchiveWriterC() = default;
    ShowArchiveWriterC(const ShowArchiveWriterC&) = delete;
    ShowArchiveWriterC& operator=(const ShowArchiveWriterC&) = delete;

    // Writes the show file to path (Windows form), or to its time-stamped
    // name (TargetName). password: null or empty for none. With rememberPath
    // and without multiConsole, a successful write sets the show
    // information's path to the name written (information may be null).
    // False when a source cannot be read whole or the target cannot be
    // written; the target is then as it was before.
    bool Write(ShowInformationC* information, const char* password, const char* path, bool timeStamp,
               bool multiConsole, bool rememberPath);
    // Writes the show file from the two files' bytes; sets no path. False
    // when the target cannot be written (GetFailedStep says why).
    bool WritePair(const char* password, const char* path, bool timeStamp, const ShowFileIo::ByteRange& journal,
                   const ShowFileIo::ByteRange& data);

    // Why the last write failed: a plain text for the operator ("the new
    // file could not be written to the disk") and the errno of the failed
    // call (0: none known); null after a successful write.
    const char* GetFailedStep() const { return m_failedStep; }
    int GetError() const { return m_error; }

    // The name written: the path itself, or with timeStamp the path without
    // its last 4 characters, a blank, the time as "%Y-%m-%d %H-%M-%S" and the
    // last 4 characters ("D:\\Shows\\Gala.zod" -> "D:\\Shows\\Gala
    // 2024-03-01 19-30-00.zod").
    static std::string TargetName(const char* path, bool timeStamp, const std::tm& now);

    // The Windows name of the last target written or attempted.
    const std::string& GetTargetName() const { return m_targetName; }

private:
    Platform::ILocalClockC& m_clock;
    std::string m_targetName;
    const char* m_failedStep = nullptr;
    int m_error = 0;
};
