/*
 * Translates console key ids into names and command-line tokens. Two constant tables, one of
 * numbered runs and one of single rows, are expanded once into an ordered map on first use.
 * GetKeyName looks an id up in that map, and GetKeyNameToken builds on it by replacing blanks.
 * Since the map is const after it is built, readers share it without a lock and the pointers
 * handed out stay valid while it exists.
 */
#include "CommandLine/KeyNames/KeyNameTable.h"

#include <cstdio>
#include <map>

#include "Text/CommandKeywords.h"

namespace {

// Fills a keyword field that holds no keyword. BuildKeyNames compares the second keyword with it;
// for a fixed text it tests the text pointer first and never looks at the keyword fields.
constexpr int kNoKeyword = -1;

// One entry: a command keyword (with an optional second keyword after a
// blank), or a fixed text.
struct KeyNameRowC {
    int id;
    // Kept as int rather than as the enum so that -1 can stand beside real keyword ids;
    // BuildKeyNames casts it back before the look-up.
    int keyword;
    int keyword2;
    // A null pointer marks a keyword row. A non-null pointer wins over both keyword fields, so a
    // row should be made with K, K2 or T, which fill the fields consistently.
    const char* text;
};

// Use this for a key whose name is a command word: the text is fetched from the keyword table
// while the map is built, so the name follows that table without a second copy of the spelling
// here.
constexpr KeyNameRowC K(int id, CommandKeywordId keyword)
{
    return {id, keyword, kNoKeyword, nullptr};
}
// For a key that stands for two command words in a row, such as id 31 with KW_Level and KW_ENTER.
// The blank put between them becomes "__" in the token.
constexpr KeyNameRowC K2(int id, CommandKeywordId keyword, CommandKeywordId second)
{
    return {id, keyword, second, nullptr};
}
// The pointer is stored, not the characters, so the text must outlive the table; the string
// literals used below do.
constexpr KeyNameRowC T(int id, const char* text)
{
    return {id, kNoKeyword, kNoKeyword, text};
}

// Runs of numbered fixed names: prefix + (1 .. count) on ids first ..
struct KeyNameRunC {
    int first;
    // Number of ids in the run, so the last id is first + count - 1: the run {94, 8} covers 94 to
    // 101.
    int count;
    // Passed to snprintf with a single int argument, so it must hold exactly one %d and no other
    // conversion.
    const char* format;
};

// The numbers in the names start at 1 whatever the first id is, so id 322 is "Fader_1" and id 331
// is "Fader_10". The two Module runs sit next to each other: module 2 is id 374 when connected and
// id 377 when disconnected. The ranges must stay clear of one another and of the ids in kRows,
// because the map holds one name per id and a later assignment replaces an earlier one.
constexpr KeyNameRunC kRuns[] = {
    {94, 8, "Macro_%d"},           {122, 8, "Softkey_%d"},         {304, 7, "Page_Column_%d"},
    {322, 10, "Fader_%d"},         {333, 10, "Stop_%d"},           {343, 10, "Bump_%d"},
    {356, 6, "Encoder_%d"},        {373, 3, "Module_%d_Connected"}, {376, 3, "Module_%d_Disconnected"},
    {442, 3, "SliderModule_%d_Connected"}, {640, 5, "Mode_%d"},     {645, 20, "DRAVO_%d"},
    {665, 6, "DRAVO_LED_%d"},      {700, 40, "SW_STOP_%d"},        {740, 40, "SW_GO_%d"},
};

// The ids are written out and not derived from the position, so a gap needs no filler row; 273 and
// 573, for example, have no entry. Several ids may share one name: KW_Focus serves 89, 220 and
// 509, and KW_Color serves 90, 274 and 510, so a name cannot be turned back into a single id.
// Fixed texts can contain blanks, as "Gobo Wheel 2" does for id 293, and keep them until a token
// is made. When adding a row, check the id against kRuns as well as against this table.
constexpr KeyNameRowC kRows[] = {
    T(-1, ""),
    K(0, KW_DIGIT_0), K(1, KW_DIGIT_1), K(2, KW_DIGIT_2), K(3, KW_DIGIT_3), K(4, KW_DIGIT_4),
    K(5, KW_DIGIT_5), K(6, KW_DIGIT_6), K(7, KW_DIGIT_7), K(8, KW_DIGIT_8), K(9, KW_DIGIT_9),
    K(10, KW_AT_SIGN), K(11, KW_Label), K(12, KW_Undo), K(13, KW_Delay), T(14, "External_Relationship"),
    K(15, KW_Full), K(16, KW_Group), K(17, KW_RemDim), K(18, KW_Time), K(19, KW_Trace), K(20, KW_Park),
    T(21, "Learn"), K(22, KW_Mark), K(23, KW_Sneak), K(24, KW_Out), K(25, KW_Part), K(26, KW_Cue),
    K(27, KW_Record), K(28, KW_Sub), K(29, KW_Thru), K(30, KW_Update), K2(31, KW_Level, KW_ENTER),
    K(32, KW_Follow), K(33, KW_CueOnly), K(34, KW_Query), K(35, KW_RecordOnly), K(36, KW_TOKEN_CLEAR_CMD),
    K(37, KW_Delete), K(38, KW_ENTER), K(39, KW_DOT), K(40, KW_MINUS), K(41, KW_PLUS), K(42, KW_Restore),
    T(43, "UNIMPLEMENTED"), K(44, KW_Live), K(45, KW_Preview), T(46, "Spreadsheet"), T(47, "Cue_Sheet"),
    K(48, KW_Setup), T(49, "Fader_Display"), K(50, KW_PlaybackStopBack), K(51, KW_PlaybackBack),
    K(52, KW_LoadCue), K(53, KW_PlaybackHalt), K(54, KW_PlaybackResume), T(55, "Page_Up"),
    T(56, "Page_Down"), K(57, KW_SLASH), T(58, "Arrow_Left"), T(59, "Arrow_Right"), T(60, "Arrow_Up"),
    T(61, "Arrow_Down"), K(62, KW_Go), K(63, KW_Assert), T(64, "Channel_Filter"), K(65, KW_Filter),
    K(66, KW_GoTo_Cue), K(67, KW_Independent), K(68, KW_PlaybackClear), K(69, KW_PlaybackManualOverride),
    K(70, KW_RecallFrom), K(71, KW_CopyTo), K(72, KW_Rate), K(73, KW_PlaybackTimingDisable),
    K(74, KW_PlaybackRelease), K(75, KW_Freeze), K(76, KW_TOKEN_Next), K(77, KW_TOKEN_Last), T(78, "Help"),
    K(79, KW_Select_All), K(80, KW_Beam), K(81, KW_Capture), T(82, "Direct_Manual_Mode"),
    T(83, "Filter_Mode"), K(84, KW_Image), K(85, KW_Intensity), K(86, KW_Select_Last),
    K(87, KW_Select_Manual), K(88, KW_Other), K(89, KW_Focus), K(90, KW_Color), K(91, KW_ShutterCat),
    T(92, "Timing"), K(93, KW_Select_Active),
    // 94-101: Macro_1 .. Macro_8
    K(102, KW_Macro), K(103, KW_Snapshot), K(104, KW_Plus_10), K(105, KW_Minus_10), T(106, "About"),
    T(107, "Assign"), T(108, "Mouse_Mode"), T(109, "Cursor_Mode"), T(110, "Focus_Plane"),
    T(111, "Position_Mode"), T(112, "XYZ_Mode"), K(113, KW_Flip), K(114, KW_Color_Palette),
    K(115, KW_Beam_Palette), K(116, KW_Intensity_Palette), K(117, KW_Focus_Palette), K(118, KW_Effect),
    K(119, KW_Preset), T(120, "Page_Mode"), T(121, "Grid_Mode"),
    // 122-129: Softkey_1 .. Softkey_8
    T(130, "Control"), K(131, KW_Trace), T(132, "Left_Assign"), T(133, "Right_Assign"), T(134, "Lock"),
    T(135, "Fine"), T(136, "Shift"), T(137, "Device_Discovered"), T(138, "Device_Disconnected"),
    T(139, "Display_Palettes"), T(140, "Display_Presets"), T(141, "Display_Groups"), K(142, KW_Block),
    T(143, "UNIMPLEMENTED"), K(144, KW_Offset), T(145, "UNIMPLEMENTED"), K(146, KW_Even), K(147, KW_Odd),
    T(148, "Every_Third"), T(149, "Every_Fourth"), T(150, "Every_Fifth"), T(151, "Every_Sixth"),
    T(152, "Every_Seventh"), T(153, "Every_Eighth"), T(154, "Normal"), T(155, "From_Start"),
    T(156, "From_End"), T(157, "Balanced"), K(158, KW_Allfade), K(159, KW_Curve), K(160, KW_Link),
    K(161, KW_AutoMarkOff), K(162, KW_Is_In), K(163, KW_Isnt_In), K(164, KW_Can_Be), K(165, KW_Cant_Be),
    K(166, KW_Select), T(167, "Cue_List"), K(168, KW_Move_To), K(169, KW_ReplaceWith), K(170, KW_Inhibitive),
    T(171, "Bump_Status"), K(172, KW_Hold), K2(173, KW_Preview, KW_Preset), T(174, "Palette_Preview"),
    K2(175, KW_Preview, KW_Group), K(176, KW_Address), T(177, "Scaled_Park"), T(178, "Index_Effect"),
    T(179, "Fixture_Rotation"), T(180, "Wheel"), K(181, KW_Effect), T(182, "Diffusn"),
    T(183, "UNIMPLEMENTED"), T(184, "Z"), T(185, "UNIMPLEMENTED"), T(186, "UNIMPLEMENTED"), T(187, "Zoom"),
    T(188, "UNIMPLEMENTED"), K(189, KW_Down), T(190, "Tilt"), T(191, "Y"), T(192, "Yellow"),
    T(193, "Saturatn"), T(194, "UNIMPLEMENTED"), T(195, "Iris"), T(196, "UNIMPLEMENTED"), K(197, KW_Up),
    T(198, "Pan"), T(199, "X"),
    T(200, "Cyan"), T(201, "Hue"), T(202, "Gobo_Wheel"), T(203, "Edge"), T(204, "UNIMPLEMENTED"),
    T(205, "Display_Intensity_Palettes"), T(206, "Display_Focus_Palettes"), T(207, "Display_Color_Palettes"),
    T(208, "Display_Beam_Palettes"), T(209, "SHEET"), T(210, "Format"), T(211, "FlexiChannel_Mode"),
    T(212, "Column"), T(213, "Select"), T(214, "Escape"), T(215, "Parameter_View"),
    T(216, "Physical_Slider_Position"), T(217, "Level_Wheel_Move"), T(218, "Display_Macros"),
    T(219, "Display_Channels"), K(220, KW_Focus), T(221, "Scroller_MSpeed"), T(222, "Shutter_Strobe"),
    K(223, KW_ChannelParam), T(224, "Red"), T(225, "Green"), T(226, "Blue"), T(227, "Magenta"),
    K(228, KW_CueOnlyTrack), T(229, "Slider_Halt_Resume"), T(230, "Slider_Assert"), K(231, KW_StopEffect),
    T(232, "More_Softkeys"), T(233, "Browser"), K(234, KW_Lamp_Control), T(235, "Dimmer_Flash"),
    T(236, "Every_Nth"), K(237, KW_Manual), K(238, KW_Lamp_On), K(239, KW_Douse), K(240, KW_Calibrate),
    K(241, KW_ShutDown_Fixture), K(242, KW_Test_Fixture), T(243, "Align"), T(244, "Mirror"),
    T(247, "MovesOnly"), T(250, "Rate_Hold"), T(251, "HTP_LTP"), T(252, "Ordered_View"), K(253, KW_Reorder),
    T(254, "Path_Linear"), T(255, "Path_Position"), T(256, "Path_Color"), T(257, "Path_Curve"),
    T(258, "Move_Path"), T(259, "Clear_All"), T(260, "Clear_To_End"), T(261, "Clear_To_Start"),
    T(262, "Fill_Between"), T(263, "Reset_Path"), T(264, "Start_Position"), T(265, "End_Position"),
    T(266, "Use_Channel"), T(267, "Start_Color"), T(268, "End_Color"), T(269, "Unused"), T(270, "Unused"),
    K(271, KW_StepBased), K(272, KW_Absolute), K(274, KW_Color), T(275, "Properties"), K(276, KW_Step),
    K(277, KW_Duration), T(278, "RCE_On_Off"), K(279, KW_CycleTime), K(280, KW_Insert), T(281, "Base_Action"),
    T(282, "RCE_Insert"), T(283, "Template"), T(284, "RCE_Channels"), T(285, "Import_Path"),
    T(286, "Second_Action"), T(287, "PDV_Point"), T(288, "PDV_Time"), T(289, "Insert_Channel"),
    T(290, "Scroller"), T(291, "Gobo Mode"), T(292, "Gobo"), T(293, "Gobo Wheel 2"), T(294, "Gobo Mode 2"),
    T(295, "Gobo 2"), T(296, "Frame In 1"), T(297, "Frame Angle 1"), T(298, "Frame In 2"),
    T(299, "Frame Angle 2"),
    T(300, "Frame In 3"), T(301, "Frame Angle 3"), T(302, "Frame In 4"), T(303, "Frame Angle 4"),
    // 304-310: Page_Column_1 .. 7
    K(311, KW_Make_Null), K(312, KW_Make_Absolute), K(313, KW_Make_Manual), T(314, "UNIMPLEMENTED"),
    T(315, "UNIMPLEMENTED"), T(316, "UNIMPLEMENTED"), T(317, "UNIMPLEMENTED"), T(318, "UNIMPLEMENTED"),
    T(319, "UNIMPLEMENTED"), T(320, "UNIMPLEMENTED"), T(321, "UNIMPLEMENTED"),
    // 322-352: faders, stops, bumps
    T(332, "Fader_AB"), T(353, "Fader_Pages"), T(354, "Displays"), T(355, "Escape"),
    // 356-361: Encoder_1 .. 6
    T(362, "Encoder_Wheel_Move"), T(363, "Encoder_Category_Color"), T(364, "Encoder_Category_Shutter"),
    T(365, "Encoder_Category_Graphic"), T(366, "Encoder_Category_Beam"), T(367, "Encoder_Category_Other"),
    T(368, "UNIMPLEMENTED"), T(369, "Solo_Status"), T(370, "Rate_Wheel_Move"), T(371, "Fader_Rate"),
    T(372, "Control_Cat"),
    // 373-378: modules
    T(379, "Expand"), T(380, "Data"), K(381, KW_Insert_Before), K(382, KW_Insert_After),
    K(383, KW_ParamCategory), T(384, "Fader_Independent"), K(385, KW_Size), K(386, KW_HForm), K(387, KW_Loop),
    K(388, KW_Template), T(389, "Macro_Loop_Begin"), T(390, "Macro_Loop_End"), T(391, "Macro_Loop_Num"),
    T(392, "Macro_Wait"), K(393, KW_Execute), K(394, KW_Pattern), K(395, KW_Grouping), K(396, KW_Trail),
    T(397, "Open_Color_Picker"), T(398, "Open_Browser"), T(399, "Haptic_Level_Wheel_Move"),
    T(400, "Haptic_Rate_Wheel_Move"), T(401, "Haptic_Encoder_Wheel_Move"), T(402, "Open_Slider_Config"),
    T(403, "Open_Keyboard"), T(404, "Open_Pattern_Effects"), T(405, "Open_DMX_Patch"), T(406, "Clear_Module"),
    K(407, KW_Reverse), K(408, KW_Interpolate), K(409, KW_FadeOut), K(410, KW_Entry), K(411, KW_FadeIn),
    T(412, "open_cue_preview"), T(413, "open_preset_preview"), T(414, "open_cp_preview"),
    T(415, "open_bp_preview"), T(416, "open_ip_preview"), T(417, "open_fp_preview"),
    T(418, "open_sub_preview"), T(419, "open_group_preview"), T(420, "open_park_preview"),
    T(421, "open_RCE_preview"), K(422, KW_Linear), K(423, KW_Scale), T(424, "Channels"), K(425, KW_Clear),
    K(426, KW_Dwell), K(427, KW_InTime), K(428, KW_DecayTime), K(429, KW_OnState), K(430, KW_OffState),
    K(431, KW_StepTime), K(432, KW_Check), K(433, KW_Patch), K(434, KW_Swap_Fixture), K(435, KW_Invert_Pan),
    K(436, KW_Invert_Tilt), K(437, KW_Random), T(438, "Lamp_Controls"), T(439, "CIA_PATCHMODE"),
    T(440, "CIA_ATTRIBMODE"), T(441, "CIA_DBMODE"),
    // 442-444: slider modules
    T(445, "Display_RCEs"), K(446, KW_Bounce), K(447, KW_Random_Groups), K(448, KW_Random_Rate),
    K(449, KW_Cycles), K(450, KW_Action), K(451, KW_StepBased), T(452, "Show_Settings"),
    T(453, "Desk_Settings"), T(454, "Security_Settings"), T(455, "TALBEX_Settings"), T(456, "Open_Manage"),
    K(457, KW_Value), K(458, KW_Absolute), K(459, KW_Type), K(460, KW_Chan), K(461, KW_Parameters),
    T(462, "Effect_Time_Wheel"), T(463, "Effect_Shape_Vertical_Wheel"), T(464, "Effect_Size_Wheel"),
    T(465, "Effect_Axis_Wheel"), K(466, KW_Exit), K(467, KW_Cascade), K(468, KW_Immediate),
    K(469, KW_Negative), K(470, KW_Alternate), K(471, KW_Build), T(472, "Hide_CIA"), K(473, KW_Address),
    K(474, KW_Interface), K(475, KW_Offline), K(476, KW_ACN), K(477, KW_WDMX), K(478, KW_All),
    K(479, KW_Proportion), K(480, KW_Text1), K(481, KW_Text2), K(482, KW_Text3), K(483, KW_Text4),
    K(484, KW_Notes), K(485, KW_Type), T(486, "SingleParam"), T(487, "MultiParam"), T(488, "PlusLinks"),
    T(489, "LoadForGo"), K(490, KW_Attributes), K(491, KW_Event), T(492, "Open_Effect_Status"), K(493, KW_On),
    K(494, KW_Off), K(495, KW_EventList), K(496, KW_Source), K(497, KW_SMPTE), K(498, KW_MIDI),
    K(499, KW_NumOfChannels),
    K(500, KW_AutoMark), T(501, "UNIMPLEMENTED"), K(502, KW_MidiTimeCode), K(503, KW_SmpteTimeCode),
    T(504, ""), K(505, KW_TransmitChan), K(506, KW_ReceiveChan), K(507, KW_IntensityUp),
    K(508, KW_IntensityDown), K(509, KW_Focus), K(510, KW_Color), K(511, KW_Beam), K(512, KW_SoftSelect),
    K(513, KW_AllNPs), K(514, KW_FirstTime), K(515, KW_LastTime), K(516, KW_Internal), K(517, KW_External),
    K(518, KW_FrameRate), K(519, KW_VForm), K(520, KW_Axis), T(521, "Flexi_All"), T(522, "Flexi_Show"),
    T(523, "Flexi_Active"), T(524, "Flexi_Moved"), T(525, "Flexi_Selected"), K(526, KW_Positive),
    K(527, KW_Forward), T(528, "Toggle_Effects"), T(529, "Toggle_Effect_Shape_Mode_For_Encoder"),
    T(530, "Effect_Shape_Horizontal_Wheel"), T(531, "Open_Setup"), K(532, KW_EntryTime), K(533, KW_ExitTime),
    T(534, "Macro_Entry_Delete"), K(535, KW_AutoPlayback), K(536, KW_Track), K(537, KW_BackTime),
    K(538, KW_RecordConfirm), T(539, "UNIMPLEMENTED"), T(540, "UNIMPLEMENTED"), K(541, KW_GotoCueTime),
    K(542, KW_AssertTime), K(543, KW_DeleteConfirm), T(544, "UNIMPLEMENTED"), K(545, KW_Int),
    T(546, "UNIMPLEMENTED"), K(547, KW_Mode), K(548, KW_ErrorMessages), K(549, KW_Encoders),
    K(550, KW_Backlight), K(551, KW_Contrast), K(552, KW_TOKEN_RESET_COMMAND), K(553, KW_ListView),
    K(554, KW_Edit), K(555, KW_HTP), K(556, KW_Level), T(557, "Effect_Scale_Wheel"),
    T(558, "Effect_Rate_Wheel"), K(559, KW_Reset_System), K(560, KW_Clear_Show), K(561, KW_Clear_Targets),
    K(562, KW_Reset_Show_Settings), K(563, KW_Reset_Desk_Settings), K(564, KW_Clear_Patch),
    K(565, KW_Reset_Patch), K(566, KW_Clear_MIDI), K(567, KW_Clear_SMPTE), T(568, "Print_Show"),
    T(569, "Effect_Rotate_Wheel"), T(570, "Effect_Form_Horizontal_Wheel"), T(571, "Effect_Form_Vertical_Wheel"),
    K(572, KW_PlaybackOff), K(574, KW_Or), K(575, KW_And), K(576, KW_Less_Than), K(577, KW_Greater_Than),
    K(578, KW_Monitors), K(579, KW_Faders), K(580, KW_DirectSelects), T(581, "Open_Snapshow_Preview"),
    T(582, "SS_Snapshot"), T(583, "Save"), T(584, "Save_FA"), T(585, "Save_USB"), T(586, "Save_FS"),
    T(587, "Save_Folder"), T(588, "Export_FA"), T(589, "Export_USB"), T(590, "Export_FS"),
    T(591, "Export_Folder"), T(592, "Save_File"), T(593, "Export_File"), T(594, "Open_File"),
    T(595, "Import_File"), T(596, "Open_FA"), T(597, "Open_USB"), T(598, "Open_FS"), T(599, "Open_CD"),
    T(600, "Import_FA"), T(601, "Import_USB"), T(602, "Import_FS"), T(603, "Import_CD"), T(604, "Quit"),
    T(605, "Exit"), T(606, "Confirm_Command"), T(607, "Cancel_Command"), K(608, KW_Home),
    T(639, "Advisory_Options"),
    // 640-670: mode keys and the DRAVO buttons and lights
    K(671, KW_ClearFilters), K(672, KW_Luminaire), T(673, "open_macro_preview"), K(674, KW_Discrete),
    K(675, KW_Global), K(676, KW_By_Type), K(677, KW_MSC_Receive), K(678, KW_MSC_Transmit),
    K(679, KW_MSC_ACN_Receive_Ids), K(680, KW_MSC_ACN_Transmit_Id), T(681, "Request_File"),
    K(682, KW_Dimmer_Double_Offset), K(683, KW_A), K(684, KW_B), K(685, KW_Undouble),
    K(686, KW_FILTER_Cues), K(687, KW_FILTER_Patch), K(688, KW_FILTER_Palettes), K(689, KW_FILTER_Groups),
    K(690, KW_FILTER_Macros), K(691, KW_FILTER_Presets), K(692, KW_FILTER_Submasters),
    K(693, KW_FILTER_Effects), K(694, KW_FILTER_Fader_Configuration), K(695, KW_FILTER_System_Settings),
    K(696, KW_FILTER_Parked_Channels), K(697, KW_FILTER_Show_Control), K(698, KW_FILTER_Fixtures),
    K(699, KW_FILTER_Snapshots),
    // 700-779: the switch stops and gos
    K(780, KW_SubMove), K(781, KW_SubBumpDown), K(782, KW_SubBumpUp), T(785, "PrintFile"),
    K(787, KW_UpdateAll), K(788, KW_BreakNested), K(789, KW_Redo), T(790, "Tab_Down"), T(791, "Tab_Up"),
    T(792, "Fader_Page_Down"), T(793, "Fader_Page_Up"), T(794, "Open_Command_History"), K(795, KW_RTC),
    K(796, KW_Analog), T(797, "Type"), K(798, KW_Relay), K(799, KW_Filters),
    T(800, "Power_Off"), T(801, "Flexi_patch"), T(802, "CIA_FIXTURES"), K(803, KW_AddFilterParam),
    K(804, KW_AddFilterCat),
};

// Expands the runs first and the single rows second, so a row would replace a run's name if both
// used the same id. The tables as they stand do not overlap, and the result does not depend on the
// order of the rows.
std::map<int, std::string> BuildKeyNames()
{
    std::map<int, std::string> names;
    for (const KeyNameRunC& run : kRuns) {
        // The counter starts at 0 for the id and is raised by one for the name: in the run that
        // starts at 700, i = 0 gives id 700 and "SW_STOP_1", and i = 39 gives id 739 and
        // "SW_STOP_40".
        for (int i = 0; i < run.count; ++i) {
            // Ample for the present formats; the longest result, such as
            // "SliderModule_1_Connected", has 24 characters. With the size passed along, snprintf
            // would cut a longer name short instead of writing past the buffer.
            char name[64];
            std::snprintf(name, sizeof name, run.format, i + 1);
            // The assignment copies the characters into a std::string, so the buffer can be used
            // again for the next number.
            names[run.first + i] = name;
        }
    }
    for (const KeyNameRowC& row : kRows) {
        // The pointer is tested, not the length of the text, so a row made with T never falls
        // through to the keyword look-up, where its keyword of -1 would be cast to an id.
        if (row.text != nullptr) {
            names[row.id] = row.text;
            continue;
        }
        // The word is copied into a string of its own, because a second word may be appended and
        // the map needs text that does not depend on the keyword table afterwards.
        std::string name = CommandKeyword(static_cast<CommandKeywordId>(row.keyword));
        // Joined with a plain blank, so GetKeyName shows two separate words; id 173 gives the text
        // of KW_Preview, a blank and the text of KW_Preset. The underscores come in later, in
        // GetKeyNameToken.
        if (row.keyword2 != kNoKeyword) {
            name += ' ';
            name += CommandKeyword(static_cast<CommandKeywordId>(row.keyword2));
        }
        names[row.id] = name;
    }
    return names;
}

// Filled by the first caller; C++ makes the initialisation of a local static
// happen once, with concurrent first callers waiting for it.
const std::map<int, std::string>& KeyNames()
{
    // Nothing alters the map after this line, which is why the look-ups below take no lock.
    // Keyword texts are fixed at this moment too: a change to the keyword table after the first
    // call would not show up in the names.
    static const std::map<int, std::string> names = BuildKeyNames();
    return names;
}

} // namespace

