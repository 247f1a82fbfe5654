/*
 * Turns the table of command keywords into ready UTF-8 texts, one fixed-size buffer per id.
 * FillCommandKeywords walks the table, translates the words, copies the literals as they stand and
 * cuts each to the buffer length; until its first run every buffer reads as an empty text. The
 * lookups then only index the buffers, so they neither translate nor allocate, apart from the
 * QString that CommandKeywordText builds. Table, buffers and ids share one index, which is why the
 * order of the table matters as much as its contents. An id outside the table is answered with a
 * fallback and is never used as an index.
 */
#include "Text/CommandKeywords.h"

#include "Text/BoundedTextCopy.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstring>
#include <mutex>

namespace {

// The position of an entry is its id, and the number behind each line is that id plus one: "@" is
// marked 12 and sits at index 11, and the digits "0" to "9", marked 228 to 237, sit at 227 to 236.
// Inserting, removing or moving a line therefore shifts the text of the ids after it. Texts are
// not unique: "\r" appears twice, and "Patch" appears once as WORD and once as FILTER, so a text
// alone does not identify an id. The spelling of a WORD or FILTER entry is also its translation
// key, so changing it loses the existing translation.
constexpr CommandKeywordFillC kFills[] = {
    {CommandKeywordKind::WORD, "_PARAMETERTYPE"}, // 1
    {CommandKeywordKind::WORD, "_NUMERICTYPE"}, // 2
    {CommandKeywordKind::WORD, "_CATEGORYTYPE"}, // 3
    {CommandKeywordKind::WORD, "_MANUFTYPE"}, // 4
    {CommandKeywordKind::WORD, "_FIXTURETYPE"}, // 5
    {CommandKeywordKind::WORD, "_TARGET_TYPE"}, // 6
    {CommandKeywordKind::WORD, "_RESET_COMMAND"}, // 7
    {CommandKeywordKind::WORD, "_ANY"}, // 8
    {CommandKeywordKind::WORD, "Additive"}, // 9
    {CommandKeywordKind::WORD, "Allfade"}, // 10
    {CommandKeywordKind::WORD, "Assert"}, // 11
    {CommandKeywordKind::LITERAL, "@"}, // 12
    {CommandKeywordKind::WORD, "At"}, // 13
    {CommandKeywordKind::WORD, "AutoMarkOff"}, // 14
    {CommandKeywordKind::LITERAL, "\b"}, // 15
    {CommandKeywordKind::WORD, "Block"}, // 16
    {CommandKeywordKind::WORD, "Capture"}, // 17
    {CommandKeywordKind::WORD, "Chan"}, // 18
    {CommandKeywordKind::WORD, "Chase"}, // 19
    {CommandKeywordKind::WORD, "_CLEAR_CMD"}, // 20
    {CommandKeywordKind::WORD, "Clear"}, // 21
    {CommandKeywordKind::WORD, "Color Palette"}, // 22
    {CommandKeywordKind::WORD, "CopyTo"}, // 23
    {CommandKeywordKind::LITERAL, ":"}, // 24
    {CommandKeywordKind::WORD, "Cue"}, // 25
    {CommandKeywordKind::WORD, "CueOnly"}, // 26
    {CommandKeywordKind::WORD, "CueOnlyTrack"}, // 27
    {CommandKeywordKind::LITERAL, "."}, // 28
    {CommandKeywordKind::WORD, "Delay"}, // 29
    {CommandKeywordKind::WORD, "Delete"}, // 30
    {CommandKeywordKind::WORD, "Dependent"}, // 31
    {CommandKeywordKind::WORD, "Trail"}, // 32
    {CommandKeywordKind::WORD, "Grouping"}, // 33
    {CommandKeywordKind::WORD, "Down"}, // 34
    {CommandKeywordKind::WORD, "Dwell"}, // 35
    {CommandKeywordKind::WORD, "Effect"}, // 36
    {CommandKeywordKind::LITERAL, "\r"}, // 37
    {CommandKeywordKind::WORD, "Entry"}, // 38
    {CommandKeywordKind::WORD, "Execute"}, // 39
    {CommandKeywordKind::WORD, "Fader"}, // 40
    {CommandKeywordKind::WORD, "FadeIn"}, // 41
    {CommandKeywordKind::WORD, "FadeOut"}, // 42
    {CommandKeywordKind::WORD, "Filter"}, // 43
    {CommandKeywordKind::WORD, "Follow"}, // 44
    {CommandKeywordKind::WORD, "HForm"}, // 45
    {CommandKeywordKind::WORD, "Full"}, // 46
    {CommandKeywordKind::WORD, "GoTo Cue"}, // 47
    {CommandKeywordKind::WORD, "Beam Palette"}, // 48
    {CommandKeywordKind::WORD, "Group"}, // 49
    {CommandKeywordKind::WORD, "Hang"}, // 50
    {CommandKeywordKind::WORD, "Hold"}, // 51
    {CommandKeywordKind::WORD, "HTP"}, // 52
    {CommandKeywordKind::LITERAL, "100"}, // 53
    {CommandKeywordKind::WORD, "Independent"}, // 54
    {CommandKeywordKind::WORD, "Inhibitive"}, // 55
    {CommandKeywordKind::WORD, "Insert After"}, // 56
    {CommandKeywordKind::WORD, "Insert Before"}, // 57
    {CommandKeywordKind::WORD, "Intensity Palette"}, // 58
    {CommandKeywordKind::WORD, "Interpolate"}, // 59
    {CommandKeywordKind::WORD, "Label"}, // 60
    {CommandKeywordKind::WORD, "Text1"}, // 61
    {CommandKeywordKind::WORD, "Text2"}, // 62
    {CommandKeywordKind::WORD, "Text3"}, // 63
    {CommandKeywordKind::WORD, "Text4"}, // 64
    {CommandKeywordKind::WORD, "Notes"}, // 65
    {CommandKeywordKind::WORD, "_Last"}, // 66
    {CommandKeywordKind::WORD, "Level"}, // 67
    {CommandKeywordKind::WORD, "Link"}, // 68
    {CommandKeywordKind::WORD, "LoadCue"}, // 69
    {CommandKeywordKind::WORD, "Loop"}, // 70
    {CommandKeywordKind::WORD, "Macro"}, // 71
    {CommandKeywordKind::WORD, "Make Manual"}, // 72
    {CommandKeywordKind::WORD, "Make Absolute"}, // 73
    {CommandKeywordKind::WORD, "Make Null"}, // 74
    {CommandKeywordKind::WORD, "Manual"}, // 75
    {CommandKeywordKind::WORD, "Mark"}, // 76
    {CommandKeywordKind::LITERAL, "-"}, // 77
    {CommandKeywordKind::WORD, "Minus_10"}, // 78
    {CommandKeywordKind::WORD, "Movefade"}, // 79
    {CommandKeywordKind::WORD, "_Next"}, // 80
    {CommandKeywordKind::WORD, "Offset"}, // 81
    {CommandKeywordKind::WORD, "Out"}, // 82
    {CommandKeywordKind::WORD, "Park"}, // 83
    {CommandKeywordKind::WORD, "Part"}, // 84
    {CommandKeywordKind::WORD, "Pattern"}, // 85
    {CommandKeywordKind::LITERAL, "+"}, // 86
    {CommandKeywordKind::WORD, "Plus_10"}, // 87
    {CommandKeywordKind::WORD, "Focus Palette"}, // 88
    {CommandKeywordKind::WORD, "Preset"}, // 89
    {CommandKeywordKind::WORD, "Preview"}, // 90
    {CommandKeywordKind::WORD, "Rate"}, // 91
    {CommandKeywordKind::WORD, "RecallFrom"}, // 92
    {CommandKeywordKind::WORD, "Record"}, // 93
    {CommandKeywordKind::WORD, "RecordAll"}, // 94
    {CommandKeywordKind::WORD, "RecordOnly"}, // 95
    {CommandKeywordKind::WORD, "RemDim"}, // 96
    {CommandKeywordKind::WORD, "Linear"}, // 97
    {CommandKeywordKind::WORD, "Reorder"}, // 98
    {CommandKeywordKind::WORD, "Restore"}, // 99
    {CommandKeywordKind::LITERAL, "\r"}, // 100
    {CommandKeywordKind::WORD, "Reverse"}, // 101
    {CommandKeywordKind::WORD, "Scale"}, // 102
    {CommandKeywordKind::WORD, "Select All"}, // 103
    {CommandKeywordKind::WORD, "Select Active"}, // 104
    {CommandKeywordKind::WORD, "Select Manual"}, // 105
    {CommandKeywordKind::WORD, "Select Last"}, // 106
    {CommandKeywordKind::LITERAL, " "}, // 107
    {CommandKeywordKind::LITERAL, "\t"}, // 108
    {CommandKeywordKind::WORD, "Size"}, // 109
    {CommandKeywordKind::LITERAL, "/"}, // 110
    {CommandKeywordKind::WORD, "Snapshot"}, // 111
    {CommandKeywordKind::WORD, "Sneak"}, // 112
    {CommandKeywordKind::WORD, "Live"}, // 113
    {CommandKeywordKind::WORD, "Step"}, // 114
    {CommandKeywordKind::WORD, "Sub"}, // 115
    {CommandKeywordKind::WORD, "Template"}, // 116
    {CommandKeywordKind::WORD, "Thru"}, // 117
    {CommandKeywordKind::WORD, "Time"}, // 118
    {CommandKeywordKind::WORD, "Trace"}, // 119
    {CommandKeywordKind::WORD, "Track"}, // 120
    {CommandKeywordKind::WORD, "Undo"}, // 121
    {CommandKeywordKind::WORD, "Up"}, // 122
    {CommandKeywordKind::WORD, "Update"}, // 123
    {CommandKeywordKind::WORD, "InTime"}, // 124
    {CommandKeywordKind::WORD, "DecayTime"}, // 125
    {CommandKeywordKind::WORD, "OnState"}, // 126
    {CommandKeywordKind::WORD, "OffState"}, // 127
    {CommandKeywordKind::WORD, "StepTime"}, // 128
    {CommandKeywordKind::WORD, "Check"}, // 129
    {CommandKeywordKind::WORD, "Patch"}, // 130
    {CommandKeywordKind::WORD, "WDMX"}, // 131
    {CommandKeywordKind::WORD, "ACN"}, // 132
    {CommandKeywordKind::WORD, "Enable"}, // 133
    {CommandKeywordKind::WORD, "Disable"}, // 134
    {CommandKeywordKind::WORD, "ChannelParam"}, // 135
    {CommandKeywordKind::WORD, "Random"}, // 136
    {CommandKeywordKind::WORD, "Even"}, // 137
    {CommandKeywordKind::WORD, "Odd"}, // 138
    {CommandKeywordKind::WORD, "Lamp_On"}, // 139
    {CommandKeywordKind::WORD, "Douse"}, // 140
    {CommandKeywordKind::WORD, "Calibrate"}, // 141
    {CommandKeywordKind::WORD, "ShutDown_Fixture"}, // 142
    {CommandKeywordKind::WORD, "Test_Fixture"}, // 143
    {CommandKeywordKind::WORD, "Lamp_Control"}, // 144
    {CommandKeywordKind::WORD, "Bounce"}, // 145
    {CommandKeywordKind::WORD, "Cycles"}, // 146
    {CommandKeywordKind::WORD, "Random_Rate"}, // 147
    {CommandKeywordKind::WORD, "Random_Groups"}, // 148
    {CommandKeywordKind::WORD, "Action"}, // 149
    {CommandKeywordKind::WORD, "StepBased"}, // 150
    {CommandKeywordKind::WORD, "Value"}, // 151
    {CommandKeywordKind::WORD, "Absolute"}, // 152
    {CommandKeywordKind::WORD, "Type"}, // 153
    {CommandKeywordKind::WORD, "CycleTime"}, // 154
    {CommandKeywordKind::WORD, "Duration"}, // 155
    {CommandKeywordKind::WORD, "Parameters"}, // 156
    {CommandKeywordKind::WORD, "Exit"}, // 157
    {CommandKeywordKind::WORD, "Cascade"}, // 158
    {CommandKeywordKind::WORD, "Immediate"}, // 159
    {CommandKeywordKind::WORD, "Address"}, // 160
    {CommandKeywordKind::WORD, "Negative"}, // 161
    {CommandKeywordKind::WORD, "Alternate"}, // 162
    {CommandKeywordKind::WORD, "Build"}, // 163
    {CommandKeywordKind::WORD, "Interface"}, // 164
    {CommandKeywordKind::WORD, "Offline"}, // 165
    {CommandKeywordKind::WORD, "All"}, // 166
    {CommandKeywordKind::WORD, "Attributes"}, // 167
    {CommandKeywordKind::WORD, "Setup"}, // 168
    {CommandKeywordKind::WORD, "Event"}, // 169
    {CommandKeywordKind::WORD, "On"}, // 170
    {CommandKeywordKind::WORD, "Off"}, // 171
    {CommandKeywordKind::WORD, "EventList"}, // 172
    {CommandKeywordKind::WORD, "Source"}, // 173
    {CommandKeywordKind::WORD, "MIDI"}, // 174
    {CommandKeywordKind::WORD, "SMPTE"}, // 175
    {CommandKeywordKind::WORD, "SoftSelect"}, // 176
    {CommandKeywordKind::WORD, "VForm"}, // 177
    {CommandKeywordKind::WORD, "Axis"}, // 178
    {CommandKeywordKind::WORD, "PlaybackHalt"}, // 179
    {CommandKeywordKind::WORD, "PlaybackResume"}, // 180
    {CommandKeywordKind::WORD, "PlaybackStop"}, // 181
    {CommandKeywordKind::WORD, "PlaybackStopBack"}, // 182
    {CommandKeywordKind::WORD, "PlaybackBack"}, // 183
    {CommandKeywordKind::WORD, "PlaybackManualOverride"}, // 184
    {CommandKeywordKind::WORD, "Freeze"}, // 185
    {CommandKeywordKind::WORD, "PlaybackTimingDisable"}, // 186
    {CommandKeywordKind::WORD, "PlaybackRelease"}, // 187
    {CommandKeywordKind::WORD, "PlaybackOff"}, // 188
    {CommandKeywordKind::WORD, "PlaybackAssert"}, // 189
    {CommandKeywordKind::WORD, "PlaybackClear"}, // 190
    {CommandKeywordKind::WORD, "PlaybackRate"}, // 191
    {CommandKeywordKind::WORD, "SubUnload"}, // 192
    {CommandKeywordKind::WORD, "SubAssert"}, // 193
    {CommandKeywordKind::WORD, "StopEffect"}, // 194
    {CommandKeywordKind::WORD, "Go"}, // 195
    {CommandKeywordKind::WORD, "Blackout"}, // 196
    {CommandKeywordKind::WORD, "vPlaybackMove"}, // 197
    {CommandKeywordKind::WORD, "PlaybackMove"}, // 198
    {CommandKeywordKind::WORD, "GrandmasterMove"}, // 199
    {CommandKeywordKind::WORD, "SubMove"}, // 200
    {CommandKeywordKind::WORD, "GoToCue"}, // 201
    {CommandKeywordKind::WORD, "AttributeWheel"}, // 202
    {CommandKeywordKind::WORD, "Wheel"}, // 203
    {CommandKeywordKind::WORD, "FineWheel"}, // 204
    {CommandKeywordKind::WORD, "RateWheel"}, // 205
    {CommandKeywordKind::WORD, "SubBumpUp"}, // 206
    {CommandKeywordKind::WORD, "SubBumpDown"}, // 207
    {CommandKeywordKind::WORD, "AddFilterParam"}, // 208
    {CommandKeywordKind::WORD, "RemFilterParam"}, // 209
    {CommandKeywordKind::WORD, "AddFilterCat"}, // 210
    {CommandKeywordKind::WORD, "RemFilterCat"}, // 211
    {CommandKeywordKind::WORD, "ClearFilters"}, // 212
    {CommandKeywordKind::WORD, "SingleParam"}, // 213
    {CommandKeywordKind::WORD, "MultiParam"}, // 214
    {CommandKeywordKind::WORD, "MovesOnly"}, // 215
    {CommandKeywordKind::WORD, "PlusLinks"}, // 216
    {CommandKeywordKind::WORD, "LoadForGo"}, // 217
    {CommandKeywordKind::WORD, "ParamCategory"}, // 218
    {CommandKeywordKind::WORD, "Intensity"}, // 219
    {CommandKeywordKind::WORD, "Color"}, // 220
    {CommandKeywordKind::WORD, "Image"}, // 221
    {CommandKeywordKind::WORD, "Beam"}, // 222
    {CommandKeywordKind::WORD, "Form"}, // 223
    {CommandKeywordKind::WORD, "ShutterCat"}, // 224
    {CommandKeywordKind::WORD, "Control"}, // 225
    {CommandKeywordKind::WORD, "Other"}, // 226
    {CommandKeywordKind::WORD, "Focus"}, // 227
    {CommandKeywordKind::LITERAL, "0"}, // 228
    {CommandKeywordKind::LITERAL, "1"}, // 229
    {CommandKeywordKind::LITERAL, "2"}, // 230
    {CommandKeywordKind::LITERAL, "3"}, // 231
    {CommandKeywordKind::LITERAL, "4"}, // 232
    {CommandKeywordKind::LITERAL, "5"}, // 233
    {CommandKeywordKind::LITERAL, "6"}, // 234
    {CommandKeywordKind::LITERAL, "7"}, // 235
    {CommandKeywordKind::LITERAL, "8"}, // 236
    {CommandKeywordKind::LITERAL, "9"}, // 237
    {CommandKeywordKind::WORD, "NumOfChannels"}, // 238
    {CommandKeywordKind::WORD, "AutoMark"}, // 239
    {CommandKeywordKind::WORD, "PartionedControl"}, // 240
    {CommandKeywordKind::WORD, "MidiTimeCode"}, // 241
    {CommandKeywordKind::WORD, "SmpteTimeCode"}, // 242
    {CommandKeywordKind::WORD, "TransmitChan"}, // 243
    {CommandKeywordKind::WORD, "ReceiveChan"}, // 244
    {CommandKeywordKind::WORD, "MSC_Receive"}, // 245
    {CommandKeywordKind::WORD, "MSC_Transmit"}, // 246
    {CommandKeywordKind::WORD, "MSC_ACN_Receive_Ids"}, // 247
    {CommandKeywordKind::WORD, "MSC_ACN_Transmit_Id"}, // 248
    {CommandKeywordKind::WORD, "IntensityUp"}, // 249
    {CommandKeywordKind::WORD, "IntensityDown"}, // 250
    {CommandKeywordKind::WORD, "Next"}, // 251
    {CommandKeywordKind::WORD, "Last"}, // 252
    {CommandKeywordKind::WORD, "Min"}, // 253
    {CommandKeywordKind::WORD, "Flip"}, // 254
    {CommandKeywordKind::WORD, "Swap_Fixture"}, // 255
    {CommandKeywordKind::WORD, "Invert_Pan"}, // 256
    {CommandKeywordKind::WORD, "Invert_Tilt"}, // 257
    {CommandKeywordKind::WORD, "Proportion"}, // 258
    {CommandKeywordKind::WORD, "FirstTime"}, // 259
    {CommandKeywordKind::WORD, "LastTime"}, // 260
    {CommandKeywordKind::WORD, "Internal"}, // 261
    {CommandKeywordKind::WORD, "External"}, // 262
    {CommandKeywordKind::WORD, "FrameRate"}, // 263
    {CommandKeywordKind::WORD, "AllNPs"}, // 264
    {CommandKeywordKind::WORD, "Create Type"}, // 265
    {CommandKeywordKind::WORD, "Positive"}, // 266
    {CommandKeywordKind::WORD, "Forward"}, // 267
    {CommandKeywordKind::WORD, "Insert"}, // 268
    {CommandKeywordKind::WORD, "Move_To"}, // 269
    {CommandKeywordKind::WORD, "EntryTime"}, // 270
    {CommandKeywordKind::WORD, "ExitTime"}, // 271
    {CommandKeywordKind::WORD, "ListView"}, // 272
    {CommandKeywordKind::WORD, "Edit"}, // 273
    {CommandKeywordKind::WORD, "AutoPlayback"}, // 274
    {CommandKeywordKind::WORD, "BackTime"}, // 275
    {CommandKeywordKind::WORD, "RecordConfirm"}, // 276
    {CommandKeywordKind::WORD, "AutoSave"}, // 277
    {CommandKeywordKind::WORD, "SystemBlocks"}, // 278
    {CommandKeywordKind::WORD, "GotoCueTime"}, // 279
    {CommandKeywordKind::WORD, "AssertTime"}, // 280
    {CommandKeywordKind::WORD, "DeleteConfirm"}, // 281
    {CommandKeywordKind::WORD, "AutoSaveTime"}, // 282
    {CommandKeywordKind::WORD, "Int"}, // 283
    {CommandKeywordKind::WORD, "Highlite"}, // 284
    {CommandKeywordKind::WORD, "Mode"}, // 285
    {CommandKeywordKind::WORD, "ErrorMessages"}, // 286
    {CommandKeywordKind::WORD, "Encoders"}, // 287
    {CommandKeywordKind::WORD, "Backlight"}, // 288
    {CommandKeywordKind::WORD, "Contrast"}, // 289
    {CommandKeywordKind::WORD, "Dimmer"}, // 290
    {CommandKeywordKind::WORD, "Query"}, // 291
    {CommandKeywordKind::WORD, "Is In"}, // 292
    {CommandKeywordKind::WORD, "Isn't In"}, // 293
    {CommandKeywordKind::WORD, "Or"}, // 294
    {CommandKeywordKind::WORD, "And"}, // 295
    {CommandKeywordKind::WORD, "Can Be"}, // 296
    {CommandKeywordKind::WORD, "Cant Be"}, // 297
    {CommandKeywordKind::WORD, "Greater Than"}, // 298
    {CommandKeywordKind::WORD, "Less Than"}, // 299
    {CommandKeywordKind::WORD, "Select"}, // 300
    {CommandKeywordKind::WORD, "Monitors"}, // 301
    {CommandKeywordKind::WORD, "Faders"}, // 302
    {CommandKeywordKind::WORD, "Filters"}, // 303
    {CommandKeywordKind::WORD, "DirectSelects"}, // 304
    {CommandKeywordKind::WORD, "Home"}, // 305
    {CommandKeywordKind::WORD, "Luminaire"}, // 306
    {CommandKeywordKind::WORD, "Discrete"}, // 307
    {CommandKeywordKind::WORD, "Global"}, // 308
    {CommandKeywordKind::WORD, "By Type"}, // 309
    {CommandKeywordKind::WORD, "Dimmer_Double_Offset"}, // 310
    {CommandKeywordKind::WORD, "A"}, // 311
    {CommandKeywordKind::WORD, "B"}, // 312
    {CommandKeywordKind::WORD, "Undouble"}, // 313
    {CommandKeywordKind::WORD, "Curve"}, // 314
    {CommandKeywordKind::WORD, "ReplaceWith"}, // 315
    {CommandKeywordKind::WORD, "UpdateAll"}, // 316
    {CommandKeywordKind::WORD, "BreakNested"}, // 317
    {CommandKeywordKind::WORD, "Redo"}, // 318
    {CommandKeywordKind::WORD, "RTC"}, // 319
    {CommandKeywordKind::WORD, "Analog"}, // 320
    {CommandKeywordKind::WORD, "Relay"}, // 321
    {CommandKeywordKind::WORD, "Reset_System"}, // 322
    {CommandKeywordKind::WORD, "Clear_Show"}, // 323
    {CommandKeywordKind::WORD, "Clear_Patch"}, // 324
    {CommandKeywordKind::WORD, "Reset_Patch"}, // 325
    {CommandKeywordKind::WORD, "Clear_MIDI"}, // 326
    {CommandKeywordKind::WORD, "Clear_SMPTE"}, // 327
    {CommandKeywordKind::WORD, "Clear_Targets"}, // 328
    {CommandKeywordKind::WORD, "Reset_Show_Settings"}, // 329
    {CommandKeywordKind::WORD, "Reset_Desk_Settings"}, // 330
    {CommandKeywordKind::FILTER, "Cues"}, // 331
    {CommandKeywordKind::FILTER, "Patch"}, // 332
    {CommandKeywordKind::FILTER, "Palettes"}, // 333
    {CommandKeywordKind::FILTER, "Groups"}, // 334
    {CommandKeywordKind::FILTER, "Macros"}, // 335
    {CommandKeywordKind::FILTER, "Presets"}, // 336
    {CommandKeywordKind::FILTER, "Submasters"}, // 337
    {CommandKeywordKind::FILTER, "Effects"}, // 338
    {CommandKeywordKind::FILTER, "Fader_Configuration"}, // 339
    {CommandKeywordKind::FILTER, "System_Settings"}, // 340
    {CommandKeywordKind::FILTER, "Parked_Channels"}, // 341
    {CommandKeywordKind::FILTER, "Show_Control"}, // 342
    {CommandKeywordKind::FILTER, "Fixtures"}, // 343
    {CommandKeywordKind::FILTER, "Snapshots"}, // 344
};
// The array takes its size from its initialisers, so a line added or dropped without changing
// COMMAND_KEYWORD_COUNT stops the build here. FillCommandKeywords relies on this match when it
// indexes the table up to that count. Only the number of entries is checked: two swapped lines
// still compile and give two ids each other's text.
static_assert(sizeof(kFills) / sizeof(kFills[0]) == COMMAND_KEYWORD_COUNT);

// The buffers themselves: static storage, fixed addresses.
char sm_Buffers[COMMAND_KEYWORD_COUNT][COMMAND_KEYWORD_LENGTH];

// One shared terminator that CommandKeyword returns for an id outside the table. Callers get a
// valid C string of length zero instead of a null pointer, and the result can go straight into
// QString::fromUtf8 or strlen.
constexpr char kEmptyText[1] = {0};

// Gives the lock that FillCommandKeywords holds for its whole loop, so two fills run one after the
// other and cannot mix their bytes in one buffer.
std::mutex& FillMutex()
{
    // A local static is built on the first call, and the language makes that safe between threads.
    // The lock thus exists even if a fill is started while other static objects are still being
    // built.
    static std::mutex mutex;
    return mutex;
}

// The single range test behind the lookups. It takes a plain int so that negative values are
// caught as well: with the 344 entries above, 0 and 343 pass, while -1 and 344 fail.
bool IsKeywordId(int id)
{
    return id >= 0 && id < COMMAND_KEYWORD_COUNT;
}

} // namespace

