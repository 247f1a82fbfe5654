#pragma once
// The effect pages' test bench: a fake of the console's side of the effect
// pages (soft keys, targets, running effects, a cue's effects, curve
// labels) whose queue keeps every list as text: "[38 feed 5]" (a key, its
// feed mode when not 0), "[396 extra]" (the key's extra flag), "[118,
// \"5\"]" (a text item), "[552]" (the reset), " kind K" for an input kind
// other than 6. It notes whether the context lock was held when a list was
// queued.

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class FakeEffectPagesSourceC : public IEffectPagesSourceC {
public:
    explicit FakeEffectPagesSourceC(TrackedMutexC& contextLock) : m_lock(contextLock) {}

    TrackedMutexC* Lock() override { return &m_lock; }
    QString SoftKeyLabel(int key) override { return labels.at(static_cast<std::size_t>(key)); }
    int SoftKeyCode(int key) override { return codes.at(static_cast<std::size_t>(key)); }
    TObjectId CurrentTarget(int type) override
    {
        const auto found = targets.find(type);
        return found != targets.end() ? found->second : TObjectId();
    }
    int ContextMode() override { return mode; }
    QString CurveLabel(double number) override
    {
        const auto found = curveLabels.find(number);
        return found != curveLabels.end() ? found->second : QString();
    }
    void QueueCommands(const CommandItemListC& items, int inputKind, int feedMode) override
    {
        std::string text = "[";
        for (std::size_t i = 0; i < items.Items().size(); ++i) {
            const CommandItemC& item = items.Items()[i];
            text += i == 0 ? "" : ", ";
            if (item.GetKind() == CommandItemC::KIND_TEXT)
                text += std::string("\"") + (item.GetText() != nullptr ? item.GetText() : "") + "\"";
            else
                text += std::to_string(item.GetNumber()) + (item.GetExtra() ? " extra" : "");
        }
        if (inputKind != 6)
            text += " kind " + std::to_string(inputKind);
        if (feedMode != 0)
            text += " feed " + std::to_string(feedMode);
        Note(text + "]");
    }
    void QueueResetCommand() override { Note("[552]"); }
    std::vector<LiveEffectC> LiveEffects() override
    {
        EXPECT_TRUE(LockHeld()) << "the running effects are read under the lock";
        return live;
    }
    TObjectId PlaybackCue(int playback) override
    {
        const auto found = playbackCues.find(playback);
        return found != playbackCues.end() ? found->second : TObjectId();
    }
    bool CueEffects(const TObjectId& cue, TargetEffectListC& running, const TargetEffectListC*& own) override
    {
        own = nullptr;
        if (!cueExists || cue.number <= 0.0)
            return false;
        for (const auto& [number, object] : cueRunning.Objects()) {
            const auto* entry = static_cast<const TargetEffectC*>(object);
            TargetEffectC* copy = running.FindOrCreate(number, true);
            copy->CopyFrom(entry);
            copy->SetStartCue(entry->GetStartCue());
        }
        own = &cueOwn;
        return true;
    }
    int EffectKind(double number) override
    {
        const auto found = showKinds.find(number);
        return found != showKinds.end() ? found->second : 0;
    }

    // A running effect on channels 1 to 3.
    LiveEffectC& AddLive(double number, int kind)
    {
        auto list = std::make_unique<ChannelLevelListC>();
        for (int channel = 1; channel <= 3; ++channel)
            list->FindEntry(channel, 1, true);
        LiveEffectC record;
        record.number = number;
        record.kind = kind;
        record.channels = list.get();
        channelLists.push_back(std::move(list));
        live.push_back(record);
        return live.back();
    }
    // A cue's settings of an effect, kept by the fake.
    TargetEffectC& AddEntry()
    {
        entries.push_back(std::make_unique<TargetEffectC>());
        return *entries.back();
    }

    std::array<QString, 6> labels;
    std::array<int, 6> codes{{122, 123, 124, 125, 126, 127}};
    std::map<int, TObjectId> targets;
    int mode = -1;
    std::map<double, QString> curveLabels;
    std::vector<LiveEffectC> live;
    std::map<int, TObjectId> playbackCues;
    bool cueExists = true;
    TargetEffectListC cueRunning;
    TargetEffectListC cueOwn;
    std::map<double, int> showKinds;
    std::vector<std::string> queued;
    // Lists queued while the context lock was held.
    int queuedUnderLock = 0;

private:
    void Note(const std::string& text)
    {
        queued.push_back(text);
        if (LockHeld())
            ++queuedUnderLock;
    }
    // Another thread cannot take the context lock: this one holds it.
    bool LockHeld()
    {
        bool taken = false;
        std::thread other([this, &taken] {
            taken = m_lock.TryLockUnrecorded();
            if (taken)
                m_lock.UnlockUnrecorded();
        });
        other.join();
        return !taken;
    }

    TrackedMutexC& m_lock;
    std::vector<std::unique_ptr<ChannelLevelListC>> channelLists;
    std::vector<std::unique_ptr<TargetEffectC>> entries;
};
