/*
 * Keeps owned elements in a map ordered by number, where the map key and the element's own number
 * must stay equal. Creation goes through FindOrCreate, which checks the range, attaches the
 * element and applies copy-previous and auto-fill. Renumbering changes the map first and the
 * element second, then reports the numbers concerned. With auto-fill on, deleting and moving end
 * in Compact, which closes the gaps. Both archive layouts share LoadElements, which adds to what
 * the list already holds and reads past elements it cannot take.
 */
#include "ShowDataObjects/Core/ShowObjectListC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// Stands for "none" in results, yet an element can hold this number when the range allows it;
// Clear deals with that case.
constexpr double NO_NUMBER = -1.0;
// A stored element takes at least its number.
constexpr std::uint32_t MIN_ELEMENT_BYTES = 8;
} // namespace

ShowObjectListC::ShowObjectListC(int changeCode, bool deferred)
    : ChangeSetC(deferred, false)
    , m_listNumber(-1.0)
    , m_changeCode(changeCode)
    , m_autoFill(false)
    , m_copyPrevious(false)
    , m_reserved(false)
    , m_highest(DEFAULT_HIGHEST_NUMBER)
    , m_first(DEFAULT_FIRST_NUMBER)
{
}

ShowObjectListC::~ShowObjectListC()
{
    // Owner and observers go first, so that nothing below can reach them. The map is emptied by
    // the swap before the first delete, and each element loses its owner, so none is destroyed
    // while it still points to this list.
    SetOwner(nullptr, false);
    DropObservers();
    ObjectMap objects;
    objects.swap(m_objects);
    for (auto& entry : objects) {
        entry.second->SetOwner(nullptr, false);
        delete entry.second;
    }
}

ChangeNotifierC* ShowObjectListC::Find(double number)
{
    // An element outside first .. highest is not found here even when the map holds it, because
    // FindOrCreate checks the range first.
    return FindOrCreate(number, false);
}

ShowObjectC* ShowObjectListC::FindOrCreate(double n, bool create, bool* created, bool noFill)
{
    if (created != nullptr)
        *created = false;
    if (!InRange(n))
        return nullptr;
    // One walk of the tree serves both the look-up and the insertion.
    const auto place = m_objects.lower_bound(n);
    if (place != m_objects.end() && place->first == n)
        return place->second;
    if (!create)
        return nullptr;

    ShowObjectC* element = NewElement();
    if (!VEK_ASSERT(element != nullptr))
        return nullptr;
    if (created != nullptr)
        *created = true;
    // The number is set while the element has no owner yet, so the list learns of the new element
    // through the one Report below.
    element->SetNumber(n);
    // In a deferred list an element reports only its first change until the
    // list dispatches it.
    element->SetOwner(this, IsDeferred());
    m_objects.emplace_hint(place, n, element);
    Report(n);

    // Copies from the nearest element below that exists now, before auto-fill runs: creating 4 in
    // a list that holds only 1 copies the values of 1.
    if (m_copyPrevious && !noFill) {
        if (ShowObjectC* previous = FindBefore(n))
            CopyValues(*element, *previous);
    }
    if (m_autoFill && !noFill) {
        // Switched off during the loop, so that the nested calls do not start filling themselves.
        // With first number 1 and only 1 present, creating 4 finds 1 and makes 2 and 3; with
        // copy-previous, 2 copies 1 and 3 copies 2.
        m_autoFill = false;
        for (double k = m_first; k < n; k += 1.0) {
            if (k + 1.0 == k)
                break; // numbers this large have no whole steps left
            FindOrCreate(k, true);
        }
        m_autoFill = true;
    }
    OnCreated(element);
    return element;
}

void ShowObjectListC::OnCreated(ShowObjectC* /*element*/)
{
}

