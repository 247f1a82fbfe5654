/*
 * Gathers objects in a pending list, moves them into an array sorted by number on Freeze, and
 * optionally indexes that array. The usual order is Push, Freeze, then BuildIndex. The lists own
 * the objects, while the index and the lookups hand out plain pointers that hold until Clear or
 * the list's destruction.
 */
#include "ImportExport/Usitt/UsittObjectListC.h"

#include "ShowDataObjects/Core/SortableArrayC.h"

namespace {

// Sorts the list's array in place through the show data's sorter.
class ObjectsByNumberC : public SortableArrayC {
public:
    explicit ObjectsByNumberC(std::vector<std::unique_ptr<UsittObjectC>>& objects) : m_objects(objects) {}

    // Swaps only the owning pointers; the objects stay in place, so pointers handed out earlier
    // survive a sort.
    void Swap(int i, int j) override { m_objects[static_cast<std::size_t>(i)].swap(m_objects[static_cast<std::size_t>(j)]); }
    int Compare(int i, int j) override
    {
        const int a = m_objects[static_cast<std::size_t>(i)]->GetNumber();
        const int b = m_objects[static_cast<std::size_t>(j)]->GetNumber();
        // Compared rather than subtracted, as a difference of two large numbers of opposite sign
        // could overflow.
        return a < b ? -1 : (a > b ? 1 : 0);
    }

private:
    std::vector<std::unique_ptr<UsittObjectC>>& m_objects;
};

} // namespace

void UsittObjectListC::Push(std::unique_ptr<UsittObjectC> object)
{
    if (object)
        m_pending.push_back(std::move(object));
}

void UsittObjectListC::Freeze()
{
    // With nothing new the array is unchanged, so an index already built stays in use.
    if (m_pending.empty())
        return;
    m_array.reserve(m_array.size() + m_pending.size());
    for (auto& object : m_pending)
        m_array.push_back(std::move(object));
    m_pending.clear();
    ObjectsByNumberC sorter(m_array);
    sorter.Sort(0, static_cast<int>(m_array.size()));
    // The old index lacks the objects just added, so lookups fall back to searching until
    // BuildIndex runs again.
    m_index.clear();
    m_indexed = false;
}

UsittObjectC* UsittObjectListC::At(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_array.size()))
        return nullptr;
    return m_array[static_cast<std::size_t>(i)].get();
}

UsittObjectC* UsittObjectListC::FindByNumber(int n) const
{
    // With an index built, only indexed objects are found; one pushed later needs another Freeze
    // first.
    if (m_indexed) {
        const auto found = m_index.find(n);
        return found != m_index.end() ? found->second : nullptr;
    }
    for (const auto& object : m_pending)
        if (object->GetNumber() == n)
            return object.get();
    for (const auto& object : m_array)
        if (object->GetNumber() == n)
            return object.get();
    return nullptr;
}

void UsittObjectListC::BuildIndex()
{
    m_index.clear();
    for (const auto& object : m_array)
        m_index.emplace(object->GetNumber(), object.get());
    m_indexed = true;
}

void UsittObjectListC::Clear()
{
    m_pending.clear();
    m_array.clear();
    m_index.clear();
    m_indexed = false;
}
