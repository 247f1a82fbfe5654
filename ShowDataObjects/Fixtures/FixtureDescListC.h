#pragma once
// The fixture library: the one collection of all descriptions (fixture
// types, colour filters, images, wheels), keyed by UUID. Descriptions of the
// library file ("fixture.lib") are kept apart from the user descriptions of
// the current show; lookups by key prefer the user's. Descriptions are filed
// in name indexes for the patch pages; wheels in lists by kind.
//
// The library is a change set (change code 29, deferred): adding or removing
// a user description, and a change of the patch, record the number 0.0 for
// its observers.
//
// Singleton: the first library constructed becomes the instance; the
// destructor clears it. The library takes no lock of its own: callers hold
// the context lock.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Fixtures/FixtureManufacturerC.h"
#include "ShowDataObjects/Fixtures/GenericDescC.h"

class FixtureDescC;
class FixtureModeC;
class IPatchCollectionC;
class ParameterTypeTableC;
class TambFile;
class WheelDescC;

class FixtureDescListC : public ChangeSetC {
public:
    // The file name the console core reads at start-up; a relative name is
    // taken from the program's folder ("C:\Program Files\QEL\VEK").
    static constexpr const char* LIBRARY_FILE_NAME = "fixture.lib";
    static constexpr int CHANGE_CODE = 29;
    // The most text a packed library file unpacks to: 16 MB, room for the
    // default library and the imported definitions of a whole package of
    // open fixture definitions (about 10 MB of text).
    static constexpr std::size_t UNPACKED_CAPACITY = 16777216;

    // What the console core implements; the library calls it.
    class FixtureListNotifier {
    public:
        virtual ~FixtureListNotifier() = default;
        // A user description was added (true) or is about to be removed
        // (false).
        virtual void FixtureChanged(GenericDescC* description, bool added) = 0;
        // The show's patch collection, or null.
        virtual IPatchCollectionC* GetPatchCollection() = 0;
    };

    // The six name indexes.
    enum IndexKind {
        FILTER_INDEX = 0,          // colour filters of sub-kind 1
        FILTER_INDEX_2 = 1,        // colour filters of sub-kind 2
        SPECTRUM_FILTER_INDEX = 2, // colour filters of sub-kind 1 with a spectrum
        FIXTURE_INDEX = 3,         // fixtures of sub-kind 2
        IMAGE_INDEX = 4,           // images of sub-kind 1
        IMAGE_INDEX_2 = 5,         // images of sub-kind 2
        INDEX_COUNT = 6,
    };

    using DescMap = std::map<CUUID, std::unique_ptr<GenericDescC>, bool (*)(const CUUID&, const CUUID&)>;

    // Empty maps and lists; becomes the instance when there is none; with a
    // path, reads that library file into the owner's parameter type table.
    explicit FixtureDescListC(ParameterTypeTableC* owner = nullptr, const char* path = nullptr);
    ~FixtureDescListC() override;
    FixtureDescListC(const FixtureDescListC&) = delete;
    FixtureDescListC& operator=(const FixtureDescListC&) = delete;

    // The instance; null (with an assertion line) when there is none.
    static FixtureDescListC* Instance();

    int GetChangeCode() const override { return CHANGE_CODE; }

    // ---- Adding, removing, finding ------------------------------------------

    // Completes the caller's description (colour mixing and dependency links
    // of a user fixture; a new UUID for an all-zero key, set on the caller's
    // object too), then keeps a copy of it: false, with nothing kept, for a
    // key already in its map or a type other than 1 to 4.
    bool AddDesc(GenericDescC& description);
    // The same for a description handed over whole: it is completed and kept
    // itself, not copied (it is deleted when it cannot be kept).
    bool AddDesc(std::unique_ptr<GenericDescC> description);
    // Removes the user description with the key of the given one (and drops
    // it from the members of every wheel); false for null or a key that is
    // not in the user map.
    bool RemoveUserDesc(const GenericDescC* description);
    // RemoveUserDesc(old), then AddDesc(replacement) when that succeeded.
    bool ReplaceDesc(const GenericDescC* old, GenericDescC& replacement);
    // Removes every user description, first key first.
    void RemoveAllUserDescs();

