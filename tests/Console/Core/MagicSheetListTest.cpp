// The magic sheets' model and their file: what a save writes, what a load
// keeps of odd files, the walks of the list, the items' geometry and hit
// tests, and the file kept aside when it could not be read whole (or is no
// regular file).

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetLineC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MagicSheetSymbolC.h"
#include "Platform/FileSystem.h"
#include "Support/GalleryUnderTsan.h"
#include "Support/TempVekRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the magic sheet list against a real file below a temporary root and checks both the model
// and the bytes on disk. Document and Sheet build the XML, Load writes it and reads it into a
// fresh list, and RoundTrip saves one list and reads the file into a second. How a load ended
// matters later: after a refused or stopped load, the next save must first move the old file
// aside, or it writes nothing. The lists send their log lines to the fixture's vector, which the
// failure tests inspect. Hit tests, label sizes and change reports are checked on the objects in
// memory.
class CountingObserverC : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double, double, int) override { ++changes; }
    int changes = 0;
};

class MagicSheetListTest : public ::testing::Test {
protected:
    // The one place the list's default file lives in the temporary root; the tests write, inspect
    // or replace the file through this path.
    std::string Path() const { return root.Mapped("C:\\Program Files\\QEL\\VEK\\magicsheets.vek"); }

    // A list that loaded the file (written first when text is given).
    std::unique_ptr<MagicSheetListC> Load(const std::string* text = nullptr)
    {
        // A null text leaves the disk alone, which lets RoundTrip read what was just saved and
        // lets a test start without a file. The folder is made just for a given text, so a test
        // that puts something else there must make it itself.
        if (text != nullptr) {
            QDir().mkpath(QString::fromStdString(Platform::FolderOf(Path())));
            TempVekRoot::WriteFile(Path(), *text);
        }
        auto list = std::make_unique<MagicSheetListC>();
        // Set before the load, so that messages about an unreadable file are caught. The callback
        // holds the fixture's this pointer, so a list must not outlive its test.
        list->SetLog([this](const std::string& line) { log.push_back(line); });
        // True reads and false writes. The result is not checked here because several tests load
        // broken files on purpose; they ask LastLoad() instead.
        list->Serialise(true);
        return list;
    }
    // Lets a test pass a temporary string: it lives until the call returns, and the pointer is not
    // used after that.
    std::unique_ptr<MagicSheetListC> Load(const std::string& text) { return Load(&text); }

    // Saves and loads the list again.
    std::unique_ptr<MagicSheetListC> RoundTrip(MagicSheetListC& list)
    {
        // A failed save marks the test as failed but still goes on to load, so the caller gets a
        // list and never a null pointer.
        EXPECT_TRUE(list.Serialise(false));
        return Load();
    }

    // The version is passed as the whole attribute text, not just its value, so that an empty
    // string yields a root element without the attribute.
    static std::string Document(const std::string& sheets, const std::string& version = "version=\"1.0\"")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vekmagicsheets " + version + ">" + sheets +
               "</vekmagicsheets>\n";
    }
    // The body goes in as it stands, after the label. Its order is part of the test data, since
    // items placed before Active are dropped on loading.
    static std::string Sheet(const std::string& label, const std::string& body)
    {
        return "<MagicSheet><Label>" + label + "</Label>" + body + "</MagicSheet>";
    }
    // The sheet must exist already: the first false asks for a lookup without creating, and the
    // result is used unchecked.
    static MagicSheetItemC& Item(MagicSheetListC& list, const QString& sheet, std::size_t index)
    {
        return *list.GetSheet(sheet, false, false)->Items().at(index);
    }

    TempVekRoot root;
    // Collects the lines of every list the test loads, in order; a test that counts the lines of
    // one step clears it first.
    std::vector<std::string> log;
};

