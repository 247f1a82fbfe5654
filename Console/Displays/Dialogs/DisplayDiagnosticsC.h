#pragma once
// The diagnostics tab (type 27, "Diagnostics"): a fixed layout 1024 pixels
// wide and about 800 high, on a page in a scroll area that fills the tab,
// so that a tab lower than the layout (a 1024x768 screen leaves about 320
// pixels under the CIA) scrolls to every part with the console's scroll
// bars (in steps of a label's height). A tab narrower than 1024
// pixels narrows the message list and keeps the two buttons at its right
// edge, down to the least width of the parts below them. The layout holds
// the message log (newest first, at most 501 lines), the last command
// of the input processor (data kind 28) and the last hardware event (kind
// 27), the timing of every main-loop pass (each timing mark's time and its
// peak, held for 50 passes; the loop time and its high), the rig update
// rate with the last fade advance, the master time, and painted below: the
// output parameter count, one "IP:" line per IPv4 address of the machine
// and, with a framework, its two output priorities for the console's
// current control state. "Copy To Clipboard" puts the selected log lines on
// the clipboard, each after a newline; "Network Info" writes the backlog of
// multi-console commands and the framework's three service lists into the
// message log, bottom first, so that the list reads them top down.
//
// Two listeners: one on the message log's change set (each new line), one
// on the timing service's (each pass); both are removed in the destructor.
// Time stamps are the timing service's 64-bit counter values; differences
// are taken in 64 bits (no wrap). GUI thread only; the service lists are
// read under the framework's service lock ("DisplayDiagnosticsC NetDump").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Dialogs/DiagnosticsSourcesC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class DiagnosticsPageC;
class QLabel;
class QListWidget;
class QScrollArea;
class QScrollBarControl;
class SoftSelectButtonC;

class DisplayDiagnosticsC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 0x1b;
    static constexpr int KIND_TIMING = 26;
    static constexpr int KIND_HARDWARE_EVENT = 27;
    static constexpr int KIND_LAST_COMMAND = 28;
    // Before an insertion a list longer than this loses this position.
    static constexpr int MAX_LOG_POSITION = 500;
    // A peak (or the high loop time) is replaced once its hold counter
    // exceeds this.
    static constexpr int PEAK_HOLD_PASSES = 50;
    static constexpr const char* SERVICE_LOCK_OWNER = "DisplayDiagnosticsC NetDump";
    // The layout's width: on a wider tab the page keeps it.
    static constexpr int LAYOUT_WIDTH = 1024;
    // The scroll bars' breadth and the pixels of one step.
    static constexpr int BAR_SIZE = 20;
    static constexpr int SCROLL_STEP = 20;

    DisplayDiagnosticsC(QWidget* parent, DiagnosticsSourcesC sources);
    ~DisplayDiagnosticsC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    void DoRefresh() override;

    // The timing listener's work after a pass: pass start, the divisor to
    // milliseconds (counter units per ms) and the marks (name, stamp).
    struct MarkC {
        QString name;
        std::int64_t stamp = 0;
    };
    void OnPass(std::int64_t passStart, double divisor, const std::vector<MarkC>& marks);
    // The message-log listener's work: the line goes on top.
    void AddLogLine(const QString& line);
    // The painted lines below the boxes, top down ("Params", the "IP" lines,
    // the two priorities).
    QStringList PaintedLines() const;
    // The name of a command source code.
    static QString SourceName(int source);

    // ---- for tests ----
    QScrollArea* ScrollArea() const { return m_Scroll; }
    DiagnosticsPageC* Page() const { return m_Page; }
    QScrollBarControl* VerticalBar() const { return m_VerticalBar; }
    QScrollBarControl* HorizontalBar() const { return m_HorizontalBar; }
    QListWidget* LogList() const { return m_LogList; }
    QListWidget* MarkTimes() const { return m_MarkTimes; }
    QListWidget* MarkPeaks() const { return m_MarkPeaks; }
    QListWidget* MarkNames() const { return m_MarkNames; }
    SoftSelectButtonC* CopyButton() const { return m_CopyButton; }
    SoftSelectButtonC* NetworkButton() const { return m_NetworkButton; }
    // The labels by name: "command", "number", "source", "value", "loop",
    // "high", "rate", "master", "eventSource", "eventId", "eventLocation",
    // "eventType", "eventValue"; null for another name.
    QLabel* Label(const char* name) const;
    // The peak held for the mark at that index (0 when none).
    double MarkPeak(std::size_t index) const;

public Q_SLOTS:
    void CopyToClipboard();
    void NetDump();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class LogListenerC : public ChangeSetC::ChangeObserverC {
    public:
        explicit LogListenerC(DisplayDiagnosticsC& owner) : m_owner(owner) {}
        void OnDataChanged(double number, double listNumber, int changeCode) override;

    private:
        DisplayDiagnosticsC& m_owner;
    };
    class TimingListenerC : public ChangeSetC::ChangeObserverC {
    public:
        explicit TimingListenerC(DisplayDiagnosticsC& owner) : m_owner(owner) {}
        void OnDataChanged(double number, double listNumber, int changeCode) override;

    private:
        DisplayDiagnosticsC& m_owner;
    };
    struct PeakC {
        double peak = 0.0;
        std::int64_t stamp = 0;
        int hold = 0;
    };

    QLabel* MakeLabel(int x, int y, int width, const QString& text);
    // Sizes the page to the tab: the layout's height (more when the painted
    // lines reach lower), the tab's width between the least width and the
    // layout's; the message list and the buttons follow the page's width.
    // A bar shows where the page is larger than the view.
    void FitPage();
    // The bar's range and page in steps for a page of that length in a
    // view of that length, at the area's offset; hidden when all fits.
    void FitBar(QScrollBarControl& bar, int page, int view, int offset);
    void UpdateCommand();
    void UpdateEvent();
    std::int64_t CounterNow() const;
    void WriteLog(const QString& line) const;
    void DumpGroup(int group, const char* name);

    DiagnosticsSourcesC m_Sources;
    LogListenerC m_LogListener;
    TimingListenerC m_TimingListener;
    QScrollArea* m_Scroll;
    DiagnosticsPageC* m_Page;
    QScrollBarControl* m_VerticalBar;
    QScrollBarControl* m_HorizontalBar;
    QListWidget* m_LogList;
    SoftSelectButtonC* m_CopyButton;
    SoftSelectButtonC* m_NetworkButton;
    QLabel* m_Command;
    QLabel* m_Number;
    QLabel* m_Source;
    QLabel* m_Value;
    QLabel* m_Loop;
    QLabel* m_High;
    QLabel* m_Rate;
    QLabel* m_Master;
    QLabel* m_EventTitle;
    QLabel* m_EventSource;
    QLabel* m_EventId;
    QLabel* m_EventLocation;
    QLabel* m_EventType;
    QLabel* m_EventValue;
    QListWidget* m_MarkTimes;
    QListWidget* m_MarkPeaks;
    QListWidget* m_MarkNames;
    std::int64_t m_PreviousStamp = 0;
    double m_HighLoop = 0.0;
    std::int64_t m_HighStamp = 0;
    int m_HighHold = 0;
    std::vector<PeakC> m_Peaks;
};
