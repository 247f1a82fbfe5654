#pragma once
// The owner labels of one tracked lock, oldest first: every acquisition
// appends its label, every release removes the newest. A removed label's
// node is kept for the next one, so that a lock taken and given back many
// times a second allocates nothing once it has been held as deeply as it
// will be. A label that is a string literal of the program is kept by
// pointer (it can neither change nor go away); any other label is copied.
// Not thread-safe: the lock's guard protects it.

#include <cstdint>
#include <optional>
#include <string>

class OwnerLabelListC {
public:
    OwnerLabelListC() = default;
    ~OwnerLabelListC();
    OwnerLabelListC(const OwnerLabelListC&) = delete;
    OwnerLabelListC& operator=(const OwnerLabelListC&) = delete;

    // Appends label: a program constant by pointer, any other text as a
    // copy (a null label is kept as a null entry).
    void Push(const char* label);
    // Removes the newest label; nothing when empty.
    void PopNewest();
    void Clear();
    uint32_t Count() const { return m_count; }

    // The labels from oldest to newest joined by "|" (a null label adds
    // nothing but keeps its separator); no text when the list is empty.
    std::optional<std::string> Join() const;

private:
    struct NodeC {
        std::string label;      // the copy, when constant is null
        const char* constant;   // a program constant label, else null
        bool hasLabel;
        NodeC* previous;
        NodeC* next;
    };

    uint32_t m_count = 0;
    NodeC* m_first = nullptr;
    NodeC* m_last = nullptr;
    NodeC* m_spare = nullptr; // removed nodes, chained by next
};
