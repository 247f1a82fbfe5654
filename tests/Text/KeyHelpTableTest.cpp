// The key help source texts against the list of keys, titles, paragraph
// counts and keyboard shortcuts as the console defines them.
#include "Text/KeyHelpTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The key help list as the console defines it: key id, title and number of
// paragraphs after the title, in fill order.
constexpr const char* kKeyHelpList =
    R"~(41 "+" (4); 104 "+%" (3); 40 "-" (5); 105 "-%" (3); 57 "/" (6); 39 "." (2); 106 "About" (6); )~"
    R"~(63 "Assert" (6); 230 "Assert (Playback Section)" (1); 10 "At" (4); 115 "Beam Palette" (6); )~"
    R"~(45 "Blind" (1); 142 "Block" (4); 81 "Capture" (3); 36 "Clear" (2); )~"
    R"~(363 "Color (Encoder Section)" (1); 114 "Color Palette" (6); 71 "Copy To" (4); 26 "Cue" (3); )~"
    R"~(228 "Cue Only/Track" (5); 367 "Custom (Encoder Section)" (1); 380 "Data" (1); 13 "Delay" (3); )~"
    R"~(37 "Delete" (3); 354 "Displays" (1); 118 "Effect" (5); 38 "Enter" (1); 355 "Escape" (1); )~"
    R"~(379 "Expand" (2); 353 "Fader Page" (3); 83 "Filter (CIA)" (3); )~"
    R"~(65 "Playback Filter (Playback Faders)" (1); 211 "Flexi" (7); 117 "Focus Palette" (6); )~"
    R"~(32 "Follow/Hang" (5); 366 "Form (Encoder Section)" (1); 210 "Format" (3); 75 "Freeze" (2); )~"
    R"~(15 "Full" (4); 343 "Go / Bump (Playback Faders)" (2); 62 "Go" (1); 66 "Go To Cue" (5); )~"
    R"~(68 "GOTO Cue 0 (Playback Section)" (2); 16 "Group" (5); 78 "Help" (2); 608 "Home" (4); )~"
    R"~(365 "Image (Encoder Section)" (1); 116 "Intensity Palette" (5); 11 "Label/Note" (4); 77 "Last" (4); )~"
    R"~(21 "Learn" (2); 31 "Level" (2); 44 "Live" (1); 322 "Load" (4); 102 "Macro" (4); )~"
    R"~(69 "Manual Override" (2); 22 "Mark" (5); 232 "More SK" (1); 76 "Next" (4); )~"
    R"~(0 "Numerical values (0 through 9)" (1); 572 "Off" (3); 24 "Out" (3); 58 "Page (Arrow keys)" (2); )~"
    R"~(215 "Param" (2); 20 "Park" (8); 25 "Part" (3); 43 "Path" (1); 119 "Preset" (6); 34 "Query" (6); )~"
    R"~(371 "Rate" (2); 70 "Recall From" (3); 27 "Record" (3); 35 "Record Only" (3); 74 "Release" (2); )~"
    R"~(17 "Rem Dim" (7); 120 "Scroll Lock" (1); 213 "Select" (1); 93 "Select Active" (3); )~"
    R"~(86 "Select Last" (1); 87 "Select Manual" (3); 364 "Shutter (Encoder Section)" (1); )~"
    R"~(103 "Snapshot" (6); 23 "Sneak" (7); 50 "Stop/Back" (2); 231 "Stop Effect" (7); 28 "Sub" (6); )~"
    R"~(209 "Tab" (2); 29 "Thru" (3); 18 "Time" (6); 92 "Time (Navigation Key)" (1); )~"
    R"~(73 "Timing Disable (Playback Section)" (3); 19 "Trace" (5); 12 "Undo" (3); 30 "Update" (8); )~"
    R"~(679 "ACN_MIDI Receive ID(s)" (2); 680 "ACN_MIDI Transmit ID" (2); 473 "Address" (3); )~"
    R"~(158 "AF/MF" (3); 450 "Action" (2); 243 "Align" (1); 542 "Assert Time" (1); 490 "Attributes" (2); )~"
    R"~(440 "Attributes" (2); 500 "Auto-Mark" (2); 161 "AutoMarkOff" (1); 535 "Auto Playback" (1); )~"
    R"~(539 "Auto Save" (1); 544 "Auto Save Interval" (1); 520 "Axis" (2); 537 "Back Time" (2); )~"
    R"~(157 "Balanced" (1); 511 "Beam" (1); 446 "Bounce" (1); 788 "Break Nested" (1); 398 "Browser" (1); )~"
    R"~(471 "Build" (1); 494 "Bump Off" (2); 493 "Bump On" (2); 164 "Can Be" (3); 165 "Can't Be" (3); )~"
    R"~(432 "Chan Check" (2); 460 "Channel" (2); 64 "Channel Filter" (1); 223 "Channel Parameters" (1); )~"
    R"~(259 "Clear All" (1); 260 "Clear to End" (1); 261 "Clear to Start" (1); 510 "Color" (1); )~"
    R"~(397 "Color Picker" (1); 145 "Command History" (1); 794 "Command History" (1); 245 "Convens" (2); )~"
    R"~(159 "Curve" (12); 783 "Curves" (3); 279 "Cycle Time" (2); 441 "Database" (1); 534 "Delete" (1); )~"
    R"~(543 "Delete Confirm" (1); 453 "Desk" (1); 682 "Dim. Dbl. Offset" (1); 176 "Dimmer" (1); )~"
    R"~(580 "Direct Selects" (5); 277 "Duration/Cycles" (5); 528 "Edit" (3); 492 "Effect Status" (1); )~"
    R"~(549 "Encoders" (5); 410 "Entry" (5); 532 "Entry Time" (1); 146 "Even" (2); 491 "Event" (2); )~"
    R"~(393 "Execute" (3); 466 "Exit" (5); 533 "Exit Time" (1); 517 "External" (6); 579 "Faders" (5); )~"
    R"~(143 "Fan" (1); 262 "Fill Between" (1); 799 "Filters" (5); 220 "Focus" (1); 527 "Forward" (1); )~"
    R"~(518 "Frame Rate" (2); 156 "From End" (1); 155 "From Start" (1); 541 "Go To Cue Time" (2); )~"
    R"~(395 "Grouping" (2); 386 "HForm/VForm" (2); 546 "Highlite" (1); 172 "Hold" (2); 555 "HTP/LTP" (2); )~"
    R"~(67 "Independent" (4); 280 "Insert" (2); 382 "Insert After" (2); 381 "Insert Before" (2); )~"
    R"~(507 "Intensity Up" (1); 508 "Intensity Down" (1); 474 "Interface" (2); 516 "Internal" (6); )~"
    R"~(435 "Invert Pan" (2); 436 "Invert Tilt" (2); 162 "Is In" (3); 163 "Isn't In" (3); )~"
    R"~(438 "Lamp Controls" (1); 515 "Last Time" (2); 556 "Level" (1); 160 "Link/Loop" (5); )~"
    R"~(389 "Loop Begin" (1); 390 "Loop End" (1); 391 "Loop Num" (1); 312 "Make Absolute" (4); )~"
    R"~(313 "Make Manual" (3); 311 "Make Null" (5); 456 "Manage" (1); 237 "Manual" (3); 498 "MIDI" (1); )~"
    R"~(502 "MIDI Time Code" (1); 244 "Mirror" (1); 578 "Monitors" (5); 269 "Move Curve" (1); )~"
    R"~(247 "Moves Only" (2); 168 "Move To" (3); 677 "MSC Receive" (1); 506 "MSC_Receive Channel" (2); )~"
    R"~(678 "MSC Transmit" (1); 505 "MSC Transmit Channel" (2); 487 "Multi Param" (1); 469 "Negative" (1); )~"
    R"~(154 "Normal" (1); 484 "Notes" (2); 499 "Num of Channels" (2); 147 "Odd" (2); 144 "Offset" (2); )~"
    R"~(278 "On/Off" (2); 574 "Or" (3); 383 "Parameter Category" (3); 405 "Patch" (1); )~"
    R"~(501 "Partitioned Control" (2); 488 "PlusLinks" (2); 526 "Positive" (1); 479 "Proportion" (2); )~"
    R"~(437 "Random" (3); 447 "Random Group" (1); 448 "Random Rate" (2); 72 "Rate/Hold" (4); )~"
    R"~(538 "Record Confirm" (1); 789 "Redo" (2); 169 "Replace With" (1); 270 "Reset Curve" (1); )~"
    R"~(42 "Restore" (1); 407 "Reverse" (3); 455 "KVQ" (1); 423 "Scale" (2); 177 "Scaled Park" (1); )~"
    R"~(454 "Security" (1); 166 "Select Query" (1); 531 "Setup" (1); 452 "Show" (1); )~"
    R"~(486 "Single Param" (1); 385 "Size" (2); 497 "SMPTE" (1); 503 "SMPTE Time Code" (1); )~"
    R"~(369 "Solo Status" (1); 496 "Source" (1); 221 "Speed" (1); 514 "Start Time" (2); 276 "Step" (2); )~"
    R"~(170 "Sub Type" (2); 434 "Swap" (2); 540 "System Blocks" (2); 480 "Text 1 - 4" (2); 536 "Track" (1); )~"
    R"~(396 "Trail" (2); 485 "Type" (4); 797 "Type" (2); 787 "Update All" (1); 392 "Wait" (2); )~"
    R"(573 "Keyboard Shortcuts" (120).)";

