/*
 * Supplies a minimal list and element type whose behaviour can be read from plain vectors, along
 * with receivers that record what the list reports. A change to an element's value notifies its
 * owner, and the list passes changes on to its observers and to an owner of its own, at once or on
 * dispatch. The receivers only collect, so a test acts on the list first and compares the records
 * afterwards. A temporary root directory catches the assertion log and has to exist before any
 * operation that is expected to log.
 */
#pragma once
// Small show-object classes and an observer for the show object model tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "Support/TempVekRoot.h"

namespace ShowObjectTest {

// A temporary VEK_ROOT that also receives the assertion log ("D:\\").
class LogRoot {
public:
    // The member m_root is already constructed when this body runs, so its path can take the d
    // directory from which AssertLog reads.
    LogRoot()
    {
        std::filesystem::create_directories(m_root.Path() + "/d");
        ReadLogDirectory();
    }
    // The file is read anew on each call, so call this after the operation whose message is
    // expected.
    std::string AssertLog() const { return TempVekRoot::ReadFile(m_root.Path() + "/d/VekAsserts.txt"); }
    const TempVekRoot& Root() const { return m_root; }

private:
    TempVekRoot m_root;
};

// Records every change a change set hands it.
class RecordingObserver : public ChangeSetC::ChangeObserverC {
public:
    // Equality compares all three fields exactly, which lets tests check a whole vector of calls
    // at once.
    struct Call {
        double number;
        double listNumber;
        int changeCode;
        bool operator==(const Call& o) const
        {
            return number == o.number && listNumber == o.listNumber && changeCode == o.changeCode;
        }
    };
    void OnDataChanged(double number, double listNumber, int changeCode) override
    {
        calls.push_back({number, listNumber, changeCode});
    }
    std::vector<double> Numbers() const
    {
        std::vector<double> numbers;
        for (const Call& call : calls)
            numbers.push_back(call.number);
        return numbers;
    }
    std::vector<Call> calls;
};

// Counts the reports that reach it as an owner.
class CountingOwner : public ChangeNotifierC {
public:
    // Keys pile up in order of arrival, duplicates included, so their count is the number of
    // reports. List number and code keep only the latest report.
    void OnChange(double key, double listNumber, int changeCode) override
    {
        keys.push_back(key);
        lastListNumber = listNumber;
        lastCode = changeCode;
    }
    std::vector<double> keys;
    double lastListNumber = 0.0;
    int lastCode = -99;
};

// A show object with one value that orders it.
class ValueObjectC : public ShowObjectC {
public:
    // The cast is unchecked, so other must be a ValueObjectC. Subtracting the two comparisons
    // gives -1, 0 or 1 and cannot overflow, as m_value - b could.
    int Compare(const ShowObjectC& other) const override
    {
        const int b = static_cast<const ValueObjectC&>(other).m_value;
        return (m_value > b) - (m_value < b);
    }
    // Setting the present value reports nothing, so SetValue(0) on a new element is silent. The
    // value is stored before the notification, so a receiver already reads the new one.
    void SetValue(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        NotifyOwner();
    }
    int GetValue() const { return m_value; }
    // Used for both writing and reading, so the order of base part and value must stay the same.
    // If the scope does not begin, m_value keeps what it had.
    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 0, "ValueObjectC");
        if (!scope.Began())
            return;
        ShowObjectC::Serialize(archive);
        archive.SerializeInt(m_value);
    }

private:
    std::int32_t m_value = 0;
};

class ValueListC : public TypedShowObjectListC<ValueObjectC> {
public:
    // The base class takes these two arguments in the opposite order. As bool and int convert into
    // each other, a mix-up would compile without an error.
    explicit ValueListC(bool deferred = false, int changeCode = 7)
        : TypedShowObjectListC<ValueObjectC>(changeCode, deferred)
    {
    }
    std::vector<double> Numbers() const
    {
        std::vector<double> numbers;
        for (const auto& entry : Objects())
            numbers.push_back(entry.first);
        return numbers;
    }
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (const auto& entry : Objects())
            values.push_back(static_cast<const ValueObjectC*>(entry.second)->GetValue());
        return values;
    }
    // Looks up without creating, so a missing number gives null.
    ValueObjectC* At(double n) { return FindOrCreate(n, false); }
    int created = 0;

protected:
    // Copies the value alone, through SetValue, so a copy that changes the target is reported like
    // any other change.
    void CopyElement(ValueObjectC& to, const ValueObjectC& from) override { to.SetValue(from.GetValue()); }
    void OnCreated(ShowObjectC*) override { ++created; }
};

// Every element's own number equals its key in the list.
inline ::testing::AssertionResult NumbersConsistent(const ShowObjectListC& list)
{
    // Stops at the first mismatch and names it; an empty list passes.
    for (const auto& entry : list.Objects()) {
        if (entry.second->GetNumber() != entry.first)
            return ::testing::AssertionFailure() << "element under " << entry.first << " has number "
                                                 << entry.second->GetNumber();
    }
    return ::testing::AssertionSuccess();
}

} // namespace ShowObjectTest
