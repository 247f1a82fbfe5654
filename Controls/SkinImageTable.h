#pragma once

#include <array>
#include <string_view>

// Every compiled-in skin image: its resource path, its size, how many frames
// it holds and the borders and mask its users load it with. The skin
// generator (SkinGenerator/) draws the images from this table; a test loads
// each entry back and checks it. A new control adds its folder here.
struct SkinImageEntryC {
    std::string_view path; // below ":/images/"
    int width;
    int height;
    int frames;
    int left;
    int right;
    int top;
    int bottom;
    bool magentaMask; // pixels of RGB 255, 0, 255 are transparent
};

inline constexpr std::array<SkinImageEntryC, 139> kSkinImages = {{
    {"gridspreadsheet/header.png", 24, 20, 1, 4, 4, 4, 4, false},    // column header cell
    {"scrollbarcontrol/sb_vert0.png", 8, 4, 2, 1, 1, 1, 1, false},   // first button face
    {"scrollbarcontrol/sb_vert1.png", 8, 4, 2, 1, 1, 1, 1, false},   // second button face
    {"scrollbarcontrol/sb_vert2.png", 34, 17, 2, 7, 6, 7, 6, false}, // thumb
    {"scrollbarcontrol/sb_vert3.png", 4, 2, 2, 0, 0, 0, 0, false},   // track (tiled)
    {"scrollbarcontrol/sb_vert4.png", 20, 8, 2, 0, 0, 0, 0, true},   // up arrow
    {"scrollbarcontrol/sb_vert5.png", 20, 8, 2, 0, 0, 0, 0, true},   // down arrow
    {"scrollbarcontrol/sb_horz0.png", 8, 4, 2, 1, 1, 1, 1, false},
    {"scrollbarcontrol/sb_horz1.png", 8, 4, 2, 1, 1, 1, 1, false},
    {"scrollbarcontrol/sb_horz2.png", 34, 17, 2, 7, 6, 7, 6, false},
    {"scrollbarcontrol/sb_horz3.png", 4, 2, 2, 0, 0, 0, 0, false},
    {"scrollbarcontrol/sb_horz4.png", 18, 9, 2, 0, 0, 0, 0, true}, // left arrow
    {"scrollbarcontrol/sb_horz5.png", 18, 9, 2, 0, 0, 0, 0, true}, // right arrow
    {"scrollbarcontrol/sb_size0.png", 2, 2, 1, 0, 0, 0, 0, false}, // size grip texture
    // The soft-select button's corners (normal, selected, marked, pressed
    // looks) and its three info-style faces (selected, marked, normal).
    {"softselectbutton/tl.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tr.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/bl.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/br.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tl2.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tr2.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/bl2.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/br2.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tl3.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tr3.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/bl3.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/br3.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tl4.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/tr4.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/bl4.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/br4.png", 16, 16, 1, 0, 0, 0, 0, false},
    {"softselectbutton/SSButton1.png", 76, 73, 1, 0, 0, 0, 0, false},
    {"softselectbutton/SSButton2.png", 76, 73, 1, 0, 0, 0, 0, false},
    {"softselectbutton/SSButton3.png", 76, 73, 1, 0, 0, 0, 0, false},
    // The workspace areas' tab control: frames (inactive, active), the tab
    // (other, current of an inactive control, current of the active one),
    // the scroll button and its glyphs (left, left disabled, right, right
    // disabled).
    {"tabcontroldci/tc_frmtop.png", 48, 1, 2, 11, 11, 0, 0, false},
    {"tabcontroldci/tc_frmbottom.png", 48, 1, 2, 11, 11, 0, 0, false},
    {"tabcontroldci/tc_frmleft.png", 2, 2, 2, 0, 0, 0, 0, false},
    {"tabcontroldci/tc_frmright.png", 2, 2, 2, 0, 0, 0, 0, false},
    {"tabcontroldci/tc_frmitem.png", 96, 24, 3, 15, 15, 0, 0, true},
    {"tabcontroldci/tc_scrollbtn.png", 32, 32, 1, 0, 0, 0, 0, false},
    {"tabcontroldci/tc_scrollglyphs.png", 20, 9, 4, 0, 0, 0, 0, false},
    // The drag wheel: seven positions of a ribbed wheel turning.
    {"scrollercontrol/scroller.png", 140, 80, 7, 0, 0, 0, 0, false},
    // The slider's button icons and its handle.
    {"slidercontrol/uparrow.png", 120, 50, 1, 0, 0, 0, 0, false},
    {"slidercontrol/downarrow.png", 120, 50, 1, 0, 0, 0, 0, false},
    {"slidercontrol/handle.png", 144, 40, 1, 0, 0, 0, 0, false},
    // The scroll arrows of the dialogs' lists (the button shows them 35
    // pixels high).
    {"misc/ss_uparrow.png", 140, 70, 1, 0, 0, 0, 0, false},
    {"misc/ss_downarrow.png", 140, 70, 1, 0, 0, 0, 0, false},
    // The pill bars of the fader strips and the timeline: left and right
    // ends (normal, follow, hang) in three colours, and the link connector.
    {"timeline/currentlnormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/currentlfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/currentlhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/currentrnormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/currentrfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/currentrhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completelnormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completelfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completelhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completernormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completerfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/completerhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactivelnormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactivelfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactivelhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactivernormal.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactiverfollow.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/inactiverhang.png", 50, 50, 1, 0, 0, 0, 0, false},
    {"timeline/connector.png", 3, 50, 1, 0, 0, 0, 0, false},
    // The playback control's button glyphs: white on a transparent ground,
    // each the size of the button face it is drawn on (Go is wide).
    {"playbackcontrol/go.png", 64, 28, 1, 0, 0, 0, 0, false},
    {"playbackcontrol/stop.png", 28, 28, 1, 0, 0, 0, 0, false},
    {"playbackcontrol/halt.png", 28, 28, 1, 0, 0, 0, 0, false},
    {"playbackcontrol/back.png", 28, 28, 1, 0, 0, 0, 0, false},
    {"playbackcontrol/resume.png", 28, 28, 1, 0, 0, 0, 0, false},
    // The browser: its border (inactive, active) with the title strip on
    // top, the current row's overlay, and the tree's buttons (collapsed,
    // expanded and leaf, each with a later sibling and as the last child;
    // then the tree line).
    {"browsercontrol/br_frmtop.png", 80, 22, 2, 5, 5, 0, 0, false},
    {"browsercontrol/br_frmbottom.png", 80, 6, 2, 5, 5, 0, 0, false},
    {"browsercontrol/br_frmleft.png", 8, 8, 2, 0, 0, 0, 0, false},
    {"browsercontrol/br_frmright.png", 8, 8, 2, 0, 0, 0, 0, false},
    {"browsercontrol/br_frmitem.png", 48, 18, 2, 0, 0, 0, 0, false},
    {"browsercontrol/br_buttons.png", 140, 18, 7, 0, 0, 0, 0, true},
    // The colour wheel's channel marker: a small ring on a magenta ground,
    // its centre 4 pixels right of and below its top-left corner.
    {"colorpickercontrol/circle.png", 9, 9, 1, 0, 0, 0, 0, true},
    // The dark rounded frame around the macro editor's text.
    {"gridcuelist/frame.png", 48, 28, 1, 21, 21, 11, 11, false},
    // The cue-list grid: group boxes, column separators, cell slots; the
    // object lists' box pieces (normal, selected, cursor, absent).
    {"gridcuelist/row.png", 32, 32, 1, 9, 9, 9, 9, false},
    {"gridcuelist/line.png", 2, 8, 1, 0, 0, 0, 0, false},
    {"gridcuelist/linerow.png", 8, 8, 4, 0, 0, 0, 0, false},
    {"gridcuelist/linerowbkg.png", 4, 4, 1, 0, 0, 0, 0, false},
    {"gridcuelist/cellbkg.png", 288, 32, 9, 9, 9, 9, 9, false},
    {"gridparam/param1.png", 96, 24, 4, 9, 9, 9, 9, false},
    {"gridparam/param2.png", 96, 24, 4, 9, 9, 9, 1, false},
    {"gridparam/param3.png", 96, 24, 4, 9, 9, 1, 9, false},
    {"gridparam/param4.png", 96, 24, 4, 1, 1, 1, 1, false},
    {"gridparam/param5.png", 96, 24, 4, 9, 1, 9, 1, false},
    {"gridparam/param6.png", 96, 24, 4, 1, 9, 9, 1, false},
    {"gridparam/param7.png", 96, 24, 4, 9, 1, 1, 9, false},
    {"gridparam/param8.png", 96, 24, 4, 1, 9, 1, 9, false},
    {"gridparam/param9.png", 96, 24, 4, 9, 9, 9, 9, false},
    {"gridparam/param10.png", 96, 24, 4, 9, 9, 9, 9, false},
    {"gridparam/channel.png", 288, 24, 12, 9, 9, 9, 9, false},
    // The band at the foot of the central information area's pages, behind
    // their six 76-pixel button areas, stretched to the page's width.
    {"cia/cianotab.png", 456, 36, 1, 0, 0, 0, 0, false},
    // The CIA's selection control: a 52-row header band, a 4-row band that
    // the tall layout stretches and a 25-row bottom band; inactive dark,
    // active amber, and the alternate pair.
    {"cia/labelbuttoninactive.png", 100, 81, 1, 0, 0, 0, 0, false},
    {"cia/labelbuttonactive.png", 100, 81, 1, 0, 0, 0, 0, false},
    {"cia/labelbuttoninactivealt.png", 100, 81, 1, 0, 0, 0, 0, false},
    {"cia/labelbuttonactivealt.png", 100, 81, 1, 0, 0, 0, 0, false},
    // The channel grid's cell faces by light kind (conventional, moving),
    // contrast, height (tall 234, short 154: the double-scale size; single
    // scale shrinks them) and state (active, specified, selected).
    {"channelarray/convlightactive.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/convlightspecified.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/convlightselected.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/condconvlightactive.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/condconvlightspecified.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/condconvlightselected.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hcconvlightactive.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hcconvlightspecified.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hcconvlightselected.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondconvlightactive.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondconvlightspecified.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondconvlightselected.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/movinglightactive.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/movinglightspecified.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/movinglightselected.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/condmovinglightactive.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/condmovinglightspecified.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/condmovinglightselected.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hcmovinglightactive.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hcmovinglightspecified.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hcmovinglightselected.png", 104, 234, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondmovinglightactive.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondmovinglightspecified.png", 104, 154, 1, 0, 0, 0, 0, false},
    {"channelarray/hccondmovinglightselected.png", 104, 154, 1, 0, 0, 0, 0, false},
    // The CIA page's tab of the current choice (the wheel chooser's content
    // kind, the type chooser's browse mode): one 76-pixel tab in amber, and
    // the dark tab of the other choices.
    {"cia/ciatabactive.png", 76, 36, 1, 0, 0, 0, 0, false},
    {"cia/ciatabinactive.png", 76, 36, 1, 0, 0, 0, 0, false},
    // The patch wheel chooser's frame grid: title cells (left, middle,
    // right) and frame cells (number, name, image; number and name also
    // selected), dark rounded cells, amber when selected, sized for the
    // grid's skin margins.
    {"patchselectors/header_left.png", 40, 34, 1, 20, 1, 10, 0, false},
    {"patchselectors/header_center.png", 40, 34, 1, 0, 0, 2, 0, false},
    {"patchselectors/header_right.png", 40, 34, 1, 1, 20, 10, 0, false},
    {"patchselectors/left.png", 40, 50, 1, 13, 1, 11, 11, false},
    {"patchselectors/center.png", 40, 50, 1, 0, 11, 11, 11, false},
    {"patchselectors/right.png", 40, 50, 1, 10, 11, 11, 11, false},
    {"patchselectors/left_sel.png", 40, 50, 1, 13, 1, 11, 11, false},
    {"patchselectors/center_sel.png", 40, 50, 1, 0, 11, 11, 11, false},
    // The on-screen keyboard's key: left cap, stretched middle, right cap,
    // and their pressed ("alt") forms, scaled to the key's height.
    {"keyboard/left.png", 10, 44, 1, 0, 0, 0, 0, false},
    {"keyboard/mid.png", 10, 44, 1, 0, 0, 0, 0, false},
    {"keyboard/right.png", 10, 44, 1, 0, 0, 0, 0, false},
    {"keyboard/leftalt.png", 10, 44, 1, 0, 0, 0, 0, false},
    {"keyboard/midalt.png", 10, 44, 1, 0, 0, 0, 0, false},
    {"keyboard/rightalt.png", 10, 44, 1, 0, 0, 0, 0, false},
}};
