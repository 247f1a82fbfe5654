/*
 * Stands in for the show's curves and the command queue, so that editor tests can set up data in
 * plain maps and read back what was queued as text. A test writes the public fields directly, then
 * calls Changed() to run the refresh callback the editor registered. The two fakes meet in one
 * string: the queue may be given the address of the data fake's lockHolder and copies its value
 * with each command, which shows the lock label in force at that moment.
 */
#pragma once

#include "Controls/ControlCommandListC.h"
#include "Controls/ICurveEditorDataC.h"
#include "Controls/IControlCommandQueueC.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A show with curves held in maps, for the curve editor: outputs as the
// show's curves give them (stepped: the output of the point at or below;
// interpolated: the line to the next point, (0, 0) and (100, 100) at the
// ends), and the arrow keys' neighbouring level.
class FakeCurveDataC : public ICurveEditorDataC {
public:
    struct CurveC {
        bool interpolated = true;
        std::map<double, double> points;
    };

    // A current number with no entry in the map reads as 0, which is how tests express having no
    // current curve.
    int CurrentCurve() override { return curves.count(current) != 0 ? current : 0; }
    bool IsInterpolated(int curve) const override { return Find(curve) != nullptr && Find(curve)->interpolated; }
    std::vector<CurvePointValueC> Points(int curve) const override
    {
        std::vector<CurvePointValueC> out;
        if (const CurveC* c = Find(curve)) {
            for (const auto& [input, output] : c->points) {
                out.push_back({input, output});
            }
        }
        return out;
    }
    bool PointAt(int curve, double input, double& output) const override
    {
        const CurveC* c = Find(curve);
        // The match on the input is exact, so a point at 51 is not found from 50 or 52, and output
        // stays untouched on false.
        if (c == nullptr || c->points.count(input) == 0) {
            return false;
        }
        output = c->points.at(input);
        return true;
    }
    double Evaluate(int curve, double input) const override
    {
        const CurveC* c = Find(curve);
        if (c == nullptr) {
            return 0.0;
        }
        // These defaults stand in for a missing neighbour on either side. With points (0, 0), (40,
        // 80) and (100, 100), input 20 lies between the first two and gives 0 + 80 * 20 / 40 = 40.
        double x0 = 0.0, y0 = 0.0, x1 = 100.0, y1 = 100.0;
        bool below = false;
        for (const auto& [x, y] : c->points) {
            if (x <= input) {
                x0 = x;
                y0 = y;
                below = true;
            } else {
                x1 = x;
                y1 = y;
                break;
            }
        }
        if (!c->interpolated) {
            return below ? y0 : 0.0;
        }
        // At input 100 with a point there, x0 becomes 100 while x1 keeps its default of 100, so
        // the check avoids dividing by zero.
        return x1 == x0 ? y0 : y0 + (y1 - y0) * (input - x0) / (x1 - x0);
    }
    int NeighbourLevel(int curve, int level, bool up) const override
    {
        const CurveC* c = Find(curve);
        // Integer division finds the next multiple of 5: up from 42 gives 47 / 5 * 5 = 45, down
        // gives 41 / 5 * 5 = 40.
        int step = up ? (level + 5) / 5 * 5 : (level - 1) / 5 * 5;
        if (c != nullptr) {
            // Points come in ascending order, so the first one above the level is the nearest and
            // ends the search, while going down the nearest is the last one below it.
            for (const auto& [x, y] : c->points) {
                if (up && x > level) {
                    step = std::min(step, int(x));
                    break;
                }
                if (!up && x < level) {
                    step = std::max(step, int(x));
                }
            }
        }
        // Up from 100 first yields 105, which is cut back to 100.
        return step < 0 ? 0 : step > 100 ? 100 : step;
    }
    bool IsSelected(int level) const override { return selection.count(level) != 0; }
    int FirstSelected() const override { return selection.empty() ? -1 : *selection.begin(); }
    void LockContext(const char* ownerLabel) override
    {
        // A flag, not a count: one unlock clears it however many locks came before. lockLabels
        // keeps its entries after the unlock.
        locked = true;
        lockHolder = ownerLabel;
        lockLabels.push_back(ownerLabel);
    }
    void UnlockContext() override
    {
        locked = false;
        lockHolder.clear();
    }
    void WatchChanges(std::function<void()> refresh) override { m_refresh = std::move(refresh); }

    // What the data notifier does after a change of the curves or the
    // command line.
    void Changed()
    {
        if (m_refresh) {
            m_refresh();
        }
    }

    int current = 0;
    std::map<int, CurveC> curves;
    std::set<int> selection;
    bool locked = false;
    std::string lockHolder;
    std::vector<std::string> lockLabels;

private:
    const CurveC* Find(int curve) const
    {
        const auto it = curves.find(curve);
        return it != curves.end() ? &it->second : nullptr;
    }

    std::function<void()> m_refresh;
};

// Keeps every queued command as text ("K552" a key, "T50@" a text, "N0" a
// number, blank-separated), its options and who held the context lock then.
class RecordingCommandQueueC : public IControlCommandQueueC {
public:
    struct SentC {
        std::string items;
        ControlQueueOptionsC options;
        std::string lockHeldBy;
    };

    // The string is borrowed and must outlive the queue; without one, lockHeldBy stays empty.
    explicit RecordingCommandQueueC(const std::string* lockHolder = nullptr) : m_lockHolder(lockHolder) {}

    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        std::string text;
        for (const ControlCommandListC::ItemC& item : items.Items()) {
            if (!text.empty()) {
                text += ' ';
            }
            switch (item.kind) {
            case ControlCommandListC::ItemKind::Key: text += "K" + std::to_string(item.number); break;
            case ControlCommandListC::ItemKind::Number: text += "N" + std::to_string(item.number); break;
            case ControlCommandListC::ItemKind::Text: text += "T" + item.text; break;
            }
        }
        // The label is copied now because UnlockContext() empties the original.
        sent.push_back({text, options, m_lockHolder != nullptr ? *m_lockHolder : std::string()});
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const SentC& s : sent) {
            out.push_back(s.items);
        }
        return out;
    }

    std::vector<SentC> sent;

private:
    const std::string* m_lockHolder;
};
