#pragma once
// A show root built off to the side: an import fills it through the usual
// find-or-create operations, with the live show's fixture library and
// parameter types (borrowed, not copied), and only a finished result goes
// into the live show, in one step (ReplaceShow). Until then the live show,
// its journal and its working files are not touched.
//
// The scratch root has no show file and no show information: its lists
// report to it alone. It lives for one import on the thread that imports,
// which holds the context lock for the live show.

#include "ShowDataObjects/ShowData.h"

class ScratchShowC : public ShowData {
public:
    // live: the show the result is for; its library and parameter types
    // must outlive the scratch root.
    explicit ScratchShowC(IShowDataC& live);

    void Shutdown() override {}

    // Replaces the live show's contents with this root's: the live show is
    // cleared as a new show is (ClearShow without suspending its storage,
    // so that the working files start again and take the new objects as
    // changes), its patch emptied, then the cue lists (cues, label and
    // flags), groups, presets, palettes, submasters, effects, show-control
    // lists and patch entries of this root are copied into it. Needs the context lock held. The scratch root keeps
    // its objects. The live show takes this root's channel count.
    void ReplaceShow(IShowDataC& live);
};
