#pragma once
// Parameter categories and what follows from them, as the channel data
// functions answer it for the show model and the command engine. Stateless;
// each takes the parameter type table where it needs it (a missing table or
// type counts as category 0).
//
// Categories: 0 none, 1 intensity, 2 focus, 3 colour, 4 image, 5 form,
// 6 shutter, 7 control. Category filters: 1 to 7 one category; 8 image, form
// and shutter; 9 every category but intensity; 10 everything.

class IntMapC;
class ParamLevelC;
class PartTimingC;

constexpr int PARAMETER_CATEGORY_NONE = 0;
constexpr int PARAMETER_CATEGORY_INTENSITY = 1;
constexpr int PARAMETER_CATEGORY_FOCUS = 2;
constexpr int PARAMETER_CATEGORY_COLOUR = 3;
constexpr int PARAMETER_CATEGORY_IMAGE = 4;
constexpr int PARAMETER_CATEGORY_FORM = 5;
constexpr int PARAMETER_CATEGORY_SHUTTER = 6;
constexpr int PARAMETER_CATEGORY_CONTROL = 7;

constexpr int CATEGORY_FILTER_BEAM = 8;
constexpr int CATEGORY_FILTER_NON_INTENSITY = 9;
constexpr int CATEGORY_FILTER_ALL = 10;

// The movement of an intensity going down (it takes the down time).
constexpr int MOVEMENT_INTENSITY_DOWN = 3;

// Parameter type 1.
bool IsIntensityParameter(int parameterType);

// The category of the parameter type in the table.
int GetParameterCategory(int parameterType, const IntMapC* table);
// Categories 1, 2 and 3: the type's category is that one; 4: the type is
// image, form or shutter; any other category argument: false.
bool IsParameterCategory(int parameterType, int category, const IntMapC* table);
// Whether the type passes a category filter (see above).
bool MatchesCategoryFilter(int parameterType, const IntMapC* table, int filter);
// The cue-timing slot of the type: intensity 1, focus 3, colour 4, any
// other 5. (An intensity moving down uses slot 2; see ApplyCategoryTiming.)
int CategoryTimingSlot(int parameterType, const IntMapC* table);
// Intensity 1, focus 2, colour 3, image or form 4, anything else 0.
int CategoryGroup(int parameterType, const IntMapC* table);

// Gives an entry the fade time and delay of its part's timing slot: nothing
// without an entry or a table, or (unless forced) when the entry has both a
// time and a delay already. Without a timing record both become 0.
// Otherwise the slot of the entry's parameter (slot 2 for an intensity whose
// movement is MOVEMENT_INTENSITY_DOWN) supplies what the entry lacks (or
// everything when forced); what is still unset then becomes 0. Returns 0.
int ApplyCategoryTiming(ParamLevelC* entry, const PartTimingC* timing, int movement, const IntMapC* table,
                        bool force);
