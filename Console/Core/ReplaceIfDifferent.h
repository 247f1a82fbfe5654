#pragma once
// The field-by-field refresh of the console caches: replaces the field when
// the new value differs and notes that something changed.

template <class T>
void ReplaceIfDifferent(T& field, const T& value, bool& changed)
{
    if (field == value)
        return;
    field = value;
    changed = true;
}
