// The parameter keys, the parameter category keys, the filter keys and the
// Filter_Mode, Parameter_View and Data keys. While Filter_Mode is held the
// parameter and category keys toggle the own user's record filters (as
// commands, so they are logged and shared like any other); while
// Parameter_View is held they choose what the parameter view shows.
// Otherwise a parameter key reaches the command line. GUI thread, inside
// the drain.

#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "Text/CommandKeywords.h"

#include <cstdlib>
#include <set>

namespace {

// Turns parameter, category, filter and page keys into filter commands or changes to the parameter
// view. The handlers share the down flags of Filter_Mode and Parameter_View: HandleFilterModeKey
// writes them, and the parameter and category handlers and RefreshButtonArray read them, so a mode
// key has to go down before the key it modifies. The parameter, category or row number often sits
// in the item behind the key, where NumberAfter reads it. A handler returns 0 to leave its key to
// others, or flags to claim it.
enum ParameterKey {
    PK_BEAM = 80,
    PK_FILTER_MODE = 83,
    PK_IMAGE = 84,
    PK_INTENSITY = 85,
    PK_OTHER = 88,
    PK_FOCUS = 89,
    PK_COLOR = 90,
    PK_SHUTTER = 91,
    PK_PARAMETER_VIEW = 215,
    PK_DATA = 380,
    PK_PARAM_CATEGORY = 383,
    PK_CLEAR_FILTERS = 671,
    PK_ADD_FILTER_PARAM = 803,
    PK_ADD_FILTER_CAT = 804,
};

// The own user's record filters; null without a user.
UserC* OwnUser(ContextWrapperC* context)
{
    ContextC* own = context != nullptr ? context->GetOwnContext() : nullptr;
    return own != nullptr ? own->GetUser() : nullptr;
}

} // namespace

// Finds the position by pointer distance, so item must be an element of items, not a copy. Text
// goes through atoi: "12" gives 12 and "abc" gives 0. A result of 0 therefore means a missing
// number as well as a real zero.
int ConsoleInputProcessorC::NumberAfter(const ItemsC& items, const CommandItemC& item)
{
    const std::size_t at = static_cast<std::size_t>(&item - items.data());
    if (at + 1 >= items.size()) {
        return 0;
    }
    const CommandItemC& next = items[at + 1];
    if (next.GetKind() == CommandItemC::KIND_NUMBER) {
        return next.GetNumber();
    }
    return next.GetKind() == CommandItemC::KIND_TEXT && next.GetText() != nullptr ? std::atoi(next.GetText()) : 0;
}

bool ConsoleInputProcessorC::IsNumeric(const CommandItemC& item)
{
    if (item.GetKind() == CommandItemC::KIND_NUMBER) {
        return true;
    }
    const char* text = item.GetText();
    if (item.GetKind() != CommandItemC::KIND_TEXT || text == nullptr) {
        return false;
    }
    // One leading minus is skipped and only the next character is tested: "-5" and "3x" count as
    // numeric, a lone "-" and ".5" do not.
    const char* digits = text[0] == '-' ? text + 1 : text;
    return digits[0] >= '0' && digits[0] <= '9';
}

void ConsoleInputProcessorC::RefreshButtonArray()
{
    const bool wholePatch = State(PK_FILTER_MODE).down;
    if (ParameterKeyManager* keys = ParameterKeyManager::Existing()) {
        // Either held key widens the keys to the whole patch, but only Filter_Mode turns on filter
        // mode.
        keys->SetWholePatch(wholePatch || State(PK_PARAMETER_VIEW).down);
        keys->SetFilterMode(wholePatch);
    }
    m_workspace.RefreshButtonArray(wholePatch, State(PK_PARAMETER_VIEW).down);
}

int ConsoleInputProcessorC::HandleParameterKey(ItemsC& items, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    // Claimed on every edge, so the press does not travel on as a parameter key; the command
    // itself waits for a later edge than the press.
    if (key == PK_CLEAR_FILTERS) {
        if (edge != EDGE_DOWN) {
            ProcessWords({KW_ClearFilters}, {}, false, SOURCE_CIA_AREA, 2);
        }
        return HANDLED | WORK_DONE;
    }
    if (edge == EDGE_UP) {
        return 0;
    }
    const int parameter = NumberAfter(items, item);
    if (parameter == 0) {
        return 0;
    }
    // Tested before Filter_Mode, so with both keys held the parameter view wins and no filter
    // changes.
    if (State(PK_PARAMETER_VIEW).down) {
        m_workspace.SelectViewParameter(parameter);
        RefreshButtonArray();
        return HANDLED | WORK_DONE;
    }
    if (State(PK_FILTER_MODE).down) {
        UserC* user = OwnUser(Context());
        if (user == nullptr) {
            return HANDLED | WORK_DONE;
        }
        // The user's current set decides the direction: a parameter already in it is removed,
        // otherwise it is added.
        const bool filtered = user->RecordFilterTypes().count(parameter) != 0;
        ProcessWords({filtered ? KW_RemFilterParam : KW_AddFilterParam}, {parameter}, false, SOURCE_CIA_AREA, 2);
        return HANDLED | WORK_DONE;
    }
    return 0;
}

