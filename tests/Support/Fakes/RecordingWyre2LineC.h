/*
 * Stands in for a network line by writing calls down instead of sending anything. The factory
 * hands out node, status and levels components that hold a reference back to it, and their results
 * go into its public members, so a test can still read them after the components are gone. Start,
 * stop, attach and create calls go through Step, which records the call and decides whether it
 * succeeds. Level, priority, poll and patch data is stored directly and cannot be made to fail.
 * The factory object must outlive each component it created, because their destructors still write
 * to it.
 */
#pragma once
// The older network line for tests: its node, node-status service and
// output-level service write what is done to them into one journal ("node
// start", "attach Node Status", ...) and the output-level service keeps the
// patch, levels and priority it was given. A step named in failing fails
// (the names are the journal's: "create node", "node start", "create
// status", "status callback", "status start", "attach Node Status", "create
// levels", "levels start", "attach Output Levels"). live counts the
// components not yet released.
//
// Header only; one thread at a time.

#include "BrenixFramework/Output/INodeStatusCallbackC.h"
#include "BrenixFramework/Output/INodeStatusServiceC.h"
#include "BrenixFramework/Output/INs2NodeC.h"
#include "BrenixFramework/Output/IServiceOutputLevelsC.h"
#include "BrenixFramework/Output/IWyre2LineFactoryC.h"
#include "Common/VersionInfoC.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RecordingWyre2LineC : public IWyre2LineFactoryC {
public:
    // One Levels call, with its bytes copied so that the caller may reuse its buffer.
    struct LevelsCallC {
        int firstSlot;
        std::vector<uint8_t> levels;
    };

    std::vector<std::string> journal;
    // Matched against the complete journal entry, arguments included: CreateNode(3, ...) looks for
    // "create node 3", so the number has to be part of the string.
    std::set<std::string> failing;
    // Raised and lowered by PartC; a create call that is made to fail builds no component and
    // leaves it unchanged.
    int live = 0;
    // The output-level service's state.
    std::set<int> patched;
    // Patch changes show up here only after ApplyPatch, so comparing it with patched reveals a
    // forgotten apply.
    std::set<int> appliedPatch;  // patched as of the last apply
    std::vector<LevelsCallC> levels;
    // -1 means SetPriority was not called; a real priority is a uint8_t and lies between 0 and
    // 255.
    int priority = -1;
    int polls = 0;
    // Not owned; set by SetCallback and cleared by a matching RemoveCallback. A test can call it
    // to play the node-status service.
    INodeStatusCallbackC* callback = nullptr;
    std::string versionName;

    // Records first and judges second, so a step that fails still appears in the journal. Callers
    // returning void drop the result, which means naming "node stop" in failing changes nothing.
    bool Step(const std::string& step)
    {
        journal.push_back(step);
        return failing.count(step) == 0;
    }

    std::unique_ptr<INs2NodeC> CreateNode(uint16_t nodeType, const VersionInfoC& version) override
    {
        // Stored before the step is judged, so the name is known even when creation fails. The
        // null check is needed because a std::string must not be built from a null pointer.
        versionName = version.Name() != nullptr ? version.Name() : "";
        if (!Step("create node " + std::to_string(nodeType)))
            return nullptr;
        return std::make_unique<NodeC>(*this);
    }
    std::unique_ptr<INodeStatusServiceC> CreateNodeStatus(int flags, uint16_t identifier) override
    {
        if (!Step("create status " + std::to_string(flags) + " " + std::to_string(identifier)))
            return nullptr;
        return std::make_unique<StatusC>(*this);
    }
    std::unique_ptr<IServiceOutputLevelsC> CreateOutputLevels(int kind) override
    {
        if (!Step("create levels " + std::to_string(kind)))
            return nullptr;
        return std::make_unique<LevelsC>(*this);
    }