// The keyboard shortcut list: function = keyboard key, in order.
constexpr const char* kShortcutList =
    R"~("0-9" = "0-9"; "." = "."; "+" = "="; "-" = "-"; "/" = "/"; "+%" = "Shift Page Up"; )~"
    R"~("-%" = "Shift Page Down"; "About" = "Control /"; "Assert" = "Shift A"; )~"
    R"~("Assert (Playback)" = "Shift S"; "At" = "A"; "Beam Filter" = "Control B"; "Beam Palette" = "Alt B"; )~"
    R"~("Blind" = "F3"; "Block" = "Shift B"; "Browser" = "F7"; "Capture" = "Control P"; )~"
    R"~("Channel Filter" = "Shift C"; "CIA Hide" = "F5"; "Clear" = "Backspace"; )~"
    R"~("Color Filter" = "Control C"; "Color Palette" = "Alt C"; "Copy To" = "Shift P"; "Cue" = "Q"; )~"
    R"~("Cue Only / Track" = "X"; "Data" = "Shift D"; "Delay" = "D"; "Delete" = "Delete"; )~"
    R"~("Displays" = "F9"; "Effect" = "Alt E"; "Encoder Color" = "Alt F7"; "Encoder Image" = "Alt F8"; )~"
    R"~("Encoder Form" = "Alt F9"; "Encoder Shutter" = "Alt F10"; "Encoder Custom" = "Alt F11"; )~"
    R"~("Enter" = "Enter"; "Escape" = "Escape"; "Expand" = "F11"; "Fader Independent" = "Shift I"; )~"
    R"~("Fader Off" = "Shift O"; "Fader Pages" = "] (Right Bracket)"; "Filter (CIA)" = "' (Apostrophe)"; )~"
    R"~("Filter (Playback)" = "Shift F"; "FlexiChannel" = "F8"; "Focus Filter" = "Control F"; )~"
    R"~("Focus Palette" = "Alt F"; "Follow / Hang" = "W"; "Format" = "F4"; "Freeze" = "Shift Z"; )~"
    R"~("Full" = "F"; "Go" = "Spacebar"; "Go To Cue" = "Shift G"; "Go To Cue Zero" = "Alt Z"; )~"
    R"~("Group" = "G"; "Help" = "F1"; "Home" = "Home"; "Intensity Filter" = "Control I"; )~"
    R"~("Intensity Palette" = "Alt I"; "Label" = "B"; "Last" = "Page Down"; "Learn" = "L"; "Level" = "V"; )~"
    R"~("Live" = "F2"; "Load" = "Control F2"; "Macro" = "Shift F8"; "Manual Override" = "Shift M"; )~"
    R"~("Mark" = "M"; "Module 1 Connected" = "Control 1"; "Module 2 Connected" = "Control 2"; )~"
    R"~("Module 3 Connected" = "Control 3"; "Module 1 Remove" = "Control 4"; )~"
    R"~("Module 2 Remove" = "Control 5"; "Module 3 Remove" = "Control 6"; )~"
    R"~("More SK (Softkeys)" = "Shift F7"; "Next" = "Page Up"; "Off" = "Shift O"; "Out" = "O"; )~"
    R"~("Page Left" = "Left Arrow"; "Page Right" = "Right Arrow"; "Page Up" = "Up Arrow"; )~"
    R"~("Page Down" = "Down Arrow"; "Parameters (CIA)" = "F10"; "Park" = "K"; "Part" = "P"; )~"
    R"~("Path" = "[ (Left Bracket)"; "Preset" = "Alt S"; "Query" = "Y"; "Rate" = "Shift R"; )~"
    R"~("Recall From" = "Shift L"; "Record" = "R"; "Record Only" = "Z"; "Release" = "Shift U"; )~"
    R"~("Rem Dim" = "H"; "Scroll Lock" = "Alt L"; "Select" = "F6"; "Select Active" = "Control V"; )~"
    R"~("Select Last" = "Control L"; "Select Manual" = "Control M"; "Slider Module 1" = "Alt 1"; )~"
    R"~("Slider Module 2" = "Alt 2"; "Slider Module 3" = "Alt 3"; "Snapshot" = "Shift F9"; "Sneak" = "N"; )~"
    R"~("Softkey 1" = "Shift F1"; "Softkey 2" = "Shift F2"; "Softkey 3" = "Shift F3"; )~"
    R"~("Softkey 4" = "Shift F4"; "Softkey 5" = "Shift F5"; "Softkey 6" = "Shift F6"; )~"
    R"~("Stop/Back" = "Control F3"; "Stop RCE" = "Shift E"; "Submaster" = "S"; "Tab" = "Tab"; "Time" = "I"; )~"
    R"~("Timing Disable" = "Shift T"; "Time (Navigation)" = "Control T"; "Thru" = "T"; "Trace" = "J"; )~"
    R"("Undo" = "C"; "Update" = "U".)";

// One item of kKeyHelpList after parsing. Only the id tells items apart, because some titles occur
// twice under different ids, such as "Delete" at 37 and 534 or "Level" at 31 and 556. The
// paragraph count leaves the title out, so item 41 with a count of 4 stands for five texts.
struct ListedKeyC {
    int keyId;
    std::string title;
    std::size_t paragraphs;
};

// The quoted pieces of a list, in order.
std::vector<std::string> QuotedPieces(const std::string& list)
{
    std::vector<std::string> pieces;
    // The search jumps from quote to quote, so the separators " = " and "; " are passed over
    // without being checked. This works only while no piece contains a quote character itself. The
    // item "+" = "=" gives the two pieces + and =.
    std::size_t open = list.find('"');
    while (open != std::string::npos) {
        const std::size_t close = list.find('"', open + 1);
        // An opening quote without a partner ends the walk and drops the rest of the list. The
        // loss then shows in the count of 120 pairs asserted by ShortcutLinesAreLaidOutInColumns.
        if (close == std::string::npos)
            break;
        // The length close - open - 1 leaves out both quotes. Two quotes in a row would give an
        // empty piece rather than none, which keeps functions and keys in step for
        // ListedShortcuts.
        pieces.push_back(list.substr(open + 1, close - open - 1));
        // The search resumes behind the closing quote. Starting on it would take the same quote as
        // the next opening one and return separators as pieces.
        open = list.find('"', close + 1);
    }
    return pieces;
}

// Items "<id> "<title>" (<paragraphs>)" separated by "; ".
std::vector<ListedKeyC> ListedKeys()
{
    std::vector<ListedKeyC> keys;
    const std::string list = kKeyHelpList;
    std::size_t pos = 0;
    while (pos < list.size()) {
        // At the top of each round pos stands on the first digit of an id. For 41 "+" (4); at pos
        // 0, open is 2 (the blank before the quote), close is 5 (the quote after the title) and
        // end is 9 (the closing parenthesis). That gives the id from 0 to 1, the title from 4 and
        // the count from 8.
        const std::size_t open = list.find(" \"", pos);
        // The search wants quote, blank and parenthesis together, because titles can contain
        // parentheses of their own. In "Assert (Playback Section)" (1) the inner " (" has no quote
        // before it, so the title is taken whole.
        const std::size_t close = list.find("\" (", open + 2);
        const std::size_t end = list.find(')', close + 3);
        // The check comes after all three searches. If open is npos, open + 2 wraps round to a
        // small position and the later searches may find something, so open has to be tested as
        // well as close and end before any of them is used.
        if (open == std::string::npos || close == std::string::npos || end == std::string::npos)
            break;
        // Both length terms subtract the delimiters: two characters (blank and quote) in front of
        // the title, three (quote, blank, parenthesis) in front of the count. std::stoi and
        // std::stoul throw when no digits are there, so a malformed number ends the test with an
        // exception instead of a wrong value.
        keys.push_back({std::stoi(list.substr(pos, open - pos)), list.substr(open + 2, close - open - 2),
                        std::stoul(list.substr(close + 3, end - close - 3))});
        // In the example above end is 9 and the next id starts at 12. The last item ends in ")."
        // instead, so pos then lies beyond the end of the list and the loop condition stops the
        // walk.
        pos = end + 3;  // past ")" and "; "
    }
    return keys;
}

// Items ""<function>" = "<keyboard key>"" separated by "; ".
std::vector<std::pair<std::string, std::string>> ListedShortcuts()
{
    // Pairs in a vector keep the order of the list, which the test needs to compare line by line.
    // A map from keyboard key to function would lose entries, since "Fader Off" and "Off" are both
    // on "Shift O".
    std::vector<std::pair<std::string, std::string>> shortcuts;
    const std::vector<std::string> pieces = QuotedPieces(kShortcutList);
    // Even pieces are functions and odd ones their keyboard keys. The bound i + 1 keeps pieces[i +
    // 1] inside the vector and leaves out a last piece without a partner; an empty list gives no
    // pairs.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        shortcuts.emplace_back(pieces[i], pieces[i + 1]);
    return shortcuts;
}

// Looks a key up by id with a linear search and returns nullptr when it is not there. The pointer
// leads into the vector passed in, so it is valid only while that vector lives and is not changed.
// For this reason the callers keep the result of KeyHelpSources() in a named variable instead of
// passing the temporary.
const KeyHelpSourceC* FindSource(const std::vector<KeyHelpSourceC>& sources, int keyId)
{
    for (const KeyHelpSourceC& source : sources)
        if (source.m_KeyId == keyId)
            return &source;
    return nullptr;
}

// Compares the sources with the parsed list position by position, so the order counts as well as
// the content. Moving a key in the table means moving it in kKeyHelpList too.
TEST(KeyHelpTable, KeysTitlesAndParagraphCountsFollowTheList)
{
    const std::vector<ListedKeyC> listed = ListedKeys();
    // The number of items is asserted first to prove that the parser got through the whole list. A
    // parser that stopped early would otherwise make the comparison below shorter or blame the
    // table.
    ASSERT_EQ(listed.size(), 256u);
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    // This has to be an ASSERT: the loop runs over sources but also indexes listed with the same
    // i, and a longer table would read past its end.
    ASSERT_EQ(sources.size(), listed.size());

    std::set<int> ids;
    std::size_t texts = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i].m_KeyId, listed[i].keyId) << i;
        EXPECT_EQ(sources[i].m_Title, listed[i].title) << i;
        EXPECT_EQ(sources[i].m_Paragraphs.size(), listed[i].paragraphs) << listed[i].title;
        // insert() returns false in second when the id is already in the set, which reports the
        // repeated key by its number. Titles get no such check, as they may repeat.
        EXPECT_TRUE(ids.insert(sources[i].m_KeyId).second) << "key " << sources[i].m_KeyId << " twice";
        EXPECT_GE(sources[i].m_KeyId, 0);
        EXPECT_LE(sources[i].m_KeyId, 804);
        // Each key adds its title and its paragraphs, so "+" with four paragraphs adds 5. With 256
        // titles the total of 1007 leaves 751 paragraphs, 120 of them the lines of key 573.
        texts += 1 + sources[i].m_Paragraphs.size();
    }
    EXPECT_EQ(texts, 1007u);
    // Before the first title there is nothing.
    ASSERT_FALSE(KeyHelpSourceLines().empty());
    EXPECT_EQ(KeyHelpSourceLines().front().m_Kind, KEYHELP_TITLE);
}

