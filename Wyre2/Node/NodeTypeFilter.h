#pragma once
// Which node types the node status machine hears. A node type's class is
// bits 15 to 11 (classes 1 to 14 have a flag), its sub-class bits 10 to 6
// (sub-classes 1 to 12 have a flag). A type is refused only when the filter
// is on and the flag of its class or of its sub-class is cleared; a class or
// sub-class without a flag (0, or beyond the tables) is heard. Every flag
// is set at creation. Not thread-safe: the machine guards it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Wyre2 {

class NodeTypeFilter {
public:
    static constexpr int CLASS_COUNT = 14;
    static constexpr int SUB_CLASS_COUNT = 12;

    static int ClassOf(uint16_t nodeType) { return nodeType >> 11; }
    static int SubClassOf(uint16_t nodeType) { return (nodeType >> 6) & 31; }

    bool Accepts(uint16_t nodeType) const;

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // nodeClass 1 to 14, subClass 1 to 12; others are ignored.
    void SetClass(int nodeClass, bool heard);
    void SetSubClass(int subClass, bool heard);

private:
    bool m_enabled = true;
    std::array<bool, CLASS_COUNT> m_classes = MakeAll<CLASS_COUNT>();
    std::array<bool, SUB_CLASS_COUNT> m_subClasses = MakeAll<SUB_CLASS_COUNT>();

    template <int N>
    static constexpr std::array<bool, N> MakeAll()
    {
        std::array<bool, N> all{};
        all.fill(true);
        return all;
    }
};

} // namespace Wyre2