// Gives the untranslated table entry, whatever the buffers hold, so it works before the first fill
// and does not change with the language. The reference points into constant static data and stays
// valid for the whole run.
const CommandKeywordFillC& CommandKeywordFill(CommandKeywordId id)
{
    // A reference must name some entry, so an id outside the table gets entry 0, "_PARAMETERTYPE".
    // CommandKeyword answers the same id with an empty text instead; a caller that must tell a bad
    // id from id 0 has to check the range itself.
    return kFills[IsKeywordId(id) ? id : 0];
}

// Maps a kind to the context under which its words are translated. Qt looks a text up by context
// and source text together, so "Patch" as a command word and "Patch" as a show file filter can
// have different translations. These strings must match the contexts in the translation files
// exactly, or the lookup finds nothing and the source text is shown.
const char* CommandKeywordContext(CommandKeywordKind kind)
{
    // There is no default label, so compilers that check enum switches can warn when a new kind is
    // added without a case here.
    switch (kind) {
    case CommandKeywordKind::WORD:
        return "Command Line";
    case CommandKeywordKind::FILTER:
        return "Showfile Filters";
    // Literals are characters such as "\t", "+" or "7" that must stay the same in every language,
    // so they have no context.
    case CommandKeywordKind::LITERAL:
        break;
    }
    // Reached for LITERAL and for a value that matches no case. Null here means "do not
    // translate"; FillCommandKeywords copies literals before it would ask for a context.
    return nullptr;
}

