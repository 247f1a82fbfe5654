#pragma once
// The nodes of one effect playback value, newest first. Nearly every value
// has exactly one node, so the head is held in place and only the older
// nodes of a value driven by several steps live in a separate array: the
// playback engine reads a value and its node as one block on every tick.
// Adding a node at the head moves the others, so a node's address holds
// only until the next node is added. No lock: the engine holds the context
// lock.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "ShowDataObjects/Objects/EffectPlaybackNodeC.h"

class EffectPlaybackNodeListC {
public:
    template <class List, class Node>
    class IteratorT {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EffectPlaybackNodeC;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        IteratorT() = default;
        IteratorT(List* list, std::size_t position) : m_list(list), m_position(position) {}
        reference operator*() const { return m_list->At(m_position); }
        pointer operator->() const { return &m_list->At(m_position); }
        IteratorT& operator++()
        {
            ++m_position;
            return *this;
        }
        IteratorT operator++(int)
        {
            IteratorT before = *this;
            ++m_position;
            return before;
        }
        bool operator==(const IteratorT& other) const { return m_position == other.m_position; }

    private:
        List* m_list = nullptr;
        std::size_t m_position = 0;
    };
    using iterator = IteratorT<EffectPlaybackNodeListC, EffectPlaybackNodeC>;
    using const_iterator = IteratorT<const EffectPlaybackNodeListC, const EffectPlaybackNodeC>;

    EffectPlaybackNodeListC() = default;
    EffectPlaybackNodeListC(const EffectPlaybackNodeListC& other);
    EffectPlaybackNodeListC& operator=(const EffectPlaybackNodeListC& other);
    ~EffectPlaybackNodeListC();

    bool empty() const { return !m_hasHead; }
    std::size_t size() const { return m_hasHead ? 1 + (m_older ? m_older->size() : 0) : 0; }
    // The newest node; the list must not be empty.
    EffectPlaybackNodeC& front() { return m_head; }
    const EffectPlaybackNodeC& front() const { return m_head; }
    // Node position (0 the newest); position must be below size().
    EffectPlaybackNodeC& At(std::size_t position) { return position == 0 ? m_head : (*m_older)[position - 1]; }
    const EffectPlaybackNodeC& At(std::size_t position) const
    {
        return position == 0 ? m_head : (*m_older)[position - 1];
    }

    // Whether there are nodes besides the newest.
    bool HasOlder() const { return m_older != nullptr; }
    // Every node but the newest, newest first (empty with one node or none).
    std::span<EffectPlaybackNodeC> Older() { return m_older ? std::span(*m_older) : std::span<EffectPlaybackNodeC>(); }
    std::span<const EffectPlaybackNodeC> Older() const
    {
        return m_older ? std::span<const EffectPlaybackNodeC>(*m_older) : std::span<const EffectPlaybackNodeC>();
    }

    // A new node of the step as the newest one; returns it.
    EffectPlaybackNodeC& PushFront(std::int32_t stepNumber);
    // A new node of the step as the oldest one (loading in stored order).
    EffectPlaybackNodeC& PushBack(std::int32_t stepNumber);
    void clear();

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    EffectPlaybackNodeC m_head{0};
    // The older nodes, newest first; made with the second node, null
    // whenever there are none.
    std::unique_ptr<std::vector<EffectPlaybackNodeC>> m_older;
    bool m_hasHead = false;
};
