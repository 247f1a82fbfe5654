#pragma once
// What the multi-console object asks of the console (the context wrapper
// implements it and registers it with IMultiConsoleC::setListener once the
// object exists; it takes it back before the object goes). The operations,
// in slot order, with the thread each runs on:
//
//    1 WriteTransferFile            GUI   the master saves its show to the
//                                         transfer source file; false when
//                                         that save started
//    2 TransferSourceFile           any   "transfer_src.zod"
//    3 TransferDestinationFile      any   "transfer_dst.zod"
//    4 ShowFileRelativePath (name)  GUI   a show file relative to the show
//                                         folder (null: the show's own);
//                                         empty when there is none
//    5 enableCommandQ               link  queueing on or off, with purge
//    6 loadFile                     GUI   a client loads a received show;
//                                         true when it loaded
//    7 clientLoadInitiated          GUI   this client's upload starts
//    8 clientLoadFileResult         any   its result
//    9 receivedCommand              link  a context command from a peer
//   10 Connected                    GUI   the link to the master came up
//   11 TransferProgress             GUI   every pass, both transfer records
//   12 ArchivePathOf (name)         any   the show folder joined with the
//                                         file-name part of name
//   13 LoadUploadedShow             GUI   the master loads a client's show
//   14 RoleChanged                  GUI   handed to the patch manager
//   15 SynchronizationStarted       GUI
//   16 SynchronizationEnded (ok)    GUI
//   17 MasterStateChanged           any   nothing to do here
//   18 getCommandQState             link  the queue's two flags
//   19 VersionText                  any   software version and language
//   20 IncompatibleVersions         GUI
//   21 ShowRequested                link  the master asks this console to
//                                         confirm a new show; the old state
//   22 commandNotTaken              link  a command written to the master
//                                         that it had not taken when the
//                                         link was lost (told to the
//                                         operator: it did not run)
//
// Texts come back as strings (empty for none), never as buffers the caller
// frees. "link": the multi-console object's own threads.

#include <cstdint>
#include <string>

class MultiConsoleNotifyC {
public:
    // The transfer record kinds that TransferProgress reports.
    enum TransferKind {
        TRANSFER_DOWNLOAD = 1,
        TRANSFER_UPLOAD = 2,
        TRANSFER_DOWNLOAD_DONE = 3,
        TRANSFER_UPLOAD_DONE = 4,
        TRANSFER_DOWNLOAD_ABORTED = 5,
        TRANSFER_UPLOAD_ABORTED = 6,
    };

    virtual ~MultiConsoleNotifyC() = default;
    virtual bool WriteTransferFile() = 0;
    virtual const char* TransferSourceFile() const = 0;
    virtual const char* TransferDestinationFile() const = 0;
    virtual std::string ShowFileRelativePath(const char* name) = 0;
    virtual void enableCommandQ(bool start, bool purge) = 0;
    virtual bool loadFile(const char* path, bool ordinary, const unsigned char* filter, int filterSize, int showType,
                          const char* showFileName) = 0;
    virtual void clientLoadInitiated() = 0;
    virtual void clientLoadFileResult(bool ok) = 0;
    virtual bool receivedCommand(int length, const unsigned char* bytes, int source) = 0;
    virtual void Connected() = 0;
    // index 0 or 1; kind a TransferKind (others do nothing); done of total
    // bytes.
    virtual void TransferProgress(int index, int kind, std::int64_t done, std::int64_t total) = 0;
    virtual std::string ArchivePathOf(const char* name) = 0;
    virtual bool LoadUploadedShow(const char* path, const unsigned char* filter, int filterSize, int showType) = 0;
    virtual void RoleChanged() = 0;
    virtual void SynchronizationStarted() = 0;
    virtual void SynchronizationEnded(bool ok) = 0;
    virtual void MasterStateChanged(int value) = 0;
    virtual void getCommandQState(bool& enabled, bool& running) = 0;
    virtual std::string VersionText() = 0;
    virtual void IncompatibleVersions() = 0;
    virtual int ShowRequested() = 0;
    virtual void commandNotTaken(int length, const unsigned char* bytes) = 0;
};
