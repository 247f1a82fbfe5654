/*
 * Turns the words of a command line, one token at a time, into the selection, level items, options
 * and action of the owner's parsed command, and runs that command at its end. HandleToken cleans
 * the token and Dispatch picks a handler by m_subState. Keyword tables map the next word to a new
 * substate by mode, while longer phrases go to child states whose results are copied into the
 * command. A handler often sets the next substate and sends the same token through HandleToken
 * again, so one word can pass through several states. Execute leaves the parser in SUB_DONE or
 * SUB_CONFIRM, and SUB_DONE accepts and ignores further tokens until Reset starts a new command.
 */
#include "CommandLine/CommandStateC.h"

#include <cstring>
#include <string>

#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "CommandLine/ICommandGrammarC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

using C = CommandStateC;
// Mode filter for the rows that name no mode. Where a table has both kinds for one keyword, the
// row with a target type gives that mode its own route: after a selection "@" leads to
// SUB_INSERT_AFTER for a group, but to SUB_LEVEL in the ANY row.
constexpr std::int32_t ANY = 0;
// The mode filter of the Live rows (the other rows name the target type).
constexpr std::int32_t LIVE = ContextC::KIND_LIVE;
// Last column of a row, 0 where the view plays no part. At the start of a command a number has a
// WITH_VIEW row that leads to SUB_COMMAND_TARGET, so it names a target there instead of a channel.
constexpr std::int32_t VIEW = KeywordRow::WITH_VIEW;
// Counterpart of VIEW: it marks the start rows for "Chan", "+", "-" and the second "Group" row,
// which begin a channel or group selection.
constexpr std::int32_t NO_VIEW = KeywordRow::WITHOUT_VIEW;