private:
    // Released components say so in the journal.
    struct PartC {
        // Held as a member by each component, so the count and the release entry follow the
        // component's lifetime without further code: destroying a NodeC journals "release node".
        PartC(RecordingWyre2LineC& line, std::string name) : m_line(line), m_name(std::move(name)) { ++m_line.live; }
        ~PartC()
        {
            m_line.journal.push_back("release " + m_name);
            --m_line.live;
        }
        RecordingWyre2LineC& m_line;
        std::string m_name;
    };

    class NodeC : public INs2NodeC {
    public:
        explicit NodeC(RecordingWyre2LineC& line) : m_part(line, "node") {}
        bool Start() override { return m_part.m_line.Step("node start"); }
        void Stop() override { m_part.m_line.Step("node stop"); }
        bool Attach(INs2ServiceC* service) override { return m_part.m_line.Step("attach " + NameOf(service)); }
        void Detach(INs2ServiceC* service) override { m_part.m_line.Step("detach " + NameOf(service)); }
        void Poll() override { ++m_part.m_line.polls; }

    private:
        static std::string NameOf(INs2ServiceC* service)
        {
            // The cast separates just two cases: whatever is not a node-status service, a null
            // pointer included, is journalled as "Output Levels".
            return dynamic_cast<INodeStatusServiceC*>(service) != nullptr ? "Node Status" : "Output Levels";
        }
        PartC m_part;
    };

    class StatusC : public INodeStatusServiceC {
    public:
        explicit StatusC(RecordingWyre2LineC& line) : m_part(line, "status") {}
        bool SetCallback(INodeStatusCallbackC* callback) override
        {
            // Stored before the step is judged, so the pointer stays set even when "status
            // callback" is made to fail.
            m_part.m_line.callback = callback;
            return m_part.m_line.Step("status callback");
        }
        void RemoveCallback(INodeStatusCallbackC* callback) override
        {
            // Removing a callback other than the stored one leaves the stored one in place, though
            // the call is journalled either way.
            if (m_part.m_line.callback == callback)
                m_part.m_line.callback = nullptr;
            m_part.m_line.Step("status remove callback");
        }
        bool Start(int flags, const char* name, INs2NodeC* node) override
        {
            return m_part.m_line.Step("status start " + std::to_string(flags) + " " + name +
                                      (node != nullptr ? " on node" : " without node"));
        }
        void Stop() override { m_part.m_line.Step("status stop"); }

    private:
        PartC m_part;
    };

    class LevelsC : public IServiceOutputLevelsC {
    public:
        explicit LevelsC(RecordingWyre2LineC& line) : m_part(line, "levels") {}
        bool Start(int flags, const char* name, INs2NodeC* node) override
        {
            return m_part.m_line.Step("levels start " + std::to_string(flags) + " " + name +
                                      (node != nullptr ? " on node" : " without node"));
        }
        void Stop() override { m_part.m_line.Step("levels stop"); }
        void SetPriority(uint8_t priority) override { m_part.m_line.priority = priority; }
        void Levels(int firstSlot, int count, const uint8_t* levels) override
        {
            // Each call appends an entry, so order and repeats are kept; a count of 0 gives an
            // entry with no levels.
            m_part.m_line.levels.push_back({firstSlot, std::vector<uint8_t>(levels, levels + count)});
        }
        void AddPatch(int firstSlot, int count) override
        {
            // Covers firstSlot up to but not including firstSlot + count: AddPatch(10, 3) inserts
            // 10, 11 and 12. Slots already patched stay single because patched is a set. Unlike
            // ClearPatch, this leaves no journal entry.
            for (int slot = firstSlot; slot < firstSlot + count; ++slot)
                m_part.m_line.patched.insert(slot);
        }
        void ClearPatch(int firstSlot, int count) override
        {
            m_part.m_line.journal.push_back("clear patch " + std::to_string(firstSlot) + " " + std::to_string(count));
            for (int slot = firstSlot; slot < firstSlot + count; ++slot)
                m_part.m_line.patched.erase(slot);
        }
        void ApplyPatch() override
        {
            m_part.m_line.journal.push_back("apply patch");
            // Copies the whole set, so later AddPatch and ClearPatch calls do not alter what was
            // applied.
            m_part.m_line.appliedPatch = m_part.m_line.patched;
        }

    private:
        PartC m_part;
    };
};
