#pragma once
// The ordering interface of a numbered list: previous and next commands and
// ordering code walk any list through it without knowing its element class.
// A list keeps its set of numbers fixed while it is sorted: Swap exchanges
// the objects held under two numbers.

class OrderedListC {
public:
    virtual ~OrderedListC() = default;

    // Exchanges the objects at a and b; nothing here.
    virtual void Swap(double a, double b);
    // Compares the objects at a and b (negative, zero or positive); 0 here.
    virtual int Compare(double a, double b);
    // The number before n; n - 1 here (-1.0 in lists when there is none).
    virtual double PreviousNumber(double n);
    // The number after n; n + 1 here (-1.0 in lists when there is none).
    virtual double NextNumber(double n);

    // Sorts the objects whose numbers lie from low (the number of the first
    // object to sort) up to, but not including, high by exchanging their
    // numbers; uses only the four operations above. -1.0 from PreviousNumber
    // or NextNumber means "none".
    void Sort(double low, double high);

private:
    void InsertionSort(double low, double high);
};
