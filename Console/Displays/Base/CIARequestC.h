#pragma once
// One page request of the central information area (CIA): the arguments of
// CIAManagerC::ShowDisplay as the manager keeps the last one (the key help
// page takes it to return to it). A plain value.

#include <QString>

#include <cstdint>
#include <vector>

struct CIARequestC {
    static constexpr int NONE = -1;

    int type = NONE;
    int remember = 0;
    int argument = 0;
    bool force = false;
    bool keepFocus = false;
    QString text;
    int flag1 = 0;
    std::vector<std::int32_t> list1;
    std::vector<std::int32_t> list2;
    int flag2 = 0;

    // Type -1, the numbers and flags 0, the text and both lists empty.
    void Clear() { *this = CIARequestC(); }
};
