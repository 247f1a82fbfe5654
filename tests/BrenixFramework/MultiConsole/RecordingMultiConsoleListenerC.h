/*
 * Stands in for a console by turning callbacks into data a test can read afterwards: octets, texts
 * and numbers are appended to public vectors, and plain notices raise counters. The remaining
 * callbacks do nothing or give fixed answers. No callback clears a record, so entries pile up in
 * call order until the test empties them.
 */
#pragma once
// The console side of the multi-console object for its tests: records the
// commands handed over, those the master did not take, and the queue switches; answers the version text.

#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordingMultiConsoleListenerC : public MultiConsoleNotifyC {
public:
    struct ReceivedC {
        std::vector<std::uint8_t> bytes;
        int source;
    };

    bool WriteTransferFile() override { return true; }
    const char* TransferSourceFile() const override { return "transfer_src.zod"; }
    const char* TransferDestinationFile() const override { return "transfer_dst.zod"; }
    std::string ShowFileRelativePath(const char*) override { return {}; }
    // Stores the call as text: start and purge both true give "on purge", both false give "off".
    // queueEnabled stays as it was, so getCommandQState keeps giving the value the test set.
    void enableCommandQ(bool start, bool purge) override
    {
        queueSwitches.push_back(std::string(start ? "on" : "off") + (purge ? " purge" : ""));
    }
    bool loadFile(const char*, bool, const unsigned char*, int, int, const char*) override { return false; }
    void clientLoadInitiated() override {}
    void clientLoadFileResult(bool) override {}
    // Copies the octets, so the record outlives the caller's buffer. length must not be negative;
    // 0 still adds an entry, with no octets.
    bool receivedCommand(int length, const unsigned char* bytes, int source) override
    {
        received.push_back({std::vector<std::uint8_t>(bytes, bytes + length), source});
        return false;
    }
    void Connected() override { ++connectedCalls; }
    void TransferProgress(int, int, std::int64_t, std::int64_t) override {}
    std::string ArchivePathOf(const char*) override { return {}; }
    bool LoadUploadedShow(const char*, const unsigned char*, int, int) override { return false; }
    void RoleChanged() override { ++roleChanges; }
    void SynchronizationStarted() override {}
    void SynchronizationEnded(bool) override {}
    void MasterStateChanged(int value) override { masterStates.push_back(value); }
    // Both answers come from one field, so a queue that is enabled but not running cannot be
    // shown.
    void getCommandQState(bool& enabled, bool& running) override
    {
        enabled = queueEnabled;
        running = queueEnabled;
    }
    std::string VersionText() override { return version; }
    void IncompatibleVersions() override {}
    int ShowRequested() override { return 0; }
    void commandNotTaken(int length, const unsigned char* bytes) override
    {
        // Builds the inner vector in place from the pointer range.
        notTaken.emplace_back(bytes, bytes + length);
    }

    std::vector<ReceivedC> received;
    std::vector<std::vector<std::uint8_t>> notTaken;
    std::vector<std::string> queueSwitches;
    std::vector<int> masterStates;
    int connectedCalls = 0;
    int roleChanges = 0;
    bool queueEnabled = false;
    std::string version = "2.4.1.en";
};
