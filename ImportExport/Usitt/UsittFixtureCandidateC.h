#pragma once
// One fixture type of the show's fixture library as the importers match
// imported personalities against it: its footprint, where its roles lie
// (the coarse slot of the parameter carrying each matched parameter type),
// which of its first 64 slots are used and which fine slot belongs to each.
// Plain data, made once per import. Roles pair with library parameter
// types as UsittWantedProfileC tells.

#include <array>
#include <cstdint>

#include "Acn/Ids/CUUID.h"

class FixtureDescC;


struct UsittFixtureCandidateC {
    static constexpr int SLOT_MAX = 64;
    static constexpr int ROLE_COUNT = 12;
    static constexpr int NO_SLOT = -1;
    static constexpr std::uint8_t NO_FINE = 255;
    static constexpr int MODEL_LENGTH = 80;
    static constexpr int MANUFACTURER_LENGTH = 32;
    // The maker whose types with a remote dimmer list every slot one
    // further on than the personalities of its consoles count them.
    static constexpr const char* VARANEL = "Varanel";

    bool used = false;             // a personality matched it
    bool intensityElsewhere = false; // its intensity is on a remote dimmer
    bool varanel = false;
    int personality = 0;           // the personality that matched it
    int footprint = 0;
    std::array<char, MODEL_LENGTH> model{};
    std::array<char, MANUFACTURER_LENGTH> manufacturer{};
    // Role r (1 to 12) at entry r - 1: the coarse slot of the library
    // parameter type the role pairs with, NO_SLOT for none.
    std::array<int, ROLE_COUNT> roles = MakeNoRoles();
    std::array<bool, SLOT_MAX> slotUsed{};
    std::array<std::uint8_t, SLOT_MAX> fineSlot = MakeNoFine();
    CUUID identity; // the library fixture type

    // The candidate of a library fixture type: the slots of every parameter
    // of every mode (first offset coarse, second fine; one lower for a
    // "Varanel" type with a remote dimmer), the role of each parameter type
    // at its coarse slot (the last parameter carrying it wins). The library
    // gives no slot count: the footprint is the highest slot + 1.
    static UsittFixtureCandidateC FromDescription(const FixtureDescC& description);

    static constexpr std::array<int, ROLE_COUNT> MakeNoRoles()
    {
        std::array<int, ROLE_COUNT> roles{};
        roles.fill(NO_SLOT);
        return roles;
    }
    static constexpr std::array<std::uint8_t, SLOT_MAX> MakeNoFine()
    {
        std::array<std::uint8_t, SLOT_MAX> fine{};
        fine.fill(NO_FINE);
        return fine;
    }
};
