#pragma once
// A numbered show-object list of one element class. It makes elements with
// the class's default constructor, archives them with the class's
// Serialize (TambFile&), and answers the list's look-ups with the element
// type. The list class still says how one element's values are copied into
// another (CopyValues), since element classes name that operation
// differently.

#include <type_traits>

#include "ShowDataObjects/Core/ShowObjectListC.h"

template <class ElementT>
class TypedShowObjectListC : public ShowObjectListC {
    static_assert(std::is_base_of_v<ShowObjectC, ElementT>, "list elements are show objects");

public:
    using ShowObjectListC::ShowObjectListC;

    ElementT* FindOrCreate(double n, bool create, bool* created = nullptr, bool noFill = false) override
    {
        return static_cast<ElementT*>(ShowObjectListC::FindOrCreate(n, create, created, noFill));
    }
    ElementT* Move(double from, double to, bool overwrite) override
    {
        return static_cast<ElementT*>(ShowObjectListC::Move(from, to, overwrite));
    }
    ElementT* CopyOrMove(double from, double to, bool move) override
    {
        return static_cast<ElementT*>(ShowObjectListC::CopyOrMove(from, to, move));
    }
    ElementT* InsertAt(double n) override { return static_cast<ElementT*>(ShowObjectListC::InsertAt(n)); }

    ElementT* FindBefore(double n) const { return static_cast<ElementT*>(ShowObjectListC::FindBefore(n)); }
    ElementT* FindAfter(double n) const { return static_cast<ElementT*>(ShowObjectListC::FindAfter(n)); }
    ElementT* FindNextOfExisting(double n) const
    {
        return static_cast<ElementT*>(ShowObjectListC::FindNextOfExisting(n));
    }
    ElementT* PreviousOf(const ShowObjectC* element) const
    {
        return static_cast<ElementT*>(ShowObjectListC::PreviousOf(element));
    }
    ElementT* First() const { return static_cast<ElementT*>(ShowObjectListC::First()); }
    ElementT* GetOrCreateLinked(double number, bool create)
    {
        return static_cast<ElementT*>(ShowObjectListC::GetOrCreateLinked(number, create));
    }

protected:
    ShowObjectC* NewElement() override { return new ElementT(); }
    void SerializeElement(ShowObjectC& element, TambFile& archive) override
    {
        static_cast<ElementT&>(element).Serialize(archive);
    }
    void CopyValues(ShowObjectC& to, const ShowObjectC& from) override
    {
        CopyElement(static_cast<ElementT&>(to), static_cast<const ElementT&>(from));
    }
    // Copies the values of from into to.
    virtual void CopyElement(ElementT& to, const ElementT& from) = 0;
};
