#include "ImportExport/Usitt/UsittSolmarisImporterC.h"

#include <algorithm>
#include <cstring>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittSolmarisBuilderC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

const UsittImporterC::DialectC SOLMARIS_DIALECT = {Usitt::MANUFACTURER_HALVERN, Usitt::CONSOLE_SOLMARIS,
                                                   Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                   /*followsManufacturer*/ true, "Solmaris"};

enum SolmarisKeyword : int {
    KW_DIMMERPROFILES = 17,
    KW_EFFECT_OBJECT = 273,
    KW_PROFILE_OBJECT = 274,
    KW_PATCHATTR = 275,
    KW_PATCHXTRA = 276,
    KW_BLOCKED = 529,
    KW_ATTR = 530,
    KW_PRFOCUS = 531,
    KW_MACRO = 532,
    KW_EFFECT = 533,
    KW_PROFILE = 534,
    KW_BUMPIND = 535,
    KW_INHIBIT = 536,
    KW_BOUNCE = 537,
    KW_BUILD = 538,
    KW_RANDOM = 539,
    KW_LEVRANDOM = 540,
    KW_REVERSE = 541,
    KW_HIGH = 542,
    KW_LOW = 543,
    KW_STEPTIME = 544,
    KW_INDWELLOUT = 545,
    KW_IN = 546,
    KW_DWELL = 547,
    KW_OUT = 548,
    KW_STEP = 549,
    KW_CONTROL = 550,
    KW_TIME = 551,
    KW_CURVE = 552
};

constexpr UsittImporterC::KeywordC SOLMARIS_BASIC[] = {{KW_DIMMERPROFILES, "$$DIMMERPROFILES"}};
constexpr UsittImporterC::KeywordC SOLMARIS_OBJECT[] = {
    {KW_EFFECT_OBJECT, "$EFFECT"}, {KW_PROFILE_OBJECT, "$PROFILE"}, {KW_PATCHATTR, "$PATCHATTR"},
    {KW_PATCHXTRA, "$PATCHXTRA"}};
constexpr UsittImporterC::KeywordC SOLMARIS_SECONDARY[] = {
    {KW_BLOCKED, "$$BLOCKED"},   {KW_ATTR, "$$ATTR"},           {KW_PRFOCUS, "$$PRFOCUS"}, {KW_MACRO, "$$MACRO"},
    {KW_EFFECT, "$$EFFECT"},     {KW_PROFILE, "$$PROFILE"},     {KW_BUMPIND, "$$BUMPIND"}, {KW_INHIBIT, "$$INHIBIT"},
    {KW_BOUNCE, "$$BOUNCE"},     {KW_BUILD, "$$BUILD"},         {KW_RANDOM, "$$RANDOM"},   {KW_LEVRANDOM, "$$LEVRANDOM"},
    {KW_REVERSE, "$$REVERSE"},   {KW_HIGH, "$$HIGH"},           {KW_LOW, "$$LOW"},         {KW_STEPTIME, "$$STEPTIME"},
    {KW_INDWELLOUT, "$$INDWELLOUT"}, {KW_IN, "$$IN"},           {KW_DWELL, "$$DWELL"},     {KW_OUT, "$$OUT"},
    {KW_STEP, "$$STEP"},         {KW_CONTROL, "$$CONTROL"},     {KW_TIME, "$$TIME"},       {KW_CURVE, "$$CURVE"}};

constexpr int RACK = 1;
constexpr int PERCENT_LOW = 0;
constexpr int PERCENT_HIGH = 100;
constexpr int PART_FIRST = 1;

using KindE = UsittSolmarisLevelsC::KindE;

} // namespace

UsittSolmarisImporterC::UsittSolmarisImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, SOLMARIS_DIALECT)
    , m_dimmers(static_cast<std::size_t>(Usitt::PLAIN_DIMMER_MAX) + 1)
{
    FillKeywords(Keywords(SOLMARIS_BASIC), Keywords(SOLMARIS_OBJECT), Keywords(SOLMARIS_SECONDARY));
}

