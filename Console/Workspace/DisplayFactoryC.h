#pragma once
// Creates the displays of the workspace areas by their type id, numbers
// them (tab numbers 1 to 511, unique over the workspace, shown before the
// title as "n. "), keeps the workspace's list of registered displays and
// answers how many of a type are open, which carries a number and which
// area receives a new display.
//
// The type table fixes which types exist and when a display of the type may
// be closed; the display classes register their constructors
// (RegisterMaker) as they are built. A type without a constructor yields no
// display.
//
// The list, the number table, the areas and the monitors are the workspace
// manager's; the factory works on them through DisplayFactorySourcesC.
// GUI thread only; no lock.

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class IDisplayC;
class IWorkspaceAreaC;
class QWidget;
struct MonitorInfoC;

// What a display constructor receives.
struct DisplayMakeArgsC {
    QWidget* parent = nullptr;
    bool highContrast = false;
    // The display lies in the primary monitor's area.
    bool primaryArea = false;
    // Its tab number, 0 for none.
    int number = 0;
    // A button module that combines two halves (the "100" module).
    bool combined = false;
};

// When a display of a type may be closed after its creation.
enum class ClosableRule {
    Always,
    Never,
    WhenNumbered,
    // Closable unless it carries the number of the rule.
    ExceptNumber,
    // A page of the central information area: made by the CIA manager with
    // itself as parent, never closable, never a tab.
    CiaPage,
};

struct DisplayTypeC {
    int type;
    ClosableRule rule;
    int exceptNumber; // for ExceptNumber
    bool takesHighContrast;
};

struct DisplayFactorySourcesC {
    static constexpr int TAB_NUMBERS = 512;
    std::vector<IDisplayC*>* displays = nullptr;
    std::array<int, TAB_NUMBERS>* tabNumbers = nullptr;
    const std::vector<IWorkspaceAreaC*>* areas = nullptr;
    const std::vector<MonitorInfoC>* monitors = nullptr;
    std::function<bool()> highContrast;
    // The monitor of the encoder display; -1 for none.
    std::function<int()> encoderMonitor;
    // The first area of the area's group; null when the area is in none.
    std::function<IWorkspaceAreaC*(IWorkspaceAreaC*)> groupFirstArea;
    // The display of a new tab becomes the active one (null: nothing).
    std::function<void(IWorkspaceAreaC*)> activateDisplay;
    // A registered or unregistered display of the type (the browser
    // refreshes its entry; null: nothing).
    std::function<void(int type)> displayTypeChanged;
    // A message for the log.
    std::function<void(const QString&)> log;
};

class DisplayFactoryC {
public:
    using MakerC = std::function<IDisplayC*(const DisplayMakeArgsC&)>;
    static constexpr int MAX_NUMBER = 511;
    static constexpr int TYPE_CHANNEL = 11;
    static constexpr int TYPE_PLAYBACK_STATUS = 10;
    static constexpr int TYPE_BROWSER = 14;
    // The parent class that gives a display a tab number.
    static constexpr const char* TAB_CONTROL_CLASS = "QTabControl";

    explicit DisplayFactoryC(DisplayFactorySourcesC sources);

    // The types the factory knows, ascending.
    static const std::vector<DisplayTypeC>& TypeTable();
    static const DisplayTypeC* FindType(int type);
    // Installs the constructor of a type of the table; false for another type.
    bool RegisterMaker(int type, MakerC maker);
    // Whether a constructor of the type is installed.
    bool HasMaker(int type) const { return m_makers.count(type) != 0; }

    // Creates a display of the type with the parent. A parent tab control
    // gives it a number: the given one when it is free and in 1..511, else
    // the lowest free one (a given one that cannot be used is logged). The
    // number and the title ("n. " and the display's own) go back to the
    // caller. Null, and no number taken, for a type without a constructor
    // or when every number is in use.
    IDisplayC* CreateDisplay(int type, QWidget* parent, QString& title, int& number, bool primaryArea,
                             bool combined = false);
    // A display of the type as a new, selected tab of the area for new
    // displays; null when there is no area, no display or the tab is refused.
    IDisplayC* OpenDisplay(int type, bool closable);
    int FirstFreeTabNumber() const;
    bool IsNumberUsed(int number) const;

    void RegisterDisplay(IDisplayC* display);
    // Frees its number; a display not in the list is ignored.
    void UnregisterDisplay(IDisplayC* display);
    int CountDisplaysOfType(int type) const;
    int LowestNumberOfType(int type) const;
    int NextNumberOfType(int type, int current) const;
    IDisplayC* FindDisplayOfType(int type) const;
    IDisplayC* FindDisplayByNumber(int number) const;
    IWorkspaceAreaC* AreaForNewDisplay() const;
    IWorkspaceAreaC* FindAreaByMonitor(int monitor) const;

private:
    int UsableNumber(int given, int type) const;
    void SetNumberUsed(int number, bool used);

    DisplayFactorySourcesC m_sources;
    std::map<int, MakerC> m_makers;
};