    // The user description of the key, else the library's; null for a null
    // key or none.
    GenericDescC* FindByUuid(const CUUID* key) const;
    // The first fixture of the fixture index that passes the given texts
    // (ignoring case; null passes all), searched in the index's order.
    FixtureDescC* FindByManufacturerModel(const char* manufacturer, const char* model) const;
    // The first wheel of that name (ignoring case), searched in the wheel
    // lists of kind 1, 4, 2, 3.
    WheelDescC* FindWheelMember(const char* name) const;
    // Case-insensitive lookups in the fixture index; on success the name as
    // stored replaces the text.
    bool FindManufacturerName(std::string& text) const;
    bool FindModelName(std::string& text) const;
    // For an operator's typing: the manufacturer, or the model of a fixture
    // of that manufacturer (null: any), named by the text as the lookups
    // above name it, else the only one whose name begins with the text
    // ("gen" for "Generic", "spot" for "Spot_CMY"). On success the stored
    // name replaces the text; false when none or several begin with it.
    bool CompleteManufacturerName(std::string& text) const;
    bool CompleteModelName(const char* manufacturer, std::string& text) const;

    // ---- Show archive ---------------------------------------------------------

    // Stores the user descriptions and the library descriptions that the
    // patch uses; loading replaces the user descriptions by the stored ones
    // (all become user descriptions). False when the object cannot be begun.
    bool SerializeUserDescs(TambFile& archive);

    // ---- Library file ---------------------------------------------------------

    // Reads a library file (packed when the path contains ".lib", else plain
    // text) into the library and the parameter types into owner. 1 for a
    // null argument; the C library's error number when the file cannot be
    // opened (NOT_A_REGULAR_FILE for a FIFO, a device or a folder, which
    // is never read or waited on); a negative LZW error when the packed
    // data cannot be unpacked; 0 otherwise (also when reading stopped
    // early: see the problem count).
    int LoadLibraryFile(ParameterTypeTableC* owner, const char* path);
    static constexpr int NOT_A_REGULAR_FILE = EINVAL;
    // The same over bytes in memory (packed or plain).
    int LoadLibraryData(ParameterTypeTableC* owner, const unsigned char* data, std::size_t length, bool packed);
    // The library file's version text; null when it had none.
    const char* GetVersion() const { return m_version ? m_version->c_str() : nullptr; }
    void SetVersion(const char* text);
    int GetLastOpenError() const { return m_lastOpenError; }
    // Problems the last load reported (records passed over or dropped,
    // colour tables dropped, the reading stopped early); each also has its
    // line in the assertion log.
    int GetLoadProblemCount() const { return m_loadProblems; }
    void CountLoadProblem() { ++m_loadProblems; }
    ParameterTypeTableC* GetOwner() const { return m_owner; }

    // Every function of the mode whose parameter type is tested by a
    // condition of another function (types other than 207) lists that
    // function's type among its dependents.
    static void LinkConditionDependents(std::vector<FixtureModeC>& modes);
    // After a parameter type record declared "Unary" or "Binary": sets the
    // mixer-entry flags of that type in every description that uses it.
    void MarkMixerFlags(std::uint32_t type);

    // ---- Notifier, patch, indexes ----------------------------------------------

    void SetNotifier(FixtureListNotifier* notifier) { m_notifier = notifier; }
    FixtureListNotifier* GetNotifier() const { return m_notifier; }
    // The patch collection's change notification: records 0.0.
    void OnPatchChanged() { Touch(0.0); }

    const std::vector<FixtureManufacturerC>& GetIndex(IndexKind kind) const { return m_indexes[kind]; }
    // The wheel list of a kind 1 to 4 (empty for another kind).
    const std::vector<WheelDescC*>& GetWheelList(int kind) const;
    const DescMap& LibraryDescs() const { return m_library; }
    const DescMap& UserDescs() const { return m_user; }