bool UsittSolmarisImporterC::Apply(IShowDataC& show)
{
    UsittSolmarisBuilderC builder(*this);
    builder.Build(show);
    return true;
}

int UsittSolmarisImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::SOLMARIS_ROUND_NUMBER);
}

int UsittSolmarisImporterC::GetCollectedCount() const
{
    int count = m_cues.GetCount() + m_groups.GetCount() + m_effects.GetCount();
    for (const UsittObjectListC& page : m_subs)
        count += page.GetCount();
    return count;
}

UsittObjectListC& UsittSolmarisImporterC::GetSubs(int page)
{
    const int index = Usitt::ClampOrDefault(page, UsittSolmarisSubC::PAGE_FIRST, UsittSolmarisSubC::PAGE_LAST,
                                            UsittSolmarisSubC::PAGE_FIRST);
    return m_subs[static_cast<std::size_t>(index - 1)];
}

const UsittSolmarisImporterC::DimmerC& UsittSolmarisImporterC::GetDimmer(int dimmer) const
{
    static const DimmerC none;
    if (dimmer < 1 || dimmer >= static_cast<int>(m_dimmers.size()))
        return none;
    return m_dimmers[static_cast<std::size_t>(dimmer)];
}

UsittSolmarisImporterC::DimmerC* UsittSolmarisImporterC::Dimmer(int dimmer)
{
    if (dimmer < 1 || dimmer >= static_cast<int>(m_dimmers.size()))
        return nullptr;
    return &m_dimmers[static_cast<std::size_t>(dimmer)];
}

void UsittSolmarisImporterC::ResetRun()
{
    UsittImporterC::ResetRun();
    std::fill(m_dimmers.begin(), m_dimmers.end(), DimmerC());
    m_patchGiven = false;
}

void UsittSolmarisImporterC::HandleSetDollarWord(const char* word)
{
    if (std::strcmp(word, "$TITLE") == 0)
        m_reader.ReadRestOfLine(m_title.data(), static_cast<int>(m_title.size()));
}

int UsittSolmarisImporterC::HandleObjectKeyword(int id)
{
    switch (id) {
    case Usitt::KW_CUE: {
        const int number = m_reader.ReadTenths();
        if (number <= 0)
            return STATE_SKIP;
        m_cue = std::make_unique<UsittSolmarisCueC>();
        m_cue->number = number;
        return STATE_CUE;
    }
    case Usitt::KW_GROUP: {
        const int number = m_reader.ReadTenths();
        if (number <= 0)
            return STATE_SKIP;
        m_group = std::make_unique<UsittSolmarisGroupC>();
        m_group->number = number;
        return STATE_GROUP;
    }
    case Usitt::KW_SUB: {
        const int number = m_reader.ReadInt();
        if (number < 0)
            return STATE_SKIP;
        m_sub = std::make_unique<UsittSolmarisSubC>();
        m_sub->number = number;
        if (m_reader.HasToken())
            m_sub->page = Usitt::ClampOrDefault(m_reader.ReadInt(), UsittSolmarisSubC::PAGE_FIRST,
                                                UsittSolmarisSubC::PAGE_LAST, UsittSolmarisSubC::PAGE_FIRST);
        return STATE_SUB;
    }
    case KW_EFFECT_OBJECT: {
        const int number = m_reader.ReadInt();
        if (number < 0)
            return STATE_SKIP;
        m_effect = std::make_unique<UsittSolmarisEffectC>();
        m_effect->number = number;
        return STATE_EFFECT;
    }
    case KW_PATCHATTR:
        return ReadPatchAttributes();
    case KW_PATCHXTRA:
        return ReadPatchExtras();
    default:
        return STATE_SKIP;
    }
}

bool UsittSolmarisImporterC::HandleSecondary(int state, int id)
{
    switch (state) {
    case STATE_CUE:
        return HandleCueSecondary(id);
    case STATE_GROUP:
        return HandleGroupSecondary(id);
    case STATE_SUB:
        return HandleSubSecondary(id);
    case STATE_EFFECT:
        return HandleEffectSecondary(id);
    default:
        return false; // the patch records take no secondary
    }
}