TEST_F(MagicSheetListTest, ASaveWritesTheDocumentTypeActiveSheetsFirstAndFixedIndexes)
{
    auto list = Load();
    // The mixed case tells the two possible orders apart: 'B' is 66 and 'a' is 97, so by character
    // code B comes first, while an order ignoring case would put a first.
    for (const char* name : {"a", "B", "Act2", "Act1"})
        list->GetSheet(name, true, false);
    // Act2 is activated before Act1, against the order of their names, so the file shows which of
    // the two orders the save follows.
    list->SetSheetActive("Act2", true, false);
    list->SetSheetActive("Act1", true, false);
    MagicSheetC* sheet = list->GetSheet("a", false, false);
    // One item of each kind, so the tag counts below show which fields a kind writes: three of the
    // four items carry a foreground colour, one a background colour and one a font family.
    sheet->AddItem(std::make_unique<MagicSheetLineC>(QPoint(1, 2)), false);
    sheet->AddItem(std::make_unique<MagicSheetBoxC>(QPoint(3, 4)), false);
    sheet->AddItem(std::make_unique<MagicSheetLabelC>(QPoint(5, 6)), false);
    sheet->AddItem(std::make_unique<MagicSheetChannelC>(QPoint(7, 8), 12, list->FindSymbol("Default")), true);
    ASSERT_TRUE(list->Serialise(false));

    const QString text = QString::fromStdString(TempVekRoot::ReadFile(Path()));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE vekmagicsheets>\n"
                                "<vekmagicsheets version=\"1.0\">\n    <MagicSheet>\n        <Label>Act2</Label>"))
        << text.toStdString();
    // Active sheets in activation order, then the others by character code.
    const qsizetype act2 = text.indexOf("<Label>Act2<"), act1 = text.indexOf("<Label>Act1<");
    // The closing "<" makes the whole name match. A missing label gives -1 and breaks the chain
    // below, except for Act2, whose place is already proved by the check of the file's beginning.
    const qsizetype capitalB = text.indexOf("<Label>B<"), smallA = text.indexOf("<Label>a<");
    EXPECT_TRUE(act2 < act1 && act1 < capitalB && capitalB < smallA) << text.toStdString();
    EXPECT_EQ(text.count("<ForegroundColor>1</ForegroundColor>"), 3);
    EXPECT_EQ(text.count("<BackgroundColor>0</BackgroundColor>"), 1);
    EXPECT_EQ(text.count("<FontFamily>0</FontFamily>"), 1);
    EXPECT_EQ(text.count("<Active>1</Active>"), 2);
    EXPECT_TRUE(text.contains("<ChannelNumber>12</ChannelNumber>\n            <Symbol>Default</Symbol>"));

    // Two readers of our own choosing read it too, when the machine has them.
    const QString file = QString::fromStdString(Path());
    // ThreadSanitizer cannot follow a child process's fork: checked in the
    // other builds.
    if (!kGalleryUnderTsan && !QStandardPaths::findExecutable("xmllint").isEmpty()) {
        // With --noout xmllint just parses, and exit code 0 means the file is well formed.
        EXPECT_EQ(QProcess::execute("xmllint", {"--noout", file}), 0);
    }
    if (!kGalleryUnderTsan && !QStandardPaths::findExecutable("python3").isEmpty()) {
        // A failed assert ends Python with a code other than 0. The name must match in full, so
        // the MagicSheetItem elements do not count towards the four sheets.
        EXPECT_EQ(QProcess::execute("python3", {"-c", "import sys, xml.dom.minidom as m; "
                                                      "d = m.parse(sys.argv[1]); "
                                                      "assert len(d.getElementsByTagName('MagicSheet')) == 4",
                                                file}),
                  0);
    }
}

