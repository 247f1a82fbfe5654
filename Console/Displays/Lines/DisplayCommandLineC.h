#pragma once
// The command-line strip (type 2), 32 pixels high: the carried text
// (dimmed), the command in the mode colour, the error or request of the
// last step in red, then a completion mark once the command ran, else a
// cursor on the blink phase. A line too long for the strip is right-aligned
// so the end of the command stays in view (no cursor then). Live draws in
// amber, Blind in blue, an inactive area in greys without a cursor. It
// takes no input.
//
// Three hosts make one each: the central information area (sounds on: a new
// error beeps, the catalogue's confirmation request sounds the advisory),
// every workspace area and the channel display (sounds off).
//
// GUI thread. The sound requests take the tracked lock "Sound"; the reads
// of the command line take the context lock (inside the source).

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Lines/ICommandLineSourceC.h"
#include "Controls/ICommandLineLookC.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ISoundRequestsC;
class QFont;

// What the command line reaches; every member has a plain default.
struct DisplayCommandLineServicesC {
    // The own user's command line (null: an empty line in Blind).
    ICommandLineSourceC* source = nullptr;
    // Where the beeps go (null: silent, whatever m_SoundsOn says).
    ISoundRequestsC* sounds = nullptr;
    // The console's blink phase (null: no cursor blinking).
    BlinkPhaseC* blink = nullptr;
    // The confirmation request in the current language (null: the text
    // catalogue's "Please Confirm", category 34 index 22).
    std::function<QString()> confirmText;
};

class DisplayCommandLineC : public DisplayC,
                            public DataObserverC,
                            public BlinkPhaseC::ClientC,
                            public ICommandLineLookC {
    Q_OBJECT
public:
    static constexpr int TYPE = 2;
    static constexpr int HEIGHT = 32;
    // The notifier's kinds of the command line's texts and completion.
    static constexpr int KIND_COMMAND = 3;
    static constexpr int KIND_ERROR = 4;
    static constexpr int KIND_CARRIED = 6;
    static constexpr int KIND_COMPLETE = 7;
    static constexpr int CONFIRM_CATEGORY = 34;
    static constexpr int CONFIRM_INDEX = 22;
    static constexpr const char* SOUND_OWNER = "DisplayCommandLineC DoRefresh";
    static constexpr int MARK_WIDTH = 14;
    static constexpr int MARK_HEIGHT = 16;
    static constexpr int WIDE_LIMIT = 1024;

    enum LookE { LOOK_INACTIVE = 0, LOOK_BLIND, LOOK_LIVE, LOOK_COUNT };
    struct ColoursC {
        QColor background;
        QColor border;
        QColor carried;
        QColor command;
        QColor error;
    };
    // Where each piece goes at the present size and texts; an empty box is
    // a text not drawn, a null mark no mark, cursorShown false no cursor.
    struct LayoutC {
        bool fits = true;
        QRect carried;
        QRect command;
        QRect error;
        QRect mark;
        bool cursorShown = false;
        QLine cursor;
    };

    DisplayCommandLineC(QWidget* parent, DisplayCommandLineServicesC services);
    ~DisplayCommandLineC() override;

    int GetDisplayType() const override { return TYPE; }

    // Stores the flag and repaints, only when it changes.
    void SetInactive(bool inactive) override;
    bool IsInactive() const { return m_Inactive; }
    // The blink phase turned: copies it and repaints the cursor's band
    // (nothing when no cursor can show: a completed or inactive line).
    void OnBlink() override;
    // The observer operation: RefreshKinds with the changed kinds.
    void DoRefresh() override;
    // Re-reads the texts of the kinds (3 command, 4 error with its sound,
    // 6 carried, 7 completion; the rest ignored), completion last, then
    // repaints.
    void RefreshKinds(const std::vector<int>& kinds);

    const QString& GetCommandText() const { return m_CommandText; }
    const QString& GetErrorText() const { return m_ErrorText; }
    const QString& GetCarriedText() const { return m_CarriedText; }
    bool IsComplete() const { return m_Complete; }
    bool GetCursorPhase() const { return m_CursorPhase; }

    // The look of the next paint (reads the own context's kind).
    LookE CurrentLook();
    static const ColoursC& Colours(LookE look);
    // The horizontal corner roundness (percent of half the width): 3 up to
    // 1024 pixels wide, 2 above.
    static int CornerRoundness(int width);
    LayoutC Layout() const;

    // Set by the owner: a new error beeps. Off at construction.
    bool m_SoundsOn = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything but the cursor, as the look and the texts give it.
    struct BaseKeyC {
        LookE look = LOOK_INACTIVE;
        QSize size;
        QString carried;
        QString command;
        QString error;
        bool complete = false;
        bool operator==(const BaseKeyC&) const = default;
    };

    // The strip without the cursor, in the look.
    void Paint(QImage& image, LookE look);
    QFont LineFont() const;
    QString ConfirmText() const;

    DisplayCommandLineServicesC m_Services;
    ICommandLineSourceC m_PlainSource;
    QString m_CommandText;
    QString m_ErrorText;
    bool m_Complete = false;
    QString m_CarriedText;
    bool m_CursorPhase = false;
    bool m_Inactive = false;
    // The last strip painted without its cursor, and what it shows: a blink
    // repaints only the cursor's band from it.
    QImage m_Base;
    std::optional<BaseKeyC> m_BaseKey;
};
