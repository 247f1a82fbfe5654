#pragma once
// The target part of a command: the operation (Record, Update, Delete,
// CopyTo, ...), the target type, identity and numbers, a second target, and
// the optional attribute fields of cues, submasters, effects, snapshots and
// show-control events. Numbers not given are -1 (-1.0), flags 0; -2 asks to
// clear a value, -3 is "Manual" and -5 "Hold" where a field allows it.
// Used under the context lock.

#include <cstdint>
#include <memory>
#include <string>

#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ContextC;
class PartTimingC;
class SelectionListC;
class TargetRefC;
class UpdateGroupListC;
class WorkingEntryC;
class WorkingListC;

class CommandActionC {
public:
    // Operations.
    static constexpr std::int32_t OP_NONE = 0;
    static constexpr std::int32_t OP_RECORD = 1;
    static constexpr std::int32_t OP_RECORD_ONLY = 2;
    static constexpr std::int32_t OP_UPDATE = 3;
    static constexpr std::int32_t OP_DELETE = 4;
    static constexpr std::int32_t OP_TARGET_ONLY = 5;
    static constexpr std::int32_t OP_COPY_TO = 10;
    static constexpr std::int32_t OP_MOVE_TO = 11;

    static constexpr std::size_t LABEL_LENGTH = 200;
    // Update modes.
    static constexpr std::int32_t UPDATE_MODE_DEFAULT = -1;
    static constexpr std::int32_t UPDATE_MODE_MAKE_ABSOLUTE = 2;
    // Label kinds.
    static constexpr std::int32_t LABEL_KIND_SUB_PARSER = 2;

    // The plain attribute fields with their reset values.
    struct FieldsC {
        std::int32_t operation = OP_NONE;
        std::int32_t targetType = 0;
        std::int32_t tracking = 0;
        bool trace = false;
        std::int32_t updateMode = UPDATE_MODE_DEFAULT;
        std::int32_t softSelect = -1;
        std::int32_t duration = -1;
        std::int32_t rate = -1;
        std::int32_t labelKind = 0;
        std::int32_t timeValue = -1;
        std::int32_t secondTimeValue = -1;
        std::int32_t thirdTimeValue = -1;
        double effectValueA = -1.0;
        double effectValueB = -1.0;
        bool insert = false;
        std::int32_t paletteMode = -1;
        double curve = -1.0;
        bool execute = false;
        std::int32_t hold = -1;
        std::int32_t loop = -1;
        std::int32_t blockMode = 0;
        std::int32_t allfade = -1;
        std::int32_t htp = -1;
        std::int32_t markMode = 0;
        std::int32_t independent = -1;
        std::int32_t additive = -1;
        double scale = -1.0;
        std::int32_t size = -1;
        std::int32_t horizontalForm = -1;
        std::int32_t verticalForm = -1;
        std::int32_t axis = -1;
        std::int32_t grouping = -1;
        std::int32_t trail = -1;
        bool interpolate = false;
        std::int32_t effectType = 0;
        bool linear = false;
        bool direction = false;
        bool bounce = false;
        bool flip = false;
        std::int32_t entryMode = -1;
        std::int32_t exitMode = -1;
        std::int32_t entryTime = -1;
        std::int32_t exitTime = -1;
        std::int32_t stepTime = -1;
        std::int32_t cycleTime = -1;
        bool randomRate = false;
        bool randomGroups = false;
        bool build = false;
        bool sign = false;
        bool alternate = false;
        std::int32_t onOff = -1;
        std::int32_t eventSource = 0;
        std::int32_t sourceNumber = -1;
        std::int32_t firstTime = -1;
        std::int32_t lastTime = -1;
        bool internal = false;
        bool external = false;
        std::int32_t frameRate = -1;
        std::int32_t secondTargetType = 0;
        std::int32_t snapshotParts = 0;
    };

    explicit CommandActionC(ContextC* context);
    ~CommandActionC();
    CommandActionC(const CommandActionC&) = delete;
    CommandActionC& operator=(const CommandActionC&) = delete;

