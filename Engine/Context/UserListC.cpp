/*
 * Keeps the users of a console and ties them to the rest of the engine. A new user has to pass the
 * number check in FindOrCreate, and OnCreated then gives it a context built from the show root,
 * the runtime and this list. The constructor makes user 0, hands its context to the runtime as
 * owner and starts watching the show's lists; the destructor undoes this in the opposite order.
 * Changes in those lists come back through OnDataChanged, which repairs the targets the users
 * hold.
 */
#include "Engine/Context/UserListC.h"

#include <cmath>
#include <cstdio>

#include "Engine/Context/ContextC.h"
#include "Engine/Context/EngineLog.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/RandomSourceC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

constexpr std::uint32_t USER_LOG_SEVERITY = 2;
// Change codes the watched lists report with, as target types.
constexpr int CODE_CUE_LISTS = 15;
constexpr int CODE_PALETTES = 16;

} // namespace

UserListC::UserListC(IShowDataC* showRoot, ContextRuntimeDataC* runtime, const ContextServicesC& services)
    : TypedShowObjectListC<UserC>(CHANGE_KIND, false)
    , m_showRoot(showRoot)
    , m_runtime(runtime)
    , m_services(services)
{
    SetFirstNumber(0.0);
    // GetRandom dereferences this pointer without a check, so a source has to be in place before
    // user 0 is made below and receives a pointer to this list.
    if (m_services.random == nullptr) {
        m_ownRandom = std::make_unique<RandomSourceC>(1);
        m_services.random = m_ownRandom.get();
    }
    UserC* first = GetUser(0, true);
    if (m_runtime != nullptr && first != nullptr)
        m_runtime->SetOwner(first->GetContext());
    ForEachWatchedList([this](ChangeSetC& list) { list.AddObserver(this); });
}

UserListC::~UserListC()
{
    // Watching stops before the users go, and the runtime lets go of user 0's context before Clear
    // drops the users.
    ForEachWatchedList([this](ChangeSetC& list) { list.RemoveObserver(this); });
    if (m_runtime != nullptr)
        m_runtime->SetOwner(nullptr);
    Clear();
}

template <class Visit>
void UserListC::ForEachWatchedList(Visit visit)
{
    if (m_showRoot == nullptr)
        return;
    ChangeSetC* lists[] = {m_showRoot->GetCueLists(),      m_showRoot->GetGroupList(),
                           m_showRoot->GetSubMasterList(), m_showRoot->GetPresetList(),
                           m_showRoot->GetPaletteList(),   m_showRoot->GetEffectList(),
                           m_showRoot->GetMacroList(),     m_showRoot->GetShowControlList(),
                           m_showRoot->GetCurveList()};
    for (ChangeSetC* list : lists) {
        if (list != nullptr)
            visit(*list);
    }
}

bool UserListC::IsUserNumber(double number)
{
    // Range first: converting a number outside the integer range (or NaN) to
    // an integer is undefined, and a journal or peer may name any number.
    if (!(number >= 0.0 && number <= 210.0) || number != std::floor(number))
        return false;
    // For example, 10.5 fails the whole-number test above, while 11, 100 and 200 pass it and fall
    // into the gaps between the blocks.
    return number == 0.0 || (number >= 1.0 && number <= 10.0) || (number >= 101.0 && number <= 110.0) ||
           (number >= 201.0 && number <= 210.0);
}

UserC* UserListC::FindOrCreate(double n, bool create, bool* created, bool noFill)
{
    // A refused number is still looked up, so a user that already exists is returned; the refusal
    // is logged when there is none to return.
    if (create && !IsUserNumber(n)) {
        if (created != nullptr)
            *created = false;
        UserC* existing = TypedShowObjectListC<UserC>::FindOrCreate(n, false);
        if (existing == nullptr) {
            char text[96];
            std::snprintf(text, sizeof text, "Refused to make user %.0f", n);
            Log(text);
        }
        return existing;
    }
    return TypedShowObjectListC<UserC>::FindOrCreate(n, create, created, noFill);
}

void UserListC::DeleteRange(double from, double to)
{
    UserC* zero = GetUser(0, false);
    // A to of 0 or less means from alone, so the upper end is then from itself: (0, 0) and (-5,
    // 10) reach user 0, (-5, 0) does not. The owner is cleared first because the base class then
    // deletes the user whose context it points to.
    if (m_runtime != nullptr && zero != nullptr && from <= 0.0 && (to <= 0.0 ? from : to) >= 0.0)
        m_runtime->SetOwner(nullptr);
    TypedShowObjectListC<UserC>::DeleteRange(from, to);
}

void UserListC::OnCreated(ShowObjectC* element)
{
    if (auto* user = dynamic_cast<UserC*>(element))
        user->EnsureContext(m_showRoot, m_runtime, this);
}

UserC* UserListC::GetUser(std::int32_t number, bool create)
{
    return static_cast<UserC*>(GetOrCreateNumbered(number, create));
}

std::int32_t UserListC::RecordUserTarget(std::int32_t type, const TObjectId& identity, std::int32_t user)
{
    TObjectId stored = identity;
    // Written as a negated comparison so that NaN also becomes -1.0.
    if (!(stored.number > 0.0))
        stored.number = -1.0;
    if (UserC* record = GetUser(user, false))
        record->SetLastTarget(type, stored, false);
    return 0;
}

std::int32_t UserListC::FeedUserCommand(const char* text, ICommandLineC::InputKind inputKind, std::int32_t user,
                                        ICommandLineC::InputOrigin origin)
{
    // Unlike RecordUserTarget, this makes a user that does not exist yet.
    UserC* record = GetUser(user, true);
    if (record == nullptr || record->GetContext() == nullptr)
        return RESULT_NO_USER;
    return record->GetContext()->GetCommandLine()->FeedText(text, inputKind, origin);
}

void UserListC::ResetAll()
{
    for (const auto& entry : Objects())
        static_cast<UserC*>(entry.second)->Reset();
}

void UserListC::OnDataChanged(double, double listNumber, int changeCode)
{
    int type = changeCode;
    // Codes 15 and 16 become target types 1 and 3; other codes are taken as the type unchanged.
    if (changeCode == CODE_CUE_LISTS)
        type = 1;
    else if (changeCode == CODE_PALETTES)
        type = 3;
    for (const auto& entry : Objects()) {
        auto* user = static_cast<UserC*>(entry.second);
        user->RevalidateLastTarget(type, listNumber);
        if (ContextC* context = user->GetContext())
            context->RefreshCurrentTarget(type);
    }
}

void UserListC::Log(const char* text)
{
    LogEngineMessage(m_showRoot != nullptr ? m_showRoot->GetMessageLog() : nullptr, USER_LOG_SEVERITY, "UserList", "",
                     text);
}