// Checks the translation context of each key. The usual form is "Z Key Help " followed by the
// title, so "Cue" gives "Z Key Help Cue".
TEST(KeyHelpTable, ContextsAreTheTitleExceptForFourKeys)
{
    // Three of the four keys share their title with another one: 490 with 440, 534 with 37, and
    // 556 with 31. The suffix in parentheses keeps their contexts apart. Key 407 differs only by a
    // blank at the end, which is part of the context and must not be trimmed. Other repeated
    // titles, such as "Type" at 485 and 797, do share one context.
    const std::map<int, std::string> exceptions = {
        {490, "Z Key Help Attributes (Effect)"},
        {534, "Z Key Help Delete (Macro)"},
        {556, "Z Key Help Level (Setup)"},
        {407, "Z Key Help Reverse "},
    };
    for (const KeyHelpSourceC& source : KeyHelpSources()) {
        const auto it = exceptions.find(source.m_KeyId);
        // The title is wrapped in std::string because m_Title is a plain character pointer, and
        // both branches of the conditional have to come out as one string type.
        const std::string expected = it != exceptions.end() ? it->second : "Z Key Help " + std::string(source.m_Title);
        EXPECT_EQ(KeyHelpContext(source).toStdString(), expected) << source.m_KeyId;
    }
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    // The exceptions touch the context alone. The title keeps its plain form, without the suffix
    // of 490 or the trailing blank of 407.
    EXPECT_STREQ(FindSource(sources, 490)->m_Title, "Attributes");
    EXPECT_STREQ(FindSource(sources, 407)->m_Title, "Reverse");
}

