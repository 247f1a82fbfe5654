#include "ImportExport/Reports/SortableShowObjectArrayC.h"

#include "ShowDataObjects/Core/ShowObjectC.h"

#include <cstddef>
#include <utility>

namespace {
// The object's number cut to an integer, kept in a wide type so that far
// apart numbers cannot overflow.
long long WholeNumber(const ShowObjectC* object) { return static_cast<long long>(object->GetNumber()); }
} // namespace

void SortableShowObjectArrayC::Swap(int i, int j)
{
    std::swap(m_objects[static_cast<std::size_t>(i)], m_objects[static_cast<std::size_t>(j)]);
}

int SortableShowObjectArrayC::Compare(int i, int j)
{
    const long long a = WholeNumber(m_objects[static_cast<std::size_t>(i)]);
    const long long b = WholeNumber(m_objects[static_cast<std::size_t>(j)]);
    return (a > b) - (a < b);
}
