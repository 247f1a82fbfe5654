// The key help source texts, in fill order: each key starts with its title
// line (key id, and the context name where it differs from the title),
// followed by its paragraphs. Key names in square brackets, soft keys in
// braces; an example is a key sequence, " - " and its effect.
#include "Text/KeyHelpTable.h"

namespace {

// Opens a key's entry; the lines after it belong to this key until the next title. The key id, not
// the title text, tells entries apart, since titles repeat: "Command History" stands under both
// 145 and 794, and "Type" under both 485 and 797. Id 0 is a real key here (the number keys), so
// zero must not be read as "no key". Keep ids within 0 to 804, because KeyHelpManager::GetEntry
// turns other keys away. With contextName left out the line carries null; Title(534, "Delete",
// "Delete (Macro)") passes one because key 37 is titled "Delete" as well.
constexpr KeyHelpSourceLineC Title(int keyId, const char* text, const char* contextName = nullptr)
{
    // The braces fill the line by position: kind, text, key id, context name. The two strings have
    // the same type, so swapping them would still compile and put the context name where the title
    // belongs. The pointers are stored as given and no text is copied, so pass string literals,
    // which live as long as the program.
    return {KEYHELP_TITLE, text, keyId, contextName};
}

// Makes one paragraph of running text. It takes no key id: the paragraph belongs to the nearest
// Title above it, so moving the line past another title hands it to a different key. A paragraph
// may also act as a heading for the examples below it. Under key 159, "When pressed after [Cue]:"
// leads to three examples, then "When pressed from Patch:" opens the next group. Grouping an
// entry's lines by kind would tear such headings from their examples.
constexpr KeyHelpSourceLineC Text(const char* text)
{
    // Only the kind and the text are given; the key id and context name are left at whatever
    // KeyHelpSourceLineC gives them by default. Code that walks the lines therefore has to test
    // the kind before it uses the id, and must carry the key over from the last title.
    return {KEYHELP_TEXT, text};
}

// Makes one worked example, kept apart from running text by its kind. Each digit is written as its
// own key press, so [1] [Thru] [1] [0] means 1 through 10. The minus key is written [-], with
// brackets directly around the sign, which keeps it distinct from the spaced " - " before the
// effect: in "[1] [Thru] [1] [0] [-] [5] [Enter] - selects channels 1 through 10 except channel
// 5." only the second dash is the divider. Keep that spacing in new examples.
constexpr KeyHelpSourceLineC Example(const char* text)
{
    // The text goes in whole, with the key sequence and its effect still in one string. Apart from
    // the kind, this line is built exactly as Text builds a paragraph, so the kind is all that
    // marks it as an example.
    return {KEYHELP_EXAMPLE, text};
}

// Makes one row of the keyboard shortcut list, used under key 573. The columns are made by hand:
// name, dashes and any space between them fill 29 characters, then comes a space and the shortcut.
// "Module 1 Connected" has 18 characters, so it takes a space and 10 dashes; "Assert (Playback)"
// has 17 and runs straight into 12 dashes. A new row needs the same count to line up, and even
// then only in a fixed-width font. Two names may give the same shortcut, as "Fader Off" and "Off"
// both do with Shift O.
constexpr KeyHelpSourceLineC Shortcut(const char* text)
{
    // The row is stored as one string and nothing here splits the name from the shortcut or checks
    // the padding, so a miscounted row of dashes compiles and shows up only as a crooked column.
    return {KEYHELP_SHORTCUT, text};
}

// One flat array in which position alone ties lines to keys. Elements 0 to 4 are the "+" entry
// (title, one paragraph, three examples) and element 5 is the title of key 104. The first element
// must be a title, or the lines before the first title would have no key. Ids are not in rising
// order (41, 104, 40, 105 and so on), so a binary search by id would fail. Give each title at
// least one line below it, since GetEntry reports false for an entry without paragraphs. Being
// constexpr, the table is ready before any startup code runs.
constexpr KeyHelpSourceLineC kLines[] = {
    Title(41, "+"),
    Text("Represents \"and\" or \"plus\" in the command line."),
    Example("[1] [+] [7] [Enter] - selects channels 1 and 7."),
    Example("[Group] [5] [+] [9] [At] [6] <0> [Enter] - selects group 5 and channel 9 and sets their intensity to 60%."),
    Example("[Group] [5] [+] [Group] [9] [Enter] - selects groups 5 and 9."),

    Title(104, "+%"),
    Text("Raises the level of the selected channels by the plus step (Plus %) of your Manual Control settings (10% by default). The command runs at once; no [Enter] is needed."),
    Text("After a finished channel command, [+%] raises the same channels and parameters again, so it can be pressed repeatedly."),
    Example("[1] [Thru] [5] [At] [5] [Enter] [+%] - sets channels 1 through 5 to 50%, then raises them to 60%."),

    Title(40, "-"),
    Text("Represents \"minus\" or \"except\" in the command line: it takes channels or groups out of a selection. After [At] it lowers levels by the amount that follows."),
    Example("[1] [Thru] [1] [0] [-] [5] [Enter] - selects channels 1 through 10 except channel 5."),
    Example("[Group] [2] [-] [7] [Enter] - selects the channels of group 2 without channel 7."),
    Example("[-] [3] [Enter] - removes channel 3 from the channels already selected."),
    Example("[1] [Thru] [5] [At] [-] [2] <0> [Enter] - lowers the intensity of channels 1 through 5 by 20%."),

    Title(105, "-%"),
    Text("Lowers the level of the selected channels by the minus step (Minus %) of your Manual Control settings (10% by default). The command runs at once; no [Enter] is needed."),
    Text("After a finished channel command, [-%] lowers the same channels and parameters again, so it can be pressed repeatedly."),
    Example("[1] [Thru] [5] [Full] [Enter] [-%] - sets channels 1 through 5 to full, then lowers them to 90%."),

    Title(57, "/"),
    Text("Separates a cue list number from a cue number: 2/5 is cue 5 of cue list 2."),
    Text("After [At] it sets a level in proportion to the present one: the number is a percentage of the present level."),
    Text("In submaster times it separates the up time, the dwell time and the down time."),
    Example("[Cue] [2] [/] [5] [Enter] - selects cue 5 of cue list 2."),
    Example("[1] [Thru] [5] [At] [/] [5] <0> [Enter] - sets channels 1 through 5 to half of their present levels."),
    Example("[Sub] [4] [Time] [3] [/] [2] [/] [5] [Enter] - gives submaster 4 an up time of 3 seconds, a dwell time of 2 seconds and a down time of 5 seconds."),

    Title(39, "."),
    Text("Enters a decimal point: for point cues, part numbers, times and levels with decimals."),
    Example("[Record] [Cue] [2] [.] [5] [Enter] - records cue 2.5 between cues 2 and 3."),

    Title(106, "About"),
    Text("Shows the About page in the Central Information Area (CIA): what the console knows about the channel, cue, palette, preset, submaster, effect or macro you are working with."),
    Text("The page follows your last command: it describes the target of that command or, when the command had no target, the selected channels. With nothing to describe it shows the system information."),
    Text("For a channel it shows its current and background values, its patch, how many cues move it, and its most recent moves."),
    Text("Hold [About] and press the [Load] button of a fader to see the About page of the playback, submaster or grandmaster on that fader."),
    Example("[5] [Enter] [About] - shows the About page of channel 5."),
    Example("[About] (hold) [Load] (fader 3) - shows the About page of the target on fader 3."),

    Title(63, "Assert"),
    Text("In a cue, makes channels play their tracked values again when the cue runs, even though the cue does not move them."),
    Text("After channels it asserts those channels only; after [Cue] and a number it asserts the whole cue. Giving the same assert again removes it."),
    Text("In Live, [Assert] after a channel selection asserts those channels in the current cue."),
    Text("Asserted cues are marked A (a when only some channels are asserted) in the cue displays."),
    Example("[Cue] [5] [Assert] [Enter] - asserts cue 5."),
    Example("[1] [Thru] [4] [Assert] [Enter] - asserts channels 1 through 4 in the current cue."),

    Title(230, "Assert (Playback Section)"),
    Text("Hold this key and press the [Load] buttons of faders, then release it: the current cues of those playbacks are fired again and the submasters are asserted. Press the [Load] button of the A/B faders to include the master playback."),

    Title(10, "At"),
    Text("Sets a level: the channels or parameters named before it take the level that follows. A single digit means tens: [At] [5] is 50%."),
    Example("[1] [At] [5] [Enter] - sets channel 1 to 50%."),
    Example("[1] [Thru] [5] [At] [3] [3] [Enter] - sets channels 1 through 5 to 33%."),
    Example("[2] [At] [Color Palette] [4] [Enter] - sets channel 2 to color palette 4."),

    Title(115, "Beam Palette"),
    Text("Beam palettes hold the beam parameters of channels (gobo, iris, zoom, prism and the like) for use in cues and presets. Channels set from a palette stay linked to it: when the palette changes, every cue that uses it changes with it."),
    Text("[Record] [Beam Palette] and a number stores the beam parameters of the selected channels."),
    Text("Press [Beam Palette] twice quickly to open the list of presets and palettes showing the beam palettes."),
    Text("Hold [Blind] and press [Beam Palette] to edit beam palettes in the blind channel display."),
    Example("[Record] [Beam Palette] [2] [Enter] - records beam palette 2 from the selected channels."),
    Example("[1] [Thru] [6] [Beam Palette] [2] [Enter] - sets channels 1 through 6 to beam palette 2."),

    Title(45, "Blind"),
    Text("Tap [Blind] to show the blind channel display of the current cue; tap it again to step through the blind displays. Hold it and press [Cue], [Sub], [Preset] or a palette key to show that kind of target in the blind channel display, or [Group], [Park], [Effect] or [Curve] to open the list of those targets. Blind changes nothing on stage."),

    Title(142, "Block"),
    Text("Blocks a cue: its values are stored as hard values, so changes tracked from earlier cues stop there and do not reach it or the cues after it."),
    Text("After channels it blocks those channels only. Giving the same block again removes it."),
    Text("Blocked cues are marked B (b for partly blocked) in the cue displays."),
    Example("[Cue] [8] [Block] [Enter] - blocks cue 8."),

    Title(81, "Capture"),
    Text("In Live, captures the selected channels: their present levels become manual levels that stay on stage until the channels are released."),
    Text("Capturing the same channels again releases them; [Capture] [Enter] without a selection releases every captured channel."),
    Example("[1] [Thru] [5] [Capture] [Enter] - captures channels 1 through 5 at their present levels."),

    Title(36, "Clear"),
    Text("Erases the command line one step at a time: each press removes the last word, or the last digit of a number. After a command has run it clears the command line and the channel selection, and it clears an error message."),
    Example("[1] [Thru] [1] [2] [Clear] - leaves 1 Thru 1 on the command line."),

    Title(363, "Color (Encoder Section)"),
    Text("Gives the encoders the color parameters of the selected channels. Press it again to show the next color page, or hold it, type a page number and release it to go to that page."),

    Title(114, "Color Palette"),
    Text("Color palettes hold the color parameters of channels for use in cues and presets. Channels set from a palette stay linked to it: when the palette changes, every cue that uses it changes with it."),
    Text("[Record] [Color Palette] and a number stores the color parameters of the selected channels."),
    Text("Press [Color Palette] twice quickly to open the list of presets and palettes showing the color palettes."),
    Text("Hold [Blind] and press [Color Palette] to edit color palettes in the blind channel display."),
    Example("[Record] [Color Palette] [3] [Enter] - records color palette 3 from the selected channels."),
    Example("[1] [Thru] [5] [Color Palette] [3] [Enter] - sets channels 1 through 5 to color palette 3."),

    Title(71, "Copy To"),
    Text("Copies a target to another target: a cue, group, palette, preset, submaster, effect, macro, snapshot or curve to a new number, or the levels of selected channels into a target."),
    Example("[Cue] [5] [Copy To] [Cue] [9] [Enter] - copies cue 5 to cue 9."),
    Example("[Group] [1] [Copy To] [Group] [2] [Enter] - copies group 1 to group 2."),
    Example("[Cue] [3] [Copy To] [Sub] [7] [Enter] - copies the levels of cue 3 into submaster 7."),

    Title(26, "Cue"),
    Text("Names a cue: as the target of a command (record, update, delete, timing and attributes), or in Blind as the cue to edit. A cue list is given before [/]: [Cue] [2] [/] [5] is cue 5 of list 2."),
    Text("Press [Cue] twice quickly to open the Cue List Index."),
    Example("[Cue] [5] [Time] [3] [Enter] - gives cue 5 a fade time of 3 seconds."),

    Title(228, "Cue Only/Track"),
    Text("Adds Cue Only or Track to a record, update or delete command; pressed again it changes one into the other."),
    Text("Cue Only: the change stays in the cue; the cues after it keep their look."),
    Text("Track: the change tracks on into the following cues until a cue moves the channel again."),
    Text("Your default (Cue Only Mode or Tracking Mode) is set on the Record Defaults page of the Desk settings."),
    Example("[Record] [Cue] [5] [Cue Only/Track] [Enter] - records cue 5 cue only or tracking, as the command line shows."),

    Title(367, "Custom (Encoder Section)"),
    Text("Gives the encoders the remaining (custom and control) parameters of the selected channels. Press it again to show the next page, or hold it, type a page number and release it to go to that page."),

    Title(380, "Data"),
    Text("Changes whether the displays show references (palette and preset numbers) or the data values behind them."),

    Title(13, "Delay"),
    Text("Sets a delay: the time a fade waits before it starts. After a cue it delays the cue's fade; with a category key ([Focus], [Color], [Beam]) it delays that part of the cue only."),
    Example("[Cue] [5] [Delay] [2] [Enter] - cue 5 starts to fade 2 seconds after [Go]."),
    Example("[Cue] [5] [Delay] [Enter] - gives cue 5 the default delay."),

    Title(37, "Delete"),
    Text("Deletes the targets that follow it: cues, groups, palettes, presets, submasters, effects, macros, snapshots and curves."),
    Text("When Delete Confirm is enabled the command line shows \"Please Confirm\": press [Enter] a second time to delete."),
    Example("[Delete] [Cue] [5] [Enter] [Enter] - deletes cue 5."),

    Title(354, "Displays"),
    Text("Puts the display keys on the soft keys: {Effect Status}, {Color Picker}, {Patch}, {Setup}, {Curves} and {Browser}, and shows the current page of the Central Information Area (CIA) again."),

    Title(118, "Effect"),
    Text("Names an effect: as the target of a command, to edit its settings or steps. A new effect number creates the effect; the soft keys then offer its type (StepBased, Linear, Absolute, Focus or Color)."),
    Text("In Live, after a channel selection, [Effect] and a number runs that effect on the channels."),
    Text("Press [Effect] twice quickly to open the effects list."),
    Example("[Effect] [5] [Rate] [1] [5] [0] [Enter] - sets the rate of effect 5 to 150%."),
    Example("[1] [Thru] [8] [Effect] [2] [Enter] - runs effect 2 on channels 1 through 8."),

    Title(38, "Enter"),
    Text("Completes the command on the command line and carries it out. When the command line shows \"Please Confirm\", press [Enter] again to confirm."),

    Title(355, "Escape"),
    Text("Closes the active display: the browser, the key help page or the current tab."),

    Title(379, "Expand"),
    Text("Tap [Expand] to let the active display spread over the neighbouring areas of the screen; tap it again to return it to its own area."),
    Text("Hold [Expand] and press the arrow keys to grow the display by one area ([Right], [Up]) or shrink it by one ([Left], [Down])."),

    Title(353, "Fader Page"),
    Text("Tap [Fader Page] to show the next fader page on the playback faders; the motorised faders move to the levels of that page."),
    Text("Hold [Fader Page], type a page number and release it to go to that page. Turning the rate wheel while it is held steps through the pages."),
    Example("[Fader Page] (hold) [1] [2] (release) - shows fader page 12."),

    Title(83, "Filter (CIA)"),
    Text("Hold [Filter] and press parameter buttons or parameter category keys to add them to your record filter, or to remove them when they are already in it."),
    Text("While [Filter] is held the parameter buttons show every parameter of the patch, and the \"Clear Filter\" button removes all filters."),
    Text("While filters are set, record commands store only the filtered parameters."),

    Title(65, "Playback Filter (Playback Faders)"),
    Text("Reserved for the filters of playbacks and submasters: hold it and press the [Load] buttons of faders, then release it. In this version it does not change the playbacks."),

    Title(211, "Flexi"),
    Text("Tap [Flexi] to switch the active channel display between all channels and a shorter flexi list of channels."),
    Text("Hold [Flexi] and press a soft key to choose the list: {All}, {Patch}, {Show}, {Active}, {Moved} or {Selected}."),
    Text("{All} shows every channel; {Patch} shows the patched channels."),
    Text("{Show} shows the channels that the show's cue lists use."),
    Text("{Active} shows the channels that are active in the current target; {Moved} shows the channels that the current target moves."),
    Text("{Selected} shows only the selected channels. The selected channels are shown in every list."),
    Example("[Flexi] (hold) {Patch} (release) - shows only the patched channels."),

    Title(117, "Focus Palette"),
    Text("Focus palettes hold the focus parameters of channels (pan, tilt and the like) for use in cues and presets. Channels set from a palette stay linked to it: when the palette changes, every cue that uses it changes with it."),
    Text("[Record] [Focus Palette] and a number stores the focus parameters of the selected channels."),
    Text("Press [Focus Palette] twice quickly to open the list of presets and palettes showing the focus palettes."),
    Text("Hold [Blind] and press [Focus Palette] to edit focus palettes in the blind channel display."),
    Example("[Record] [Focus Palette] [1] [Enter] - records focus palette 1 from the selected channels."),
    Example("[1] [Thru] [4] [Focus Palette] [1] [Enter] - points channels 1 through 4 to focus palette 1."),

    Title(32, "Follow/Hang"),
    Text("Gives a cue a follow time: after [Go], the next cue of the list goes by itself once the follow time has passed."),
    Text("Press [Follow/Hang] twice for a hang time instead; pressing it again switches back to a follow."),
    Text("Follow and hang times are shown as F and H in the cue displays."),
    Example("[Cue] [5] [Follow/Hang] [3] [Enter] - cue 5 gets a follow time of 3 seconds."),
    Example("[Cue] [5] [Follow/Hang] [Follow/Hang] [2] [Enter] - cue 5 gets a hang time of 2 seconds."),

    Title(366, "Form (Encoder Section)"),
    Text("Gives the encoders the beam and form parameters of the selected channels. Press it again to show the next page, or hold it, type a page number and release it to go to that page."),

    Title(210, "Format"),
    Text("Tap [Format] to switch the active display to its next format (for example channel, table or packed table)."),
    Text("Hold [Format] and turn the level wheel to zoom the active display in or out."),
    Example("[Format] - switches the live channel display between its formats."),

    Title(75, "Freeze"),
    Text("Stops the fades and effects of playbacks where they are; given again it lets them run on. [Freeze] [Enter] freezes every playback. Hold [Freeze] and press the [Load] buttons of faders, then release it, to freeze only the playbacks on those faders."),
    Example("[Effect] [3] [Freeze] [Enter] - freezes effect 3; the same command again lets it run on."),

    Title(15, "Full"),
    Text("Sets the selected channels or parameters to their maximum level."),
    Example("[1] [Full] [Enter] - sets channel 1 to full."),
    Example("[Group] [3] [Full] [Enter] - sets the channels of group 3 to full."),
    Example("[1] [Thru] [5] [Full] [Enter] [-%] - sets channels 1 through 5 to full, then to 90%."),

    Title(343, "Go / Bump (Playback Faders)"),
    Text("On a fader with a playback: fires the next cue of that playback."),
    Text("On a fader with a submaster: bumps the submaster while the button is held. On a grandmaster's fader, pressing its [Go] and [Stop/Back] buttons together gives a blackout."),

    Title(62, "Go"),
    Text("Fires the next cue on the master playback. When the playback is stopped, [Go] lets it run on."),

    Title(66, "Go To Cue"),
    Text("Jumps a playback to any cue, fading to that cue's look in your Go To Cue time (5 seconds by default). [Go To Cue] [Enter] goes to the empty state before the first cue."),
    Text("The soft keys offer options: {Single Param} and {Multi Param} move only the channels with one parameter or with several, {Moves Only} takes only the moves of the cue, {PlusLinks} follows the cue's links and loops."),
    Example("[Go To Cue] [1] [5] [Enter] - goes to cue 15."),
    Example("[Go To Cue] [5] [Time] [1] [0] [Enter] - goes to cue 5 in 10 seconds."),
    Example("[Go To Cue] [Out] [Enter] - fades the playback out."),

    Title(68, "GOTO Cue 0 (Playback Section)"),
    Text("Hold this key and press the [Load] buttons of playback faders, then release it: those playbacks go back to their empty state before the first cue."),
    Text("Press the [Load] button of the A/B faders while holding it to clear the master playback."),

    Title(16, "Group"),
    Text("Names a group: a stored selection of channels with their order."),
    Text("Press [Group] twice quickly to open the group list."),
    Example("[Group] [5] [Enter] - selects the channels of group 5."),
    Example("[Record] [Group] [5] [Enter] - stores the selected channels as group 5."),
    Example("[Group] [5] [At] [Full] [Enter] - sets the channels of group 5 to full."),

    Title(78, "Help"),
    Text("Holding this button and pressing any other button will display a short definition for that button in the Central Information Area (CIA)."),
    Text("\nFor a list of keyboard shortcuts, hold this button and press the semi-colon \";\" key  on the keyboard.  The Scroll Lock key must be On to use keyboard shortcuts."),

    Title(608, "Home"),
    Text("Sets the non-intensity parameters of the selected channels to their home values; intensity is not changed."),
    Text("After parameter names or a category key, only those parameters go home."),
    Example("[1] [Thru] [4] [Home] [Enter] - sends every parameter of channels 1 through 4 except intensity home."),
    Example("[5] [Focus] [Home] [Enter] - sends the focus parameters of channel 5 home."),

    Title(365, "Image (Encoder Section)"),
    Text("Gives the encoders the image parameters (gobos and the like) of the selected channels. Press it again to show the next page, or hold it, type a page number and release it to go to that page."),

    Title(116, "Intensity Palette"),
    Text("Intensity palettes hold intensity levels of channels for use in cues and presets. Channels set from a palette stay linked to it: when the palette changes, every cue that uses it changes with it."),
    Text("Press [Intensity Palette] twice quickly to open the list of presets and palettes showing the intensity palettes; hold [Blind] and press it to edit them in the blind channel display."),
    Example("[Record] [Intensity Palette] [1] [Enter] - records intensity palette 1 from the selected channels."),
    Example("[1] [Thru] [1] [0] [Intensity Palette] [1] [Enter] - sets channels 1 through 10 to intensity palette 1."),
    Example("[Intensity Palette] [1] [Copy To] [Intensity Palette] [2] [Enter] - copies intensity palette 1 to 2."),

    Title(11, "Label/Note"),
    Text("Gives a target a label: type the words after [Label/Note] and press [Enter]. [Label/Note] [Enter] alone clears the label."),
    Text("In Patch, [Label/Note] labels the patched channels; Text 1 to 4 and Notes hold further texts."),
    Example("[Cue] [5] [Label/Note] Act One [Enter] - labels cue 5 Act One."),
    Example("[Group] [3] [Label/Note] [Enter] - clears the label of group 3."),

    Title(77, "Last"),
    Text("Steps back: to the previous channel of the selection, the previous cue, or the previous stored target of the kind you are working with."),
    Text("After a finished channel command, [Last] runs the same command on the previous channel. Held, it repeats."),
    Example("[5] [Enter] [Last] - selects channel 4."),
    Example("[1] [At] [Color Palette] [Last] [Enter] - sets channel 1 to the color palette before the one it uses."),

    Title(21, "Learn"),
    Text("Records a macro: press [Learn], then [Macro] and a number and [Enter] (or a macro key), and everything you do next is recorded into that macro while it is carried out. Press [Learn] again to end the recording."),
    Example("[Learn] [Macro] [1] [2] [Enter] ... [Learn] - records macro 12."),

    Title(31, "Level"),
    Text("Sets the selected channels to the Level of your Manual Control settings (100% by default)."),
    Example("[1] [Thru] [5] [Level] [Enter] - sets channels 1 through 5 to your level."),

    Title(44, "Live"),
    Text("Switches the channel display to Live, where commands act on the stage. Tap it again to step through the live displays."),

    Title(322, "Load"),
    Text("The [Load] button above each playback fader loads the fader: after a cue list or submaster has been named on the command line it puts that cue list or submaster on the fader."),
    Text("After [Cue] and a cue number it loads that cue on the fader's playback, ready for [Go]."),
    Text("With nothing named it puts the fader's current cue or submaster on the command line. While a playback key such as [Release] is held, it picks the fader for that key."),
    Example("[Sub] [7] [Enter] [Load] (fader 4) - puts submaster 7 on fader 4."),

    Title(102, "Macro"),
    Text("Runs a macro: [Macro], its number and [Enter]. Macros are recorded with [Learn] and edited in the macro editor."),
    Text("Press [Macro] twice quickly to open the macro editor."),
    Example("[Macro] [4] [Enter] - runs macro 4."),
    Example("[Learn] [Macro] [4] [Enter] - starts recording macro 4."),

    Title(69, "Manual Override"),
    Text("Hold [Manual Override] and press the [Load] buttons of playback faders, then release it: the running fades of those playbacks stop following their time, and the faders take them over from where they are."),
    Text("Press the [Load] button of the A/B faders while holding it to take over the master playback."),

    Title(22, "Mark"),
    Text("Moves lights while they are dark: the non-intensity parameters of channels that fade up in a cue are set in an earlier cue where the channels are out."),
    Text("After channels it marks those channels; [Mark] [At] [Cue] and a number marks them into that cue."),
    Text("Marks are shown as M in the cue displays, and R where a cue carries a marked move."),
    Text("Mark cannot be given while AutoMark is on: AutoMark marks by itself."),
    Example("[1] [Thru] [4] [Mark] [Enter] - marks channels 1 through 4 in the current cue."),

    Title(232, "More SK"),
    Text("Shows the next page of soft keys when the soft keys have more than one page."),

    Title(76, "Next"),
    Text("Steps forward: to the next channel of the selection, the next cue, or the next stored target of the kind you are working with."),
    Text("After a finished channel command, [Next] runs the same command on the next channel. Held, it repeats."),
    Example("[5] [Enter] [Next] - selects channel 6."),
    Example("[1] [At] [Color Palette] [Next] [Enter] - sets channel 1 to the color palette after the one it uses."),

    Title(0, "Numerical values (0 through 9)"),
    Text("Enter numbers: channel numbers, levels, times and target numbers. A single digit after [At] means tens: [At] [5] is 50%."),

    Title(572, "Off"),
    Text("Hold [Off] and press the [Load] buttons of playback faders, then release it: those playbacks are emptied and the effects they started end."),
    Text("Press the [Load] button of the A/B faders while holding it to switch off the master playback."),
    Text("Unlike [Release], [Off] does not hand the channels back to the master playback."),

    Title(24, "Out"),
    Text("Sets the selected channels to zero. The command runs at once; no [Enter] is needed."),
    Example("[1] [Thru] [5] [Out] - sets channels 1 through 5 to zero."),
    Example("[Go To Cue] [Out] [Enter] - fades the playback out."),

    Title(58, "Page (Arrow keys)"),
    Text("Move between the displays and areas of the screen. With Scroll Lock (page mode) on, they move within the active display or pop-up instead."),
    Text("Hold [Tab] and press [Left] or [Right] to change tab; hold [Expand] and press an arrow to grow or shrink the expanded display. Held, they repeat."),

    Title(215, "Param"),
    Text("Hold [Param] and press a parameter button or category key to show that parameter or category in the parameter view of the displays."),
    Text("While [Param] is held the parameter buttons show every parameter of the patch."),

    Title(20, "Park"),
    Text("Parks channels: their present levels are held on stage whatever the cues, submasters and manual levels do, until they are unparked."),
    Text("[Park] on channels that are already parked unparks them."),
    Text("After [At], [Park] parks the channels at that level."),
    Text("[Address], a number, [At], a level and [Park] parks an output address."),
    Text("Press [Park] twice quickly to open the park display, which lists the parked channels and addresses."),
    Example("[1] [Thru] [5] [Park] [Enter] - parks channels 1 through 5 at their present levels."),
    Example("[5] [At] [5] [Park] [Enter] - parks channel 5 at 50%."),
    Example("[Address] [1] [2] [At] [Full] [Park] [Enter] - parks output address 12 at full."),

    Title(25, "Part"),
    Text("Splits a cue into parts, each with its own timing: [Part] and a number names a part of the cue."),
    Example("[Cue] [5] [Part] [2] [Time] [4] [Enter] - gives part 2 of cue 5 a time of 4 seconds."),
    Example("[Record] [Cue] [5] [Part] [3] [Enter] - records the selected channels into part 3 of cue 5."),

    Title(43, "Path"),
    Text("This key has no function in this version of the software."),

    Title(119, "Preset"),
    Text("Presets hold complete looks of channels, every parameter, for use in cues. Channels set from a preset stay linked to it: when the preset changes, every cue that uses it changes with it."),
    Text("[Record] [Preset] and a number stores the selected channels."),
    Text("Press [Preset] twice quickly to open the list of presets and palettes showing the presets."),
    Text("Hold [Blind] and press [Preset] to edit presets in the blind channel display."),
    Example("[Record] [Preset] [7] [Enter] - records preset 7 from the selected channels."),
    Example("[1] [Thru] [5] [Preset] [7] [Enter] - sets channels 1 through 5 to preset 7."),

    Title(34, "Query"),
    Text("Selects channels by what they hold: [Query] followed by a condition and [Enter] selects the channels that meet it."),
    Text("The soft keys offer the conditions {Is In}, {Isn't In}, {Can Be}, {Can't Be} and {Or}."),
    Text("Is In and Isn't In test levels and references: a palette, preset or cue, Full, Out or a level."),
    Text("Can Be and Can't Be test what the channels are able to do, for example whether they have color parameters."),
    Example("[Query] [Is In] [Color Palette] [2] [Enter] - selects the channels that use color palette 2."),
    Example("[Query] [Can Be] [Color] [Enter] - selects the channels with color parameters."),

    Title(371, "Rate"),
    Text("Hold [Rate] and press the [Load] buttons of playback faders (or of the A/B faders), then release it: those playbacks are selected for the rate wheel; selecting a selected playback again deselects it."),
    Text("Turn the rate wheel to speed the fades of the selected playbacks up or to slow them down, from 1 to 2000 percent of their speed."),

    Title(70, "Recall From"),
    Text("Takes the levels of a target for the selected channels: from a cue, group, palette, preset or submaster."),
    Example("[1] [Thru] [5] [Recall From] [Cue] [3] [Enter] - gives channels 1 through 5 their levels of cue 3."),
    Example("[5] [Recall From] [Preset] [2] [Enter] - gives channel 5 its values of preset 2."),

    Title(27, "Record"),
    Text("Stores the look on stage into a cue, group, palette, preset, submaster, effect, macro, snapshot or curve. With Record Confirm on, recording over an existing target asks for a second [Enter]."),
    Example("[Record] [Cue] [5] [Enter] - records cue 5 from the stage."),
    Example("[Record] [Group] [5] [Enter] - stores the selected channels as group 5."),

    Title(35, "Record Only"),
    Text("Records only the channels that you have changed by hand (the manual levels), not the whole look on stage."),
    Example("[Record Only] [Cue] [5] [Enter] - records only the manual changes into cue 5."),
    Example("[Record Only] [Sub] [3] [Enter] - records only the manual changes into submaster 3."),

    Title(74, "Release"),
    Text("Hold [Release] and press the [Load] buttons of faders, then release it: the playbacks on those faders are emptied and their channels go back to the cue of the master playback; the submasters are unloaded."),
    Text("Press the [Load] button of the A/B faders while holding it to release the master playback."),

    Title(17, "Rem Dim"),
    Text("Remainder dim: sets every channel on stage that is not selected to zero, so that only the selected channels stay up."),
    Text("Submaster levels are left as they are."),
    Text("Pressing [Rem Dim] again brings the other channels back to their levels from before."),
    Text("Rem Dim works in Live."),
    Example("[5] [Rem Dim] [Enter] - leaves only channel 5 up."),
    Example("[Group] [2] [Rem Dim] [Enter] - leaves only the channels of group 2 up."),
    Example("[5] [Rem Dim] [Enter] [Next] - moves the remainder dim on to channel 6."),

    Title(120, "Scroll Lock"),
    Text("Switches page mode on and off. With page mode on the arrow keys move within the active display or pop-up; with it off they move between the displays."),

    Title(213, "Select"),
    Text("Carries out the select action of the active display: opens the item chosen in the browser, confirms the entry of a list, or picks a display."),

    Title(93, "Select Active"),
    Text("Selects every channel that is active on stage."),
    Text("After a selection it keeps only the active channels of that selection."),
    Example("[Group] [1] [Select Active] [Enter] - selects the active channels of group 1."),

    Title(86, "Select Last"),
    Text("Brings back the last channel selection, so that the next command works on the same channels."),

    Title(87, "Select Manual"),
    Text("Selects every channel that has a manual level."),
    Text("After a selection it keeps only the manual channels of that selection."),
    Example("[Select Manual] [Record Only] [Cue] [5] [Enter] - selects the manual channels and records them into cue 5."),

    Title(364, "Shutter (Encoder Section)"),
    Text("Gives the encoders the shutter parameters of the selected channels. Press it again to show the next page, or hold it, type a page number and release it to go to that page."),

    Title(103, "Snapshot"),
    Text("Snapshots store the layout of the displays and settings of the console, to recall it later."),
    Text("[Snapshot] and a number recalls the snapshot; [Record] [Snapshot] and a number stores it."),
    Text("When recording, the soft keys choose what a snapshot holds: {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters}."),
    Text("Press [Snapshot] twice quickly to open the snapshot list."),
    Example("[Record] [Snapshot] [2] [Enter] - stores snapshot 2."),
    Example("[Snapshot] [2] [Enter] - recalls snapshot 2."),

    Title(23, "Sneak"),
    Text("Releases manual levels: the selected channels fade back to the levels that the playbacks and submasters give them, or to their home values."),
    Text("The fade uses your Sneak Time (5 seconds by default) or the time typed after [Sneak]."),
    Text("Sneak works in Live."),
    Text("[Effect], a number and [Sneak] refreshes that running effect with its stored settings, dropping the changes made to it with the encoders."),
    Example("[1] [Thru] [5] [Sneak] [Enter] - releases the manual levels of channels 1 through 5."),
    Example("[1] [Thru] [5] [Sneak] [3] [Enter] - releases them in 3 seconds."),
    Example("[Select Manual] [Sneak] [Enter] - releases every manual level."),

    Title(50, "Stop/Back"),
    Text("Stops the running fades of the master playback; pressed again while stopped, it goes back to the previous cue."),
    Text("The [Stop/Back] button of a playback fader does the same for that fader's playback."),

    Title(231, "Stop Effect"),
    Text("Stops running effects."),
    Text("[Stop Effect] [Enter] stops every running effect."),
    Text("In Live, after channels, it takes the effects off those channels."),
    Text("After [Effect] and a number it stops only that effect."),
    Text("Hold [Stop Effect] and press the [Load] buttons of faders, then release it, to stop the effects that those playbacks started."),
    Example("[1] [Thru] [5] [Stop Effect] [Enter] - stops the effects on channels 1 through 5."),
    Example("[Effect] [3] [Stop Effect] [Enter] - stops effect 3."),

    Title(28, "Sub"),
    Text("Names a submaster: as the target of a command, to set its level, times, label or type."),
    Text("Press [Sub] twice quickly to open the submaster list."),
    Example("[Record] [Sub] [5] [Enter] - records the look on stage into submaster 5."),
    Example("[Sub] [5] [At] [5] [Enter] - sets submaster 5 to 50%."),
    Example("[Sub] [5] [Time] [3] [Enter] - gives submaster 5 an up time of 3 seconds."),
    Example("[Sub] [5] [Label/Note] Band [Enter] - labels submaster 5 Band."),

    Title(209, "Tab"),
    Text("Tap [Tab] to show the next tab of the active area."),
    Text("Hold [Tab] and type a number to go to that tab, or press [Left] or [Right] to go to the previous or next tab."),

    Title(29, "Thru"),
    Text("Selects a range: every channel or target from the number before [Thru] to the number after it."),
    Example("[1] [Thru] [1] [0] [Enter] - selects channels 1 through 10."),
    Example("[Delete] [Cue] [5] [Thru] [9] [Enter] - deletes cues 5 through 9."),

    Title(18, "Time"),
    Text("Sets a fade time in seconds. The last two digits of a longer number are seconds and the digits before them minutes: 130 is 1 minute 30 seconds."),
    Text("After a cue it sets the cue's time; after a category key ([Focus], [Color], [Beam]) the time of that part of the cue only; pressed a second time it moves on to the down time."),
    Text("After channels in Live or in a cue it gives those channels a time of their own."),
    Example("[Cue] [5] [Time] [3] [Enter] - gives cue 5 a fade time of 3 seconds."),
    Example("[Cue] [5] [Time] [3] [Time] [6] [Enter] - gives cue 5 an up time of 3 and a down time of 6 seconds."),
    Example("[Cue] [5] [Time] [Enter] - gives cue 5 the default time."),

    Title(92, "Time (Navigation Key)"),
    Text("Hold this key to show the timing view of the open displays: their columns show times instead of levels while it is held."),

    Title(73, "Timing Disable (Playback Section)"),
    Text("Hold this key and press the [Load] buttons of playback faders, then release it: the cues of those playbacks then run in your default times instead of their own. Do it again to use the cue times again."),
    Text("Press the [Load] button of the A/B faders while holding it to switch the master playback."),
    Text("A playback with disabled timing shows TD on its fader."),

    Title(19, "Trace"),
    Text("Records changes back into the cue the values come from, instead of the current cue."),
    Text("Use it with [Record] or [Update] when a value that tracks into this cue should be changed where it was set."),
    Text("Trace can be combined with [Cue Only/Track]."),
    Example("[Update] [Trace] [Enter] - updates the changed values in the cues that they track from."),
    Example("[Record] [Cue] [5] [Trace] [Enter] - records cue 5, putting tracked changes into their source cues."),

    Title(12, "Undo"),
    Text("While a command is being typed, [Undo] clears the command line and the selection."),
    Text("On an empty command line, [Undo] [Enter] takes back the last command that changed the show; [Undo], a number and [Enter] undoes back to that entry of the command history."),
    Example("[Undo] [Enter] - undoes the last command."),

    Title(30, "Update"),
    Text("Writes the changes you have made on stage back into the cues and submasters that play the changed channels."),
    Text("[Update] [Enter] writes every change into the cue or submaster it belongs to; [Update] and a target writes the changes into that target."),
    Text("The changes go in cue only or tracking as your default says; add [Cue Only/Track] to choose, or [Trace] to write into the cues the values come from."),
    Text("The soft keys {Update All}, {Make Abs} and {Break Nested} choose how values that come from palettes and presets are updated. The choice is kept for your later updates."),
    Text("{Make Abs} stores the changed values as absolute values, without their palette or preset references."),
    Example("[Update] [Enter] - writes the changes on stage into the cues and submasters that play them."),
    Example("[Update] [Cue] [5] [Enter] - writes the changes into cue 5."),
    Example("[Update] [Trace] [Enter] - writes the changes into the cues the values come from."),

    Title(679, "ACN_MIDI Receive ID(s)"),
    Text("Sets the ids of the MIDI Show Control messages carried over ACN that this console accepts (1 to 32); several ids are given with [+] and [Thru]. Shown on the Show Settings page of Setup."),
    Example("[ACN_MIDI Receive ID(s)] [1] [Thru] [4] [Enter] - in Setup, accepts the ids 1 through 4."),

    Title(680, "ACN_MIDI Transmit ID"),
    Text("Sets the id (1 to 32) under which this console sends MIDI Show Control messages over ACN. Shown on the Show Settings page of Setup."),
    Example("[ACN_MIDI Transmit ID] [2] [Enter] - in Setup, sends under id 2."),

    Title(473, "Address"),
    Text("In Patch, [Address] patches the selected channels to output addresses; a universe is given before [/]."),
    Text("In Live, [Address], a number, [At] and a level sets that output address directly. The level is dropped when the command line is cleared, unless [Park] is added."),
    Example("[1] [Address] [2] [/] [1] [Enter] - in Patch, patches channel 1 to address 1 of universe 2."),

    Title(158, "AF/MF"),
    Text("Switches a cue between allfade (AF) and move fade (MF)."),
    Text("When an allfade cue runs, every intensity on stage that the cue does not hold fades to zero in the cue's down time; a move fade cue changes only what it moves."),
    Example("[Cue] [5] [AF/MF] [Enter] - makes cue 5 an allfade cue, or a move fade cue again."),

    Title(450, "Action"),
    Text("Selects steps of a step-based effect for editing: [Action] and a step number (with [Thru] and a second number for several), then a level, a time, [Delete], [Insert], [Copy To] or [Move To]."),
    Example("[Effect] [5] [Action] [3] [Thru] [5] [At] [5] [Enter] - sets steps 3 through 5 of effect 5 to 50%."),

    Title(243, "Align"),
    Text("This key has no function in this version of the software."),

    Title(542, "Assert Time"),
    Text("Sets the times of an assert, one for each part (up, down, focus, color, beam). In Setup, [Assert Time], a part key and a time sets one of them; the Record Defaults page of the Desk settings shows them."),

    Title(490, "Attributes", "Attributes (Effect)"),
    Text("In an effect command, [Attributes] starts the effect's switches: direction ([Forward], [Reverse]), sign ([Positive], [Negative]), [Bounce], [Build], Alternate and [Random Group]. Each switch changes the setting it names."),
    Example("[Effect] [5] [Attributes] [Bounce] [Enter] - switches bounce for effect 5."),

    Title(440, "Attributes"),
    Text("On the patch page, shows the patch attributes of the channels: proportion, curve, pan and tilt inversion, swap and dimmer doubling."),
    Text("{Patch Fix} returns to the patch view and {Patch DB} shows the channel database."),

    Title(500, "Auto-Mark"),
    Text("Switches AutoMark for the show: with AutoMark on, the other parameters of dark channels are moved by themselves before the channels fade up, and the [Mark] key is not needed (nor accepted)."),
    Text("In Setup, [Auto-Mark] switches at once, without [Enter]. The Show Settings page of Setup shows the setting."),

    Title(161, "AutoMarkOff"),
    Text("With AutoMark on, [AutoMarkOff] keeps a cue from being marked by itself: channels that fade up in it are not moved while dark beforehand. Such cues show D in the cue displays."),

    Title(535, "Auto Playback"),
    Text("Switches Auto Playback: with it on, a cue recorded in Live is played back on the stage at once, so that the stage and the playback agree. Shown on the Record Defaults page of the Desk settings; in Setup, [Auto Playback] [Enter] switches it."),

    Title(539, "Auto Save"),
    Text("Auto Save (off by default) saves the show by itself every Auto Save Interval. The setting is shown on the Record Defaults page of the Desk settings; in Setup it is switched by typing AutoSave and [Enter]."),

    Title(544, "Auto Save Interval"),
    Text("The time between automatic saves of the show while Auto Save is on (30 seconds by default). Shown on the Record Defaults page of the Desk settings; in Setup it is set by typing AutoSaveTime, a time and [Enter]."),

    Title(520, "Axis"),
    Text("Sets the axis of an effect: the angle, in degrees, by which its pattern is turned. [Axis] [Enter] turns it back to 0."),
    Example("[Effect] [5] [Axis] [9] [0] [Enter] - turns the pattern of effect 5 by 90 degrees."),

    Title(537, "Back Time"),
    Text("Sets the times of a back move ([Stop/Back] going back a cue), one for each part (up, down, focus, color, beam). The Record Defaults page of the Desk settings shows them."),
    Example("[Back Time] [Focus] [3] [Enter] - in Setup, gives back moves a focus time of 3 seconds."),

    Title(157, "Balanced"),
    Text("This key has no function in this version of the software."),

    Title(511, "Beam"),
    Text("Chooses the beam part of a timing: in cue times and in the default times of Setup (back, go to cue, assert, manual and sneak times)."),

    Title(446, "Bounce"),
    Text("Switches bounce for an effect: a bouncing effect runs its pattern forward and then back again instead of starting it again from the beginning."),

    Title(788, "Break Nested"),
    Text("Chooses the Break Nested mode for [Update]: references nested inside palettes and presets are broken up and their values written directly. The mode is kept for your later updates."),

    Title(398, "Browser"),
    Text("Opens the browser in the Central Information Area: the menu from which displays, show files, utilities and reports are opened."),

    Title(471, "Build"),
    Text("Switches build for an effect: the effect builds up through its groups, each group staying on as the next one starts, instead of moving from one group to the next."),

    Title(494, "Bump Off"),
    Text("In a show-control event that fires a submaster, [Bump Off] makes the event switch the submaster off. After [Execute] and a relay it switches the relay off."),
    Example("[Event] [3] [Sub] [5] [Bump Off] [Enter] - event 3 switches submaster 5 off."),

    Title(493, "Bump On"),
    Text("In a show-control event that fires a submaster, [Bump On] makes the event switch the submaster on. After [Execute] and a relay it switches the relay on."),
    Example("[Event] [3] [Sub] [5] [Bump On] [Enter] - event 3 switches submaster 5 on."),

    Title(164, "Can Be"),
    Text("In a query, selects the channels that are able to take what follows, for example a parameter or a parameter category."),
    Text("[Can't Be] selects the others."),
    Example("[Query] [Can Be] [Color] [Enter] - selects the channels that have color parameters."),

    Title(165, "Can't Be"),
    Text("In a query, selects the channels that are not able to take what follows, for example a parameter or a parameter category."),
    Text("[Can Be] selects the others."),
    Example("[Query] [Can't Be] [Color] [Enter] - selects the channels without color parameters."),

    Title(432, "Chan Check"),
    Text("Checks channels one at a time: give a channel and a level followed by [Chan Check], then [Next] and [Last] step the check through the channels."),
    Example("[1] [At] [Full] [Chan Check] [Enter] [Next] - checks channel 1 at full, then channel 2."),

    Title(460, "Channel"),
    Text("Names channels: [Channel] and a number selects that channel. A number at the start of a command selects channels without it."),
    Example("[Channel] [5] [Thru] [9] [Enter] - selects channels 5 through 9."),

    Title(64, "Channel Filter"),
    Text("This key has no function in this version of the software."),

    Title(223, "Channel Parameters"),
    Text("The parameter buttons of the Central Information Area: each names one parameter of the selected channels; press it, then [At] and a level. While [Filter] or [Param] is held they edit the record filter or the parameter view instead."),

    Title(259, "Clear All"),
    Text("This key has no function in this version of the software."),

    Title(260, "Clear to End"),
    Text("This key has no function in this version of the software."),

    Title(261, "Clear to Start"),
    Text("This key has no function in this version of the software."),

    Title(510, "Color"),
    Text("Chooses the color part of a timing (in cue times and in the default times of Setup), and the Color type when a new effect is created."),

    Title(397, "Color Picker"),
    Text("Opens the color picker in the Central Information Area, to choose colors for the selected channels."),

    Title(145, "Command History"),
    Text("This key has no function of its own in this version; the command history is opened with the {Cmd History} soft key."),

    Title(794, "Command History"),
    Text("Opens the command history page in the Central Information Area: the commands carried out on the console, in order. [Undo] goes back to any entry of it."),

    Title(245, "Convens"),
    Text("This key has no function in this version of the software."),
    Text("Pressing it puts nothing on the command line."),

    Title(159, "Curve"),
    Text("When pressed after [Cue]:"),
    Text("Used to apply a curve to a cue or cue part, or to remove a curve if one is already applied."),
    Example("[Cue] [5] [Curve] [3] [Enter] - applies curve 3 to cue 5."),
    Example("[Cue] [5] [Part] [2] [Curve] [3] [Enter] - applies curve 3 to part 2 of cue 5."),
    Example("[Cue] [5] [Curve] [Enter] - removes the curve from cue 5."),
    Text("When pressed from Patch:"),
    Text("Used to assign a curve to an address in patch.   From channel view:"),
    Example("[1] [Curve] [3] [Enter] - assigns curve 3 to the addresses of channel 1."),
    Example("[1] [Curve] [Enter] [Enter] - removes the curve from the addresses of channel 1."),
    Text("From address view:"),
    Example("[Address] [1] [0] [1] [Curve] [3] [Enter] - assigns curve 3 to address 101."),
    Example("[Address] [1] [0] [1] [Curve] [Enter] [Enter] - removes the curve from address 101."),

    Title(783, "Curves"),
    Text("Opens the curves list, where the curves of the show are shown and edited."),
    Text("A curve changes how an output follows its level; curves are applied to cues and to addresses in patch."),
    Text("Holding [Blind] and pressing [Curve] opens the curves list as well."),

    Title(279, "Cycle Time"),
    Text("Sets the cycle time of an effect: the time one cycle of its pattern takes. [Cycle Time] [Enter] returns it to 5 seconds."),
    Example("[Effect] [5] [Cycle Time] [4] [Enter] - effect 5 runs one cycle every 4 seconds."),

    Title(441, "Database"),
    Text("On the patch page, shows the channel database: the labels, texts and notes of the channels."),

    Title(534, "Delete", "Delete (Macro)"),
    Text("In the macro editor, deletes the entry at the cursor."),

    Title(543, "Delete Confirm"),
    Text("Switches Delete Confirm: with it on, every delete asks \"Please Confirm\" and needs a second [Enter]. Shown on the Record Defaults page of the Desk settings; in Setup, [Delete Confirm] [Enter] switches it."),

    Title(453, "Desk"),
    Text("On the Setup page, shows the Desk settings: record defaults, manual control, face panel, keypad, displays and print settings."),

    Title(682, "Dim. Dbl. Offset"),
    Text("Sets the dimmer doubling offset: the number added to an address to reach its B side (20000 by default). In Setup: [Dim. Dbl. Offset], a number from 1 to 32767 and [Enter]."),

    Title(176, "Dimmer"),
    Text("Names an output address (a dimmer): [Dimmer], a number, [At] and a level sets the output of that address directly. The level lasts only while the command is on the command line, unless [Park] is added."),

    Title(580, "Direct Selects"),
    Text("When a snapshot is recorded, {Direct Selects} makes it hold the direct selects."),
    Text("Several content keys can be given in one command; a key given twice counts once."),
    Text("The soft keys {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters} appear while a snapshot is being recorded."),
    Example("[Record] [Snapshot] [3] {Direct Selects} [Enter] - records snapshot 3 with the direct selects."),
    Example("[Record] [Snapshot] [3] {Monitors} {Faders} [Enter] - records snapshot 3 with the monitor layout and the faders."),

    Title(277, "Duration/Cycles"),
    Text("Sets how long an effect runs, as a duration. An effect without a duration or a number of cycles runs until it is stopped."),
    Text("[Duration/Cycles] followed by a time sets the duration; [Duration/Cycles] [Enter] removes it."),
    Text("The effects list shows the duration, the number of cycles, or Infinite."),
    Example("[Effect] [5] [Duration/Cycles] [1] [0] [Enter] - effect 5 runs for 10 seconds."),
    Example("[Effect] [5] [Duration/Cycles] [Enter] - effect 5 runs until it is stopped."),

    Title(528, "Edit"),
    Text("In effect commands, switches the Central Information Area between the effect editor and the effect status page."),
    Text("With the effect status page shown, the soft keys offer {Rate}, {Size}, {Axis}, {Horiz Form} and {Vert Form} of the running effect, and the encoders change them."),
    Text("In the effect editor the encoders change the effect's steps."),

    Title(492, "Effect Status"),
    Text("Opens the effect status page in the Central Information Area: the running effects with their rate, size, form and axis, which the encoders change there."),

    Title(549, "Encoders"),
    Text("When a snapshot is recorded, {Encoders} makes it hold the encoder pages."),
    Text("Several content keys can be given in one command; a key given twice counts once."),
    Text("The soft keys {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters} appear while a snapshot is being recorded."),
    Example("[Record] [Snapshot] [3] {Encoders} [Enter] - records snapshot 3 with the encoder pages."),
    Example("[Record] [Snapshot] [3] {Monitors} {Faders} [Enter] - records snapshot 3 with the monitor layout and the faders."),

    Title(410, "Entry"),
    Text("Sets how the channels enter an effect when it starts."),
    Text("[Entry] followed by Cascade lets the channels enter one group after another; followed by Immediate they enter at once."),
    Text("[Entry] and a number chooses the entry mode: 0 Stop and Fade, 1 Fade by Size, 2 Stop and Hold, 3 Fade by Size and Rate."),
    Text("The time of the entry is set with [Entry Time]."),
    Example("[Effect] [5] [Entry] [1] [Enter] - effect 5 enters Fade by Size."),

    Title(532, "Entry Time"),
    Text("Sets the time in which the channels fade into an effect when it starts (1 second by default): [Effect], a number, [Entry Time], a time and [Enter]."),

    Title(146, "Even"),
    Text("Keeps only the even-numbered channels of a selection."),
    Example("[1] [Thru] [1] [0] [Even] [Enter] - selects channels 2, 4, 6, 8 and 10."),

    Title(491, "Event"),
    Text("Names a show-control event: an entry of an event list that fires a cue, a submaster or a macro at a time code or on an input."),
    Example("[Event] [5] [Cue] [3] [Enter] - event 5 fires cue 3."),

    Title(393, "Execute"),
    Text("Makes a cue run something else when it runs: a macro, a snapshot, another cue or a relay."),
    Example("[Cue] [5] [Execute] [Macro] [3] [Enter] - cue 5 runs macro 3."),
    Example("[Cue] [5] [Execute] [Enter] - cue 5 no longer runs anything."),

    Title(466, "Exit"),
    Text("Sets how the channels leave an effect when it ends."),
    Text("[Exit] followed by Cascade lets the channels leave one group after another; followed by Immediate they leave at once."),
    Text("[Exit] and a number chooses the exit mode: 0 Stop and Fade, 1 Fade by Size, 2 Stop and Hold, 3 Fade by Size and Rate."),
    Text("The time of the exit is set with [Exit Time]."),
    Example("[Effect] [5] [Exit] [2] [Enter] - effect 5 exits Stop and Hold."),

    Title(533, "Exit Time"),
    Text("Sets the time in which the channels fade out of an effect when it ends (1 second by default): [Effect], a number, [Exit Time], a time and [Enter]."),

    Title(517, "External"),
    Text("In an event list, [External] makes the list follow time code from outside the console: MIDI or SMPTE time code that the console receives."),
    Text("[Internal] makes the list run on the console's own clock instead."),
    Text("Time code settings apply to event lists whose source is MIDI or SMPTE time code."),
    Text("The frame rate of the time code is set with [Frame Rate], the first and last time of the list with [Start Time] and [Last Time]."),
    Text("The soft keys of event lists offer {Event}, {Internal}, {External}, {Type} and {Source}, and on their second page the times and the frame rate."),
    Text("The state of the time code is shown in the Show Control display."),

    Title(579, "Faders"),
    Text("When a snapshot is recorded, {Faders} makes it hold the faders."),
    Text("Several content keys can be given in one command; a key given twice counts once."),
    Text("The soft keys {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters} appear while a snapshot is being recorded."),
    Example("[Record] [Snapshot] [3] {Faders} [Enter] - records snapshot 3 with the faders."),
    Example("[Record] [Snapshot] [3] {Monitors} {Faders} [Enter] - records snapshot 3 with the monitor layout and the faders."),

    Title(143, "Fan"),
    Text("This key has no function in this version of the software."),

    Title(262, "Fill Between"),
    Text("This key has no function in this version of the software."),

    Title(799, "Filters"),
    Text("When a snapshot is recorded, {Filters} makes it hold your filters."),
    Text("Several content keys can be given in one command; a key given twice counts once."),
    Text("The soft keys {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters} appear while a snapshot is being recorded."),
    Example("[Record] [Snapshot] [3] {Filters} [Enter] - records snapshot 3 with your filters."),
    Example("[Record] [Snapshot] [3] {Monitors} {Faders} [Enter] - records snapshot 3 with the monitor layout and the faders."),

    Title(220, "Focus"),
    Text("Chooses the focus part of a timing (in cue times and in the default times of Setup), and the Focus type (a pan and tilt effect) when a new effect is created."),

    Title(527, "Forward"),
    Text("Turns an effect round: [Forward] and [Reverse] both change the direction in which the effect runs, so each press reverses it."),

    Title(518, "Frame Rate"),
    Text("Sets the frame rate of an event list's time code: 24, 25 or 30 frames per second (a number below 24 counts as 24, one above 25 as 30)."),
    Text("Only event lists whose source is MIDI or SMPTE time code have a frame rate."),

    Title(156, "From End"),
    Text("This key has no function in this version of the software."),

    Title(155, "From Start"),
    Text("This key has no function in this version of the software."),

    Title(541, "Go To Cue Time"),
    Text("Sets the times of [Go To Cue], one for each part (up, down, focus, color, beam); 5 seconds by default. The Record Defaults page of the Desk settings shows them."),
    Example("[Go To Cue Time] [Intensity Up] [3] [Enter] - in Setup, gives Go To Cue an up time of 3 seconds."),

    Title(395, "Grouping"),
    Text("Sets how many channels an effect moves together as one group. 0 spreads the effect evenly over all its channels (Spread)."),
    Example("[Effect] [5] [Grouping] [3] [Enter] - effect 5 moves its channels in groups of 3."),

    Title(386, "HForm/VForm"),
    Text("Set the horizontal (HForm) and the vertical (VForm) form of an effect in percent: they stretch its pattern sideways or up and down."),
    Example("[Effect] [5] [HForm/VForm] [1] [5] [0] [Enter] - gives effect 5 a horizontal form of 150%."),

    Title(546, "Highlite"),
    Text("Your highlight level (100% by default), shown on the Manual Control page of the Desk settings; in Setup it is set by typing Highlite, a number and [Enter]."),

    Title(172, "Hold"),
    Text("In submaster times, Hold in place of the dwell time keeps the submaster up until it is taken down, instead of for a dwell time. In a cue, Hold is shown as H in the cue displays."),
    Example("[Sub] [5] [Time] [2] [/] [Hold] [Enter] - submaster 5 fades up in 2 seconds and holds."),

    Title(555, "HTP/LTP"),
    Text("Switches a cue list between HTP and LTP: in an HTP list the highest intensity wins against other playbacks, in an LTP list the latest move wins."),
    Example("[Cue] [5] [HTP/LTP] [Enter] - switches the cue list of cue 5 between HTP and LTP."),

    Title(67, "Independent"),
    Text("Makes a cue list or a submaster independent: its channels are not taken over by other playbacks; given again, it makes it dependent again."),
    Text("Inhibitive submasters cannot be independent."),
    Example("[Sub] [5] [Independent] [Enter] - makes submaster 5 independent."),
    Example("[Cue] [5] [Independent] [Enter] - makes the cue list of cue 5 independent."),

    Title(280, "Insert"),
    Text("Inserts a new step into an effect, or a new event into an event list, at the number given."),
    Example("[Effect] [5] [Step] [3] [Insert] [Enter] - inserts a new step 3 into effect 5."),

    Title(382, "Insert After"),
    Text("In a group or in an effect's channels, puts the selected channels after the position given in the order."),
    Example("[7] [Insert After] [2] [Enter] - with a group chosen, puts channel 7 after the second channel of the group."),

    Title(381, "Insert Before"),
    Text("In a group or in an effect's channels, puts the selected channels before the position given in the order."),
    Example("[7] [Insert Before] [2] [Enter] - with a group chosen, puts channel 7 before the second channel of the group."),

    Title(507, "Intensity Up"),
    Text("Chooses the intensity up part of a timing in Setup: for the default times of back, go to cue, assert, manual and sneak moves."),

    Title(508, "Intensity Down"),
    Text("Chooses the intensity down part of a timing in Setup: for the default times of back, go to cue, assert, manual and sneak moves."),

    Title(474, "Interface"),
    Text("In Patch, chooses the network on which the patched addresses are output: ACN, WDMX, both (All) or none (Offline)."),
    Example("[1] [Address] [1] [Interface] ACN [Enter] - outputs channel 1 on address 1 over ACN only."),

    Title(516, "Internal"),
    Text("In an event list, [Internal] makes the list run on the console's own clock."),
    Text("[External] makes the list follow MIDI or SMPTE time code from outside instead."),
    Text("Time code settings apply to event lists whose source is MIDI or SMPTE time code; for other lists [Internal] is refused."),
    Text("The frame rate of the time code is set with [Frame Rate], the first and last time of the list with [Start Time] and [Last Time]."),
    Text("The soft keys of event lists offer {Event}, {Internal}, {External}, {Type} and {Source}, and on their second page the times and the frame rate."),
    Text("The state of the time code is shown in the Show Control display."),

    Title(435, "Invert Pan"),
    Text("In Patch, inverts the pan of the selected moving lights: pan moves the other way."),
    Example("[5] [Invert Pan] [Enter] - inverts the pan of channel 5."),

    Title(436, "Invert Tilt"),
    Text("In Patch, inverts the tilt of the selected moving lights: tilt moves the other way."),
    Example("[5] [Invert Tilt] [Enter] - inverts the tilt of channel 5."),

    Title(162, "Is In"),
    Text("In a query, selects the channels whose levels are in what follows: a palette, preset or cue, Full, Out, Home or a level."),
    Text("It is the condition that [Query] uses when none is given."),
    Example("[Query] [Is In] [Cue] [5] [Enter] - selects the channels that are in cue 5."),

    Title(163, "Isn't In"),
    Text("In a query, selects the channels whose levels are not in what follows: a palette, preset or cue, Full, Out, Home or a level."),
    Text("[Is In] selects the others."),
    Example("[Query] [Isn't In] [Cue] [5] [Enter] - selects the channels that are not in cue 5."),

    Title(438, "Lamp Controls"),
    Text("Opens the lamp controls, where the lamps of the selected fixtures are switched on, doused, calibrated, tested or shut down."),

    Title(515, "Last Time"),
    Text("Sets the last time of an event list: the time code at which the list ends."),
    Text("The first time is set with [Start Time]; both apply only to lists whose source is MIDI or SMPTE time code."),

    Title(556, "Level", "Level (Setup)"),
    Text("Sets the level that the [Level] key gives (100% by default): on the Manual Control page of the Desk settings, or in Setup with [Level], a number and [Enter]."),

    Title(160, "Link/Loop"),
    Text("Links a cue to another cue: after the cue, [Go] goes on with the linked cue instead of the next one in number."),
    Text("Press [Link/Loop] twice for Loop: the number of times (up to 9999) that the link is followed before the cue list goes on."),
    Text("[Link/Loop] [Enter] removes the link."),
    Example("[Cue] [9] [Link/Loop] [2] [Enter] - after cue 9 the list goes on with cue 2."),
    Example("[Cue] [9] [Link/Loop] [Link/Loop] [3] [Enter] - the link of cue 9 is followed 3 times."),

    Title(389, "Loop Begin"),
    Text("In a macro, marks the start of a loop; the digits after it give the number of repeats (none or 0: until the macro is stopped). Recorded into macros in the macro editor."),

    Title(390, "Loop End"),
    Text("In a macro, marks the end of a loop: the macro goes back to [Loop Begin] until the repeats are used up."),

    Title(391, "Loop Num"),
    Text("The number of repeats of a macro loop is given by the digits typed after [Loop Begin]; this key itself does nothing when the macro plays."),

    Title(312, "Make Absolute"),
    Text("Turns referenced values into absolute values: the selected channels keep their levels but no longer refer to palettes or presets."),
    Text("In an update, {Make Abs} writes the changes as absolute values."),
    Example("[1] [Thru] [5] [Make Absolute] [Enter] - channels 1 through 5 keep their values without references."),
    Example("[Update] [Make Absolute] [Enter] - updates with absolute values."),

    Title(313, "Make Manual"),
    Text("In Live, makes the present values of the selected channels manual levels, as if they had been set by hand."),
    Text("Manual levels are recorded by [Record Only] and released by [Sneak]."),
    Example("[1] [Thru] [5] [Make Manual] [Enter] - makes the levels of channels 1 through 5 manual."),

    Title(311, "Make Null"),
    Text("Removes values: what the selected channels hold in the target is taken out."),
    Text("In a cue, the moves of the channels are removed, so that the values before it track through."),
    Text("In Live, the selected channels go back at once to the values of the cue that plays them, or to their home values."),
    Text("In the park display, the selected channels are unparked."),
    Example("[1] [Thru] [5] [Make Null] [Enter] - in a cue in Blind, removes the moves of channels 1 through 5."),

    Title(456, "Manage"),
    Text("On the Setup page, shows the Manage tab; in this version it holds no settings."),

    Title(237, "Manual"),
    Text("Gives a manual time: the fade then follows a playback fader instead of running by itself."),
    Text("In cue times [Manual] replaces the time; in submaster times it replaces the dwell time. Manual times are shown as Man."),
    Example("[Cue] [5] [Manual] [Enter] - cue 5 fades by hand with the fader."),

    Title(498, "MIDI"),
    Text("In show control, makes MIDI the source of an event list, or on the {Type} soft keys chooses MIDI time code."),

    Title(502, "MIDI Time Code"),
    Text("Switches the reception of MIDI time code for show control on or off (on by default). Shown on the Show Settings page of Setup."),

    Title(244, "Mirror"),
    Text("This key has no function in this version of the software."),

    Title(578, "Monitors"),
    Text("When a snapshot is recorded, {Monitors} makes it hold the layout of the displays on the monitors."),
    Text("Several content keys can be given in one command; a key given twice counts once."),
    Text("The soft keys {Monitors}, {Faders}, {Encoders}, {Direct Selects} and {Filters} appear while a snapshot is being recorded."),
    Example("[Record] [Snapshot] [3] {Monitors} [Enter] - records snapshot 3 with the layout of the displays on the monitors."),
    Example("[Record] [Snapshot] [3] {Monitors} {Faders} [Enter] - records snapshot 3 with the monitor layout and the faders."),

    Title(269, "Move Curve"),
    Text("This key has no function in this version of the software."),

    Title(247, "Moves Only"),
    Text("A Go To Cue option: the playback takes only the moves stored in the cue, without the values that track into it."),
    Example("[Go To Cue] [5] {Moves Only} [Enter] - goes to cue 5 with its own moves only."),

    Title(168, "Move To"),
    Text("Moves a target to another number: cues, groups, palettes, presets, submasters, effects and effect steps."),
    Example("[Cue] [5] [Move To] [Cue] [6] [Enter] - moves cue 5 to cue 6."),
    Example("[Group] [2] [Move To] [Group] [8] [Enter] - moves group 2 to group 8."),

    Title(677, "MSC Receive"),
    Text("Switches the reception of MIDI Show Control messages on or off (off by default). Shown on the Show Settings page of Setup."),

    Title(506, "MSC_Receive Channel"),
    Text("Sets the MIDI Show Control device id that the console receives from (0 to 126). Shown on the Show Settings page of Setup."),
    Example("[MSC_Receive Channel] [5] [Enter] - in Setup, receives from device id 5."),

    Title(678, "MSC Transmit"),
    Text("Switches the sending of MIDI Show Control messages on or off (off by default): the console then reports its cues as they go. Shown on the Show Settings page of Setup."),

    Title(505, "MSC Transmit Channel"),
    Text("Sets the MIDI Show Control device id with which the console sends (0 to 127). Shown on the Show Settings page of Setup."),
    Example("[MSC Transmit Channel] [1] [Enter] - in Setup, sends with device id 1."),

    Title(487, "Multi Param"),
    Text("A Go To Cue option: only the channels with several parameters (moving lights) go to the cue."),

    Title(469, "Negative"),
    Text("Switches the sign of an effect: [Negative] and [Positive] both turn its levels the other way round, so that each press inverts it."),

    Title(154, "Normal"),
    Text("This key has no function in this version of the software."),

    Title(484, "Notes"),
    Text("In Patch, gives the selected channels a note: type the text and press [Enter]. Notes are shown in the channel database."),
    Text("In a query, [Notes] followed by a word selects the channels whose notes hold it."),

    Title(499, "Num of Channels"),
    Text("Sets the number of channels of the show (1 to 5000); [Num of Channels] [Enter] sets 5000. Shown on the Show Settings page of Setup."),
    Example("[Num of Channels] [5] [1] [2] [Enter] - in Setup, gives the show 512 channels."),

    Title(147, "Odd"),
    Text("Keeps only the odd-numbered channels of a selection."),
    Example("[1] [Thru] [1] [0] [Odd] [Enter] - selects channels 1, 3, 5, 7 and 9."),

    Title(144, "Offset"),
    Text("After a channel range, [Offset] and a number keeps only every n-th channel of it."),
    Text("In Patch, after addresses, [Offset] and a number sets the step between the addresses given to the selected channels."),

    Title(278, "On/Off"),
    Text("This key has no function in this version of the software."),
    Text("The command line does not accept it."),

    Title(574, "Or"),
    Text("In a query, joins two conditions: the channels that meet either of them are selected."),
    Text("Give [Or] before the second condition."),
    Example("[Query] [Is In] [Color Palette] [1] [Or] [Is In] [Color Palette] [2] [Enter] - selects the channels that use color palette 1 or 2."),

    Title(383, "Parameter Category"),
    Text("The parameter category keys ([Intensity], [Focus], [Color], [Beam] and the category buttons) show the parameters of that category in the parameter view of the displays."),
    Text("While [Filter] is held, a category key adds the category to your record filter, or removes it when it is already there."),
    Text("On the patch page they choose the category of the fixture type list."),

    Title(405, "Patch"),
    Text("Opens the patch display, where channels are patched to output addresses."),

    Title(501, "Partitioned Control"),
    Text("Partitioned Control is a show setting (off by default), shown on the Show Settings page of Setup."),
    Text("The key itself has no function in this version."),

    Title(488, "PlusLinks"),
    Text("A Go To Cue option: the playback follows the cue's link and loop as a [Go] would."),
    Example("[Go To Cue] [5] {PlusLinks} [Enter] - goes to cue 5 and keeps its link."),

    Title(526, "Positive"),
    Text("Switches the sign of an effect: [Positive] and [Negative] both turn its levels the other way round, so that each press inverts it."),

    Title(479, "Proportion"),
    Text("In Patch, sets the proportion of the selected channels: their output is scaled to this percentage of their level (100% by default; at most 201%)."),
    Example("[5] [Proportion] [8] [Enter] - channel 5 outputs at 80 percent of its level."),

    Title(437, "Random"),
    Text("In a selection, puts the selected channels in random order."),
    Text("At the start of a command in a group or an effect, puts its channels in random order."),
    Example("[1] [Thru] [1] [0] [Random] [Enter] - selects channels 1 through 10 in random order."),

    Title(447, "Random Group"),
    Text("Switches random groups for an effect: the groups of its channels run in random order."),

    Title(448, "Random Rate"),
    Text("Makes an effect run at a random rate between two values: [Random Rate], the low value, [Thru], the high value."),
    Example("[Effect] [5] [Random Rate] [5] [0] [Thru] [2] [0] [0] [Enter] - gives effect 5 a random rate between 50 and 200."),

    Title(72, "Rate/Hold"),
    Text("Sets the rate of a cue in percent (1 to 2000): 200 runs the cue twice as fast, 50 half as fast. [Rate/Hold] [Enter] clears it."),
    Text("Press [Rate/Hold] twice to give the cue Hold instead (shown as H in the cue displays); giving it again removes it."),
    Text("For effects, [Rate/Hold] sets the effect's rate in percent; [Rate/Hold] [Enter] returns it to 100%."),
    Example("[Cue] [5] [Rate/Hold] [2] [0] [0] [Enter] - cue 5 runs at 200%."),

    Title(538, "Record Confirm"),
    Text("Switches Record Confirm: with it on, recording over an existing target asks for a second [Enter]. Shown on the Record Defaults page of the Desk settings; in Setup, [Record Confirm] [Enter] switches it."),

    Title(789, "Redo"),
    Text("Takes back the last [Undo]: the show returns to how it was before it."),
    Example("[Redo] [Enter] - redoes the last undone command."),

    Title(169, "Replace With"),
    Text("Replaces one value by another in the selected channels: only the parameters that hold the first value are changed. For example [1] [Thru] [2] [0] [Color Palette] [1] [Replace With] [Color Palette] [2] [Enter] moves the channels that use color palette 1 to color palette 2."),

    Title(270, "Reset Curve"),
    Text("This key has no function in this version of the software."),

    Title(42, "Restore"),
    Text("This key has no function of its own in this version; the command line does not accept it. To bring back the levels taken away by [Rem Dim], press [Rem Dim] again."),

    Title(407, "Reverse", "Reverse "),
    Text("In a selection, reverses the order of the selected channels."),
    Text("For an effect, turns its direction round: [Reverse] and [Forward] both reverse the effect."),
    Example("[1] [Thru] [1] [0] [Reverse] [Enter] - selects channels 10 down to 1."),

    Title(455, "KVQ"),
    Text("On the Setup page, shows the KVQ tab; in this version it holds no settings."),

    Title(423, "Scale"),
    Text("Sets the scale of a step of an effect: the percentage of the step's pattern that is used."),
    Example("[Effect] [5] [Step] [2] [Scale] [5] [0] [Enter] - sets the scale of step 2 of effect 5 to 50."),

    Title(177, "Scaled Park"),
    Text("Scaled park parks channels at a percentage of their levels: give the level with [/] before [Park], as in [1] [Thru] [5] [At] [/] [5] <0> [Park] [Enter]. The key itself has no function of its own in this version."),

    Title(454, "Security"),
    Text("On the Setup page, shows the Security tab; in this version it holds no settings."),

    Title(166, "Select Query"),
    Text("After a query, [Select Query] selects the channels that meet it at once and writes them on the command line as a channel list, ready for a level or another command."),

    Title(531, "Setup"),
    Text("Opens the Setup page in the Central Information Area and switches the command line to setup, where the setup keys change the show and desk settings."),

    Title(452, "Show"),
    Text("On the Setup page, shows the Show settings: the channel count, AutoMark, time code, MIDI Show Control and the other settings stored with the show."),

    Title(486, "Single Param"),
    Text("A Go To Cue option: only the channels with one parameter (dimmers) go to the cue."),

    Title(385, "Size"),
    Text("Sets the size of an effect in percent: how far its pattern moves the parameters. [Size] [Enter] returns it to 100%."),
    Example("[Effect] [5] [Size] [5] [0] [Enter] - gives effect 5 a size of 50%."),

    Title(497, "SMPTE"),
    Text("In show control, makes SMPTE time code the source of an event list, or on the {Type} soft keys chooses SMPTE time code."),

    Title(503, "SMPTE Time Code"),
    Text("Switches the reception of SMPTE time code for show control on or off (on by default). Shown on the Show Settings page of Setup."),

    Title(369, "Solo Status"),
    Text("This key has no function in this version of the software."),

    Title(496, "Source"),
    Text("In an event list, [Source] and a number from 1 to 32 chooses the input of the list's source that it listens to."),

    Title(221, "Speed"),
    Text("Names the scroller speed parameter of the selected channels, to give it a level with [At]."),

    Title(514, "Start Time"),
    Text("Sets the first time of an event list: the time code at which the list starts."),
    Text("The last time is set with [Last Time]; both apply only to lists whose source is MIDI or SMPTE time code."),

    Title(276, "Step"),
    Text("Names a step of an effect, to edit its times, levels, parameters or channels."),
    Example("[Effect] [5] [Step] [2] [Delete] [Enter] - deletes step 2 of effect 5."),

    Title(170, "Sub Type"),
    Text("Switches a submaster between additive and inhibitive. An additive submaster adds its levels to the stage; an inhibitive submaster limits the levels of its channels to its fader."),
    Example("[Sub] [5] [Sub Type] [Enter] - makes submaster 5 inhibitive, or additive again."),

    Title(434, "Swap"),
    Text("In Patch, swaps the pan and tilt of the selected moving lights."),
    Example("[5] [Swap] [Enter] - swaps pan and tilt of channel 5."),

    Title(540, "System Blocks"),
    Text("System Blocks (on by default): when a recorded value is the same as the value that tracks into the cue, the channel is left tracking instead of being stored again."),
    Text("Shown on the Record Defaults page of the Desk settings; in Setup it is switched by typing SystemBlocks and [Enter]."),

    Title(480, "Text 1 - 4"),
    Text("In Patch, [Text 1 - 4] give the selected channels up to four short texts besides their label, shown in the channel database."),
    Text("Blanks in these texts are stored as underscores."),

    Title(536, "Track"),
    Text("Switches your record default between Tracking Mode and Cue Only Mode (Record Defaults page of the Desk settings). In record and update commands, Track makes the change track on into the following cues."),

    Title(396, "Trail"),
    Text("Sets how far each group of an effect trails the one before, in percent: 0 is Even (all groups together), 100 is Solo (one group at a time)."),
    Example("[Effect] [5] [Trail] [5] [0] [Enter] - each group of effect 5 trails the one before by 50%."),

    Title(485, "Type"),
    Text("In Patch, [Type] followed by a manufacturer and a model gives the selected channels a fixture type of the fixture library."),
    Text("In a query, [Type] with a manufacturer and a model selects the channels of that fixture type."),
    Text("For an effect chosen in Blind, [Type] is followed by the new type: Linear, Focus, Color, Absolute or StepBased. Changing the type asks for confirmation."),
    Example("[Effect] [5] [Type] {Linear} [Enter] [Enter] - with effect 5 chosen in Blind, makes it a linear effect."),

    Title(797, "Type"),
    Text("Puts the event list types on the soft keys: {SMPTE} and {MIDI}."),
    Text("Used in show control to choose the kind of time code an event list follows."),

    Title(787, "Update All"),
    Text("Chooses the Update All mode for [Update]: referenced values are updated where they are stored, in their palettes and presets. The mode is kept for your later updates."),

    Title(392, "Wait"),
    Text("In a macro, holds the macro for a number of seconds: the digits after [Wait] give the seconds."),
    Example("[Wait] [5] - in a macro, waits 5 seconds before the next command."),

    Title(573, "Keyboard Shortcuts"),
    Shortcut("0-9-------------------------- 0-9"),
    Shortcut(". --------------------------- ."),
    Shortcut("+ --------------------------- ="),
    Shortcut("- --------------------------- -"),
    Shortcut("/ --------------------------- /"),
    Shortcut("+% -------------------------- Shift Page Up"),
    Shortcut("-% -------------------------- Shift Page Down"),
    Shortcut("About ----------------------- Control /"),
    Shortcut("Assert ---------------------- Shift A"),
    Shortcut("Assert (Playback)------------ Shift S"),
    Shortcut("At -------------------------- A"),
    Shortcut("Beam Filter ----------------- Control B"),
    Shortcut("Beam Palette ---------------- Alt B"),
    Shortcut("Blind ----------------------- F3"),
    Shortcut("Block ----------------------- Shift B"),
    Shortcut("Browser --------------------- F7"),
    Shortcut("Capture --------------------- Control P"),
    Shortcut("Channel Filter -------------- Shift C"),
    Shortcut("CIA Hide -------------------- F5"),
    Shortcut("Clear ----------------------- Backspace"),
    Shortcut("Color Filter ---------------- Control C"),
    Shortcut("Color Palette --------------- Alt C"),
    Shortcut("Copy To --------------------- Shift P"),
    Shortcut("Cue ------------------------- Q"),
    Shortcut("Cue Only / Track ------------ X"),
    Shortcut("Data ------------------------ Shift D"),
    Shortcut("Delay ----------------------- D"),
    Shortcut("Delete ---------------------- Delete"),
    Shortcut("Displays -------------------- F9"),
    Shortcut("Effect ---------------------- Alt E"),
    Shortcut("Encoder Color---------------- Alt F7"),
    Shortcut("Encoder Image --------------- Alt F8"),
    Shortcut("Encoder Form ---------------- Alt F9"),
    Shortcut("Encoder Shutter ------------- Alt F10"),
    Shortcut("Encoder Custom--------------- Alt F11"),
    Shortcut("Enter ----------------------- Enter"),
    Shortcut("Escape ---------------------- Escape"),
    Shortcut("Expand ---------------------- F11"),
    Shortcut("Fader Independent ----------- Shift I"),
    Shortcut("Fader Off ------------------- Shift O"),
    Shortcut("Fader Pages ----------------- ] (Right Bracket)"),
    Shortcut("Filter (CIA) ---------------- ' (Apostrophe)"),
    Shortcut("Filter (Playback) ----------- Shift F"),
    Shortcut("FlexiChannel ---------------- F8"),
    Shortcut("Focus Filter ---------------- Control F"),
    Shortcut("Focus Palette --------------- Alt F"),
    Shortcut("Follow / Hang --------------- W"),
    Shortcut("Format ---------------------- F4"),
    Shortcut("Freeze ---------------------- Shift Z"),
    Shortcut("Full ------------------------ F"),
    Shortcut("Go -------------------------- Spacebar"),
    Shortcut("Go To Cue ------------------- Shift G"),
    Shortcut("Go To Cue Zero -------------- Alt Z"),
    Shortcut("Group ----------------------- G"),
    Shortcut("Help ------------------------ F1"),
    Shortcut("Home ------------------------ Home"),
    Shortcut("Intensity Filter ------------ Control I"),
    Shortcut("Intensity Palette ----------- Alt I"),
    Shortcut("Label ----------------------- B"),
    Shortcut("Last ------------------------ Page Down"),
    Shortcut("Learn ----------------------- L"),
    Shortcut("Level ----------------------- V"),
    Shortcut("Live ------------------------ F2"),
    Shortcut("Load ------------------------ Control F2"),
    Shortcut("Macro ----------------------- Shift F8"),
    Shortcut("Manual Override ------------- Shift M"),
    Shortcut("Mark ------------------------ M"),
    Shortcut("Module 1 Connected ---------- Control 1"),
    Shortcut("Module 2 Connected ---------- Control 2"),
    Shortcut("Module 3 Connected ---------- Control 3"),
    Shortcut("Module 1 Remove ------------- Control 4"),
    Shortcut("Module 2 Remove ------------- Control 5"),
    Shortcut("Module 3 Remove ------------- Control 6"),
    Shortcut("More SK (Softkeys) ---------- Shift F7"),
    Shortcut("Next ------------------------ Page Up"),
    Shortcut("Off ------------------------- Shift O"),
    Shortcut("Out ------------------------- O"),
    Shortcut("Page Left ------------------- Left Arrow"),
    Shortcut("Page Right ------------------ Right Arrow"),
    Shortcut("Page Up --------------------- Up Arrow"),
    Shortcut("Page Down ------------------- Down Arrow"),
    Shortcut("Parameters (CIA) ------------ F10"),
    Shortcut("Park ------------------------ K"),
    Shortcut("Part ------------------------ P"),
    Shortcut("Path ------------------------ [ (Left Bracket)"),
    Shortcut("Preset ---------------------- Alt S"),
    Shortcut("Query ----------------------- Y"),
    Shortcut("Rate ------------------------ Shift R"),
    Shortcut("Recall From ----------------- Shift L"),
    Shortcut("Record ---------------------- R"),
    Shortcut("Record Only ----------------- Z"),
    Shortcut("Release --------------------- Shift U"),
    Shortcut("Rem Dim --------------------- H"),
    Shortcut("Scroll Lock ----------------- Alt L"),
    Shortcut("Select ---------------------- F6"),
    Shortcut("Select Active --------------- Control V"),
    Shortcut("Select Last ----------------- Control L"),
    Shortcut("Select Manual --------------- Control M"),
    Shortcut("Slider Module 1 ------------- Alt 1"),
    Shortcut("Slider Module 2 ------------- Alt 2"),
    Shortcut("Slider Module 3 ------------- Alt 3"),
    Shortcut("Snapshot -------------------- Shift F9"),
    Shortcut("Sneak ----------------------- N"),
    Shortcut("Softkey 1 ------------------- Shift F1"),
    Shortcut("Softkey 2 ------------------- Shift F2"),
    Shortcut("Softkey 3 ------------------- Shift F3"),
    Shortcut("Softkey 4 ------------------- Shift F4"),
    Shortcut("Softkey 5 ------------------- Shift F5"),
    Shortcut("Softkey 6 ------------------- Shift F6"),
    Shortcut("Stop/Back ------------------- Control F3"),
    Shortcut("Stop RCE -------------------- Shift E"),
    Shortcut("Submaster ------------------- S"),
    Shortcut("Tab ------------------------- Tab"),
    Shortcut("Time ------------------------ I"),
    Shortcut("Timing Disable -------------- Shift T"),
    Shortcut("Time (Navigation) ----------- Control T"),
    Shortcut("Thru ------------------------ T"),
    Shortcut("Trace ----------------------- J"),
    Shortcut("Undo ------------------------ C"),
    Shortcut("Update ---------------------- U"),
};

} // namespace

// The one way to reach the table from other source files, because kLines sits in an unnamed
// namespace. The span is a view, not a copy: the caller owns nothing and frees nothing, and the
// view stays valid for the whole run, during shutdown too, since the array and its strings have
// static storage. The lines are constant, so several threads may read them without a lock. Walk
// them from front to back; starting in the middle of an entry loses the title that names its key.
std::span<const KeyHelpSourceLineC> KeyHelpSourceLines()
{
    // The array converts to a span that takes its length from the array's type, so lines can be
    // added or removed above without a count to keep in step. This works only while kLines remains
    // a real array; a bare pointer would carry no length and would not convert.
    return kLines;
}