// Checks the comments that go with the texts for translators. They are built from the title in
// brackets, and paragraphs are numbered from 1, not from 0 as in m_Paragraphs.
TEST(KeyHelpTable, TranslatorCommentsNameTheKeyAndTheParagraph)
{
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    const KeyHelpSourceC* plus = FindSource(sources, 41);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(KeyHelpTitleComment(*plus).toStdString(), "Title of help message for [+] key");
    EXPECT_EQ(KeyHelpParagraphComment(*plus, 1).toStdString(), "Paragraph 1 of help message for [+] key");
    EXPECT_EQ(KeyHelpParagraphComment(*plus, 4).toStdString(), "Paragraph 4 of help message for [+] key");
    const KeyHelpSourceC* shortcuts = FindSource(sources, 573);
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_EQ(KeyHelpTitleComment(*shortcuts).toStdString(), "Title of help message for [Keyboard Shortcuts] key");
    // Key 573 is the exception: its paragraphs carry one fixed comment without a number. The
    // first, a middle and the last of its 120 lines are tried.
    for (int n : {1, 60, 120})
        EXPECT_EQ(KeyHelpParagraphComment(*shortcuts, n).toStdString(), "Keyboard Shortcut") << n;
    // The comment names the key as the help calls it, not by its context.
    EXPECT_EQ(KeyHelpParagraphComment(*FindSource(sources, 407), 2).toStdString(),
              "Paragraph 2 of help message for [Reverse] key");
}

