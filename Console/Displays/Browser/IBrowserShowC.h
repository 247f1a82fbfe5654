#pragma once
// What the browser reads of the show: its object lists (number and label of
// each object, in number order) and the path of the show file. The
// console's side (ContextBrowserShowC) reads the context wrapper's show
// document under the context lock; tests hand in a fake. GUI thread.

#include <string>
#include <vector>

class IBrowserShowC {
public:
    // The lists the browser keeps; palettes by their kind.
    enum class ListKind {
        Groups,
        Presets,
        IntensityPalettes,
        FocusPalettes,
        ColorPalettes,
        BeamPalettes,
        Submasters,
        Macros,
        Effects,
        Curves,
        Snapshots,
    };

    // One object: its number as the show stores it (ten-thousandths for
    // the decimal kinds, a plain number otherwise) and its label.
    struct ObjectC {
        double number = 0.0;
        std::string label;
    };
    // A cue list: its number, its display label (its own, else its first
    // cue's) and its cues.
    struct CueListC {
        double number = 0.0;
        std::string label;
        std::vector<ObjectC> cues;
    };

    virtual ~IBrowserShowC() = default;

    // False when the show or the list is missing (the browser then empties
    // the list's branch).
    virtual bool ReadCueLists(std::vector<CueListC>& lists) const
    {
        (void)lists;
        return false;
    }
    virtual bool ReadObjects(ListKind kind, std::vector<ObjectC>& objects) const
    {
        (void)kind;
        (void)objects;
        return false;
    }
    // False when there is no show information; path is then untouched.
    virtual bool ReadShowFilePath(std::string& path) const
    {
        (void)path;
        return false;
    }
};