TEST_F(MagicSheetListTest, LoadingKeepsWhatTheFormatSays)
{
    const std::string line = "<MagicSheetItem><Type>Line</Type><X>10</X><Y>20</Y><Width>100</Width>"
                             "<Height>0</Height></MagicSheetItem>";
    // One row per rule of the reader. An ASSERT inside a check leaves just that lambda, so the
    // remaining rows still run.
    struct CaseC {
        const char* name;
        std::string text;
        std::function<void(MagicSheetListC&)> check;
    };
    const std::vector<CaseC> cases = {
        {"two sheets of one label merge", Document(Sheet("S", "<Active>0</Active>" + line) + Sheet("S", "<Active>0</Active>" + line + line)),
         [](MagicSheetListC& list) {
             // The second block adds to the sheet the first one made: 1 line + 2 lines = 3 items.
             ASSERT_EQ(list.Sheets().size(), 1u);
             EXPECT_EQ(list.GetSheet("S", false, false)->Items().size(), 3u);
         }},
        {"active 2 loads active", Document(Sheet("S", "<Active>2</Active>")),
         [](MagicSheetListC& list) { EXPECT_TRUE(list.GetSheet("S", false, false)->IsActive()); }},
        {"items before Active are dropped", Document(Sheet("S", line + "<Active>0</Active>")),
         [](MagicSheetListC& list) { EXPECT_TRUE(list.GetSheet("S", false, false)->Items().empty()); }},
        {"a line of height 0 ends one pixel above its top", Document(Sheet("S", "<Active>0</Active>" + line)),
         [](MagicSheetListC& list) {
             // QRect's corners are inclusive, so the right edge is 10 + 100 - 1 = 109 and the
             // bottom edge 20 + 0 - 1 = 19, one above the top at 20.
             EXPECT_EQ(Item(list, "S", 0).Rect(), QRect(QPoint(10, 20), QPoint(109, 19)));
         }},
        {"font height 80 gives 50, 3 gives 6",
         Document(Sheet("S", "<Active>0</Active><MagicSheetItem><Type>Label</Type><FontHeight>80</FontHeight>"
                             "</MagicSheetItem><MagicSheetItem><Type>Label</Type><FontHeight>3</FontHeight>"
                             "</MagicSheetItem>")),
         [](MagicSheetListC& list) {
             // Sizes are brought into the range 6 to 50 rather than rejected. The casts are
             // unchecked and rely on both items being labels.
             EXPECT_EQ(static_cast<MagicSheetLabelC&>(Item(list, "S", 0)).Points(), 50);
             EXPECT_EQ(static_cast<MagicSheetLabelC&>(Item(list, "S", 1)).Points(), 6);
         }},
        {"version 1.00 loads nothing", Document(Sheet("S", "<Active>1</Active>"), "version=\"1.00\""),
         [](MagicSheetListC& list) { EXPECT_TRUE(list.Sheets().empty()); }},
        {"no version loads nothing", Document(Sheet("S", "<Active>1</Active>"), ""),
         [](MagicSheetListC& list) { EXPECT_TRUE(list.Sheets().empty()); }},
        {"a sheet without Active ends the reading", Document(Sheet("A", "<Active>0</Active>") + Sheet("B", "") + Sheet("C", "<Active>0</Active>")),
         [](MagicSheetListC& list) {
             // A was read in full, and B exists by the time its missing Active is noticed; C is
             // never reached. A stopped load keeps what it had, unlike a refused one.
             EXPECT_EQ(list.Sheets().size(), 2u);
             EXPECT_EQ(list.LastLoad(), MagicSheetListC::LoadResultC::STOPPED);
         }},
        {"unknown types, bad numbers and overflows load what they can",
         Document(Sheet("S", "<Active>1</Active><MagicSheetItem><Type>Circle</Type></MagicSheetItem>"
                             "<MagicSheetItem><Type>Box</Type><X>abc</X><Y>99999999999</Y><Width>2147483647</Width>"
                             "</MagicSheetItem><MagicSheetItem><Type>Channel</Type><Symbol>Round</Symbol>"
                             "</MagicSheetItem>")),
         [](MagicSheetListC& list) {
             // The Circle is skipped, which leaves two of three items. "abc" is no number and
             // 99999999999 exceeds an int's 2147483647, so both coordinates become 0. The width
             // does fit an int but is cut to COORDINATE_LIMIT, and the unknown symbol Round falls
             // back to Default.
             MagicSheetC* sheet = list.GetSheet("S", false, false);
             ASSERT_EQ(sheet->Items().size(), 2u);
             EXPECT_EQ(sheet->Items()[0]->Rect().topLeft(), QPoint(0, 0));
             EXPECT_EQ(sheet->Items()[0]->Rect().width(), MagicSheetItemC::COORDINATE_LIMIT);
             EXPECT_EQ(sheet->Channels().at(0)->Symbol(), list.FindSymbol("Default"));
         }},
        {"malformed XML loads nothing", "<vekmagicsheets version=\"1.0\"><MagicSheet>",
         [](MagicSheetListC& list) {
             EXPECT_TRUE(list.Sheets().empty());
             EXPECT_EQ(list.LastLoad(), MagicSheetListC::LoadResultC::REFUSED);
         }},
        {"a file nested too deep loads nothing",
         Document([] {
             // Each opened element is closed again, so the text is well formed and the 100 levels
             // of nesting are the reason for the refusal.
             std::string deep;
             for (int i = 0; i < 100; ++i)
                 deep += "<d>";
             for (int i = 0; i < 100; ++i)
                 deep += "</d>";
             return deep;
         }()),
         [](MagicSheetListC& list) { EXPECT_EQ(list.LastLoad(), MagicSheetListC::LoadResultC::REFUSED); }},
    };
    for (const CaseC& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case overwrites the file and gets a new list, so no sheet carries over from the
        // case before.
        auto list = Load(test.text);
        // The Default symbol must be there even when the file loads nothing, because channels with
        // an unknown symbol fall back to it.
        ASSERT_NE(list->FindSymbol("Default"), nullptr);
        test.check(*list);
    }
}

