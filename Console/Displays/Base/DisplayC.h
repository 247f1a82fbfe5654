#pragma once
// The base of every display: the workspace's tabs (channel display,
// spreadsheets, faders, editors), the CIA's pages and the views inside
// other displays (the channel grid, the grid displays, the magic sheet).
// A QWidget with the console's fixed palette (black window, grey bright
// text, white buttons; background auto-fill on) and the 47 operations of
// IDisplayC, each with its plain default, so that a display overrides only
// what it supports. It also keeps what the workspace writes into every
// display (number, closable, focus and in-workspace flags), the parameter
// set it shows, its content margins and the children that follow the
// monitor offset. Any object can be tested with inherits("DisplayC").
//
// Owned by its Qt parent; m_Children does not own its widgets. GUI thread
// only.

#include "Console/Displays/Base/IDisplayC.h"
#include "Controls/MarginsC.h"

#include <QWidget>

#include <set>
#include <vector>

class DisplayC : public QWidget, public IDisplayC {
    Q_OBJECT

public:
    // A child that moves with the offset, at its place when registered.
    struct ChildPosition {
        QWidget* widget = nullptr; // not owned; may be null
        int x = 0;
        int y = 0;
    };

    explicit DisplayC(QWidget* parent);
    ~DisplayC() override;
    DisplayC(const DisplayC&) = delete;
    DisplayC& operator=(const DisplayC&) = delete;

    // Registers the child at its current place ((0, 0) for a null child).
    void AddChild(QWidget* child);
    // Moves every registered child to its registered place plus (x, y) and
    // repaints; nothing when (x, y) is the stored offset.
    void SetChildOffset(int x, int y) override;
    const std::vector<ChildPosition>& GetChildren() const { return m_Children; }
    int GetOffsetX() const { return m_OffsetX; }
    int GetOffsetY() const { return m_OffsetY; }

    // Positive steps: that many workspace arrow-up steps; negative: that
    // many arrow-down steps.
    void OnWheel(int steps) override;
    // The display's own set, the same object on every call.
    const std::set<int>* GetParameterSet() override { return &m_ParameterSet; }

    // ---- what the workspace keeps ----
    QWidget* GetWidget() override { return this; }
    bool IsClosable() const override { return m_Closable; }
    void SetClosable(bool closable) override { m_Closable = closable; }
    int GetNumber() const override { return m_Number; }
    void SetNumber(int number) override { m_Number = number; }
    bool TakesFocus() const { return m_TakesFocus; }
    void SetTakesFocus(bool takesFocus) override { m_TakesFocus = takesFocus; }
    bool IsInWorkspace() const override { return m_InWorkspace; }
    void SetInWorkspace(bool inWorkspace) override { m_InWorkspace = inWorkspace; }
    const MarginsC& GetMargins() const { return m_Margins; }
    // The workspace centres linked displays by writing their margins.
    void SetMargins(const MarginsC& margins) { m_Margins.Assign(margins); }

    // The console's display palette.
    static QPalette DisplayPalette();

protected:
    std::vector<ChildPosition> m_Children;
    bool m_Closable = false;
    int m_Number = 0;
    bool m_TakesFocus = false;
    // Opened by the display factory in a workspace area's tab.
    bool m_InWorkspace = false;
    std::set<int> m_ParameterSet;
    MarginsC m_Margins;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
};

// The first object above the object's parent that inherits "DisplayC"; null
// when there is none (never the object itself).
DisplayC* FindParentDisplay(const QObject* object);
