// Every show object kind that has an archive, stored into a memory archive
// and loaded again from every cut of those bytes. Each cut load must report
// the error, end at the end of the data and keep a sound prefix of what was
// stored: the object's pieces (its own fields, then every element of its
// lists, in stored order) are whole up to the piece the cut fell in, and
// every piece after that one holds what it holds when the load reads
// nothing, so no field took bytes that were meant for another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Archive/TambFile.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/CurvePointC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "tests/ShowDataObjects/Cues/TargetTestSupport.h"
#include "tests/ShowDataObjects/Objects/EffectTestSupport.h"
#include "tests/ShowDataObjects/Objects/SnapshotTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using namespace TargetTest;

// One piece of an object, under a key that names it.
struct Piece {
    // Must be unique within one object: SoundPrefix looks pieces up by key, and a second piece
    // with the same key would overwrite the first in its maps.
    std::string key;
    // Archive bytes or plain text, depending on the helper that made the piece. They are compared
    // for equality and never parsed.
    std::string bytes;
};
using Pieces = std::vector<Piece>;

// Stores the object into a memory archive whatever the mode under test, so pieces carry neither
// the version word of a file nor its outer markers.
template <class T>
std::string Bytes(T& object)
{
    return MemoryBytes([&](TambFile& archive) { object.Serialize(archive); });
}

// Joins list name and number, so that 12 in "level" becomes "level/12" and 1.5 in "step" becomes
// "step/1.5".
std::string Key(const char* list, double number)
{
    std::ostringstream key;
    key << list << '/' << number;
    return key.str();
}

// The show-object fields (number, label, index).
Piece Head(ShowObjectC& object)
{
    // The qualified call bypasses a derived class's own Serialize, so the piece holds the base
    // fields and nothing of the lists that follow them.
    return {"head", MemoryBytes([&](TambFile& archive) { object.ShowObjectC::Serialize(archive); })};
}

// Fields without a serialize routine of their own, as text.
template <class... Values>
Piece Fields(const char* key, const Values&... values)
{
    // The semicolon after each value keeps neighbours apart: 1 and 23 give "1;23;", while 12 and 3
    // give "12;3;". Without it both would read "123".
    std::ostringstream text;
    ((text << values << ';'), ...);
    return {key, text.str()};
}

// One piece per list element, keyed by its number in the list. Element must be the real type of
// the entries, because the static_cast is not checked at run time.
template <class Element, class List>
void AddElements(Pieces& pieces, const char* name, List& list)
{
    for (const auto& entry : list.Objects())
        pieces.push_back({Key(name, entry.first), Bytes(*static_cast<Element*>(entry.second))});
}

// The same for a chained level list, walked from record to record. The key carries the channel
// alone; whatever else a record stores is in its bytes.
void AddRecords(Pieces& pieces, const char* name, ChannelLevelListC& levels)
{
    for (ChannelLevelC* record = levels.FirstRecord(); record != nullptr; record = record->Next())
        pieces.push_back({Key(name, record->GetChannel()), Bytes(*record)});
}

// For failure messages.
std::string Hex(const std::string& bytes)
{
    // Going through unsigned char keeps a byte such as 0xff from being sign-extended to ffffffff.
    // Digits are not padded, so 0x0a prints as "a" and the space marks where a byte ends.
    std::ostringstream text;
    text << std::hex;
    for (unsigned char byte : bytes)
        text << static_cast<int>(byte) << ' ';
    return text.str();
}