// Returns the address of the buffer itself, not a copy. The address for an id stays the same for
// the whole run, so a caller may keep it; after another FillCommandKeywords the same pointer shows
// the new text. The caller must not free it.
const char* CommandKeyword(CommandKeywordId id)
{
    // The range test comes first because the id is used directly as an array index. The result is
    // never null: a bad id gives the shared empty text, and a good id gives an empty text until
    // the first fill.
    return IsKeywordId(id) ? sm_Buffers[id] : kEmptyText;
}

// Builds a separate QString from the buffer, so a later fill does not change a text already handed
// out. A bad id gives an empty string through CommandKeyword.
QString CommandKeywordText(CommandKeywordId id)
{
    // Decodes up to the first zero byte. Because the bounded copy drops a character that does not
    // fit whole, a shortened translation does not end in a broken UTF-8 sequence that would decode
    // to a replacement character.
    return QString::fromUtf8(CommandKeyword(id));
}

// Writes every buffer from the table in id order. Translations are looked up at the moment of the
// call, so the translators must be installed before it, and it must run again after a change of
// language for the buffers to follow. A repeated call overwrites the same buffers and allocates no
// new ones.
void FillCommandKeywords()
{
    // Held until the function returns, so a second caller waits and then fills all buffers again
    // from the start; the texts left behind come from one complete pass.
    std::lock_guard<std::mutex> lock(FillMutex());
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id) {
        const CommandKeywordFillC& fill = kFills[id];
        char* buffer = sm_Buffers[id];
        // Literals must leave the loop before the translation step, since their context is null
        // and their characters must not vary with the language.
        if (fill.m_Kind == CommandKeywordKind::LITERAL) {
            // strlen leaves out the terminator, and the copy adds its own: "100" passes a length
            // of 3 and puts four bytes in the buffer, provided they fit. The buffer length is
            // passed as n, so the last byte of the row is set to zero in every case.
            CopyUtf8Bounded(buffer, fill.m_Word, std::strlen(fill.m_Word), COMMAND_KEYWORD_LENGTH);
            continue;
        }
        // When no installed translator knows the word, translate returns the source text, so an
        // untranslated "Cue" still fills its buffer with "Cue". The UTF-8 bytes are held in a
        // named variable because constData points into it and must stay valid until the copy below
        // is done.
        const QByteArray word =
            QCoreApplication::translate(CommandKeywordContext(fill.m_Kind), fill.m_Word).toUtf8();
        // The length is counted in bytes, not characters, so a translation with accented or
        // non-Latin letters reaches the limit sooner than its character count suggests. A text
        // that is too long is shortened without an error. When a refill writes a shorter word than
        // before, old bytes can remain behind the new terminator; readers that stop at the first
        // zero do not see them.
        CopyUtf8Bounded(buffer, word.constData(), static_cast<std::size_t>(word.size()), COMMAND_KEYWORD_LENGTH);
    }
}
