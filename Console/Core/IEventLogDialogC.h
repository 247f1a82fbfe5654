#pragma once
// The start-up and event log dialog as the context wrapper uses it (the
// dialogs implement it): the wrapper creates it on the first main pass,
// adds its texts, lets it repaint once per pass and is told when the
// operator closes it. GUI thread only.

#include <cstdint>

class IEventLogDialogC {
public:
    // The wrapper's side: the operator is closing the dialog.
    class ClosingCallbackC {
    public:
        virtual ~ClosingCallbackC() = default;
        virtual void OnEventLogClosing() = 0;
    };

    // An item colour (red, green, blue); unset keeps the dialog's own.
    struct ColourC {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool set = false;
    };

    virtual ~IEventLogDialogC() = default;
    // A heading message.
    virtual void AddMessage(const char* text) = 0;
    // A text item in a colour.
    virtual void AddText(const char* text, ColourC colour) = 0;
    // Starts the closing count-down (longer after a failure).
    virtual void CountDown(bool failure) = 0;
    // Repaints when something changed since the last pass.
    virtual void Refresh() = 0;
    // A progress bar with its label in a colour; its item number, 0 or
    // more (a dialog without bars answers 0 and ignores SetProgress).
    virtual int AddProgress(const char* label, ColourC colour)
    {
        (void)label;
        (void)colour;
        return 0;
    }
    // The bar's value, 0.0 to 1.0.
    virtual void SetProgress(int item, double value)
    {
        (void)item;
        (void)value;
    }
    // The busy indicator (a synchronisation runs).
    virtual void SetBusy(bool busy) { (void)busy; }
};