void UsittSolmarisImporterC::ReadLevels(UsittSolmarisLevelsC& levels, int part, ReadE read, KindE kind)
{
    UsittTextReaderC::ParamLevelC entry;
    while (m_reader.ReadParamLevel(entry)) {
        if (entry.channel < 1 || entry.channel > m_channelLimit) {
            m_reader.ReportError(Usitt::ERROR_CHANNEL);
            return;
        }
        const int attribute = read == ReadE::INTENSITY ? UsittSolmarisLevelsC::INTENSITY : entry.attribute;
        if (attribute < 0 || attribute >= ATTRIBUTE_LIMIT)
            continue;
        const int value = kind == KindE::LEVEL ? std::min(entry.value, static_cast<int>(Usitt::LEVEL_FULL)) : entry.value;
        levels.Set(entry.channel, attribute, value, part, kind);
        MarkChannelUsed(entry.channel);
    }
}

void UsittSolmarisImporterC::ReadTimes(UsittSolmarisTimesC& times, bool up)
{
    const int time = m_reader.ReadTime();
    const int delay = m_reader.ReadTime();
    if (up)
        times.SetUp(time, delay);
    else
        times.SetDown(time, delay);
}

bool UsittSolmarisImporterC::HandleCueSecondary(int id)
{
    UsittSolmarisCueC& cue = *m_cue;
    UsittSolmarisPartC& part = cue.current;
    switch (id) {
    case Usitt::KW_CHAN:
        ReadLevels(cue.levels, part.number, ReadE::INTENSITY, KindE::LEVEL);
        return true;
    case KW_ATTR:
        ReadLevels(cue.levels, part.number, ReadE::ATTRIBUTE, KindE::LEVEL);
        return true;
    case KW_PRFOCUS:
        ReadLevels(cue.levels, part.number, ReadE::ATTRIBUTE, KindE::REFERENCE);
        return true;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadTimes(part.times, id == Usitt::KW_UP);
        return true;
    case Usitt::KW_TEXT:
        // Labels the current part once PART numbered it, else the cue.
        m_reader.ReadRestOfLine(part.number != 0 ? part.label.data() : cue.label.data(), Usitt::LABEL_LENGTH);
        return true;
    case Usitt::KW_FOLLOWON: {
        const int time = m_reader.ReadTime();
        if (time >= 0)
            cue.followMs = time;
        return true;
    }
    case Usitt::KW_LINK:
        cue.link = m_reader.ReadTenths();
        return true;
    case Usitt::KW_PART: {
        const int number = Usitt::ClampOrDefault(m_reader.ReadInt(), PART_FIRST, UsittSolmarisCueC::PART_LAST,
                                                 PART_FIRST);
        if (part.number == 0) {
            part.number = number;
            return true;
        }
        part.times.Normalise();
        cue.parts.push_back(part);
        cue.current = UsittSolmarisPartC();
        cue.current.number = number;
        return true;
    }
    case KW_BLOCKED:
        return true;
    case KW_EFFECT:
        part.effect = m_reader.ReadInt();
        return true;
    default:
        return false;
    }
}

bool UsittSolmarisImporterC::HandleGroupSecondary(int id)
{
    UsittSolmarisGroupC& group = *m_group;
    switch (id) {
    case Usitt::KW_CHAN:
        ReadLevels(group.levels, 0, ReadE::INTENSITY, KindE::LEVEL);
        return true;
    case KW_ATTR:
        ReadLevels(group.levels, 0, ReadE::ATTRIBUTE, KindE::LEVEL);
        return true;
    case Usitt::KW_TEXT:
        m_reader.ReadRestOfLine(group.label.data(), Usitt::LABEL_LENGTH);
        return true;
    case Usitt::KW_PART:
        return true;
    default:
        return false;
    }
}

