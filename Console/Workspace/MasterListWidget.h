#pragma once
// The list of master consoles on the network in the Network Mode dialog:
// ten rows in a rounded frame under the title, up and down arrows to
// scroll a longer list one entry at a time, and "No Online Masters
// Found..." when there is none. The entries come from the multi-console
// service list (UpdateServices); the listener hears of every selection.
//
// GUI thread only. UpdateServices takes the framework's service list.

#include "Console/Workspace/NetworkModeC.h"

#include <QWidget>

#include <array>
#include <vector>

class ContextWrapperC;
class MasterListItem;
class QLabel;
class SoftSelectButtonC;

class MasterListWidget : public QWidget {
    Q_OBJECT
public:
    class MasterSelectNotifier {
    public:
        virtual ~MasterSelectNotifier() = default;
        virtual void MasterSelectionChanged() = 0;
    };

    static constexpr int ROWS = 10;
    static constexpr int ARROW_HEIGHT = 35;
    static constexpr int LIST_TOP = 35;
    static constexpr int FRAME_TOP = 25;
    static constexpr int FRAME_RADIUS = 35;
    static constexpr const char* UP_ARROW = ":/images/misc/ss_uparrow.png";
    static constexpr const char* DOWN_ARROW = ":/images/misc/ss_downarrow.png";

    MasterListWidget(QWidget* parent, MasterSelectNotifier* listener);

    // Rebuilds the entries from the service list, keeps the selected
    // master (or selects the current one when none was), keeps the first
    // visible entry within the list, and refreshes.
    void UpdateServices(ContextWrapperC* wrapper);
    // Only a selectable list takes a click on a row.
    void SetSelectable(bool selectable) { m_selectable = selectable; }
    bool IsSelectable() const { return m_selectable; }
    // The selected entry's component handle; -1 when none.
    int SelectedId() const;
    // Selects the entry (index into the entries, -1 none) and tells the
    // listener.
    void Select(int entry);

    // What the rows show (tests and the gallery read them).
    const std::vector<MasterEntryC>& Entries() const { return m_entries; }
    int FirstVisible() const { return m_firstVisible; }
    MasterListItem* Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    SoftSelectButtonC* UpButton() const { return m_up; }
    SoftSelectButtonC* DownButton() const { return m_down; }
    QLabel* NoMastersLabel() const { return m_noMasters; }

public Q_SLOTS:
    void onScrollUp();
    void onScrollDown();
    void onSelect(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    SoftSelectButtonC* MakeArrow(const char* image);

    MasterSelectNotifier* m_listener;
    QLabel* m_noMasters;
    SoftSelectButtonC* m_up;
    SoftSelectButtonC* m_down;
    std::array<MasterListItem*, ROWS> m_rows{};
    int m_firstVisible = 0;
    int m_selected = -1;
    bool m_selectable = false;
    std::vector<MasterEntryC> m_entries;
};