// Compares a few keys word for word, as a sample of what the counts alone can't show: wording,
// blanks, line breaks and the kind of a paragraph.
TEST(KeyHelpTable, ParagraphsGivenInFull)
{
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    struct Paragraph {
        int kind;
        std::string text;
    };
    // Copies kind and text of a key's paragraphs into local values. With the text as std::string,
    // EXPECT_EQ compares characters; on the plain pointers of m_Text it would compare addresses.
    auto paragraphs = [&](int keyId) {
        std::vector<Paragraph> result;
        for (const KeyHelpSourceLineC& line : FindSource(sources, keyId)->m_Paragraphs)
            result.push_back({line.m_Kind, line.m_Text});
        return result;
    };

    const std::vector<Paragraph> plus = paragraphs(41);
    // The size is asserted before the paragraphs are indexed, here and for the two keys below,
    // since an index beyond the end would be undefined behaviour.
    ASSERT_EQ(plus.size(), 4u);
    EXPECT_EQ(plus[0].kind, KEYHELP_TEXT);
    EXPECT_EQ(plus[0].text, "Represents \"and\" or \"plus\" in the command line.");
    EXPECT_EQ(plus[1].kind, KEYHELP_EXAMPLE);
    EXPECT_EQ(plus[1].text, "[1] [+] [7] [Enter] - selects channels 1 and 7.");
    EXPECT_EQ(plus[2].text, "[Group] [5] [+] [9] [At] [6] <0> [Enter] - selects group 5 and channel 9 and sets their "
                            "intensity to 60%.");
    EXPECT_EQ(plus[3].kind, KEYHELP_EXAMPLE);
    EXPECT_EQ(plus[3].text, "[Group] [5] [+] [Group] [9] [Enter] - selects groups 5 and 9.");

    const std::vector<Paragraph> help = paragraphs(78);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].text, "Holding this button and pressing any other button will display a short definition for "
                            "that button in the Central Information Area (CIA).");
    EXPECT_EQ(help[1].kind, KEYHELP_TEXT);
    // The leading line break and the double blanks belong to the text. Tidying them up in the
    // table would fail here.
    EXPECT_EQ(help[1].text, "\nFor a list of keyboard shortcuts, hold this button and press the semi-colon \";\" key  "
                            "on the keyboard.  The Scroll Lock key must be On to use keyboard shortcuts.");

    const std::vector<Paragraph> curve = paragraphs(159);
    // One kind per paragraph, 0 for KEYHELP_TEXT and 1 for KEYHELP_EXAMPLE. The zeros stand at 0,
    // 1, 5, 6 and 9, which matches the five texts expected below.
    const std::vector<int> kinds = {0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1};
    ASSERT_EQ(curve.size(), kinds.size());
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_EQ(curve[i].kind, kinds[i]) << i;
        // Examples are checked by their kind only; the wording is compared for the text
        // paragraphs, in order.
        if (curve[i].kind == KEYHELP_TEXT)
            texts.push_back(curve[i].text);
    }
    const std::vector<std::string> expected = {
        "When pressed after [Cue]:",
        "Used to apply a curve to a cue or cue part, or to remove a curve if one is already applied.",
        "When pressed from Patch:",
        "Used to assign a curve to an address in patch.   From channel view:",
        "From address view:",
    };
    EXPECT_EQ(texts, expected);
}

