/*
 * Keeps the built-in curves present by refilling them where other curves are deleted. Both delete
 * paths first collect the numbers and then act, because deleting changes the map being walked.
 * Calls qualified with ShowObjectListC reach the base delete, past the override that would restore
 * a built-in curve.
 */
#include "ShowDataObjects/Objects/CurveListC.h"

#include <vector>

#include "ShowDataObjects/Objects/BuiltInCurveTable.h"

CurveListC::CurveListC() : TypedShowObjectListC<CurveC>(CHANGE_CODE, true)
{
    SetFirstNumber(1.0);
    ResetBuiltIns();
}

void CurveListC::ResetBuiltIns()
{
    // The plain delete of the list, which does not spare built-in curves.
    std::vector<double> numbers;
    for (const auto& entry : Objects())
        numbers.push_back(entry.first);
    for (double number : numbers)
        ShowObjectListC::DeleteRange(number, -1.0);
    if (!IsEmpty())
        Clear(); // whatever a single delete cannot address
    for (int kind = 1; kind <= BUILT_IN_CURVE_KINDS; ++kind) {
        if (CurveC* curve = FindOrCreate(BuiltInCurveNumber(kind), true))
            curve->LoadBuiltIn(kind);
    }
}

void CurveListC::DeleteRange(double from, double to)
{
    // An end at or below the limit means one curve: DeleteRange(5, -1) handles 5 alone.
    if (to <= GetFirstNumberLimit())
        to = from;
    if (from == -1.0 || from < GetFirstNumberLimit())
        return;
    std::vector<double> numbers;
    for (auto it = Objects().lower_bound(from); it != Objects().end() && it->first <= to; ++it)
        numbers.push_back(it->first);
    for (double number : numbers) {
        const int kind = BuiltInCurveKind(number);
        if (kind != 0) {
            // The object itself stays; only its label and points are loaded again.
            if (CurveC* curve = FindOrCreate(number, false))
                curve->LoadBuiltIn(kind);
        } else {
            ShowObjectListC::DeleteRange(number, -1.0);
        }
    }
}

void CurveListC::CopyElement(CurveC& to, const CurveC& from)
{
    to.CopyFrom(&from);
}
