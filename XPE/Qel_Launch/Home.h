#pragma once
// The operator's page: the four start modes, the settings and the shutdown,
// in two columns (index = row + 3 x column):
//
//   0 Master    3 Backup
//   1 Client    4 Settings
//   2 Offline   5 Shutdown
//
// The arrow keys move the focus over the grid; Space, Return and Enter
// press the focused button. The mode buttons work only while no console
// application runs (EnableModes). GUI thread.

#include <QWidget>

#include <array>

class Button;
class VekShellWindow;

class Home : public QWidget {
    Q_OBJECT
public:
    static constexpr int BUTTON_COUNT = 6;
    static constexpr int ROWS = 3;
    static constexpr int COLUMNS = 2;
    static constexpr int MODE_BUTTONS = 4;
    static constexpr int COLUMN_SPACING = 15;
    enum IndexE {
        MASTER = 0,
        CLIENT = 1,
        OFFLINE = 2,
        BACKUP = 3,
        SETTINGS = 4,
        SHUTDOWN = 5
    };

    Home(VekShellWindow& window, QWidget* parent = nullptr);

    void EnableModes(bool enabled);
    // Highlights button n, clears the others; outside 0..5 clears all.
    void MarkMode(int n);
    Button* ButtonAt(int index) const;
    // The index of the focused button, -1 when none has the focus.
    int FocusIndex() const;

public Q_SLOTS:
    void master();
    void client();
    void offline();
    void backup();
    void settings();
    void shutdown();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    VekShellWindow& m_window;
    std::array<Button*, BUTTON_COUNT> m_Buttons{};
};