    // Sorts the six indexes: "Custom" first, then names in byte order, an
    // entry without a name last; within each series, fixtures by model and
    // filters and images by sort text.
    void SortIndex();
    // Deletes every description and empties the indexes and wheel lists.
    void ClearAll();

    // While a batch is open (they nest), adding and removing descriptions
    // leaves the patch alone; when the outermost batch closes, the patch is
    // validated once (when anything asked for it) and the removed
    // descriptions, kept alive until then, are deleted. Loading the library
    // file and loading or clearing the show's user descriptions each run in
    // one batch, so that their cost grows with the descriptions plus the
    // patch, not with their product.
    class Batch {
    public:
        explicit Batch(FixtureDescListC& library);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FixtureDescListC& m_library;
    };

private:
    // The manufacturer entries of one index by name ignoring case: the
    // position of the first entry with each name.
    struct ManufacturerLookup {
        std::unordered_map<std::string, std::size_t> named;
        std::optional<std::size_t> nameless;
    };

    static std::unique_ptr<GenericDescC> CopyDesc(const GenericDescC& description);
    // AddDesc's completion of a description (names, colour mixing and
    // dependency links, a key); false when its map holds the key already.
    bool CompleteDesc(GenericDescC& description);
    // Files and keeps a completed description; false for null or a type
    // other than 1 to 4.
    bool KeepDesc(std::unique_ptr<GenericDescC> description);
    // Calls visit(fixture) for each fixture of the fixture index that the
    // manufacturer names (null: every fixture), in the index's order, until
    // visit returns true.
    template <typename Visit>
    void ForEachFixtureOf(const char* manufacturer, Visit visit) const;
    void FileDesc(GenericDescC* description);
    void UnfileDesc(GenericDescC* description);
    void FileInIndex(IndexKind kind, GenericDescC* description);
    void UnfileFromIndex(IndexKind kind, GenericDescC* description);
    // The first entry of the index whose name equals the name ignoring case
    // (no name: the first entry without one); null when none.
    FixtureManufacturerC* FindManufacturer(IndexKind kind, const char* name);
    // The look-up of every index follows the indexes' order again.
    void RebuildManufacturerLookups();
    std::vector<WheelDescC*>* WheelListOfKind(int kind);
    // Removes a user description; `forgotten`: ForgetDescs already took it
    // out of the index and the wheels.
    bool RemoveUserNode(GenericDescC* description, bool forgotten = false);
    // Takes the descriptions out of the index, the wheel lists and every
    // wheel's members, in one pass over them.
    void ForgetDescs(const std::unordered_set<const GenericDescC*>& gone);
    // Validates the patch now, or at the end of the open batch.
    void ValidatePatch();
    // Deletes the description now, or keeps it until the open batch ends
    // (patch entries may still point into it until the patch is validated).
    void Discard(std::unique_ptr<GenericDescC> description);
    void StoreDesc(TambFile& archive, GenericDescC& description);
    void CopyLibraryColorTable(FixtureDescC& description) const;

    static FixtureDescListC* sm_Instance;

    int m_lastOpenError = 0;
    int m_loadProblems = 0;
    std::vector<FixtureManufacturerC> m_indexes[INDEX_COUNT];
    ManufacturerLookup m_lookups[INDEX_COUNT];
    int m_batches = 0;
    bool m_validateAtBatchEnd = false;
    std::vector<std::unique_ptr<GenericDescC>> m_discarded;
    // Kinds 2, 3, 4 and 1, in that order.
    std::vector<WheelDescC*> m_wheels[4];
    std::optional<std::string> m_version;
    FixtureListNotifier* m_notifier = nullptr;
    ParameterTypeTableC* m_owner = nullptr;
    DescMap m_library;
    DescMap m_user;
};