int ConsoleInputProcessorC::HandleParameterCategoryKey(ItemsC& items, CommandItemC& item, int edge)
{
    if (edge == EDGE_DOWN) {
        return HANDLED;
    }
    const int key = item.GetNumber();
    // Two numberings are in play. This one serves only m_cia, which gets the first chance at the
    // key; Beam is 4 here but 8 in value below. PK_PARAM_CATEGORY stays -1 and skips m_cia.
    const int ciaCategory = key == PK_INTENSITY ? 0
                            : key == PK_FOCUS   ? 1
                            : key == PK_COLOR   ? 2
                            : key == PK_IMAGE   ? 3
                            : key == PK_BEAM    ? 4
                            : key == PK_SHUTTER ? 5
                            : key == PK_OTHER   ? 6
                                                : -1;
    if (ciaCategory != -1 && m_cia.HandleCategoryKey(ciaCategory)) {
        return HANDLED;
    }
    const int value = key == PK_INTENSITY        ? 1
                      : key == PK_FOCUS          ? 2
                      : key == PK_COLOR          ? 3
                      : key == PK_BEAM           ? 8
                      : key == PK_PARAM_CATEGORY ? NumberAfter(items, item)
                                                 : 0;
    if (State(PK_FILTER_MODE).down) {
        // These three keys have no category number in value (it is 0), so they are swallowed
        // before a filter command could carry that 0.
        if (key == PK_IMAGE || key == PK_OTHER || key == PK_SHUTTER) {
            return HANDLED;
        }
        UserC* user = OwnUser(Context());
        if (user == nullptr) {
            return HANDLED | WORK_DONE;
        }
        const bool filtered = user->RecordFilterCategories().count(value) != 0;
        ProcessWords({filtered ? KW_RemFilterCat : KW_AddFilterCat}, {value}, false, SOURCE_CIA_AREA, 2);
        RefreshButtonArray();
        return HANDLED | WORK_DONE;
    }
    m_workspace.ShowParameterCategory(key == PK_OTHER ? 7 : value, State(PK_PARAMETER_VIEW).down);
    return HANDLED;
}

int ConsoleInputProcessorC::HandleFilterKey(ItemsC& items, CommandItemC& item, int)
{
    const int key = item.GetNumber();
    if (key != PK_ADD_FILTER_PARAM && key != PK_ADD_FILTER_CAT) {
        return 0;
    }
    const int keyword = key == PK_ADD_FILTER_PARAM ? KW_AddFilterParam : KW_AddFilterCat;
    const std::size_t at = static_cast<std::size_t>(&item - items.data());
    // Sends one command per number: the key followed by 3 and 5 gives two commands. NumberAfter
    // looks one item ahead, so passing items[i - 1] reads items[i], whether it is a number or
    // text. With nothing behind the key, no command is sent and the key is still claimed.
    for (std::size_t i = at + 1; i < items.size(); ++i) {
        const CommandItemC& next = items[i];
        if (!IsNumeric(next)) {
            return 0;
        }
        ProcessWords({keyword}, {NumberAfter(items, items[i - 1])}, false, SOURCE_CIA_AREA, 2);
    }
    return HANDLED | WORK_DONE | STOP_ITEMS;
}

int ConsoleInputProcessorC::HandleFilterModeKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    if (key == PK_FILTER_MODE || key == PK_PARAMETER_VIEW) {
        // Any edge other than a press clears the flag. It is stored before the refresh because
        // RefreshButtonArray reads it back.
        State(key).down = edge == EDGE_DOWN;
        RefreshButtonArray();
        return HANDLED;
    }
    if (key == PK_DATA) {
        // The alternate view is switched off on the press and on again at any other edge.
        m_workspace.SetAltView2All(edge != EDGE_DOWN);
        return HANDLED;
    }
    return 0;
}

// Steps the page of the row named behind the key by one, on any edge but the release: a row on
// page 2 is set to 3. The buttons are refreshed on the release too, and even when no key manager
// exists.
int ConsoleInputProcessorC::HandlePageColumnKey(ItemsC& items, CommandItemC& item, int edge)
{
    if (edge != EDGE_UP) {
        const int row = NumberAfter(items, item);
        if (ParameterKeyManager* keys = ParameterKeyManager::Existing()) {
            keys->SetPage(row, keys->GetPage(row) + 1);
        }
    }
    RefreshButtonArray();
    return HANDLED;
}