TEST_F(MagicSheetListTest, ASaveAndLoadKeepsMergedSheetsFlippedLinesAndNames)
{
    // The blocks disagree about Active: 2, then 0. The merged sheet stays active, and the save
    // writes the 2 back as a plain 1.
    auto list = Load(Document(Sheet("S", "<Active>2</Active><MagicSheetItem><Type>Line</Type></MagicSheetItem>") +
                              Sheet("S", "<Active>0</Active><MagicSheetItem><Type>Box</Type></MagicSheetItem>")));
    MagicSheetC* sheet = list->GetSheet("S", false, false);
    MagicSheetItemC& line = *sheet->Items().at(0);
    line.StretchH(-60); // width 100 - 120: the line flips
    const QRect flipped = line.Rect();
    // Makes sure the line really flipped; with a positive width the comparison after the reload
    // would say nothing about negative ones.
    ASSERT_LT(flipped.width(), 0);
    // The name holds characters outside ASCII, so it survives only if the save and the load agree
    // on the encoding.
    list->GetSheet(QString::fromUtf8("Bühne – Süd ✓"), true, false);

    auto again = RoundTrip(*list);
    ASSERT_EQ(again->Sheets().size(), 2u);
    const QString text = QString::fromStdString(TempVekRoot::ReadFile(Path()));
    // The ">" keeps the MagicSheetItem tags out of the count. Three would mean that the two blocks
    // named S had been written separately again.
    EXPECT_EQ(text.count("<MagicSheet>"), 2);
    EXPECT_EQ(text.count("<Active>1</Active>"), 1);
    MagicSheetC* loaded = again->GetSheet("S", false, false);
    ASSERT_EQ(loaded->Items().size(), 2u);
    EXPECT_TRUE(loaded->IsActive());
    EXPECT_EQ(loaded->Items()[0]->Rect(), flipped);
    EXPECT_NE(again->GetSheet(QString::fromUtf8("Bühne – Süd ✓"), false, false), nullptr);
}

