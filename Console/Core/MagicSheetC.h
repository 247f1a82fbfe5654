#pragma once
// One magic sheet: its name, whether it is active, its items (owned, in
// insertion order: the drawing and the file order), the channel items
// among them (in the same order), the selected item and the channel cursor
// of the channel walk. Its list (MagicSheetListC) reports its changes.
// Deleting a sheet deletes its items. GUI thread.

#include "Console/Core/MagicSheetItemC.h"

#include <QString>

#include <memory>
#include <vector>

class MagicSheetChannelC;
class MagicSheetListC;
class IMagicSheetTextMetricsC;

class MagicSheetC {
public:
    // The list that reports the sheet's changes (null: none).
    MagicSheetC(const QString& name, MagicSheetListC* list);
    ~MagicSheetC();
    MagicSheetC(const MagicSheetC&) = delete;
    MagicSheetC& operator=(const MagicSheetC&) = delete;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    // All: the first item in item order that the point hits. Otherwise
    // only the channel items are tried, and a hit positions the channel
    // cursor on it.
    MagicSheetItemC* HitTest(int x, int y, bool all);
    MagicSheetChannelC* FirstChannel();
    // Null after the last (the cursor is then -1).
    MagicSheetChannelC* NextChannel();
    int ChannelCursor() const { return m_channelCursor; }

    // Appends the item (and to the channel items), selects it, reports a
    // change.
    void AddItem(std::unique_ptr<MagicSheetItemC> item, bool channel);
    // Removes and deletes the selected item; reports a change.
    void DeleteSelected();
    void SetSelected(MagicSheetItemC* item) { m_selected = item; }
    MagicSheetItemC* Selected() const { return m_selected; }

    const std::vector<std::unique_ptr<MagicSheetItemC>>& Items() const { return m_items; }
    const std::vector<MagicSheetChannelC*>& Channels() const { return m_channels; }

    // Save: appends each item's element to the sheet's element. Load: the
    // element is one candidate item ("Type" names its kind); the item made
    // is appended but not selected. Labels are measured by the metrics.
    void Serialise(bool load, QDomDocument& document, QDomElement& element, const MagicSheetSymbolTableC& symbols,
                   const IMagicSheetTextMetricsC* metrics);

    // Hands the label items new metrics (they take the new size).
    void SetMetrics(const IMagicSheetTextMetricsC* metrics);
    // Reports a change of the magic sheets (through the list).
    void ReportChange();

private:
    QString m_name;
    bool m_active = false;
    std::vector<std::unique_ptr<MagicSheetItemC>> m_items;
    std::vector<MagicSheetChannelC*> m_channels;
    MagicSheetItemC* m_selected = nullptr;
    int m_channelCursor = -1;
    MagicSheetListC* m_list;
};