void ShowObjectListC::DeleteRange(double from, double to)
{
    // Callers pass -1.0 as the end to delete one element.
    if (to <= m_first)
        to = from;
    // With first number 1, (5, -1) deletes 5 alone, (2, 4) deletes 2 to 4, and (5, 3) deletes
    // nothing because the range is empty. A start below the first number is ignored.
    if (from >= m_first && from != NO_NUMBER)
        RemoveElements(from, to);
    // Runs even when nothing was deleted, so gaps that were there before are closed too.
    if (m_autoFill)
        Compact();
}

void ShowObjectListC::RemoveElements(double from, double to)
{
    auto it = m_objects.lower_bound(from);
    while (it != m_objects.end() && it->first <= to) {
        // The number is kept apart because the entry and the element are gone by the time it is
        // reported. The element leaves the map before it is deleted, so a look-up cannot return a
        // dead pointer.
        const double number = it->first;
        ShowObjectC* element = it->second;
        m_objects.erase(it);
        delete element;
        Report(number);
        // Observers told at once may have changed the list.
        it = m_objects.upper_bound(number);
    }
}

void ShowObjectListC::Compact()
{
    // Every element goes to first number + its position. The elements that
    // change number are all taken out before any is put back, so that an
    // element never lands on one that has not moved yet (fractional numbers
    // would otherwise be overwritten: 1, 1.5, 2 becomes 1, 2, 3).
    if (m_objects.empty())
        return;
    double target = m_first;
    std::vector<std::tuple<double, double, ShowObjectC*>> moves; // from, to, element
    // This pass only plans and checks. If a target passes the highest number, or is so large that
    // adding 1.0 has no effect, the method returns with the list unchanged.
    for (auto& entry : m_objects) {
        if (!VEK_ASSERT_TEXT(target <= m_highest && target + 1.0 != target,
                             "ShowObjectListC::Compact: numbers run out of range"))
            return;
        if (entry.first != target)
            moves.emplace_back(entry.first, target, entry.second);
        target += 1.0;
    }
    for (auto& move : moves) {
        m_objects.erase(std::get<0>(move));
        Report(std::get<0>(move));
    }
    // Each element is in the map under its new number before SetNumber makes it report. For 1,
    // 1.5, 2 the moves are 1.5 to 2 and 2 to 3, while 1 stays untouched.
    for (auto& move : moves) {
        const double to = std::get<1>(move);
        ShowObjectC* element = std::get<2>(move);
        m_objects.emplace(to, element);
        element->SetNumber(to);
        Report(to);
    }
}

ShowObjectC* ShowObjectListC::Move(double from, double to, bool overwrite)
{
    // Only the target is checked against the range, so an element that lies outside it can still
    // be moved in.
    if (!InRange(to) || from == to)
        return nullptr;
    auto source = m_objects.find(from);
    if (source == m_objects.end())
        return nullptr;
    // The source is known to exist by now, so a failed move never costs the occupant its life.
    // Erasing the occupant leaves the source iterator valid, as std::map invalidates only
    // iterators to the erased entry.
    auto occupant = m_objects.find(to);
    if (occupant != m_objects.end()) {
        if (!overwrite)
            return nullptr;
        ShowObjectC* old = occupant->second;
        m_objects.erase(occupant);
        delete old;
    }
    ShowObjectC* element = source->second;
    m_objects.erase(source);
    Report(from);
    m_objects[to] = element;
    element->SetNumber(to);
    Report(to);
    return element;
}