// Every written paragraph says something, examples in the house form: the
// keys in brackets (with notes such as "(hold)"), " - ", the effect.
TEST(KeyHelpTable, ParagraphsFollowTheHouseStyle)
{
    for (const KeyHelpSourceC& source : KeyHelpSources()) {
        // The lines of key 573 are of kind KEYHELP_SHORTCUT and laid out in columns, so neither
        // check on kind nor the one on examples fits them. ShortcutLinesAreLaidOutInColumns covers
        // them.
        if (source.m_KeyId == 573)
            continue;
        for (const KeyHelpSourceLineC& line : source.m_Paragraphs) {
            const std::string text = line.m_Text;
            EXPECT_TRUE(line.m_Kind == KEYHELP_TEXT || line.m_Kind == KEYHELP_EXAMPLE) << source.m_Title;
            // At least 11 characters are needed, which catches empty or cut-off paragraphs. The
            // title is printed with each failure because the loop runs over all keys.
            EXPECT_GT(text.size(), 10u) << source.m_Title;
            if (line.m_Kind == KEYHELP_EXAMPLE) {
                EXPECT_EQ(text.front(), '[') << source.m_Title << ": " << text;
                EXPECT_NE(text.find(" - "), std::string::npos) << source.m_Title << ": " << text;
            }
        }
    }
}

