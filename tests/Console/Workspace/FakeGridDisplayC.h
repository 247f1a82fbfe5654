/*
 * Lets a test play both sides of the grid interface: it presets the public fields the getters
 * return and then reads what the code under test wrote through the setters. Nothing is drawn or
 * computed, and positions are stored without range checks, so a wrong row or column shows up
 * unchanged. The few methods with logic of their own concern the cursor mode and the channel
 * index.
 */
#pragma once
// A display that answers the grid interface with plain counts and keeps
// what the area group sets on it: rows, columns, cursor, keys, refreshes,
// view text, category page and parameter toggles. Its format, flexi switch
// and plain switch are what the group reads of a channel, park or patch
// display.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"

#include <vector>

class FakeGridDisplayC : public DisplayC, public IGroupViewC {
public:
    // In type(type) the outer name is the member and the inner one the parameter.
    FakeGridDisplayC(int type, int format, QWidget* parent = nullptr) : DisplayC(parent), type(type), format(format) {}

    int GetDisplayType() const override { return type; }
    void HandleKey(int key) override
    {
        keys.push_back(key);
        // Escape ends cursor mode, and the key is still recorded.
        if (key == Qt::Key_Escape)
            cursor = false;
    }
    int GetHorzCount() const override { return columns; }
    int GetVertCount() const override { return rows; }
    int GetVisibleHorzCount() const override { return visibleColumns; }
    int GetVisibleVertCount() const override { return visibleRows; }
    int GetLeftColumn() const override { return left; }
    int GetTopRow() const override { return top; }
    int GetCurrentRow() const override { return currentRow; }
    int GetCurrentColumn() const override { return currentColumn; }
    void SetLeftColumn(int column) override { left = column; }
    void SetTopRow(int row) override { top = row; }
    void SetCurrentRow(int row) override { currentRow = row; }
    void SetCurrentColumn(int column) override { currentColumn = column; }
    void RefreshElement() override { ++refreshes; }
    bool IsCursorMode() const override { return cursor; }
    // Without hasCursor the request is ignored, so a test must set that field before cursor mode
    // can turn on.
    void SetCursorMode(bool on) override { cursor = on && hasCursor; }
    int GetScrollStep() const override { return scrollStep; }
    bool HasCursorMode() const override { return hasCursor; }
    QString GetViewText() const override { return viewText; }
    // Stored apart from viewText, so text set from outside does not change what GetViewText
    // answers.
    void SetViewText(const QString& text) override { shownText = text; }
    // Channels count from 1 and indexes from 0: channel 1 gives 0, and channel 0 would give -1.
    int GetChannelIndex(int channel) const override { return channel - 1; }
    void ToggleParameter(int parameter) override { toggled.push_back(parameter); }

    int GetViewFormat() const override { return format; }
    bool ShowsFlexiList() const override { return flexi; }
    bool IsPlainFormat() const override { return plain; }
    CategoryFlagsT GetCategoryFlags() const override { return flags; }
    // Only the latest call is kept; an earlier page is overwritten.
    void ToggleCategory(int page, bool addDefaults) override
    {
        categoryPage = page;
        categoryDefaults = addDefaults;
    }
    // Ignores the object asked for and returns the row the test has set, -1 by default.
    int FindCurrentRow(const GroupCurrentObjectC&) const override { return objectRow; }

    int type;
    int format;
    int rows = 0;
    int columns = 0;
    int visibleRows = 0;
    int visibleColumns = 0;
    int top = 0;
    int left = 0;
    int currentRow = 0;
    int currentColumn = 0;
    int scrollStep = 1;
    int refreshes = 0;
    bool cursor = false;
    bool hasCursor = false;
    bool flexi = false;
    bool plain = false;
    int objectRow = -1;
    int categoryPage = 0;
    // Starts as true so that a call passing false leaves a visible trace.
    bool categoryDefaults = true;
    CategoryFlagsT flags{};
    QString viewText;
    QString shownText;
    std::vector<int> keys;
    std::vector<int> toggled;
};