ShowObjectC* ShowObjectListC::CopyOrMove(double from, double to, bool move)
{
    if (!move) {
        // The source is looked up before the target is created, so an element that auto-fill makes
        // at that number is not taken for it. A missing source still creates the target; equal
        // numbers copy nothing.
        ShowObjectC* source = FindOrCreate(from, false);
        ShowObjectC* target = FindOrCreate(to, true);
        if (source != nullptr && target != nullptr && source != target)
            CopyValues(*target, *source);
        return target;
    }
    if (!m_autoFill)
        return Move(from, to, true);

    // The list stays consecutive: open a place, move the element onto it,
    // close the gap it left. A missing source changes nothing.
    if (m_objects.find(from) == m_objects.end())
        return nullptr;
    // Moving 2 to 3 in 1, 2, 3, 4: InsertAt(4) shifts 4 to 5 and makes a placeholder at 4, which
    // the old 2 then replaces. Compact turns 1, 3, 4, 5 into 1, 2, 3, 4, with the old 3 at 2 and
    // the old 2 at 3.
    if (from <= to) {
        if (InsertAt(to + 1.0) == nullptr)
            return nullptr;
        Move(from, to + 1.0, true);
    } else {
        // Moving 4 to 2 in 1, 2, 3, 4: the insertion shifts the source as well, from 4 to 5, which
        // is why the move starts at from + 1.0.
        if (InsertAt(to) == nullptr)
            return nullptr;
        Move(from + 1.0, to, true);
    }
    Compact();
    // The result is null on the consecutive path after a completed move too; callers have to look
    // the element up.
    return nullptr;
}

ShowObjectC* ShowObjectListC::InsertAt(double n)
{
    if (!InRange(n))
        return nullptr;
    // The elements at n and above, highest first, each move up by 1.0. When
    // the highest cannot move (the list's end), nothing moves, so that no
    // element is pushed onto another.
    std::vector<double> numbers;
    for (auto it = m_objects.rbegin(); it != m_objects.rend() && it->first >= n; ++it)
        numbers.push_back(it->first);
    // Checking the highest number is enough, since the others are smaller. It is done before the
    // first move, so a refusal leaves the list as it was.
    if (!numbers.empty() && !VEK_ASSERT_TEXT(numbers.front() + 1.0 <= m_highest &&
                                                 numbers.front() + 1.0 != numbers.front(),
                                             "ShowObjectListC::InsertAt: no room above the last element"))
        return nullptr;
    // Inserting at 2 in 1, 2, 3 moves 3 to 4, then 2 to 3, and leaves 2 free. The numbers were
    // collected beforehand because each Move alters the map.
    for (double number : numbers)
        Move(number, number + 1.0, true);
    return FindOrCreate(n, true);
}

void ShowObjectListC::Swap(double a, double b)
{
    if (a == b)
        return;
    auto first = m_objects.find(a);
    auto second = m_objects.find(b);
    if (first == m_objects.end() || second == m_objects.end())
        return;
    ShowObjectC* elementA = first->second;
    ShowObjectC* elementB = second->second;
    // The keys stay where they are and only the pointers change places, so no element is ever out
    // of the map. The numbers follow, to match the new keys.
    first->second = elementB;
    second->second = elementA;
    elementA->SetNumber(b);
    elementB->SetNumber(a);
    Report(a);
    Report(b);
}

// A missing element also gives 0, so the result does not tell it from two elements of equal rank.
int ShowObjectListC::Compare(double a, double b)
{
    auto first = m_objects.find(a);
    auto second = m_objects.find(b);
    if (first == m_objects.end() || second == m_objects.end())
        return 0;
    return first->second->Compare(*second->second);
}

// The number asked about need not exist: with 1 and 3 held, 2 gives 1, 3 gives 1, and 1 gives
// -1.0.
double ShowObjectListC::PreviousNumber(double n)
{
    auto it = m_objects.lower_bound(n);
    if (it == m_objects.begin())
        return NO_NUMBER;
    return std::prev(it)->first;
}

double ShowObjectListC::NextNumber(double n)
{
    auto it = m_objects.upper_bound(n);
    return it == m_objects.end() ? NO_NUMBER : it->first;
}

// Strictly below n, like PreviousNumber, but a number under the first limit always gives null
// here.
ShowObjectC* ShowObjectListC::FindBefore(double n) const
{
    if (n < m_first || m_objects.empty())
        return nullptr;
    auto it = m_objects.lower_bound(n);
    if (it == m_objects.begin())
        return nullptr;
    return std::prev(it)->second;
}

ShowObjectC* ShowObjectListC::FindAfter(double n) const
{
    auto it = m_objects.upper_bound(n);
    return it == m_objects.end() ? nullptr : it->second;
}