// A line is hit anywhere in its rectangle grown by 3 pixels: x from -3 to 102, y from -3 to 2. A
// box is hit near its edge but not inside: on the left edge, x from -2 to 3 hits while -3 and 4
// miss. The points sit on both sides of these limits.
TEST_F(MagicSheetListTest, HitTestsFollowEachKindsBand)
{
    const MagicSheetLineC line(QPoint(0, 0)); // (0, 0) to (99, -1)
    const MagicSheetBoxC box(QPoint(0, 0));   // (0, 0) to (99, 99)
    struct CaseC {
        const MagicSheetItemC* item;
        QPoint point;
        bool hit;
    };
    for (const CaseC& test : {CaseC{&line, {-3, -3}, true}, CaseC{&line, {-4, 0}, false}, CaseC{&line, {102, 2}, true},
                              CaseC{&line, {50, 3}, false}, CaseC{&box, {-2, 50}, true}, CaseC{&box, {-3, 50}, false},
                              CaseC{&box, {3, 50}, true}, CaseC{&box, {4, 50}, false}, CaseC{&box, {50, 50}, false},
                              CaseC{&box, {96, 96}, true}}) {
        // Packs the point into one number for the failure message: (102, 2) shows as 102002.
        SCOPED_TRACE(test.point.x() * 1000 + test.point.y());
        EXPECT_EQ(test.item->HitTest(test.point), test.hit);
    }

    auto list = Load(Document(Sheet("S", "<Active>1</Active><MagicSheetItem><Type>Channel</Type><X>0</X><Y>0</Y>"
                                         "<ChannelNumber>5</ChannelNumber></MagicSheetItem>")));
    MagicSheetC* sheet = list->GetSheet("S", false, false);
    EXPECT_EQ(sheet->HitTest(10, 10, false), nullptr); // not drawn yet
    // Stands in for the drawing that would otherwise give the channel its size; until then the
    // same point finds nothing.
    sheet->Channels().at(0)->SetFrameSize(MagicSheetSymbolC::CONVENTIONAL_FRAME);
    EXPECT_EQ(sheet->HitTest(10, 10, false), sheet->Channels().at(0));
    EXPECT_EQ(sheet->ChannelCursor(), 0);
}

TEST_F(MagicSheetListTest, TheWalksAndChangesOfTheList)
{
    auto list = Load();
    CountingObserverC observer;
    // The list is declared first and so outlives the observer on the stack. The observer must
    // therefore be removed at the end, or the list would be left with a dangling pointer.
    list->AddObserver(&observer);
    for (const char* name : {"c", "a", "b"})
        list->GetSheet(name, true, false);
    list->SetSheetActive("c", true, false);
    list->SetSheetActive("a", true, false);
    std::vector<QString> order;
    // NextActive takes no argument: the list itself remembers the position, so a second walk
    // started inside this loop would disturb it.
    for (MagicSheetC* sheet = list->FirstActive(); sheet != nullptr; sheet = list->NextActive())
        order.push_back(sheet->Name());
    EXPECT_EQ(order, (std::vector<QString>{"c", "a"}));
    list->SetAllActive(true, false);
    order.clear();
    for (MagicSheetC* sheet = list->FirstActive(); sheet != nullptr; sheet = list->NextActive())
        order.push_back(sheet->Name());
    // Activating everything puts the sheets in name order; the earlier activation order c, a is
    // not kept with b added behind it.
    EXPECT_EQ(order, (std::vector<QString>{"a", "b", "c"}));
    list->DispatchChanges();
    EXPECT_EQ(observer.changes, 0); // nothing asked to report

    MagicSheetC* b = list->GetSheet("b", false, false);
    // The name a is taken, so the rename is refused and b keeps its name. The refusal is not
    // reported either, as the count of two below shows.
    EXPECT_FALSE(list->RenameSheet(b, "a"));
    EXPECT_EQ(b->Name(), "b");
    EXPECT_TRUE(list->RenameSheet(b, "d"));
    EXPECT_EQ(list->GetSheet("d", false, false), b);
    list->DeleteSheet("a");
    // The renamed sheet keeps its place and its pointer: it is now called d but still stands
    // before c.
    EXPECT_EQ(list->ActiveSheets(), (std::vector<MagicSheetC*>{b, list->GetSheet("c", false, false)}));
    list->DispatchChanges();
    EXPECT_EQ(observer.changes, 2); // the rename and the deletion

    // Item changes: a move and a stretch report, a resize and a property do not.
    b->AddItem(std::make_unique<MagicSheetLabelC>(), false);
    // Flushes whatever the added item caused, so that the count taken next is a clean starting
    // point for the item changes.
    list->DispatchChanges();
    const int afterAdd = observer.changes;
    // Nothing selects the label explicitly: adding it to the sheet has made it the selected item.
    b->Selected()->Resize(1);
    b->Selected()->SetProperty(MagicSheetLabelC::ROW_NAME, "X");
    list->DispatchChanges();
    EXPECT_EQ(observer.changes, afterAdd);
    b->Selected()->MoveBy(1, 1);
    list->DispatchChanges();
    EXPECT_EQ(observer.changes, afterAdd + 1);
    list->RemoveObserver(&observer);
}

