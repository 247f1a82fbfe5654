#pragma once
// The framework's DMX output: the two roads by which the console's levels
// leave it, streaming ACN (StreamingUniverseOutputC) and the older network
// line (Wyre2NodeC), with the last patch map of each road and the two output
// priorities. The framework object owns one and forwards its output
// operations to it under the same names; start-up and shut-down create and
// release the universe output and the node through start/stop below.
//
// Results follow the framework's table: the patch operations return true
// when their road does not exist (and false when done), the level operations
// 1 when it does not exist or the arguments are refused (and 0 when done).
//
// Locks: none of its own. The framework must serialise every call with its
// lock "BrenixFramework": the patch manager holds that lock around its output
// calls after each fade tick (setStreamingLevels, setWyre2Levels, the patch
// and priority operations, getStreamingPatch, getWyre2Patch); the framework
// takes it around sendChangedUniverses (called by the context wrapper on the
// fade tick thread without it), around setACNPriority and setWyre2Priority
// when it calls them itself (start-up), and around start/stop of the output
// and the node (start-up, shut-down), so that no output call runs while a
// road comes or goes.

#include "Acn/Ids/CID.h"
#include "Acn/StreamLayoutE.h"

#include <cstdint>
#include <memory>

class CStreamingACNServer;
class DataBufferC;
class IFrameworkOutputLogC;
class IWyre2LineFactoryC;
class StreamingUniverseOutputC;
class VersionInfoC;
class Wyre2NodeC;

class FrameworkOutputC {
public:
    // The slots of a patch map the framework keeps (64 universes of 512).
    static constexpr int PATCH_SLOTS = 32768;
    static constexpr uint8_t DEFAULT_ACN_PRIORITY = 100;
    static constexpr uint8_t DEFAULT_WYRE2_PRIORITY = 10;
    static constexpr uint8_t HIGHEST_ACN_PRIORITY = 200;
    static constexpr uint8_t HIGHEST_WYRE2_PRIORITY = 1;

    // log: where refused calls and failed streams are reported (null: not
    // reported); not owned, must outlive this object.
    explicit FrameworkOutputC(IFrameworkOutputLogC* log = nullptr);
    // Releases the universe output and stops the node when they still exist.
    ~FrameworkOutputC();
    FrameworkOutputC(const FrameworkOutputC&) = delete;
    FrameworkOutputC& operator=(const FrameworkOutputC&) = delete;

    // --- Start-up and shut-down (framework lock held) ---

    // Creates and starts the universe output on sender (not owned) with the
    // console's CID and the interface ids (not owned: they must stay until
    // stopStreaming) and sets its priority to the ACN priority; its streams
    // go out in layout. False (no output) only when it could not be made.
    bool startStreaming(CStreamingACNServer* sender, const CID& cid, const int32_t* interfaceIds,
                        int32_t interfaceCount, StreamLayoutE layout = StreamLayoutE::DRAFT);
    // The output releases its universes (the sender's own stop closes the
    // streams) and is deleted. Nothing when there is none.
    void stopStreaming();
    // Creates and starts the node of the older line from line's components
    // (line not owned: it must outlive the node) with the console's node type
    // and identifier, a copy of version and name, and sets its priority to
    // the Wyre2 priority. On failure the node is stopped and deleted: false.
    bool startWyre2(IWyre2LineFactoryC& line, const VersionInfoC& version, const char* name);
    // Stops and deletes the node. Nothing when there is none.
    void stopWyre2();
    // Deletes the last patch maps (the get operations give null again).
    void freePatchMaps();

    bool hasStreamingOutput() const { return m_universeOutput != nullptr; }
    bool hasWyre2Node() const { return m_wyre2Node != nullptr; }
    // For inspection (tests): the universe output or null.
    const StreamingUniverseOutputC* streamingOutput() const { return m_universeOutput.get(); }

    // --- The output operations ---

    // The output pass after each fade tick: polls the node, then hands the
    // changed universes to the sender (its send pass runs also when none
    // changed).
    void sendChangedUniverses();

    // The ACN priority, plus 1 when in control and below 200.
    uint8_t getACNPriority(bool inControl) const;
    // Stores the priority; when changed and the universe output exists, the
    // output takes it too.
    void setACNPriority(uint8_t priority);
    // true (nothing done) without the universe output. Otherwise the output
    // takes priority; a map equal to the last one (length and all bytes)
    // changes nothing more; else the map is kept (null: all zero) and the
    // streams are rebuilt from it. false.
    bool setStreamingPatch(const DataBufferC* map, uint8_t priority);
    // The last streaming patch map, null before the first setStreamingPatch
    // with an output.
    const DataBufferC* getStreamingPatch() const { return m_lastStreamingPatch.get(); }
    // Writes count levels from firstSlot (1 to 32768) into the universe
    // output: 0. 1 without the output, and 1 (logged) for a first slot
    // below 1 or a negative count.
    int setStreamingLevels(int firstSlot, int count, const uint8_t* levels);

    // The Wyre2 priority, minus 1 when in control and above 1.
    uint8_t getWyre2Priority(bool inControl) const;
    // Stores the priority; when changed and the node exists, the node takes it.
    void setWyre2Priority(uint8_t priority);
    // As setStreamingPatch, for the node: true without it; on a changed map
    // the node's patch is replaced.
    bool setWyre2Patch(const DataBufferC* map, uint8_t priority);
    const DataBufferC* getWyre2Patch() const { return m_lastWyre2Patch.get(); }
    // As setStreamingLevels, for the node.
    int setWyre2Levels(int firstSlot, int count, const uint8_t* levels);

private:
    // Keeps map as last (allocated at PATCH_SLOTS on first use); false when
    // it equals the last one already.
    static bool KeepPatch(std::unique_ptr<DataBufferC>& last, const DataBufferC* map);
    // Logs a refused level call; true when refused.
    bool Refused(const char* operation, int firstSlot, int count);
    void Log(const char* text);

    IFrameworkOutputLogC* m_log;
    uint8_t m_acnPriority = DEFAULT_ACN_PRIORITY;
    uint8_t m_wyre2Priority = DEFAULT_WYRE2_PRIORITY;
    std::unique_ptr<Wyre2NodeC> m_wyre2Node;
    std::unique_ptr<StreamingUniverseOutputC> m_universeOutput;
    std::unique_ptr<DataBufferC> m_lastWyre2Patch;
    std::unique_ptr<DataBufferC> m_lastStreamingPatch;
};