// Whether the loaded pieces are a sound prefix of the whole ones: whole up
// to the first piece that is not, and after that only what an object holds
// when its load reads nothing (fresh). A piece no whole load has is sound
// only as fresh holds it.
::testing::AssertionResult SoundPrefix(const Pieces& whole, const Pieces& fresh, const Pieces& loaded)
{
    // Lookups by key: what the cut load gave, what an empty load gives, and which keys the whole
    // load has. The order of pieces is taken from the vectors, since the maps sort by key.
    std::map<std::string, std::string> got;
    std::map<std::string, std::string> initial;
    std::set<std::string> stored;
    for (const Piece& piece : loaded)
        got[piece.key] = piece.bytes;
    for (const Piece& piece : fresh)
        initial[piece.key] = piece.bytes;
    for (const Piece& piece : whole)
        stored.insert(piece.key);
    // A key that fresh does not have is not as new. A list element that appears after the cut
    // therefore fails, even if its content is all defaults.
    auto asNew = [&](const std::string& key, const std::string& bytes) {
        const auto it = initial.find(key);
        return it != initial.end() && it->second == bytes;
    };
    // First pass, for keys the whole load does not know. An element created under a half-read
    // number would show up here, and the second pass would miss it because it walks the whole
    // pieces only.
    for (const Piece& piece : loaded) {
        if (stored.count(piece.key) == 0 && !asNew(piece.key, piece.bytes))
            return ::testing::AssertionFailure() << piece.key << " was loaded but never stored: " << Hex(piece.bytes);
    }
    // Second pass, in stored order. Say the whole pieces are head, fields, level/12 and level/30
    // and the cut falls in level/12: head and fields match, level/12 differs and becomes cutShort,
    // and level/30 must then be absent or as fresh holds it. The pointer refers into whole, which
    // does not change here.
    const Piece* cutShort = nullptr;
    for (const Piece& piece : whole) {
        const auto it = got.find(piece.key);
        if (cutShort == nullptr) {
            if (it == got.end() || it->second != piece.bytes)
                cutShort = &piece;
            // The piece the cut fell in is not judged further: it may be missing, partly filled or
            // still at its defaults.
            continue;
        }
        // A piece missing after the cut is fine, as its element was never reached. One that exists
        // must equal the fresh one, or it was filled from bytes that belong elsewhere.
        if (it != got.end() && !asNew(piece.key, it->second))
            return ::testing::AssertionFailure()
                   << piece.key << " was loaded after " << cutShort->key << " had been cut short: " << Hex(it->second);
    }
    return ::testing::AssertionSuccess();
}

// What one load left behind. If the archive does not open, the defaults stay, and the missing
// error then fails the check made for every cut.
struct Loaded {
    bool error = false;
    std::uint64_t bytesLeft = 0;
    Pieces pieces;
};

// One kind of show object: its stored bytes (filled) and a loader of any
// bytes into a new object.
struct Kind {
    // Becomes part of the generated test name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest demands.
    std::string name;
    // Fills a new holder on each call and returns its bytes in the given mode.
    std::function<std::string(Mode)> store;
    // Two steps: the mode gives a load function, and that function is called once per cut. What it
    // keeps between calls, a holder source, belongs to that one load function and its copies.
    std::function<std::function<Loaded(const std::string&)>(Mode)> loader;
};

// A file archive goes through this file: its version word, then the object
// with its markers.
constexpr const char* CUT_FILE = "D:\\cut.dat";