// With an empty name each call makes a new sheet: the bare word first, then (2), (3) and so on. A
// given name is used as it is and takes no number.
TEST_F(MagicSheetListTest, TheEditorsNewSheetTakesTheFirstFreeNumber)
{
    auto list = Load();
    EXPECT_EQ(list->SheetForEditor("", "new")->Name(), "new");
    EXPECT_EQ(list->SheetForEditor("", "new")->Name(), "new (2)");
    EXPECT_EQ(list->SheetForEditor("", "new")->Name(), "new (3)");
    EXPECT_EQ(list->SheetForEditor("Stage", "new")->Name(), "Stage");
    // Fills the numbers 4 to 99. As 99 is the last one tried, the next request finds none free and
    // returns null instead of a sheet.
    for (int n = 4; n <= 99; ++n)
        list->GetSheet(QString("new (%1)").arg(n), true, false);
    EXPECT_EQ(list->SheetForEditor("", "new"), nullptr);
}

TEST_F(MagicSheetListTest, LabelsTakeEditedSizesWithinTheRangeAndResizeLater)
{
    MagicSheetLabelC label(QPoint(5, 5));
    const QRect before = label.Rect();
    // The first pair spells out its type and the list takes it over for the others. 80 is cut to
    // 50 and 1 is raised to 6, the ends of the range.
    for (auto [typed, points] : {std::pair{"20", 20}, {"80", 50}, {"1", 6}, {"x", 6}}) {
        label.SetProperty(MagicSheetLabelC::ROW_FONT_HEIGHT, typed);
        EXPECT_EQ(label.Points(), points) << typed;
    }
    // The loop leaves the label at 6 points, so a size that differs from it is set again before
    // the rectangle is checked.
    label.SetProperty(MagicSheetLabelC::ROW_FONT_HEIGHT, "20");
    EXPECT_EQ(label.Rect(), before); // until the next size step
    // A step of 0 leaves the size at 20 points and just fits the rectangle to it: the top left
    // corner stays and the height grows.
    label.Resize(0);
    EXPECT_EQ(label.Rect().topLeft(), before.topLeft());
    EXPECT_GT(label.Rect().height(), before.height());
    MagicSheetPropertiesC rows;
    label.FillProperties(rows);
    EXPECT_EQ(rows[8].value, "20");
    EXPECT_TRUE(rows[8].editable);
    EXPECT_EQ(rows[5].value, "Label");
}