bool UsittSolmarisImporterC::HandleSubSecondary(int id)
{
    UsittSolmarisSubC& sub = *m_sub;
    switch (id) {
    case Usitt::KW_CHAN:
        ReadLevels(sub.levels, 0, ReadE::INTENSITY, KindE::LEVEL);
        return true;
    case KW_ATTR:
        ReadLevels(sub.levels, 0, ReadE::ATTRIBUTE, KindE::LEVEL);
        return true;
    case KW_PRFOCUS:
        ReadLevels(sub.levels, 0, ReadE::ATTRIBUTE, KindE::REFERENCE);
        return true;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadTimes(sub.times, id == Usitt::KW_UP);
        return true;
    case Usitt::KW_TEXT:
        m_reader.ReadRestOfLine(sub.label.data(), Usitt::LABEL_LENGTH);
        return true;
    case KW_INHIBIT:
        sub.inhibitive = true;
        return true;
    default:
        return false;
    }
}

bool UsittSolmarisImporterC::HandleEffectSecondary(int id)
{
    UsittSolmarisEffectC& effect = *m_effect;
    UsittSolmarisStepC* step = effect.open.get();
    // A time read into target unless it is malformed.
    const auto readTime = [this](std::int32_t& target) {
        const int time = m_reader.ReadTime();
        if (time >= 0)
            target = time;
        return time >= 0;
    };
    switch (id) {
    case Usitt::KW_TEXT:
        m_reader.ReadRestOfLine(effect.label.data(), static_cast<int>(effect.label.size()));
        return true;
    case KW_ATTR:
    case KW_PRFOCUS:
        if (step != nullptr)
            ReadLevels(step->levels, 0, ReadE::ATTRIBUTE, id == KW_ATTR ? KindE::LEVEL : KindE::REFERENCE);
        return true;
    case KW_BOUNCE:
        effect.bounce = true;
        return true;
    case KW_BUILD:
        effect.build = true;
        return true;
    case KW_RANDOM:
        effect.random = true;
        return true;
    case KW_LEVRANDOM:
        effect.levelRandom = true;
        return true;
    case KW_REVERSE:
        effect.reverse = true;
        return true;
    case KW_HIGH:
        (step != nullptr ? step->high : effect.high) =
            Usitt::ClampOrDefault(m_reader.ReadInt(), PERCENT_LOW, PERCENT_HIGH, PERCENT_HIGH);
        return true;
    case KW_LOW:
        (step != nullptr ? step->low : effect.low) =
            Usitt::ClampOrDefault(m_reader.ReadInt(), PERCENT_LOW, PERCENT_HIGH, PERCENT_LOW);
        return true;
    case KW_STEPTIME:
        readTime(effect.stepTime);
        return true;
    case KW_INDWELLOUT:
        if (step != nullptr)
            readTime(step->in) && readTime(step->dwell) && readTime(step->out);
        else
            readTime(effect.in) && readTime(effect.dwell) && readTime(effect.out);
        return true;
    case KW_IN:
    case KW_DWELL:
    case KW_OUT:
    case KW_TIME:
        if (step != nullptr)
            readTime(id == KW_IN ? step->in : id == KW_DWELL ? step->dwell : id == KW_OUT ? step->out : step->time);
        return true;
    case KW_STEP: {
        const int number = m_reader.ReadInt();
        if (number < 0)
            return true;
        if (effect.open)
            effect.steps.push_back(std::move(effect.open));
        effect.open = effect.MakeStep(number);
        return true;
    }
    case KW_CONTROL: {
        UsittTextReaderC::RangeLevelC range;
        if (step == nullptr || !m_reader.ReadRangeLevel(range))
            return true;
        const int first = std::max(range.first, 1);
        const int last = std::min(range.last, m_channelLimit);
        for (int channel = first; channel <= last; ++channel) {
            step->levels.Set(channel, UsittSolmarisLevelsC::INTENSITY, range.level, 0, KindE::LEVEL);
            MarkChannelUsed(channel);
        }
        return true;
    }
    default:
        return false;
    }
}