// Builds the map ahead of time, so that the first key look-up does not pay for it. Calling it is
// optional, since GetKeyName builds the map itself if needed, and calling it again does no further
// work.
void FillKeyNames()
{
    KeyNames();
}

// The returned pointer refers to text owned by the map: the caller must not free it, and may keep
// it for as long as the map exists. It is never null, even for an id without an entry, so callers
// can read it without a test.
const char* GetKeyName(int keyId)
{
    const std::map<int, std::string>& names = KeyNames();
    // A find is used because operator[] would insert a missing id and is not available on a const
    // map.
    auto it = names.find(keyId);
    return it == names.end() ? "" : it->second.c_str();
}

// Makes a name usable as one word of command text. Blanks are the sole characters changed: id 293,
// "Gobo Wheel 2", becomes "Gobo__Wheel__2", while the single underscores of id 55, "Page_Up", stay
// as they are. The caller gets its own string, independent of the map.
std::string GetKeyNameToken(int keyId)
{
    std::string token;
    // Walks the shared text up to its terminator without a null check, relying on GetKeyName to
    // return a valid pointer for unknown ids as well.
    for (const char* c = GetKeyName(keyId); *c != '\0'; ++c) {
        // Blanks are replaced one at a time and not merged, so two in a row would give four
        // underscores.
        if (*c == ' ')
            token += "__";
        else
            token += *c;
    }
    return token;
}