// Unlike FindAfter, this needs an element at n itself: with 1 and 3 held, 2 gives null here and 3
// there.
ShowObjectC* ShowObjectListC::FindNextOfExisting(double n) const
{
    auto it = m_objects.find(n);
    if (it == m_objects.end())
        return nullptr;
    ++it;
    return it == m_objects.end() ? nullptr : it->second;
}

// The search goes by the element's number, not by its address, so the element must belong to this
// list for the answer to mean its neighbour.
ShowObjectC* ShowObjectListC::PreviousOf(const ShowObjectC* element) const
{
    if (element == nullptr)
        return nullptr;
    return FindBefore(element->GetNumber());
}

ShowObjectC* ShowObjectListC::First() const
{
    return m_objects.empty() ? nullptr : m_objects.begin()->second;
}

double ShowObjectListC::FirstNumber() const
{
    return m_objects.empty() ? NO_NUMBER : m_objects.begin()->first;
}

double ShowObjectListC::LastNumber() const
{
    return m_objects.empty() ? NO_NUMBER : m_objects.rbegin()->first;
}

void ShowObjectListC::Clear()
{
    if (m_objects.empty())
        return;
    // -1.0 means "no number" to DeleteRange, so the range starts above an
    // element that holds exactly that number.
    double from = m_objects.begin()->first;
    if (from == NO_NUMBER)
        from = NextNumber(from);
    // Goes through the virtual DeleteRange, so that a list class overriding it takes part in
    // clearing. For -1, 1, 2 without auto-fill, this deletes 1 and 2, and the step below removes
    // -1.
    if (from != NO_NUMBER)
        DeleteRange(from, m_objects.rbegin()->first);
    // What the range could not address (-1.0, or numbers below the first
    // number) goes as well.
    if (!m_objects.empty())
        RemoveElements(m_objects.begin()->first, m_objects.rbegin()->first);
}

ShowObjectC* ShowObjectListC::GetOrCreateLinked(double number, bool create)
{
    bool created = false;
    ShowObjectC* element = FindOrCreate(number, create, &created, false);
    // Only an element made by this call is attached again; one that was found keeps the mode it
    // has.
    if (element != nullptr && created)
        element->SetOwner(this, false);
    return element;
}

void ShowObjectListC::SerializeSimple(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ShowObjectListC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        archive.StoreInt(static_cast<std::int32_t>(m_objects.size()));
        for (auto& entry : m_objects) {
            archive.StoreDouble(entry.first);
            SerializeElement(*entry.second, archive);
        }
        return;
    }
    std::int32_t count = 0;
    archive.SerializeInt(count);
    LoadElements(archive, count, false);
}

void ShowObjectListC::SerializeFullKeepingHeader(TambFile& archive, int changeCode)
{
    const double listNumber = GetListNumber();
    const double first = GetFirstNumberLimit();
    const double highest = GetHighestNumberLimit();
    SerializeFull(archive);
    if (archive.IsStoring())
        return;
    // The bounds compared here already include any widening by loaded elements. A list limited to
    // 1 .. 100 keeps 100 when 50 is loaded and takes 500 when 500 is loaded.
    SetFirstNumber(std::min(first, GetFirstNumberLimit()));
    SetHighestNumber(std::max(highest, GetHighestNumberLimit()));
    SetListNumber(listNumber);
    SetChangeCode(changeCode);
    SetAutoFill(false);
    SetCopyPrevious(false);
}

