#pragma once
// The level part of a command: up to 20 level items and the live-only
// options that go with them (sneak, time, delay, record mode, part, check,
// channel order, patch fields, ...). Numbers not given are -1, flags 0. A
// plain record; used under the context lock.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ContextC;
class SelectionListC;

class CommandTokenListC {
public:
    static constexpr std::int32_t MAX_ITEMS = 20;
    // Answer of AddItem when every item is in use ("Error : Unknown error").
    static constexpr std::int32_t RESULT_FULL = 5;
    static constexpr std::size_t TEXT_LENGTH = 200;

    // The options beside the items, with their reset values.
    struct OptionsC {
        std::int32_t sneakTime = -1;
        std::int32_t time = -1;
        std::int32_t delay = -1;
        std::int32_t luminaire = 0;
        std::int32_t recordMode = 0;
        TObjectId markTarget;
        double effectNumber = -1.0;
        double part = -1.0;
        std::int32_t captureSelection = -1;
        bool captureToggle = false;
        bool remainderDim = false;
        std::int32_t trackMode = 0;
        bool check = false;
        bool trace = false;
        std::int32_t park = 0;
        bool replaceWith = false;
        bool makeAbsolute = false;
        std::int32_t orderOperation = 0;
        std::int32_t orderPosition = -1;
        std::string fixtureCommand;
        std::int32_t proportion = -1;
        std::int32_t addressOffset = -1;
        std::int32_t patchPart = -1;
        std::int32_t patchChannel = -1;
        std::int32_t outputProtocol = -1;
        std::int32_t addressMode = -1;
        std::string modelName;
        std::string manufacturerName;
        std::int32_t invertPan = -1;
        std::int32_t invertTilt = -1;
        std::int32_t swap = -1;
        std::int32_t patchChanged = 0;
        std::int32_t wheelParameter = 0;
        std::string wheelMemberName;
        // "-" and a parameter word: the parameters are recalled.
        bool recallParameters = false;
        // The grammar's five time slots as typed (FIRST_TIME_SLOT is slot
        // 20): 20 "Sneak" Enter, 21 "Time" Enter or "Manual", 22 "Delay"
        // Enter or the time after "Sneak", 23 the time after "Time", 24 the
        // time after "Delay"; -1 none, -2 none given, -3 manual, else
        // milliseconds. The executors read sneakTime, time and delay, which
        // the grammar fills beside them.
        std::array<std::int32_t, 5> timeSlots {-1, -1, -1, -1, -1};
    };
    static constexpr std::int32_t FIRST_TIME_SLOT = 20;

    explicit CommandTokenListC(ContextC* context);
    ~CommandTokenListC();
    CommandTokenListC(const CommandTokenListC&) = delete;
    CommandTokenListC& operator=(const CommandTokenListC&) = delete;

    // Every item reset, count 0, every option and the patch list back to
    // the reset values.
    void Reset();
    // Copies the item (when given) into the next slot and counts it; 5 when
    // all 20 are in use, else 0.
    std::int32_t AddItem(const TokenItemC* item);
    // The item at position count (a count of 0 becomes 1); null for a count
    // outside 1..20.
    TokenItemC* GetCurrentItem();
    // The item at index 0..19; null otherwise.
    TokenItemC* GetItem(std::int32_t index);
    const TokenItemC* GetItem(std::int32_t index) const;
    std::int32_t GetCount() const { return m_count; }

    // Track mode 2 true, 1 false, otherwise the user's cue-only default.
    bool IsCueOnly() const;

    OptionsC& Options() { return m_options; }
    const OptionsC& Options() const { return m_options; }
    SelectionListC& PatchList() { return *m_patchList; }
    ContextC* GetContext() const { return m_context; }

    // Text fields keep at most 199 characters.
    static void SetText(std::string& field, const char* text);

private:
    ContextC* m_context;
    std::int32_t m_count;
    std::array<std::unique_ptr<TokenItemC>, MAX_ITEMS> m_items;
    OptionsC m_options;
    std::unique_ptr<SelectionListC> m_patchList;
};