void UsittSolmarisImporterC::StoreObject(int state)
{
    switch (state) {
    case STATE_CUE:
        if (m_cue) {
            m_cue->current.times.Normalise();
            m_cue->parts.push_back(m_cue->current);
            std::stable_sort(m_cue->parts.begin(), m_cue->parts.end(),
                             [](const UsittSolmarisPartC& a, const UsittSolmarisPartC& b) { return a.number < b.number; });
            m_cues.Push(std::move(m_cue));
        }
        break;
    case STATE_GROUP:
        if (m_group)
            m_groups.Push(std::move(m_group));
        break;
    case STATE_SUB:
        if (m_sub) {
            m_sub->times.Normalise();
            GetSubs(m_sub->page).Push(std::move(m_sub));
        }
        break;
    case STATE_EFFECT:
        if (m_effect) {
            if (m_effect->open)
                m_effect->steps.push_back(std::move(m_effect->open));
            std::stable_sort(m_effect->steps.begin(), m_effect->steps.end(),
                             [](const auto& a, const auto& b) { return a->number < b->number; });
            m_effects.Push(std::move(m_effect));
        }
        break;
    default:
        break;
    }
}

void UsittSolmarisImporterC::HandlePatch()
{
    if (m_reader.ReadInt() != RACK) {
        m_reader.ReportError(Usitt::ERROR_RACK);
        return;
    }
    Usitt::PatchEntryC entry;
    while (m_reader.HasToken() && Usitt::ReadPatchEntry(m_reader, m_channelLimit, m_dimmerLimit, entry)) {
        if (DimmerC* record = Dimmer(entry.dimmer)) {
            record->channel = entry.channel;
            record->attribute = UsittSolmarisLevelsC::INTENSITY;
            record->proportion = static_cast<std::uint8_t>(entry.proportion);
        }
        m_patchGiven = true;
    }
}

int UsittSolmarisImporterC::ReadPatchAttributes()
{
    if (m_reader.ReadInt() != RACK) {
        m_reader.ReportError(Usitt::ERROR_RACK);
        return STATE_SKIP;
    }
    while (m_reader.HasToken()) {
        int channel = 0;
        int attribute = 0;
        m_reader.ReadNumberAndPart(&channel, &attribute);
        if (channel < 0 || channel > m_channelLimit) {
            m_reader.ReportError(Usitt::ERROR_CHANNEL);
            break;
        }
        const int dimmer = m_reader.ReadInt();
        const int proportion = m_reader.ReadLevel();
        if (proportion < 0)
            break;
        if (DimmerC* record = Dimmer(dimmer)) {
            record->channel = channel;
            record->attribute = attribute;
            record->proportion = static_cast<std::uint8_t>(proportion);
            m_patchGiven = true;
        }
    }
    return STATE_PATCH;
}

int UsittSolmarisImporterC::ReadPatchExtras()
{
    if (m_reader.ReadInt() != RACK) {
        m_reader.ReportError(Usitt::ERROR_RACK);
        return STATE_SKIP;
    }
    while (m_reader.HasToken()) {
        const int dimmer = m_reader.ReadInt();
        std::array<std::int32_t, 4> extra{};
        for (std::int32_t& value : extra)
            value = m_reader.ReadInt();
        const int flags = m_reader.ReadHexNumber();
        if (DimmerC* record = Dimmer(dimmer)) {
            record->extra = extra;
            record->flags = std::max(flags, 0);
        }
    }
    return STATE_PATCH;
}

void UsittSolmarisImporterC::ReadDimmerProfiles()
{
    while (m_reader.HasToken()) {
        const int dimmer = m_reader.ReadInt();
        if (dimmer < 1 || dimmer > m_dimmerLimit) {
            m_reader.ReportError(Usitt::ERROR_DIMMER);
            return;
        }
        const int profile = m_reader.ReadInt();
        if (DimmerC* record = Dimmer(dimmer))
            record->profile = profile;
        m_patchGiven = true;
    }
}

bool UsittSolmarisImporterC::HandleOwnBasicKeyword(int id)
{
    if (id == KW_DIMMERPROFILES)
        ReadDimmerProfiles();
    return false;
}
