#pragma once
// The result codes of the command line's parser states and of the command
// executors. RESULT_OK and the parser's steering codes (1, 3, 4) aside, a
// code is an error (or a question) that the console shows as the text of its
// number in the parser error category (Text/ParserErrorTexts.cpp); some
// codes share a text and some have a second name where a caller means it
// otherwise. Never renumber: the numbers index that table.

#include <cstdint>

enum CommandResult : std::int32_t {
    RESULT_OK = 0,
    RESULT_PART_DONE = 1, // a parser state: the token is not the child's
    RESULT_REFUSED = 1,   // an executor: nothing done, no message
    RESULT_EMPTY_MESSAGE = 1,
    RESULT_NOT_VALID = 2,  // "Parser State Not Valid"
    RESULT_NOTHING = 3,    // nothing entered, the token is not the child's
    RESULT_LAST_TOKEN = 4, // done with the child's last token
    RESULT_UNKNOWN = 5,
    RESULT_NO_MEMORY = 6,
    RESULT_SYNTAX = 7,
    RESULT_TWO_POINTS = 8, // "Syntax Error": a second decimal point
    RESULT_NOT_A_CHANNEL = 8,
    RESULT_LEVEL_RANGE = 9,
    RESULT_NUMBER_RANGE = 10, // "Number Out Of Range": rates and target lists
    RESULT_RATE_RANGE = 10,
    RESULT_OUT_OF_RANGE = 11, // "Number Out Of Range"
    RESULT_NOT_A_NUMBER = 11,
    RESULT_PARAMETER_TWICE = 12,
    RESULT_NO_GROUP = 13,
    RESULT_SUB_MISSING = 14,
    RESULT_CUE_MISSING = 15,
    RESULT_NO_PALETTE = 16,
    RESULT_NO_PRESET = 17,
    RESULT_EFFECT_MISSING = 18,
    RESULT_NO_PATH = 19,
    RESULT_NO_CUE = 20, // "Cue Does Not Exist" of a cue list
    RESULT_CUE_LIST_MISSING = 20,
    RESULT_EMPTY = 21, // "Channel List is Empty"
    RESULT_CHANNEL_LIST_EMPTY = 21,
    RESULT_CONFIRM = 22, // "Please Confirm"
    RESULT_NOT_HANDLED = 23,
    RESULT_WRONG_MODE = 24, // "Not valid for this mode"
    RESULT_NO_RELAY = 24,
    RESULT_NO_TIMECODE = 24,
    RESULT_NOTHING_MODIFIED = 25,
    RESULT_INHIBITIVE_SUB = 26,
    RESULT_MULTIPLE_TARGETS = 27,
    RESULT_AUTOMARK = 28, // "Not valid while automark enabled"
    RESULT_AUTOMARK_ON = 28,
    RESULT_AUTOMARK_OFF = 29,
    RESULT_NO_MACRO = 30,
    RESULT_NO_LIVE_CHANGES = 31,
    RESULT_ILLEGAL_ADDRESS = 32,
    RESULT_FIXTURE_COMMAND = 33, // "Command Not Found for Selected Fixtures"
    RESULT_EFFECT_NOT_RUNNING = 34,
    RESULT_RUNNING = 35, // "Not allowed on running effects"
    RESULT_MARK_RANGE = 36,
    RESULT_MANY_CUE_LISTS = 37,
    RESULT_MARK_NEW_CUE = 38, // "Create New Cue to Mark In?"
    RESULT_NO_SNAPSHOT = 39,
    RESULT_CUE_CONTINUE = 40, // "Cue Does Not Exist, Continue?"
    RESULT_WRONG_KIND = 41,   // "Not valid for this effect type"
    RESULT_NO_CURVE = 42,
    RESULT_ADDRESS_IN_USE = 43, // "Address already in use, overwrite?"
};