// Start of a command.
constexpr KeywordRow kTableA[] = {
    {KW_Record, C::SUB_COMMAND_WORD, true, ANY, -1, 0},
    {KW_Snapshot, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Preview, C::SUB_PREVIEW, true, ANY, -1, 0},
    {KW_ListView, C::SUB_LIST_VIEW, true, ANY, -1, 0},
    {KW_Live, C::SUB_LIVE, true, ANY, -1, 0},
    {KW_Patch, C::SUB_PREVIEW, true, ANY, -1, 0},
    {KW_GoTo_Cue, C::SUB_GO_TO_CUE, true, ANY, -1, 0},
    {KW_LoadCue, C::SUB_LOAD_CUE, true, ANY, -1, 0},
    {KW_Undo, C::SUB_UNDO, true, ANY, -1, 0},
    {KW_Redo, C::SUB_AFTER_UNDO, true, ANY, -1, 0},
    {KW_TOKEN_ANY, C::SUB_SETUP, true, TargetType::SETUP, -1, 0},
    {KW_TOKEN_Next, C::SUB_NEXT_LAST, true, ANY, -1, 0},
    {KW_TOKEN_Last, C::SUB_NEXT_LAST, true, ANY, -1, 0},
    {KW_Event, C::SUB_SHOW_CONTROL, true, ANY, -1, 0},
    {KW_TOKEN_ANY, C::SUB_SHOW_CONTROL, true, TargetType::EVENT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_PATCH, true, TargetType::ADDRESS, -1, 0},
    {KW_TOKEN_ANY, C::SUB_PATCH, true, TargetType::PATCH, -1, 0},
    {KW_Group, C::SUB_TARGET, true, TargetType::GROUP, -1, 0},
    {KW_Preset, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Color_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Intensity_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Focus_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Beam_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Cue, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Sub, C::SUB_SUBMASTER, true, ANY, -1, 0},
    {KW_Effect, C::SUB_EFFECT, true, ANY, -1, 0},
    {KW_Macro, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Curve, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Dimmer, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Address, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Delete, C::SUB_COMMAND_WORD, true, TargetType::SNAPSHOT, -1, 0},
    {KW_Delete, C::SUB_COMMAND_WORD, true, TargetType::MACRO, -1, 0},
    {KW_Delete, C::SUB_COMMAND_WORD, true, TargetType::CURVE, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_COMMAND_TARGET, true, TargetType::SNAPSHOT, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_COMMAND_TARGET, true, TargetType::MACRO, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_COMMAND_TARGET, true, ANY, -1, VIEW},
    {KW_TOKEN_NUMERICTYPE, C::SUB_COMMAND_TARGET, true, TargetType::EFFECT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::SNAPSHOT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::MACRO, -1, 0},
    {KW_Chan, C::SUB_SELECTION, true, ANY, -1, NO_VIEW},
    {KW_TOKEN_NUMERICTYPE, C::SUB_SELECTION, true, ANY, 2, 0},
    {KW_PLUS, C::SUB_SELECTION, true, ANY, -1, NO_VIEW},
    {KW_MINUS, C::SUB_MINUS_AT_START, false, ANY, -1, NO_VIEW},
    {KW_Group, C::SUB_GROUP_AT_START, false, ANY, -1, NO_VIEW},
    {KW_TOKEN_ANY, C::SUB_PATCH, true, TargetType::PATCH, -1, 0},
    {KW_Delete, C::SUB_COMMAND_WORD, true, ANY, -1, 0},
    {KW_Reverse, C::SUB_REVERSE, true, ANY, -1, 0},
    {KW_Random, C::SUB_RANDOM, true, ANY, -1, 0},
    {KW_Reorder, C::SUB_REORDER, true, ANY, -1, 0},
    {KW_Clear, C::SUB_CLEAR_ORDER, true, ANY, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::GROUP, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::EFFECT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::CURVE, -1, 0},
    {KW_RecallFrom, C::SUB_RECALL_FROM, false, ANY, -1, 0},
    {KW_CopyTo, C::SUB_COPY, true, ANY, -1, 0},
    {KW_Query, C::SUB_SELECTION, true, ANY, -1, 0},
    {KW_Select_All, C::SUB_SELECTION, true, ANY, -1, 0},
    {KW_Select_Active, C::SUB_SELECTION, true, ANY, -1, 0},
    {KW_Select_Manual, C::SUB_SELECTION, true, ANY, -1, 0},
    {KW_Capture, C::SUB_CAPTURE, false, LIVE, -1, 0},
    {KW_Record, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_RecordOnly, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Update, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Sneak, C::SUB_SNEAK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, TargetType::PARK, -1, 0},
    {KW_StopEffect, C::SUB_STOP_EFFECT_AT_START, false, LIVE, -1, 0},
    {KW_StopEffect, C::SUB_STOP_EFFECT_AT_START, false, TargetType::CUE, -1, 0},
    {KW_Freeze, C::SUB_FREEZE_AT_START, false, LIVE, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_AllNPs, C::SUB_LEVEL, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After a selection.
constexpr KeywordRow kTableB[] = {
    {KW_ENTER, C::SUB_EXECUTE, true, ANY, -1, 0},
    {KW_Insert_Before, C::SUB_INSERT_BEFORE, false, ANY, -1, 0},
    {KW_Insert_After, C::SUB_INSERT_AFTER, false, ANY, -1, 0},
    {KW_AT_SIGN, C::SUB_INSERT_AFTER, false, TargetType::GROUP, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::GROUP, -1, 0},
    {KW_AT_SIGN, C::SUB_INSERT_AFTER, false, TargetType::EFFECT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_REJECT, true, TargetType::EFFECT, -1, 0},
    {KW_TOKEN_ANY, C::SUB_PATCH, true, TargetType::PATCH, -1, 0},
    {KW_TOKEN_ANY, C::SUB_PATCH, true, TargetType::ADDRESS, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, LIVE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, LIVE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, TargetType::PARK, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, LIVE, -1, 0},
    {KW_RemDim, C::SUB_REM_DIM, true, LIVE, -1, 0},
    {KW_Record, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_RecordOnly, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Update, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Capture, C::SUB_CAPTURE, false, LIVE, -1, 0},
    {KW_Sneak, C::SUB_SNEAK, true, LIVE, -1, 0},
    {KW_Label, C::SUB_LABEL, true, ANY, -1, 0},
    {KW_Effect, C::SUB_EFFECT_WORD, false, LIVE, -1, 0},
    {KW_StopEffect, C::SUB_EFFECT_STOP, false, LIVE, -1, 0},
    {KW_Track, C::SUB_TRACK_WHEEL, true, TargetType::CUE, -1, 0},
    {KW_CueOnly, C::SUB_CUE_ONLY_WHEEL, true, TargetType::CUE, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, TargetType::CUE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, TargetType::CUE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, TargetType::CUE, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, TargetType::CUE, -1, 0},
    {KW_Effect, C::SUB_EFFECT_WORD, false, TargetType::CUE, -1, 0},
    {KW_StopEffect, C::SUB_EFFECT_STOP, false, TargetType::CUE, -1, 0},
    {KW_Part, C::SUB_PART, false, TargetType::CUE, -1, 0},
    {KW_Make_Absolute, C::SUB_MAKE_ABSOLUTE, true, ANY, -1, 0},
    {KW_Make_Manual, C::SUB_MAKE_MANUAL, true, LIVE, -1, 0},
    {KW_Make_Null, C::SUB_MAKE_NULL, true, ANY, -1, 0},
    {KW_Out, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Level, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Plus_10, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Minus_10, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Full, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Home, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_AllNPs, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Flip, C::SUB_FLIP, true, ANY, -1, 0},
    {KW_Preset, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Intensity_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Color_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Focus_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Beam_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_RecallFrom, C::SUB_RECALL_FROM, false, ANY, -1, 0},
    {KW_CopyTo, C::SUB_COPY, true, ANY, -1, 0},
    {KW_AT_SIGN, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Lamp_Control, C::SUB_LAMP, false, ANY, -1, 0},
    {KW_Lamp_On, C::SUB_LAMP, true, ANY, -1, 0},
    {KW_Douse, C::SUB_LAMP, true, ANY, -1, 0},
    {KW_Calibrate, C::SUB_LAMP, true, ANY, -1, 0},
    {KW_ShutDown_Fixture, C::SUB_LAMP, true, ANY, -1, 0},
    {KW_Test_Fixture, C::SUB_LAMP, true, ANY, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_AllNPs, C::SUB_LEVEL, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After Record and its target.
constexpr KeywordRow kTableC[] = {
    {KW_ENTER, C::SUB_COMMAND_NUMBER, true, ANY, -1, 0},
    {KW_TOKEN_Next, C::SUB_COMMAND_NUMBER, true, ANY, -1, 0},
    {KW_TOKEN_Last, C::SUB_COMMAND_NUMBER, true, ANY, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_COMMAND_NUMBER, true, ANY, -1, 0},
    {KW_Part, C::SUB_COMMAND_NUMBER, true, ANY, -1, 0},
    {KW_SLASH, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Make_Absolute, C::SUB_CUE, true, ANY, -1, 0},
    {KW_UpdateAll, C::SUB_CUE, true, ANY, -1, 0},
    {KW_BreakNested, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Track, C::SUB_CUE, true, ANY, -1, 0},
    {KW_CueOnly, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Trace, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Cue, C::SUB_CUE, true, ANY, -1, 0},
    {KW_Group, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Color_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Focus_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Beam_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Intensity_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Intensity_Palette, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Macro, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Snapshot, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Curve, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Effect, C::SUB_EFFECT, true, ANY, -1, 0},
    {KW_Preset, C::SUB_TARGET, true, ANY, -1, 0},
    {KW_Sub, C::SUB_COMMAND_SUBMASTER, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After parameter names without a level.
constexpr KeywordRow kTableD[] = {
    {KW_RecallFrom, C::SUB_RECALL_FROM, false, ANY, -1, 0},
    {KW_CopyTo, C::SUB_COPY, true, ANY, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, LIVE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, TargetType::PARK, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, LIVE, -1, 0},
    {KW_RemDim, C::SUB_REM_DIM, true, LIVE, -1, 0},
    {KW_Record, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_RecordOnly, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Update, C::SUB_COMMAND_WORD, true, LIVE, -1, 0},
    {KW_Capture, C::SUB_CAPTURE, false, LIVE, -1, 0},
    {KW_Sneak, C::SUB_SNEAK, true, LIVE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, LIVE, -1, 0},
    {KW_Effect, C::SUB_EFFECT_WORD, false, LIVE, -1, 0},
    {KW_StopEffect, C::SUB_EFFECT_STOP, false, LIVE, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, TargetType::CUE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, TargetType::CUE, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, TargetType::CUE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, TargetType::CUE, -1, 0},
    {KW_Effect, C::SUB_EFFECT_WORD, false, TargetType::CUE, -1, 0},
    {KW_Part, C::SUB_PART, false, TargetType::CUE, -1, 0},
    {KW_StopEffect, C::SUB_EFFECT_STOP, false, TargetType::CUE, -1, 0},
    {KW_Make_Absolute, C::SUB_MAKE_ABSOLUTE, true, ANY, -1, 0},
    {KW_Make_Manual, C::SUB_MAKE_MANUAL, true, LIVE, -1, 0},
    {KW_Make_Null, C::SUB_MAKE_NULL, true, ANY, -1, 0},
    {KW_AT_SIGN, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_AllNPs, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_ENTER, C::SUB_EXECUTE, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After a level.
constexpr KeywordRow kTableE[] = {
    {KW_ReplaceWith, C::SUB_REPLACE_WITH, true, ANY, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, LIVE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, LIVE, -1, 0},
    {KW_Park, C::SUB_PARK, true, TargetType::PARK, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, LIVE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, LIVE, -1, 0},
    {KW_RemDim, C::SUB_REM_DIM, true, LIVE, -1, 0},
    {KW_Capture, C::SUB_CAPTURE, false, LIVE, -1, 0},
    {KW_Sneak, C::SUB_AFTER_SNEAK, false, LIVE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, LIVE, -1, 0},
    {KW_Check, C::SUB_CHECK, true, LIVE, -1, 0},
    {KW_Assert, C::SUB_ASSERT, true, TargetType::CUE, -1, 0},
    {KW_Block, C::SUB_BLOCK, true, TargetType::CUE, -1, 0},
    {KW_Time, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Delay, C::SUB_TIME_OR_DELAY, true, TargetType::CUE, -1, 0},
    {KW_Manual, C::SUB_MANUAL_TIME, true, TargetType::CUE, -1, 0},
    {KW_Track, C::SUB_TRACK_LEVEL, true, TargetType::CUE, -1, 0},
    {KW_CueOnly, C::SUB_CUE_ONLY_LEVEL, true, TargetType::CUE, -1, 0},
    {KW_Trace, C::SUB_TRACE, true, TargetType::CUE, -1, 0},
    {KW_Mark, C::SUB_MARK, true, TargetType::CUE, -1, 0},
    {KW_Part, C::SUB_PART, false, TargetType::CUE, -1, 0},
    {KW_Make_Absolute, C::SUB_MAKE_ABSOLUTE, true, ANY, -1, 0},
    {KW_Intensity_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Color_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Focus_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_Beam_Palette, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_AT_SIGN, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, C::SUB_LEVEL, true, ANY, -1, 0},
    {KW_ENTER, C::SUB_EXECUTE, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After "Time".
constexpr KeywordRow kTableF[] = {
    {KW_Manual, C::SUB_MANUAL_TIME, true, ANY, -1, 0},
    {KW_Luminaire, C::SUB_TIME_LUMINAIRE, true, ANY, -1, 0},
    {KW_ENTER, C::SUB_TIME_ENTER, true, ANY, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_TIME_VALUE, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After "Delay".
constexpr KeywordRow kTableG[] = {
    {KW_Manual, C::SUB_MANUAL_TIME, true, ANY, -1, 0},
    {KW_ENTER, C::SUB_DELAY_ENTER, true, ANY, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_DELAY_VALUE, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After "Sneak".
constexpr KeywordRow kTableH[] = {
    {KW_ENTER, C::SUB_SNEAK_ENTER, true, ANY, -1, 0},
    {KW_Time, C::SUB_SNEAK_TIME_VALUE, false, ANY, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_SNEAK_NUMBER, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After "Effect".
constexpr KeywordRow kTableI[] = {
    {KW_TOKEN_NUMERICTYPE, C::SUB_EFFECT_NUMBER, true, ANY, -1, 0},
    {KW_ENTER, C::SUB_EFFECT_STOP, true, ANY, -1, 0},
    {KW_StopEffect, C::SUB_EFFECT_STOP, false, ANY, -1, 0},
    {KW_AT_SIGN, C::SUB_EFFECT_AT, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// End of a command: only Enter.
constexpr KeywordRow kTableJ[] = {
    {KW_ENTER, C::SUB_EXECUTE, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After "Mark" and "@".
constexpr KeywordRow kTableK[] = {
    {KW_ENTER, C::SUB_EXECUTE, true, ANY, -1, 0},
    {KW_Cue, C::SUB_MARK_CUE_NUMBER, false, ANY, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_MARK_CUE_WORD, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// After a leading "-".
constexpr KeywordRow kTableL[] = {
    {KW_Sub, C::SUB_MINUS_SUBMASTERS, false, LIVE, -1, 0},
    {KW_TOKEN_NUMERICTYPE, C::SUB_MINUS_SELECTION, true, ANY, -1, 0},
    {KW_Chan, C::SUB_MINUS_SELECTION, true, ANY, -1, 0},
    {KW_Group, C::SUB_MINUS_SELECTION, true, ANY, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, C::SUB_MINUS_PARAMETERS, true, ANY, -1, 0},
    {KW_AllNPs, C::SUB_MINUS_PARAMETERS, true, ANY, -1, 0},
    KEYWORD_TABLE_END,
};

// Enter has two keywords and both must count as the end of a command. Execute relies on this test
// to keep the Enter word out of the command text, and SUB_CONFIRM relies on it to accept a
// confirmation.
bool IsEnterWord(const ParserToken* token)
{
    return ParserStateC::IsWord(token, KW_ENTER) || ParserStateC::IsWord(token, KW_ENTER_2);
}

// Trims spaces and tabs at both ends, in place. The text must be a terminated, writable string.
// For "  Chan " start becomes 2 and end 6, so four characters move to the front; a text of blanks
// gives start equal to end and becomes empty.
void TrimBlanks(char* text)
{
    std::size_t start = 0;
    while (text[start] == ' ' || text[start] == '\t')
        ++start;
    std::size_t end = std::strlen(text);
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // Source and destination overlap when blanks were skipped at the front, which memmove allows
    // and memcpy does not.
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

} // namespace

// Each child state gets the same owner, so they work on one command line. The Reset at the end
// also reaches the owner's parsed command, so the owner must already be able to answer
// GetParsedCommand when this state is built.
CommandStateC::CommandStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_selection(owner)
    , m_targetType(owner)
    , m_level(owner)
    , m_cue(owner)
    , m_target(owner)
    , m_goToCue(owner)
    , m_submaster(owner)
    , m_copyDestination(owner)
    , m_targets(owner)
    , m_value(owner)
    , m_effect(owner)
    , m_patch(owner)
    , m_showControl(owner)
    , m_setup(owner)
{
    Reset();
}

// Brings this state, its children and the parsed command back to the start of a sentence together.
// They have to be reset as a set: a child that kept its substate would read the first word of the
// next command as the continuation of the old one.
void CommandStateC::Reset()
{
    ParserStateC::Reset();
    m_selection.Reset();
    // Goes through PrepareTargetType instead of a bare Reset, because that also puts the list
    // options of an ordinary target list back after a view command has widened them.
    PrepareTargetType(false);
    m_level.Reset();
    m_cue.Reset();
    m_target.Reset();
    m_goToCue.Reset();
    m_submaster.Reset();
    m_copyDestination.Reset();
    m_targets.Reset();
    m_value.Reset();
    m_effect.Reset();
    m_patch.Reset();
    m_showControl.Reset();
    m_setup.Reset();
    m_subState = SUB_START;
    // Set by CommandWord for "Update"; cleared here so that the next command's Execute leaves the
    // owner's parser state alone unless it is an Update too.
    m_flag3 = false;
    if (ParsedCommandC* command = m_owner->GetParsedCommand())
        command->Reset();
}

// Drops the user selection held by the parsed command; without a parsed command it reports 0.
// Dispatch calls it for a token that arrives in SUB_START, and GoToCueCommand calls it once its
// cue phrase is complete.
std::int32_t CommandStateC::ClearUserSelection()
{
    ParsedCommandC* command = m_owner->GetParsedCommand();
    return command == nullptr ? 0 : command->Selection().ClearUserSelection();
}

// Precondition: the owner has a parsed command. The pointer is dereferenced here without a test,
// so code that may run before the command exists has to ask the owner itself, as Reset and
// ClearUserSelection do.
ParsedCommandC& CommandStateC::Command()
{
    return *m_owner->GetParsedCommand();
}

// The context's kind, which the handlers compare both with the Live and Cue kinds and with target
// type codes. Without a context it is 0, so such a caller takes the branch for "none of these
// modes".
std::int32_t CommandStateC::Mode() const
{
    ContextC* context = GetContext();
    return context == nullptr ? 0 : context->GetKind();
}

// Makes the shared target child ready for a new phrase. TargetItem, NextLast and ChooseTarget use
// the same child, so each of them calls this when it has copied the result. With special set, the
// child also accepts the special words and a first part; ChooseTarget asks for that, the other
// callers pass false.
void CommandStateC::PrepareTargetType(bool special)
{
    m_targetType.Reset();
    TargetListOptionsC options;
    options.mustExist = true;
    options.thruAllowed = true;
    options.plusAllowed = true;
    options.thruAfterPart = true;
    options.firstPart = special;
    m_targetType.SetListOptions(options);
    m_targetType.SetAcceptsSpecial(special);
}

// Feeds a keyword to this state as if it had been entered, after forcing the substate that shall
// receive it. With write set the word is appended to the command line, but only once it was
// accepted. On failure the forced substate stays, so the caller has to return the error.
std::int32_t CommandStateC::FeedSelf(CommandKeywordId keyword, std::int32_t subState, bool write)
{
    m_subState = subState;
    const std::int32_t result = FeedKeyword(keyword, CommandLineC::INPUT_KEYWORD);
    if (result == RESULT_OK && write)
        m_owner->AppendWord(CommandKeyword(keyword));
    return result;
}

// Entry point for a token, and also the way handlers pass a token on: they set m_subState and call
// this again with the same token. An empty token is accepted before Dispatch, so a word that a
// handler has blanked changes no state.
std::int32_t CommandStateC::HandleToken(ParserToken* token)
{
    TrimBlanks(token->text);
    if (token->text[0] == '\0')
        return RESULT_OK;
    // The codes between a child and its parent end here: a child that took
    // nothing leaves a word no state accepts.
    const std::int32_t result = Dispatch(token);
    if (result == RESULT_PART_DONE || result == RESULT_NOTHING)
        return RESULT_SYNTAX;
    // A child reports RESULT_LAST_TOKEN when its phrase ended with this token; outside this class
    // that is plain success.
    return result == RESULT_LAST_TOKEN ? RESULT_OK : result;
}

// Chooses the handler by m_subState alone; the meaning of a word therefore depends on the substate
// left by the previous one. States that share a handler pass their difference as a flag or let the
// handler read m_subState again, so the substate must not be changed before that call.
std::int32_t CommandStateC::Dispatch(ParserToken* token)
{
    switch (m_subState) {
    case SUB_REJECT:
        return RESULT_SYNTAX;
    case SUB_START:
        // A new command must not inherit the user selection of the one before, so it goes before
        // table A sends the first word on.
        ClearUserSelection();
        return Step(kTableA, token);
    case SUB_EXECUTE:
        return Execute(token);
    case SUB_SELECTION:
        return HandleSelection(token);
    case SUB_AFTER_SELECTION:
        return AfterSelection(token);
    case SUB_GROUP_AT_START:
        return GroupAtStart(token);
    case SUB_DONE:
        return RESULT_OK;
    case SUB_CONFIRM:
        // While a confirmation is pending, a word other than Enter is blanked and the question is
        // asked again with the same result code; the command stays as it is. Enter marks the
        // command as confirmed and executes it a second time.
        if (!IsEnterWord(token)) {
            token->text[0] = '\0';
            return RESULT_CONFIRM;
        }
        Command().SetConfirmed(true);
        m_subState = SUB_DONE;
        return Execute(token);
    case SUB_COMMAND_WORD:
        return CommandWord(token);
    case SUB_COMMAND_TARGET:
        // Outside Live mode "Record" accepts just "Snapshot" as its target. The test looks at
        // OP_RECORD, so "RecordOnly", "Update" and "Delete" pass on to table C.
        if (Mode() != ContextC::KIND_LIVE && Command().Action().Fields().operation == CommandActionC::OP_RECORD
            && !IsWord(token, KW_Snapshot))
            return RESULT_SYNTAX;
        return Step(kTableC, token);
    case SUB_COMMAND_NUMBER:
        return CommandNumber(token);
    case SUB_CUE:
        return CueCommand(token);
    case SUB_TARGET:
        return TargetCommand(token);
    case SUB_LOAD_CUE:
    case SUB_GO_TO_CUE:
        return GoToCueCommand(token, m_subState == SUB_LOAD_CUE);
    case SUB_SUBMASTER:
    case SUB_COMMAND_SUBMASTER:
        return SubmasterCommand(token, m_subState == SUB_COMMAND_SUBMASTER);
    case SUB_COPY_DESTINATION:
        return CopyDestination(token);
    case SUB_EFFECT:
        return ModeCommand(m_effect, token);
    case SUB_PATCH:
        // The owner's parser state is set while the patch child is still at its substate 0; later
        // words of the phrase leave it as it then stands.
        if (m_patch.GetSubState() == 0)
            m_owner->SetParserState(24, 0);
        return ModeCommand(m_patch, token);
    case SUB_SHOW_CONTROL:
        m_owner->SetParserState(0, TargetType::EVENT);
        return ModeCommand(m_showControl, token);
    case SUB_SETUP:
        m_owner->SetParserState(0, 0);
        return ModeCommand(m_setup, token);
    case SUB_LEVEL:
        return HandleLevel(token);
    case SUB_AFTER_PARAMETERS:
        return Step(kTableD, token);
    case SUB_AFTER_LEVEL:
        return Step(kTableE, token);
    case SUB_RECALL_FROM:
    case SUB_TARGET_ITEM:
        return TargetItem(token);
    case SUB_NEXT_LAST:
        return NextLast(token);
    case SUB_COPY:
        // The word stays in the text; the destination follows it.
        m_subState = SUB_COPY_DESTINATION;
        return RESULT_OK;
    case SUB_MARK:
        return Mark();
    case SUB_ASSERT:
    case SUB_BLOCK:
    case SUB_FLIP:
    case SUB_PARK:
    case SUB_TRACK_LEVEL:
    case SUB_CUE_ONLY_LEVEL:
    case SUB_TRACK_WHEEL:
    case SUB_CUE_ONLY_WHEEL:
    case SUB_TRACE:
    case SUB_REM_DIM:
    case SUB_MAKE_MANUAL:
    case SUB_MAKE_ABSOLUTE:
    case SUB_MAKE_NULL:
    case SUB_CHECK:
    case SUB_REORDER:
    case SUB_RANDOM:
    case SUB_REVERSE:
    case SUB_CLEAR_ORDER:
    case SUB_LAMP:
    case SUB_REPLACE_WITH:
        return Options(token);
    case SUB_AFTER_TIME:
        return Step(kTableF, token);
    case SUB_AFTER_DELAY:
        return Step(kTableG, token);
    case SUB_AFTER_SNEAK:
        // The value child is prepared before table H can send a number to it. Doing it afterwards
        // would discard the number just read.
        PrepareValue();
        return Step(kTableH, token);
    case SUB_EFFECT_WORD:
        PrepareTargets(TargetType::EFFECT, false);
        return Step(kTableI, token);
    case SUB_PART:
        return PartCount(token);
    case SUB_END:
        return Step(kTableJ, token);
    case SUB_INSERT_BEFORE:
    case SUB_INSERT_AFTER:
        return InsertPosition(token);
    case SUB_MARK_AT:
        PrepareTargets(TargetType::CUE, false);
        return Step(kTableK, token);
    case SUB_MINUS_AT_START:
        return Step(kTableL, token);
    case SUB_MINUS_SELECTION: {
        // The "-" was taken earlier, when it was not yet known what it would subtract from. For "-
        // 5" this point is reached with "5": the selection child is reset, gets the "-" first, and
        // then the same "5" goes through SUB_SELECTION, so the child sees both words in their
        // order.
        m_selection.ResetSelection(true);
        const std::int32_t result = m_selection.FeedKeyword(KW_MINUS, CommandLineC::INPUT_REFEED);
        if (result != RESULT_OK)
            return result;
        m_subState = SUB_SELECTION;
        return HandleToken(token);
    }
    case SUB_LIVE:
        // "Live" needs no Enter. It sets the result type, turns the list view off and goes
        // straight to SUB_EXECUTE with its own token, whose text Execute then adds to the command
        // text.
        m_owner->SetParserState(0, ContextC::KIND_LIVE);
        Command().SetResultType(ContextC::KIND_LIVE);
        if (ContextC* context = GetContext())
            context->SetListView(false);
        m_subState = SUB_EXECUTE;
        return HandleToken(token);
    case SUB_PREVIEW:
        return ViewWord(token, false);
    case SUB_LIST_VIEW:
        return ViewWord(token, true);
    case SUB_UNDO:
        m_owner->SetParserState(PROMPT_UNDO, 0);
        Command().TargetRecord().SetEventKind(EVENT_UNDO);
        // -1 means that no count was given. AfterUndo replaces it with the entered number, or with
        // 0 for "Redo"; on a plain Enter it stays.
        Command().TargetRecord().SetValue(-1);
        m_subState = SUB_AFTER_UNDO;
        return RESULT_OK;
    case SUB_AFTER_UNDO:
        return AfterUndo(token);
    default:
        // The options that read values and targets; the cue, target, Go To
        // Cue, submaster, copy-destination, effect, patch, show-control and
        // setup states answer 2 until they exist.
        return OptionSubStates(token);
    }
}

// Hands the finished text to the parsed command and runs it. A result of RESULT_CONFIRM keeps the
// command waiting in SUB_CONFIRM; other results, failures included, end in SUB_DONE, so a failed
// command is not run again by a further Enter.
std::int32_t CommandStateC::Execute(ParserToken* token)
{
    std::string text = m_owner->GetEditText();
    if (text.size() > COMMAND_TEXT_SIZE - 1)
        text.resize(COMMAND_TEXT_SIZE - 1);
    // A command can also be completed by a word instead of Enter, as with "Live". The edit text is
    // read without that word here, so it is added to keep the command text whole.
    if (!IsEnterWord(token))
        text += token->text;
    // "Update" had put the owner into a parser state of its own; this takes it back before the
    // command runs.
    if (m_flag3)
        m_owner->SetParserState(0, 0);
    ParsedCommandC& command = Command();
    command.SetText(text.c_str());
    const std::int32_t result = command.Execute();
    m_subState = result == RESULT_CONFIRM ? SUB_CONFIRM : SUB_DONE;
    return result;
}

// Passes channel and group words to the selection child and watches for its end. Before that it
// sets the owner's parser state by mode and marks the command as replacing the selection. Two side
// effects of the child, recalled parameters and second numbers, redirect the sentence to the
// states for a leading minus.
std::int32_t CommandStateC::HandleSelection(ParserToken* token)
{
    const std::int32_t mode = Mode();
    if (mode == TargetType::EFFECT) {
        ContextC* context = GetContext();
        IShowDataC* show = m_owner->GetShowData();
        EffectC* effect = context == nullptr ? nullptr : context->ResolveType10Target();
        (void)show;
        // An effect that is not step based has no selection to edit, so the word is refused. When
        // no effect can be resolved the check is passed over.
        if (effect != nullptr && !effect->IsStepBased())
            return RESULT_SYNTAX;
    }
    if (mode == ContextC::KIND_CUE)
        m_owner->SetParserState(PROMPT_LIVE_LEVEL, 0);
    else if (mode == TargetType::CURVE)
        m_selection.SetUpForCurvePoints();
    else
        m_owner->SetParserState(0, 0);
    ParsedCommandC& command = Command();
    command.Selection().replaceSelection = true;
    // Default order operation for editing a group or effect. InsertPosition later replaces it with
    // 1 or 2, and Options with 4 to 7, when the sentence goes on that way.
    if (mode == TargetType::GROUP || mode == TargetType::EFFECT)
        command.Tokens().Options().orderOperation = 3;
    char word[COMMAND_WORD_SIZE];
    // Copied before the child runs, since a handler is free to blank token->text and the reusable
    // text needs the word as it was entered.
    CopyCommandText(word, sizeof word, token->text);
    const std::int32_t result = m_selection.HandleToken(token);
    m_owner->MarkReusable(word);
    // The child has found that parameters are meant, so its own result is dropped and the same
    // token is handled again in SUB_MINUS_PARAMETERS.
    if (command.Tokens().Options().recallParameters) {
        m_subState = SUB_MINUS_PARAMETERS;
        return HandleToken(token);
    }
    // With second numbers present the token has been used up. The next one goes to
    // SUB_MINUS_SUBMASTERS, and the child's result is not looked at.
    if (command.Action().SecondNumbers().Count() > 0) {
        m_subState = SUB_MINUS_SUBMASTERS;
        return RESULT_OK;
    }
    if (result == RESULT_PART_DONE)
        m_owner->MarkReusable(word);
    if (ChildDone(result)) {
        // The token that ended the selection is not part of the reusable text.
        m_owner->MarkReusable(nullptr);
        return Finish(token, SUB_AFTER_SELECTION, result);
    }
    return result;
}

// Runs for the word that follows a finished selection. The selection is applied to the context
// first, so that the handlers reached through table B work on the new selection.
std::int32_t CommandStateC::AfterSelection(ParserToken* token)
{
    ParsedCommandC& command = Command();
    ContextC* context = GetContext();
    // Tested before anything is applied: a colon throws the selection just read away and starts
    // another one, marked as deferred, in a freshly reset child.
    if (IsWord(token, KW_COLON)) {
        command.Selection().Reset();
        command.Selection().replaceSelection = true;
        command.Selection().deferred = true;
        m_selection.ResetSelection(true);
        m_subState = SUB_SELECTION;
        return RESULT_OK;
    }
    if (context != nullptr) {
        context->GetSelectionExecutor().ApplySelection(command);
        // The target check is skipped on Enter, so that selecting channels alone is not refused
        // because of the current target. A word that would go on to change something has to pass
        // it.
        if (!IsEnterWord(token)) {
            const std::int32_t check = CheckTarget(context->GetKind(), context->GetCurrentTarget());
            if (check != RESULT_OK)
                return check;
        }
    }
    return Step(kTableB, token);
}

// Decides what a leading "Group" means by the word after it. A number, "Next" or "Last" makes it a
// group selection; other words make it a target item. "Group" itself leaves the state waiting.
std::int32_t CommandStateC::GroupAtStart(ParserToken* token)
{
    if (IsWord(token, KW_Group))
        return RESULT_OK;
    if (IsNumericWord(token->text) || IsWord(token, KW_TOKEN_Next) || IsWord(token, KW_TOKEN_Last)) {
        // In "Group 5" the state arrives here with "5", while the selection child has not seen
        // "Group" yet. It is fed now without being appended to the line, and then "5" follows into
        // SUB_SELECTION.
        const std::int32_t result = FeedSelf(KW_Group, SUB_SELECTION, false);
        if (result != RESULT_OK)
            return result;
        return HandleToken(token);
    }
    m_subState = SUB_TARGET_ITEM;
    return HandleToken(token);
}

// Turns the command word into the operation stored in the action; CueCommand, TargetCommand and
// SubmasterCommand later take it from there. An unknown word is refused before the operation or
// the substate is touched.
std::int32_t CommandStateC::CommandWord(ParserToken* token)
{
    CommandActionC& action = Command().Action();
    std::int32_t kind = 0;
    if (IsWord(token, KW_Record))
        kind = CommandActionC::OP_RECORD;
    else if (IsWord(token, KW_RecordOnly))
        kind = CommandActionC::OP_RECORD_ONLY;
    else if (IsWord(token, KW_Update)) {
        kind = CommandActionC::OP_UPDATE;
        action.PrepareUpdate();
        m_owner->SetParserState(26, 0);
        // Remembers that the parser state was changed, so that Execute can set it back.
        m_flag3 = true;
    } else if (IsWord(token, KW_Delete))
        kind = CommandActionC::OP_DELETE;
    else
        return RESULT_SYNTAX;
    action.Fields().operation = kind;
    m_subState = SUB_COMMAND_TARGET;
    return RESULT_OK;
}

std::int32_t CommandStateC::CommandNumber(ParserToken* token)
{
    return DefaultTarget(token);
}

// Collects parameter names and levels in the level child, and moves them into the parsed command
// when the child is done. Until then the child's result goes back to the caller and the substate
// stays.
std::int32_t CommandStateC::HandleLevel(ParserToken* token)
{
    m_owner->SetParserState(Mode() == ContextC::KIND_CUE ? PROMPT_LIVE_LEVEL : 0, 0);
    char word[COMMAND_WORD_SIZE];
    CopyCommandText(word, sizeof word, token->text);
    const std::int32_t result = m_level.HandleToken(token);
    if (!ChildDone(result))
        return result;
    // Read before m_level.Reset() below, because it decides the next table: with a level the
    // sentence continues with table E, with parameter names alone it continues with table D, where
    // "@" can still supply the level.
    const bool levelGiven = m_level.GetLevel().levelGiven;
    const std::int32_t applied = ApplyLevel(&Command(), m_level.GetLevel(), nullptr);
    if (applied != RESULT_OK)
        return applied;
    // Tables D and E can lead back to SUB_LEVEL, for instance by another parameter name. The child
    // has to be empty by then, or the level already applied would be applied twice. It must
    // therefore happen before Finish passes the token on.
    m_level.Reset();
    return Finish(token, levelGiven ? SUB_AFTER_LEVEL : SUB_AFTER_PARAMETERS, result);
}

// Reads one target and uses it as the source of a level. It serves both SUB_RECALL_FROM and
// SUB_TARGET_ITEM, which differ in the kind given to the item, 17 and 8.
std::int32_t CommandStateC::TargetItem(ParserToken* token)
{
    const std::int32_t from = m_subState;
    const std::int32_t result = m_targetType.HandleToken(token);
    if (!ChildDone(result))
        return result;
    const CommandTargetPartC& part = m_targetType.GetPart();
    ParsedCommandC& command = Command();
    // An effect becomes a number in the options and adds no item to the token list; other types
    // become an item that carries the target's identity and numbers.
    if (part.type == TargetType::EFFECT) {
        command.Tokens().Options().effectNumber = part.identity.number;
    } else {
        TokenItemC item;
        item.SetKind(from == SUB_TARGET_ITEM ? 8 : 17);
        item.Level().SetSource(part.type, part.identity);
        item.Numbers().Assign(&part.numbers);
        command.Tokens().AddItem(&item);
    }
    // Without a selection the target selects itself: its number is used as both ends of the range,
    // so target 5 gives the range 5 to 5. An existing selection is left alone.
    if (command.Selection().Items().empty()) {
        SelectionItemC entry;
        entry.SetRange(part.type, part.identity.number, part.identity.list, part.identity.number);
        command.Selection().AddItem(entry);
    }
    // Must stay below the last use of part, which is a reference into the child that is reset
    // here.
    PrepareTargetType(false);
    return Finish(token, SUB_AFTER_LEVEL, result);
}

// Handles "Next" and "Last" at the start of a command. The target child works out the target,
// which is stored as an action that chooses a target and does nothing else. After that SUB_END
// accepts Enter alone.
std::int32_t CommandStateC::NextLast(ParserToken* token)
{
    std::int32_t result = m_targetType.HandleToken(token);
    if (ChildDone(result)) {
        const CommandTargetPartC& part = m_targetType.GetPart();
        CommandActionC& action = Command().Action();
        action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
        action.Fields().targetType = part.type;
        action.SetTarget(part.identity);
        action.TargetNumbers().Assign(&part.numbers);
        // Comes after the copies above, since part refers to data inside the child.
        PrepareTargetType(false);
        result = Finish(token, SUB_END, result);
    }
    return result;
}

// Handles the words that need no value: each sets a flag or a number in the command and names the
// next substate. The default is SUB_END, where just Enter is accepted. Flip, trace and the two
// level tracking words return to SUB_AFTER_LEVEL, so more can follow them.
std::int32_t CommandStateC::Options(ParserToken* token)
{
    CommandTokenListC& tokens = Command().Tokens();
    CommandTokenListC::OptionsC& options = tokens.Options();
    // Null when the token list has no current item. Flip, make manual and the item form of make
    // null then change nothing, but the sentence still moves on.
    TokenItemC* current = tokens.GetCurrentItem();
    std::int32_t next = SUB_END;
    switch (m_subState) {
    case SUB_ASSERT:
    case SUB_BLOCK:
        // The modifier lives in the record mode until the engine names it.
        options.recordMode = m_subState == SUB_ASSERT ? 4 : 7;
        break;
    case SUB_FLIP:
        if (current != nullptr)
            current->SetKind(LEVEL_FLIP);
        next = SUB_AFTER_LEVEL;
        break;
    case SUB_PARK:
        options.park = 14;
        break;
    case SUB_TRACK_LEVEL:
    case SUB_CUE_ONLY_LEVEL:
        // After a level, tracking is an option of the token list. The wheel variants below,
        // reached straight from a selection, store it in the target record instead.
        options.trackMode = m_subState == SUB_TRACK_LEVEL ? 1 : 2;
        next = SUB_AFTER_LEVEL;
        break;
    case SUB_TRACK_WHEEL:
    case SUB_CUE_ONLY_WHEEL:
        Command().TargetRecord().SetTracking(m_subState == SUB_TRACK_WHEEL ? TextEventRecordC::TRACKING_TRACK
                                                             : TextEventRecordC::TRACKING_CUE_ONLY);
        break;
    case SUB_TRACE:
        // Trace needs a level item to refer to. TargetItem adds none for an effect, so having
        // passed through a target is not enough to get here with a filled list.
        if (tokens.GetCount() == 0)
            return RESULT_SYNTAX;
        options.trace = true;
        next = SUB_AFTER_LEVEL;
        break;
    case SUB_REM_DIM:
        options.remainderDim = true;
        break;
    case SUB_MAKE_MANUAL:
        if (current != nullptr)
            current->SetKind(LEVEL_MAKE_MANUAL);
        break;
    case SUB_MAKE_ABSOLUTE:
        options.makeAbsolute = true;
        break;
    case SUB_MAKE_NULL:
        // In Cue and Live the request is a record mode of the whole command, in the same field
        // that Assert, Block and Mark use. In the other modes it changes the kind of the current
        // item.
        if (Mode() == ContextC::KIND_CUE || Mode() == ContextC::KIND_LIVE)
            options.recordMode = 8;
        else if (current != nullptr)
            current->SetKind(LEVEL_MAKE_NULL);
        break;
    case SUB_CHECK:
        options.check = true;
        break;
    case SUB_REORDER:
    case SUB_RANDOM:
    case SUB_REVERSE:
    case SUB_CLEAR_ORDER:
        // The substate is translated to the operation number: reorder 5, random 7, reverse 6, and
        // clear 4. This replaces the 3 that HandleSelection may have put there.
        options.orderOperation = m_subState == SUB_REORDER  ? 5
                                 : m_subState == SUB_RANDOM ? 7
                                 : m_subState == SUB_REVERSE ? 6
                                                             : 4;
        break;
    case SUB_LAMP:
        // The word itself is the fixture command, so its text is stored. This is the one case that
        // reads the token.
        CommandTokenListC::SetText(options.fixtureCommand, token->text);
        break;
    // Reached for SUB_REPLACE_WITH, the one state Dispatch sends here that has no case above. A
    // new state added to that list needs its own case, or it would act as a replacement. The next
    // words are read as a level.
    default: // 95
        options.replaceWith = true;
        next = SUB_LEVEL;
        break;
    }
    m_subState = next;
    return RESULT_OK;
}

// Reads the part number after "Part", or takes the part of the current target when Enter follows
// at once. "Part" itself is accepted and leaves the state waiting for one of the two.
std::int32_t CommandStateC::PartCount(ParserToken* token)
{
    if (IsWord(token, KW_Part))
        return RESULT_OK;
    CommandTokenListC::OptionsC& options = Command().Tokens().Options();
    if (IsEnterWord(token)) {
        ContextC* context = GetContext();
        double part = context == nullptr ? 1.0 : context->GetCurrentTarget().part;
        // A target without a part, or a missing context, counts as part 1.
        if (part < 1.0)
            part = 1.0;
        options.part = part;
        char number[32];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(part));
        // The number found is written to the line, so that the text reads the same as if it had
        // been entered. A current part of 0 gives "Part 1". The Enter then goes on to SUB_END and
        // executes.
        m_owner->AppendWord(number);
        m_subState = SUB_END;
        return HandleToken(token);
    }
    double count = 0.0;
    if (!IsNumericWord(token->text) || !ReadNumber(token->text, count))
        return RESULT_SYNTAX;
    // A number still being entered can grow, so just the upper limit is tested: a first "0" is let
    // through here, although a complete "0" is refused below.
    if (!token->complete)
        return count > MAX_PARTS ? RESULT_OUT_OF_RANGE : RESULT_OK;
    // A complete number has to be whole and between 1 and MAX_PARTS; 2.5 fails because the cast
    // gives 2.
    if (count < 1.0 || count > MAX_PARTS || count != static_cast<int>(count))
        return RESULT_OUT_OF_RANGE;
    options.part = count;
    m_subState = SUB_END;
    return RESULT_OK;
}

// Reads the position at which the selection goes into a group's or effect's order. The words that
// lead here are accepted without effect, "@" among them, which tables B route to SUB_INSERT_AFTER.
std::int32_t CommandStateC::InsertPosition(ParserToken* token)
{
    if (IsWord(token, KW_Insert_Before) || IsWord(token, KW_Insert_After) || IsWord(token, KW_AT_SIGN))
        return RESULT_OK;
    double position = 0.0;
    if (!IsNumericWord(token->text) || !ReadNumber(token->text, position))
        return RESULT_SYNTAX;
    CommandTokenListC::OptionsC& options = Command().Tokens().Options();
    // Stored for incomplete numbers as well: entering 1 and then 12 writes 1 first and 12 after
    // it. The substate stays until the number is complete, so the last value counts. The cast cuts
    // a fraction off, so 3.7 becomes 3.
    options.orderPosition = static_cast<std::int32_t>(position);
    options.orderOperation = m_subState == SUB_INSERT_BEFORE ? 1 : 2;
    if (token->complete)
        m_subState = SUB_END;
    return RESULT_OK;
}

// Starts a manual mark. It is refused with its own result code when the show marks automatically,
// and as a syntax error right after "@", where a level is still due. Otherwise table K takes
// Enter, "Cue" or a number next.
std::int32_t CommandStateC::Mark()
{
    IShowDataC* show = m_owner->GetShowData();
    if (show != nullptr && show->GetSystemSettings() != nullptr && show->GetSystemSettings()->GetAutoMark())
        return RESULT_AUTOMARK;
    if (m_owner->LastWord() == CommandKeyword(KW_AT_SIGN))
        return RESULT_SYNTAX;
    Command().Tokens().Options().recordMode = 6;
    m_subState = SUB_MARK_AT;
    return RESULT_OK;
}

// The view word itself switches the context's list view and is blanked; the substate stays, so the
// words that follow go to ChooseTarget. "Patch" also leads to SUB_PREVIEW, but it is not the word
// tested here, so it goes to ChooseTarget at once.
std::int32_t CommandStateC::ViewWord(ParserToken* token, bool listView)
{
    if (IsWord(token, listView ? KW_ListView : KW_Preview)) {
        if (ContextC* context = GetContext())
            context->SetListView(listView);
        token->text[0] = '\0';
        return RESULT_OK;
    }
    return ChooseTarget(token);
}

// Collects the target that a view shall show, and stores it as the command's result type and
// target. The choice ends when the child is done or when Enter arrives, even if the child could
// have taken more words.
std::int32_t CommandStateC::ChooseTarget(ParserToken* token)
{
    // Prepared just before the first word of a phrase. The handler runs again for each further
    // word, and preparing it then would throw away what the child has already read.
    if (!m_targetType.IsComplete() && m_targetType.GetSubState() == TargetTypeStateC::SUB_START)
        PrepareTargetType(true);
    // Determined before the child gets the token, because the child may change its text.
    const bool enter = IsEnterWord(token);
    const std::int32_t result = m_targetType.HandleToken(token);
    if (!ChildDone(result) && !enter)
        return result;
    const CommandTargetPartC& part = m_targetType.GetPart();
    ParsedCommandC& command = Command();
    command.SetResultType(part.type);
    command.SetResultTarget(part.identity, &part.numbers);
    m_owner->SetParserState(0, part.type);
    m_subState = SUB_END;
    // Resets the child that part points into, so the type and target have to be copied out first.
    PrepareTargetType(false);
    if (result == RESULT_LAST_TOKEN)
        return RESULT_OK;
    // The child has not used this token, or it is Enter, which has to execute the command. It is
    // handled again in SUB_END, where a word other than Enter is a syntax error.
    if (result == RESULT_PART_DONE || result == RESULT_NOTHING || enter)
        return HandleToken(token);
    return result;
}

// Completes "Undo" with a count, "Redo" or Enter. A start with "Redo" comes here directly, so both
// forms store the value 0 for it.
std::int32_t CommandStateC::AfterUndo(ParserToken* token)
{
    TextEventRecordC& record = Command().TargetRecord();
    if (IsEnterWord(token)) {
        m_subState = SUB_END;
        return HandleToken(token);
    }
    if (IsWord(token, KW_Redo)) {
        m_owner->TakeLastWord();
        record.SetValue(0);
        m_subState = SUB_END;
        return RESULT_OK;
    }
    double count = 0.0;
    // A count must be entered as a keyword and be a whole number. An incomplete one is accepted
    // but not stored, so "1" on the way to "12" does not set the value. In both cases the token is
    // blanked.
    if (token->inputKind == CommandLineC::INPUT_KEYWORD && IsNumericWord(token->text)
        && ReadNumber(token->text, count) && count == static_cast<int>(count)) {
        if (token->complete) {
            record.SetValue(static_cast<std::int32_t>(count));
            m_subState = SUB_END;
        }
        token->text[0] = '\0';
        return RESULT_OK;
    }
    return RESULT_SYNTAX;
}

// Common end for the child states that form a whole command. An error code is passed back;
// otherwise the token goes to SUB_EXECUTE, which runs the command at once. If the child blanked
// the token, HandleToken returns before Dispatch and the command runs on the next word that is not
// empty.
std::int32_t CommandStateC::ChildComplete(ParserToken* token, std::int32_t result)
{
    if (result != RESULT_OK && !ChildDone(result) && result != RESULT_NOTHING)
        return result;
    m_subState = SUB_EXECUTE;
    return HandleToken(token);
}

// Reads a cue phrase, alone or after a command word, and transfers it to the command when the
// child reports that it is complete.
std::int32_t CommandStateC::CueCommand(ParserToken* token)
{
    CommandPartC& part = m_cue.GetPart();
    part.first.type = TargetType::CUE;
    // The operation is taken over once, while it is still 0. After "Record" it is OP_RECORD;
    // without a command word it becomes OP_PLAIN, so later words do not enter here again.
    if (part.operation == 0) {
        const std::int32_t kind = Command().Action().Fields().operation;
        part.operation = kind == 0 ? CommandPartC::OP_PLAIN : kind;
    }
    const std::int32_t result = m_cue.HandleToken(token);
    if (!m_cue.IsComplete())
        return result;
    ApplyCommandPart(&Command(), &part);
    return ChildComplete(token, result);
}

std::int32_t CommandStateC::TargetCommand(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Command().Action().Fields();
    // Without a command word the target is simply chosen. After "Record", "Delete" and the like
    // the operation is already set and has to be kept.
    if (fields.operation == CommandActionC::OP_NONE)
        fields.operation = CommandActionC::OP_TARGET_ONLY;
    const std::int32_t result = m_target.HandleToken(token);
    if (!m_target.IsComplete())
        return result;
    return ChildComplete(token, result);
}

// Handles both Go To Cue and Load Cue. The cue type is set on the first word, and the cue, fader
// and time are copied into the target record when the child is complete. The parser state and the
// cue time belong to Go To alone.
std::int32_t CommandStateC::GoToCueCommand(ParserToken* token, bool load)
{
    TextEventRecordC& record = Command().TargetRecord();
    if (!load)
        m_owner->SetParserState(5, 0);
    if (record.GetCueType() == TextEventRecordC::CUE_TYPE_NONE)
        record.SetCueType(load ? TextEventRecordC::CUE_TYPE_LOAD : TextEventRecordC::CUE_TYPE_GO_TO);
    const std::int32_t result = m_goToCue.HandleToken(token);
    if (!m_goToCue.IsComplete())
        return result;
    ClearUserSelection();
    // "Out" has no cue, so the type is changed and neither cue nor fader is stored. The test is
    // limited to Go To; a load takes the other branch.
    if (!load && m_goToCue.IsOut()) {
        record.SetCueType(TextEventRecordC::CUE_TYPE_GO_TO_OUT);
    } else {
        record.SetCue(m_goToCue.GetCue());
        // A fader of 0 or less means that none was given, so no number is added to the record.
        if (m_goToCue.GetFader() > 0)
            record.AddNumber(m_goToCue.GetFader());
    }
    if (!load)
        record.SetCueTime(static_cast<std::int32_t>(m_goToCue.GetTime()));
    return ChildComplete(token, result);
}

std::int32_t CommandStateC::SubmasterCommand(ParserToken* token, bool afterCommandWord)
{
    // After a command word the parser state chosen earlier stays in force; a submaster phrase of
    // its own switches it to the submaster type.
    if (!afterCommandWord)
        m_owner->SetParserState(0, TargetType::SUBMASTER);
    // The operation is handed over while the child still expects its first word, so it is in place
    // before the phrase is read and is not overwritten in the middle of it.
    if (m_submaster.GetSubState() == SubmasterStateC::SUB_WORD)
        m_submaster.GetPart().operation =
            afterCommandWord ? Command().Action().Fields().operation : CommandPartC::OP_PLAIN;
    const std::int32_t result = m_submaster.HandleToken(token);
    if (!m_submaster.IsComplete())
        return result;
    const std::int32_t applied = ApplyCommandPart(&Command(), &m_submaster.GetPart());
    // If the phrase cannot be applied the command is not executed, and the substate stays where it
    // was.
    if (applied != RESULT_OK)
        return applied;
    return ChildComplete(token, result);
}

// Reads where a copy goes to. The child answers RESULT_OK both while it wants more words and when
// it has finished, so IsComplete tells the two apart; a different result is returned unchanged
// before that.
std::int32_t CommandStateC::CopyDestination(ParserToken* token)
{
    const std::int32_t result = m_copyDestination.HandleToken(token);
    if (result != RESULT_OK)
        return result;
    if (!m_copyDestination.IsComplete())
        return RESULT_OK;
    ApplyCommandPart(&Command(), &m_copyDestination.GetPart());
    return ChildComplete(token, result);
}

// Runs the effect, patch, show-control or setup child. Nothing is copied from the child here,
// unlike for cues and submasters, so what the command needs must be in place when the child
// reports completion.
std::int32_t CommandStateC::ModeCommand(ParserStateC& child, ParserToken* token)
{
    const std::int32_t result = child.HandleToken(token);
    if (!child.IsComplete())
        return result;
    return ChildComplete(token, result);
}