TEST_F(MagicSheetListTest, AnUnreadFileIsKeptAsideBeforeTheFirstSave)
{
    // The text breaks off inside a label, so the load cannot read it whole and the next save must
    // not simply replace it.
    const std::string broken = "<vekmagicsheets version=\"1.0\"><MagicSheet><Label>Lost";
    auto list = Load(broken);
    list->GetSheet("New", true, false);
    ASSERT_TRUE(list->Serialise(false));
    const QDir folder(QString::fromStdString(Platform::FolderOf(Path())));
    const QStringList aside = folder.entryList({"magicsheets.vek.*.bad"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The kept file holds the old text unchanged, while the usual path now holds the new sheet.
    EXPECT_EQ(TempVekRoot::ReadFile(folder.filePath(aside[0]).toStdString()), broken);
    EXPECT_NE(TempVekRoot::ReadFile(Path()).find("<Label>New</Label>"), std::string::npos);
    EXPECT_FALSE(log.empty());
}

// A FIFO in place of the file is refused at once (never waited on) and,
// as an unread file, moved aside before the first save.
TEST_F(MagicSheetListTest, AFifoInPlaceOfTheFileIsRefusedAndKeptAside)
{
    // Load() without a text makes no folder, and mkfifo fails when the folder is missing.
    QDir().mkpath(QString::fromStdString(Platform::FolderOf(Path())));
    ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
    // An ordinary blocking open of a FIFO for reading waits for a writer, and there is none here:
    // a load that did so would hang the test instead of failing it.
    auto list = Load();
    EXPECT_EQ(list->LastLoad(), MagicSheetListC::LoadResultC::REFUSED);
    EXPECT_EQ(log, std::vector<std::string>{"The magic sheet file " + Path() + " could not be read whole"});
    list->GetSheet("New", true, false);
    ASSERT_TRUE(list->Serialise(false));
    const QDir folder(QString::fromStdString(Platform::FolderOf(Path())));
    // QDir::Files lists regular files and would pass over a FIFO; QDir::System finds it. The match
    // shows that the FIFO itself was moved, not a copy of its contents.
    EXPECT_EQ(folder.entryList({"magicsheets.vek.*.bad"}, QDir::System).size(), 1);
    EXPECT_NE(TempVekRoot::ReadFile(Path()).find("<Label>New</Label>"), std::string::npos);
}

// The real file system with a single operation replaced, so that moving a file aside fails while
// reading and writing still reach the disk.
class RefusingRenameC : public Platform::PosixFileSystemC {
public:
    int RenameNoReplace(const std::string&, const std::string&) override
    {
        // Follows the POSIX convention of -1 with the reason in errno, so the caller sees an
        // ordinary permission failure.
        errno = EACCES;
        return -1;
    }
};

TEST_F(MagicSheetListTest, NothingIsSavedWhenTheUnreadFileCannotBeKept)
{
    // A sheet without Active stops the reading half way. A stopped load needs the old file kept
    // just as a refused one does, since a save would lose what was not read.
    const std::string broken = Document(Sheet("S", ""));
    auto list = Load(broken);
    ASSERT_EQ(list->LastLoad(), MagicSheetListC::LoadResultC::STOPPED);
    RefusingRenameC refusing;
    // Installed after the load, so that just the save meets the failing rename. It is declared
    // after the object it refers to and is therefore destroyed before it.
    Platform::ScopedFileSystemC scoped(refusing);
    // Drops what the load logged, so that the single line counted below comes from the failed
    // save.
    log.clear();
    EXPECT_FALSE(list->Serialise(false));
    // The old file is still in place, byte for byte: when it cannot be moved aside, the save gives
    // up before touching it.
    EXPECT_EQ(TempVekRoot::ReadFile(Path()), broken);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(MagicSheetListTest, AFailedSaveIsLogged)
{
    auto list = Load();
    const std::string blocker = root.Mapped("C:\\blocker");
    TempVekRoot::WriteFile(blocker, "a file where a folder should be");
    // The target's parent is a regular file, so no folder can be made there and the save must
    // fail. The path changes after the load, which found no file and logged nothing, so the one
    // line counted below belongs to the save.
    list->SetFilePath(blocker + "/magicsheets.vek");
    EXPECT_FALSE(list->Serialise(false));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("not saved"), std::string::npos);
}

} // namespace