// Returns the raw file, version word and markers included, so that a cut can fall in those too.
// Binary mode keeps the bytes untranslated.
std::string ReadCutFile()
{
    std::ifstream in(Platform::MapDrivePath(CUT_FILE), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters because each cut is written over the file of the load before it. After the
// whole load the first cut is far shorter, and an old tail would make it look complete. The stream
// closes on return, so the bytes are written out before the reader opens the file.
void WriteCutFile(const std::string& bytes)
{
    std::ofstream out(Platform::MapDrivePath(CUT_FILE), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes that store writes into an archive of the mode.
std::string Stored(Mode mode, const std::function<void(TambFile&)>& store)
{
    // Memory bytes hold the object without a version word, so here the archive bytes are the
    // result as they stand.
    if (mode == Mode::Memory)
        return MemoryBytes(store);
    TambFile writer;
    // EXPECT and not ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_TRUE(writer.Open(CUT_FILE, TambFile::OPEN_CREATE, false, &SHOW_VERSION));
    store(writer);
    // The writer must be closed before the file is read back, or bytes it still holds could be
    // missing from the result.
    writer.Close();
    return ReadCutFile();
}

// Opens the bytes as an archive of the mode and runs load on it.
Loaded LoadFrom(Mode mode, const std::string& bytes, const std::function<void(TambFile&)>& load)
{
    Loaded loaded;
    TambFile reader;
    bool open = false;
    if (mode == Mode::Memory) {
        // The version is handed in because memory bytes do not carry it. The file branch passes
        // nullptr, as the file's own version word tells it.
        open = reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &SHOW_VERSION);
    } else {
        WriteCutFile(bytes);
        open = reader.Open(CUT_FILE, TambFile::OPEN_READ, false, nullptr);
    }
    if (open) {
        load(reader);
        // Error and remaining bytes are taken right after the load, while the reader is still open
        // on the data.
        loaded.error = reader.HasError();
        loaded.bytesLeft = reader.GetBytesLeft();
    }
    return loaded;
}

// A new holder for every load, or one kept and reset where making one costs
// much (a show root).
template <class Holder>
class HolderSource {
public:
    // The reference is good until the next call, which may destroy the holder or reset it. Pieces
    // must be taken from it before then.
    Holder& Next()
    {
        // Decided at compile time: a holder type with ResetForNextLoad, such as PatchHolder, is
        // built once and then reset. For other types this block drops out and each call makes a
        // new holder.
        if constexpr (requires(Holder& holder) { holder.ResetForNextLoad(); }) {
            if (m_holder != nullptr) {
                m_holder->ResetForNextLoad();
                return *m_holder;
            }
        }
        m_holder = std::make_unique<Holder>();
        return *m_holder;
    }

private:
    std::unique_ptr<Holder> m_holder;
};

// Holder: the object itself, or a show that holds it; serialize stores or
// loads the object, piecesOf cuts it into pieces.
template <class Holder, class Fill, class Serialize, class PiecesOf>
Kind MakeKind(std::string name, Fill fill, Serialize serialize, PiecesOf piecesOf)
{
    // Ties the callbacks into a Kind. They are captured by value because the Kind, and the load
    // functions it hands out, outlive this call.
    Kind kind;
    kind.name = std::move(name);
    kind.store = [fill, serialize](Mode mode) {
        HolderSource<Holder> source;
        Holder& holder = source.Next();
        fill(holder);
        return Stored(mode, [&](TambFile& archive) { serialize(holder, archive); });
    };
    // The source is held by shared_ptr because std::function needs a copyable target and
    // HolderSource, with its unique_ptr, cannot be copied. Copies of the load function thus share
    // one holder.
    kind.loader = [serialize, piecesOf](Mode mode) {
        auto source = std::make_shared<HolderSource<Holder>>();
        return [mode, source, serialize, piecesOf](const std::string& bytes) {
            Holder& holder = source->Next();
            Loaded loaded = LoadFrom(mode, bytes, [&](TambFile& archive) { serialize(holder, archive); });
            // The pieces are cut after the archive is done with, from the same holder the load
            // filled. They are copies, so the next load may replace or reset that holder.
            loaded.pieces = piecesOf(holder);
            return loaded;
        };
    };
    return kind;
}

// For objects that are their own holder and store through Serialize. Callers name T explicitly,
// since it cannot be deduced from a lambda passed as a std::function.
template <class T>
Kind MakeObjectKind(std::string name, std::function<void(T&)> fill, std::function<Pieces(T&)> piecesOf)
{
    return MakeKind<T>(
        std::move(name), fill, [](T& object, TambFile& archive) { object.Serialize(archive); }, piecesOf);
}

// ---- the kinds ---------------------------------------------------------------------------

Pieces TargetPieces(TargetC& target)
{
    // In this and the other piece functions the order of the pieces must follow the order in which
    // the object stores them. SoundPrefix takes everything listed after the cut piece as not yet
    // read, so a swapped pair would fail on a correct load.
    const TObjectId& link = target.GetLink();
    Pieces pieces{Head(target),
                  Fields("fields", target.GetLoopCount(), target.GetListNumber(), target.IsHold(), target.IsAllFade(),
                         target.ArePartsEnabled()),
                  Fields("link", link.number, link.list, link.part)};
    // References are keyed by their place in the list, counted from 1.
    int index = 0;
    for (TargetRefC* record = target.GetReferences().First(); record != nullptr;
         record = target.GetReferences().Next(record))
        pieces.push_back({Key("reference", ++index), Bytes(*record)});
    AddRecords(pieces, "level", target.GetLevels());
    AddRecords(pieces, "assignment", target.GetEffectAssignments());
    // The base part's timing, stored ahead of the link for older readers,
    // loads into the first part until the list of parts replaces it: the
    // first part's timing is left out of its piece.
    TargetPartC* first = target.GetBasePart();
    // Saved here and put back below, so that cutting the target into pieces leaves it as the load
    // made it. Default timing stands in while the part pieces are made.
    PartTimingC timing;
    timing.CopyFrom(first->GetTiming());
    first->GetTiming().CopyFrom(PartTimingC());
    AddElements<TargetPartC>(pieces, "part", target.GetParts());
    first->GetTiming().CopyFrom(timing);
    AddElements<TargetEffectC>(pieces, "effect", target.GetEffectEntries());
    return pieces;
}

// Sets values that a load can be seen to bring back, and puts entries in both lists so that cuts
// fall inside list elements as well as in the plain fields.
void FillSettings(SystemSettingsC& settings)
{
    settings.SetNumberOfChannels(1200);
    settings.SetMscTransmitId(3);
    settings.SetAutoSave(true);
    settings.SetDimmerDoublingOffset(100);
    settings.GetDefaultCueTime().SetSlot(2000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    settings.SetCueOnlyMode(0.0, true);
    UserSettingsC* three = settings.FindUserSettings(3.0, true);
    three->SetHighlightLevel(55);
    three->SetLevel(60);
    // Cleared first, so that the list holds exactly ids 2 and 5, whatever a new settings object
    // starts with.
    settings.GetMscReceiveIds().Clear();
    settings.GetMscReceiveIds().FindOrCreate(2.0, true);
    settings.GetMscReceiveIds().FindOrCreate(5.0, true)->SetLabel("five");
}

Pieces SettingsPieces(SystemSettingsC& settings)
{
    Pieces pieces{Fields("fields", settings.GetNumberOfChannels(), settings.GetAutoSaveTime(),
                         settings.GetMscTransmitChannel(), settings.GetShowInteger(), settings.GetShowFlag(),
                         settings.GetAutoSave(), settings.GetMscTransmitId(), settings.GetPartitionedControl(),
                         settings.GetAutoMark(), settings.GetMscTransmitEnabled(), settings.GetMscReceiveEnabled(),
                         settings.GetMidiTimeCode(), settings.GetSmpteTimeCode(), settings.GetMscReceiveChannel(),
                         settings.GetDimmerDoublingOffset()),
                  {"cue time", Bytes(settings.GetDefaultCueTime())}};
    AddElements<UserSettingsC>(pieces, "user", settings.GetUserSettings());
    // Only the show-object fields of a receive id are compared. The bytes are taken out of the
    // Head piece and given a key of their own, as "head" would be the same for each id.
    for (const auto& entry : settings.GetMscReceiveIds().Objects())
        pieces.push_back({Key("receive id", entry.first), Head(*entry.second).bytes});
    return pieces;
}

// Shared by group, palette, preset and submaster: two entries under channel 12 and one under
// channel 30, so a cut can fall within a channel or between two.
void FillLevels(ChannelLevelListC& levels)
{
    levels.FindEntry(12, 1, true)->SetLevel(50.0);
    levels.FindEntry(12, 2, true)->SetLevel(25.0);
    levels.FindEntry(30, 1, true)->SetLevel(100.0);
}

// For objects that are a head followed by levels; used for palettes and presets.
template <class T>
Pieces LevelObjectPieces(T& object)
{
    Pieces pieces{Head(object)};
    AddRecords(pieces, "level", object.GetLevels());
    return pieces;
}

// Like LevelObjectPieces, with the submaster's own fields between the head and the levels.
Pieces SubMasterPieces(SubMasterC& sub)
{
    Pieces pieces{Head(sub), Fields("fields", sub.IsIndependent(), sub.IsInhibitive(), sub.GetUpTime(),
                                    sub.GetDwellTime(), sub.GetDownTime())};
    AddRecords(pieces, "level", sub.GetLevels());
    return pieces;
}

// Fills both lists of the cue list with two entries each, so that a cut in the first list can show
// whether the second one stays untouched.
void FillCueList(CueListC& list)
{
    list.SetLabel("Act one");
    list.SetIndependent(true);
    list.GetChannelIndex().FindEntry(3, 1, true);
    list.GetChannelIndex().FindEntry(9, 2, true);
    list.GetListReferences().FindOrCreate(2.0, true)->SetIdentity(TObjectId(3.0, 2.0, -1.0));
    list.GetListReferences().FindOrCreate(4.0, true)->SetIdentity(TObjectId(1.0, 4.0, -1.0));
}

Pieces CueListPieces(CueListC& list)
{
    // The label is compared as text among the fields; there is no head piece, since this kind goes
    // through Archive and not Serialize.
    Pieces pieces{Fields("fields", list.IsIndependent(), list.GetLabel())};
    AddRecords(pieces, "index", list.GetChannelIndex());
    AddElements<CueListReferenceC>(pieces, "reference", list.GetListReferences());
    return pieces;
}

void FillEffect(EffectC& effect)
{
    effect.SetType(EffectC::TYPE_STEP_BASED);
    effect.SetLabel("chase");
    // Two steps with lists of their own, parameter types and channels, so that cuts also fall
    // inside nested lists.
    for (double number : {1.0, 2.0}) {
        EffectStepC* step = effect.FindOrCreateStep(number, true, false);
        step->SetStepTime(700);
        step->AddParameterType(9);
        step->AddParameterType(11);
        step->Channels().FindEntry(33, 1, true)->SetKind5Level(70);
    }
    effect.SetDuration(9000);
    effect.SetBounce(true);
    effect.SetExitTime(1500);
    effect.Levels().FindChannel(8, true);
}

Pieces EffectPieces(EffectC& effect)
{
    Pieces pieces{Head(effect), Fields("fields", effect.GetDuration(), effect.IsBounce(), effect.GetExitTime(),
                                       effect.GetEntryMode(), effect.GetEntryTime())};
    // A step with its nested lists is one piece. A cut inside it may leave the step half filled,
    // but the steps and levels after it must not have been touched.
    AddElements<EffectStepC>(pieces, "step", effect.Steps());
    AddRecords(pieces, "level", effect.Levels());
    return pieces;
}

// Four points and the reverse flag, the latter set after the timeline is made.
void FillPattern(StepListC& pattern)
{
    EffectTest::MakeTimeline(pattern, {10, 20, 30, 40}, 1000, true);
    pattern.SetReverse(true);
}

Pieces PatternPieces(StepListC& pattern)
{
    Pieces pieces{
        Fields("fields", pattern.GetFirstFlag(), pattern.IsRelative(), pattern.IsReverse(), pattern.IsBounce())};
    AddElements<StepPointC>(pieces, "point", pattern.Points());
    return pieces;
}

// Fader pages as the console holds them: with their defaults.
struct PagesHolder {
    // Fresh pages therefore hold the defaults, and a page after the cut has to equal its default
    // page rather than be absent.
    PagesHolder() { pages.LoadDefaults(0); }
    FaderPagesC pages;
};

// The number of pages is fixed, so every load yields the same keys and a cut shows in the bytes of
// a page, never in a missing key.
Pieces PagesPieces(PagesHolder& holder)
{
    Pieces pieces;
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page)
        pieces.push_back({Key("page", page), Bytes(*holder.pages.GetPage(page))});
    return pieces;
}

void FillCurve(CurveC& curve)
{
    curve.SetNumber(40);
    curve.SetLabel("Dimmer law");
    // Removes whatever points the curve has by now, leaving the three set below.
    curve.Points().Clear();
    curve.SetPoint(10, 25);
    curve.SetPoint(60, 80);
    curve.SetPoint(90, 95);
}

Pieces CurvePieces(CurveC& curve)
{
    Pieces pieces{Head(curve)};
    AddElements<CurvePointC>(pieces, "point", curve.Points());
    return pieces;
}

void FillEvents(EventListC& list)
{
    list.SetNumber(7);
    list.SetLabel("Sunset");
    list.SetExternalClock(true);
    // Each event gets its own time and target: event 2 has time 18002 and target number 2. Data
    // that slipped from one event into another would change its bytes.
    for (double number : {1.0, 2.0, 3.0}) {
        ShowEventC* event = list.Events().FindOrCreate(number, true);
        event->SetTime(18000 + static_cast<int>(number));
        event->SetTarget(TObjectId(15000, number, -1));
        event->SetLabel("cue");
    }
}

Pieces EventPieces(EventListC& list)
{
    Pieces pieces{Head(list), Fields("fields", list.GetListType(), list.GetExternalClock())};
    AddElements<ShowEventC>(pieces, "event", list.Events());
    return pieces;
}

// A patch needs its show (the fixture library validates the entries).
struct PatchHolder {
    ShowDataTest::TestShowData root;
    PatchCollectionC& Patch() { return *root.GetPatch(); }
    // Empties the patch but keeps the costly show. An entry left from the load before would be
    // taken for one loaded after the cut.
    void ResetForNextLoad() { Patch().Clear(); }
};

void FillPatch(PatchHolder& holder)
{
    // Channels 1, 2 and 7 get 10, 20 and 70 as their last two arguments, so no two entries are
    // alike. The ASSERT guards the uses of the pointer below it.
    for (std::uint32_t channel : {1u, 2u, 7u}) {
        PatchDefC* entry = ShowDataTest::Patch(holder.root, channel, PatchDefC::DEFAULT_FIXTURE_TYPE, channel * 10,
                                               channel * 10);
        ASSERT_NE(entry, nullptr);
        entry->SetLabel("dimmer");
        entry->SetNotes("front");
        entry->SetText(1, "text");
        entry->SetParamWheel(9, ShowDataTest::Key("0000000B-0000-0000-0000-000000000001"));
    }
}

// One piece per patched channel and nothing else. With no entry loaded the list is empty, which is
// what a fresh load is compared by.
Pieces PatchPieces(PatchHolder& holder)
{
    Pieces pieces;
    for (const auto& entry : holder.Patch().ByChannel())
        pieces.push_back({Key("entry", entry.first), MemoryBytes([&](TambFile& a) { entry.second->Serialize(a); })});
    return pieces;
}

Pieces SnapshotPieces(SnapshotDataC& snapshot)
{
    Pieces pieces{Head(snapshot),
                  Fields("fields", snapshot.IncludesDisplays(), snapshot.IncludesEncoders(), snapshot.IncludesFaders(),
                         snapshot.IncludesModules(), snapshot.GetSurfaceMode(), snapshot.AreaDisplayTypes()[0],
                         snapshot.AreaDisplayTypes()[1], snapshot.AreaDisplayTypes()[2], snapshot.GetTabPage(),
                         snapshot.GetDisplayCount())};
    // Displays have no number here, so their place in the vector, from 0, makes the key.
    for (std::size_t i = 0; i < snapshot.Displays().size(); ++i)
        pieces.push_back({Key("display", static_cast<double>(i)), Bytes(*snapshot.Displays()[i])});
    pieces.push_back(
        Fields("encoders", snapshot.GetEncoderCategory(), snapshot.GetEncoderPage(), snapshot.GetFaderPage()));
    pieces.push_back({"fader pages", Bytes(snapshot.FaderPages())});
    pieces.push_back(Fields("selection", snapshot.GetFaderSelectionNumber(), snapshot.GetFaderSelectionValue()));
    // All sliders of all pages form one piece. A cut among them may leave some loaded and some
    // not; what follows, the modules and numbers, must still be as new.
    std::ostringstream sliders;
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int slot = 0; slot < NUM_OF_SLIDERS_PER_PAGE; ++slot)
            sliders << snapshot.GetSliderTarget(page, slot) << ' ' << snapshot.GetSliderLevel(page, slot) << ';';
    }
    pieces.push_back({"sliders", sliders.str()});
    // Two separate lists, stored one after the other. The list number is in the name, so "module
    // 0/1" and "module 1/1" do not collide.
    for (int list = 0; list < 2; ++list) {
        for (std::size_t i = 0; i < snapshot.Modules(list).size(); ++i)
            pieces.push_back({Key(list == 0 ? "module 0" : "module 1", static_cast<double>(i)),
                              Bytes(*snapshot.Modules(list)[i])});
    }
    // The flag as text and the number sets as archive bytes are joined, so a cut between the two
    // still falls inside one piece.
    pieces.push_back({"numbers", Fields("", snapshot.IncludesNumbers()).bytes + Bytes(snapshot.NumberSets())});
    return pieces;
}

// The table the tests are made from. A new kind needs a name, a fill that moves its values away
// from the defaults, and pieces in stored order; a value left at its default cannot show whether
// it was loaded.
std::vector<Kind> Kinds()
{
    return {
        MakeObjectKind<TargetC>("Target", FillTarget, TargetPieces),
        MakeObjectKind<SystemSettingsC>("Settings", FillSettings, SettingsPieces),
        MakeObjectKind<GroupC>(
            "Group",
            [](GroupC& group) {
                group.SetLabel("Sides");
                FillLevels(group.GetChannels());
            },
            [](GroupC& group) {
                Pieces pieces{Head(group)};
                AddRecords(pieces, "channel", group.GetChannels());
                return pieces;
            }),
        MakeObjectKind<PaletteC>(
            "Palette",
            [](PaletteC& palette) {
                palette.SetLabel("Amber");
                FillLevels(palette.GetLevels());
            },
            LevelObjectPieces<PaletteC>),
        MakeObjectKind<PresetC>(
            "Preset",
            [](PresetC& preset) {
                preset.SetNumber(9.5);
                FillLevels(preset.GetLevels());
            },
            LevelObjectPieces<PresetC>),
        MakeObjectKind<SubMasterC>(
            "SubMaster",
            [](SubMasterC& sub) {
                sub.SetLabel("Cyc");
                sub.SetIndependent(true);
                sub.SetUpTime(1500);
                FillLevels(sub.GetLevels());
            },
            SubMasterPieces),
        MakeKind<CueListC>(
            "CueList", FillCueList, [](CueListC& list, TambFile& archive) { list.Archive(archive); }, CueListPieces),
        MakeObjectKind<EffectC>("Effect", FillEffect, EffectPieces),
        MakeObjectKind<StepListC>("Pattern", FillPattern, PatternPieces),
        MakeKind<PagesHolder>(
            "Pages",
            [](PagesHolder& holder) {
                // Changes one fader on page 12 and one on page 29, so that these pages differ from
                // the defaults every load starts with.
                holder.pages.SetFader(12, 4, "GrandMaster", "3");
                holder.pages.SetFader(29, 9, "none", "0");
            },
            [](PagesHolder& holder, TambFile& archive) { holder.pages.Serialize(archive); }, PagesPieces),
        MakeObjectKind<SnapshotDataC>("Snapshot", SnapshotSupport::FillSnapshot, SnapshotPieces),
        MakeObjectKind<CurveC>("Curve", FillCurve, CurvePieces),
        MakeObjectKind<EventListC>("Events", FillEvents, EventPieces),
        MakeKind<PatchHolder>(
            "Patch", FillPatch, [](PatchHolder& holder, TambFile& archive) { holder.Patch().Serialize(archive); },
            PatchPieces),
    };
}

// Every cut from first up to this size; beyond it every byte of the first
// and last windows and a few hundred cuts spread through the middle.
constexpr std::size_t EVERY_CUT_LIMIT = 4096;
// Keeps the start and end of large data fully covered, 512 cuts at each side.
constexpr std::size_t WINDOW = 512;
// A divisor for the stride and not an exact count; rounding down gives somewhat more cuts.
constexpr std::size_t MIDDLE_CUTS = 512;

// Lists the cut lengths in rising order, from first up to size - 1; size itself would be no cut.
// For 10000 bytes the stride is (10000 - 1024) / 512 = 17: every cut below 512 and from 9488 on is
// taken, and between them the multiples of 17.
std::vector<std::size_t> Cuts(std::size_t first, std::size_t size)
{
    // The first test keeps the unsigned subtraction from wrapping for small data. The max keeps
    // the stride from becoming 0, which cut % stride could not take: 1100 bytes would give 76 /
    // 512 = 0.
    const std::size_t stride = size <= 2 * WINDOW ? 1 : std::max<std::size_t>(1, (size - 2 * WINDOW) / MIDDLE_CUTS);
    std::vector<std::size_t> cuts;
    for (std::size_t cut = first; cut < size; ++cut) {
        if (size <= EVERY_CUT_LIMIT || cut < WINDOW || cut + WINDOW >= size || cut % stride == 0)
            cuts.push_back(cut);
    }
    return cuts;
}

// GoogleTest finds this by argument lookup and prints the name for a parameter, instead of a dump
// of the raw bytes of a Kind.
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

// The parameter pairs a kind with an archive mode, so each kind is tested once in memory and once
// through a file.
class ArchiveCutTest : public ::testing::TestWithParam<std::tuple<Kind, Mode>> {
protected:
    ShowObjectTest::LogRoot root;
};

TEST_P(ArchiveCutTest, EveryCutReportsTheErrorAndKeepsASoundPrefix)
{
    const auto& [kind, mode] = GetParam();
    // Stored once; every load below gets a prefix of these same bytes.
    const std::string bytes = kind.store(mode);
    // One load function serves all loads of this test, so a holder that can be reset is built once
    // for them and not once per cut.
    const auto load = kind.loader(mode);
    // The reference is the loaded object, not the filled one, so cut loads are compared with what
    // a complete load gives. It has to be free of errors and use up all bytes before the cuts mean
    // anything.
    const Loaded whole = load(bytes);
    ASSERT_FALSE(whole.error);
    ASSERT_EQ(whole.bytesLeft, 0u);
    // What an object holds when its load reads nothing at all: one byte of
    // the fields (in a file, after the version word and the object's start).
    const std::size_t first =
        mode == Mode::Memory ? 1 : TambFile::VERSION_WORD_SIZE + TambFile::MARKER_LENGTH + 1 + 1;
    // The pieces alone are kept from this load. The same cut comes again as the first one in the
    // loop, where its error is checked.
    const Pieces fresh = load(bytes.substr(0, first)).pieces;
    for (std::size_t cut : Cuts(first, bytes.size())) {
        const Loaded loaded = load(bytes.substr(0, cut));
        ASSERT_TRUE(loaded.error) << "cut at " << cut << " of " << bytes.size();
        // A load that stopped early and left bytes unread would show here, even if it had reported
        // the error.
        ASSERT_EQ(loaded.bytesLeft, 0u) << "cut at " << cut;
        ASSERT_TRUE(SoundPrefix(whole.pieces, fresh, loaded.pieces)) << "cut at " << cut << " of " << bytes.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveCutTest,
                         ::testing::Combine(::testing::ValuesIn(Kinds()), ::testing::Values(Mode::Memory, Mode::File)),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, Mode>>& info) {
                             // Gives names such as TargetFile and TargetMemory, which can be used
                             // to run one kind in one mode.
                             return std::get<0>(info.param).name + (std::get<1>(info.param) == Mode::File ? "File"
                                                                                                          : "Memory");
                         });

} // namespace
