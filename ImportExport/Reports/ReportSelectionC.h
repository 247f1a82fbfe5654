#pragma once
// What a show report includes: every kind when no filter was given, else
// the kinds whose object types the filter admits. A plain value.

class IReportFilterC;

// The show-file filter as the report asks it (the console's filter of the
// fourteen show parts implements it): whether objects of a type are
// admitted.
class IReportFilterC {
public:
    virtual ~IReportFilterC() = default;
    virtual bool GetFlag(int objectType) const = 0;
};

class ReportSelectionC {
public:
    enum Kind {
        KIND_PERSONALITIES,
        KIND_SHOW_CONTROL,
        KIND_PATCH,
        KIND_CUES,
        KIND_SUBMASTERS,
        KIND_PRESETS,
        KIND_PALETTES,
        KIND_GROUPS,
        KIND_EFFECTS,
        KIND_CURVES,
        KIND_MACROS,
    };
    // The object type whose filter flag decides each kind.
    static constexpr int TYPE_PERSONALITIES = 25;
    static constexpr int TYPE_SHOW_CONTROL = 24;
    static constexpr int TYPE_PATCH = 8;
    static constexpr int TYPE_CUES = 2;
    static constexpr int TYPE_SUBMASTERS = 10;
    static constexpr int TYPE_PRESETS = 9;
    static constexpr int TYPE_PALETTES = 6;
    static constexpr int TYPE_GROUPS = 3;
    static constexpr int TYPE_EFFECTS = 13;
    static constexpr int TYPE_CURVES = 31;
    static constexpr int TYPE_MACROS = 4;

    // Null: everything (the all flag set); else all clear and each kind's
    // flag from the filter.
    void SetFromFilter(const IReportFilterC* filter);
    // The all flag or the kind's flag.
    bool Includes(Kind kind) const { return all || Flag(kind); }
    bool Flag(Kind kind) const;

    bool all = true;
    bool personalities = true;
    bool showControl = true;
    bool patch = true;
    bool cues = true;
    bool submasters = true;
    bool presets = true;
    bool palettes = true;
    bool groups = true;
    bool effects = true;
    bool curves = true;
    bool macros = true;
};