// Rebuilds the expected layout of each shortcut line from the parsed pair and compares it piece by
// piece, so a failure tells which column is off.
TEST(KeyHelpTable, ShortcutLinesAreLaidOutInColumns)
{
    const std::vector<std::pair<std::string, std::string>> listed = ListedShortcuts();
    ASSERT_EQ(listed.size(), 120u);
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    const KeyHelpSourceC* shortcuts = FindSource(sources, 573);
    ASSERT_NE(shortcuts, nullptr);
    // Both lists must have the same length, because the loop uses one index for the pair and for
    // the paragraph.
    ASSERT_EQ(shortcuts->m_Paragraphs.size(), listed.size());

    // The names must be spelled exactly as in kShortcutList. Any other name is expected to have
    // the blank before its hyphens.
    const std::set<std::string> withoutBlank = {"0-9", "Assert (Playback)", "Encoder Color", "Encoder Custom"};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& [name, key] = listed[i];
        const std::string line = shortcuts->m_Paragraphs[i].m_Text;
        EXPECT_EQ(shortcuts->m_Paragraphs[i].m_Kind, KEYHELP_SHORTCUT);
        // The name, one blank (not in four lines), hyphens up to and including
        // the 29th character, one blank, the keyboard key from the 31st on.
        const std::size_t hyphensFrom = name.size() + (withoutBlank.count(name) ? 0 : 1);
        // The 29 characters of name and hyphens, one blank and at least one character of the key
        // make 31. A shorter line stops the test here, before line[29] and substr(30) rely on that
        // length.
        ASSERT_GE(line.size(), 31u) << line;
        EXPECT_EQ(line.substr(0, name.size()), name) << line;
        EXPECT_EQ(line.substr(name.size(), hyphensFrom - name.size()), withoutBlank.count(name) ? "" : " ") << line;
        EXPECT_EQ(line.substr(hyphensFrom, 29 - hyphensFrom), std::string(29 - hyphensFrom, '-')) << line;
        EXPECT_EQ(line[29], ' ') << line;
        EXPECT_EQ(line.substr(30), key) << line;
    }
    // Three lines written out in full, the first, second and last, check the column arithmetic
    // above against literal text.
    EXPECT_STREQ(shortcuts->m_Paragraphs[0].m_Text, "0-9-------------------------- 0-9");
    EXPECT_STREQ(shortcuts->m_Paragraphs[1].m_Text, ". --------------------------- .");
    EXPECT_STREQ(shortcuts->m_Paragraphs[119].m_Text, "Update ---------------------- U");
}

} // namespace