    // Every field to its reset value; lists, follow entry, part timing,
    // working list, update groups and label emptied.
    void Reset();

    // Stores the identity and adds its part (when above 0), else its number,
    // to the target numbers; 0.
    std::int32_t SetTarget(const TObjectId& identity);
    std::int32_t SetSecondTarget(const TObjectId& identity);
    std::int32_t SetLinkIdentity(const TObjectId& identity);
    std::int32_t SetSecondIdentity(const TObjectId& identity);
    TObjectId GetTarget() const { return m_target; }
    TObjectId GetSecondTarget() const { return m_secondTarget; }
    TObjectId GetLinkIdentity() const { return m_link; }
    TObjectId GetSecondIdentity() const { return m_secondIdentity; }
    // Sets the identity without touching the numbers (the event edit moves
    // the command to the event it made).
    void ReplaceTarget(const TObjectId& identity) { m_target = identity; }

    // 1 for a null text; otherwise keeps at most 199 characters and 0.
    std::int32_t SetLabel(const char* text);
    const char* GetLabel() const { return m_label.c_str(); }

    // The working entry of the number, made when missing (values -1).
    WorkingEntryC* GetWorkingEntry(double number);

    // Tracking 2 true, 1 false, otherwise the user's cue-only default.
    bool IsCueOnly() const;
    // With update mode -1 the user's stored update mode; otherwise stores
    // the action's mode as the user's (when it differs) and answers it.
    std::int32_t SyncUserSetting();

    // "Update": target executor A groups the user's changed levels by their
    // sources into this action; its answer.
    std::int32_t PrepareUpdate();

    // Takes what an attribute sub-parser filled into its own record: always
    // the operation, target numbers, tracking, target type and identity; the
    // second target when the record names one; the part timing; link and
    // second identity when set; every other field only when it differs from
    // its reset value (the label text with label kind 2).
    void Adopt(const CommandActionC& record);

    FieldsC& Fields() { return m_fields; }
    const FieldsC& Fields() const { return m_fields; }
    SelectionListC& TargetNumbers() { return *m_targetNumbers; }
    const SelectionListC& TargetNumbers() const { return *m_targetNumbers; }
    // The submaster list: the submasters a command leaves out ("-" "Sub";
    // 0 stands for every submaster).
    SelectionListC& SecondNumbers() { return *m_secondNumbers; }
    SelectionListC& SecondTargetNumbers() { return *m_secondTargetNumbers; }
    const SelectionListC& SecondTargetNumbers() const { return *m_secondTargetNumbers; }
    ChannelLevelListC& DestinationChannels() { return *m_destination; }
    TargetRefC& FollowEntry() { return *m_follow; }
    PartTimingC& PartTiming() { return *m_partTiming; }
    const PartTimingC& PartTiming() const { return *m_partTiming; }
    WorkingListC& WorkingList() { return *m_workingList; }
    const WorkingListC& WorkingList() const { return *m_workingList; }
    UpdateGroupListC& UpdateGroups() { return *m_updateGroups; }
    const UpdateGroupListC& UpdateGroups() const { return *m_updateGroups; }
    ContextC* GetContext() const { return m_context; }

private:
    ContextC* m_context;
    FieldsC m_fields;
    TObjectId m_target;
    std::unique_ptr<SelectionListC> m_targetNumbers;
    std::unique_ptr<ChannelLevelListC> m_destination;
    std::unique_ptr<SelectionListC> m_secondNumbers;
    std::string m_label;
    std::unique_ptr<TargetRefC> m_follow;
    TObjectId m_link;
    TObjectId m_secondIdentity;
    std::unique_ptr<PartTimingC> m_partTiming;
    std::unique_ptr<WorkingListC> m_workingList;
    TObjectId m_secondTarget;
    std::unique_ptr<SelectionListC> m_secondTargetNumbers;
    std::unique_ptr<UpdateGroupListC> m_updateGroups;
};