void ShowObjectListC::SerializeFull(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ShowObjectListC");
    if (!scope.Began())
        return;
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(m_objects.size()) : 0;
    archive.SerializeInt(count);
    // At version 0 there is no header in the data, so loading leaves the settings as they are.
    if (archive.GetVersion() > 0) {
        double listNumber = m_listNumber;
        std::int32_t changeCode = m_changeCode;
        bool autoFill = m_autoFill;
        bool copyPrevious = m_copyPrevious;
        bool reserved = m_reserved;
        double highest = m_highest;
        double first = m_first;
        archive.SerializeDouble(listNumber)
            .SerializeInt(changeCode)
            .SerializeBool(autoFill)
            .SerializeBool(copyPrevious)
            .SerializeBool(reserved)
            .SerializeDouble(highest)
            .SerializeDouble(first);
        if (!archive.IsStoring()) {
            m_listNumber = listNumber;
            m_changeCode = changeCode;
            m_autoFill = autoFill;
            m_copyPrevious = copyPrevious;
            m_reserved = reserved;
            // The two bounds are taken together or not at all: if either is infinite or not a
            // number, both keep their present values.
            if (VEK_ASSERT_TEXT(std::isfinite(highest) && std::isfinite(first),
                                "ShowObjectListC: stored bounds not finite"))
            {
                // With a ceiling of 200, a stored 500 becomes 200; the default ceiling is infinite
                // and limits nothing.
                m_highest = std::min(highest, m_ceiling);
                m_first = first;
            }
        }
    }
    if (archive.IsStoring()) {
        for (auto& entry : m_objects) {
            archive.StoreDouble(entry.first);
            SerializeElement(*entry.second, archive);
        }
        return;
    }
    LoadElements(archive, count, true);
}

void ShowObjectListC::LoadElements(TambFile& archive, std::int32_t count, bool fullLayout)
{
    if (!ArchiveCountFits(archive, count, MIN_ELEMENT_BYTES, "ShowObjectListC: element count beyond the data"))
        return;
    // Elements held before loading count too, and the sum is fixed before the loop adds more. In
    // an empty list with first number 1 and a count of 3, number 3 passes the check below (2 < 3)
    // and 4 is skipped (3 < 3 fails).
    const double storedCount = static_cast<double>(count) + static_cast<double>(m_objects.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        double number = std::numeric_limits<double>::quiet_NaN();
        archive.SerializeDouble(number);
        if (archive.GetPosition() == before)
            break; // the data ended
        if (!VEK_ASSERT_TEXT(std::isfinite(number), "ShowObjectListC: stored number not finite")) {
            // The element's object follows its number in the data, so it has to be read even when
            // rejected; otherwise the next number would be read from the middle of it.
            SkipElement(archive);
            continue;
        }
        if (fullLayout) {
            // The stored bounds widen to take the stored numbers in, but
            // never past the ceiling: the header's highest number loads
            // clamped to it, so a number above it would not load the same
            // again (and no edit can make one).
            if (!VEK_ASSERT_TEXT(number <= m_ceiling, "ShowObjectListC: stored number above the list's ceiling")) {
                SkipElement(archive);
                continue;
            }
            // The widening must come before FindOrCreate, which refuses numbers outside the range.
            if (number < m_first)
                m_first = number;
            if (number > m_highest)
                m_highest = number;
        } else if (m_autoFill && !VEK_ASSERT_TEXT(number - m_first < storedCount,
                                                  "ShowObjectListC: stored number beyond a consecutive list")) {
            // A consecutive list of count elements ends below first + count;
            // a larger number would fill a gap the data never held.
            SkipElement(archive);
            continue;
        }
        // The last argument turns filling and copy-previous off for the full layout and leaves
        // them on for the simple one. A number already held returns the present element, which is
        // then loaded over.
        ShowObjectC* element = FindOrCreate(number, true, nullptr, fullLayout);
        if (element == nullptr) {
            SkipElement(archive);
            continue;
        }
        SerializeElement(*element, archive);
        // The element's object may carry a number of its own. The key wins, because look-ups and
        // moves rely on the two being equal.
        if (!VEK_ASSERT_TEXT(element->GetNumber() == number, "ShowObjectListC: element number differs from its key"))
            element->SetNumber(number);
    }
}

// Reads into a scratch element that never joins the list, purely to advance the archive past the
// object.
void ShowObjectListC::SkipElement(TambFile& archive)
{
    ShowObjectC* scratch = NewElement();
    if (scratch == nullptr)
        return;
    SerializeElement(*scratch, archive);
    delete scratch;
}
