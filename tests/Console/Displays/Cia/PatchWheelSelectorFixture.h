#pragma once
// The wheel chooser's test bench: a fake context over a fixture library of
// the test's own (wheels, gels, colours, gobos and the placeholders), the
// recording queue, a working directory of its own with a gobo folder, and
// presses at the chooser's places.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"
#include "Console/Displays/Cia/IPatchWheelContextC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

class FakeWheelContextC : public IPatchWheelContextC {
public:
    TrackedMutexC* Lock() override { return &lock; }
    FixtureDescListC* Library() override { return &library; }
    QString ParameterName(int type) override
    {
        const auto found = names.find(type);
        return found == names.end() ? QString() : found->second;
    }
    QString AssignedWheelName(int) override { return assigned; }
    bool EditLabel(QString& text) override
    {
        ++labelDialogs;
        text = label;
        return labelAccepted;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }

    TrackedMutexC lock{"FakeWheelContext"};
    FixtureDescListC library;
    std::map<int, QString> names{{200, QStringLiteral("Gobo_1")}, {15, QStringLiteral("Scroller")}};
    QString assigned;
    QString label;
    bool labelAccepted = true;
    int labelDialogs = 0;
    std::vector<QString> messages;
};

class PatchWheelSelectorTest : public ::testing::Test {
protected:
    static constexpr int kGoboType = 200;
    static constexpr const char* kGelPlaceholder = "28D559C9-EBA3-4abe-951C-965C1BC24992";
    static constexpr const char* kColorPlaceholder = "E1836F03-2B6E-477f-B493-C44C4CF52A29";
    static constexpr const char* kGoboPlaceholder = "AAE18FEE-CC48-4e56-B987-BF266FC49571";

    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        ASSERT_TRUE(home.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        QDir().mkpath("Gobos");
    }
    void TearDown() override
    {
        chooser.reset();
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
    }

    // A chooser on the fake, shown, for the parameter type.
    CIAPatchWheelSelectorC& Make(int parameterType = kGoboType)
    {
        chooser = std::make_unique<CIAPatchWheelSelectorC>(nullptr, &context, &queue, nullptr);
        chooser->resize(533, 325);
        chooser->show();
        chooser->SetParameterType(parameterType);
        return *chooser;
    }

    // Stores the description and returns the library's copy.
    template <typename T> T* Add(T& description)
    {
        if (!context.library.AddDesc(description))
            return nullptr;
        return static_cast<T*>(context.library.FindByUuid(&description.GetKey()));
    }
    ColorFilterDescC* AddGel(const char* maker, const char* series, const std::string& name, int subKind = 1,
                             const char* key = nullptr)
    {
        ColorFilterDescC gel;
        gel.SetSubKind(subKind);
        gel.SetManufacturer(maker);
        gel.SetSeries(series);
        gel.SetName(name.c_str());
        gel.SetSortText(("#" + name).c_str());
        gel.SetColor(200, 20, 20);
        gel.SetLibrary(true); // filed under its maker, as read from the library file
        if (key != nullptr) {
            const CUUID uuid = CUUID::CUUIDFromText(key);
            gel.SetKey(&uuid);
        }
        return Add(gel);
    }
    ImageDescC* AddGobo(const char* maker, const char* series, const char* name, const char* key = nullptr)
    {
        ImageDescC gobo;
        gobo.SetManufacturer(maker);
        gobo.SetSeries(series);
        gobo.SetName(name);
        gobo.SetSortText(name);
        gobo.SetFlag(1);
        gobo.SetLibrary(true);
        if (key != nullptr) {
            const CUUID uuid = CUUID::CUUIDFromText(key);
            gobo.SetKey(&uuid);
        }
        return Add(gobo);
    }
    WheelDescC* AddWheel(const char* name, const std::vector<GenericDescC*>& frames = {}, bool fromLibrary = false,
                         int kind = CIAPatchWheelSelectorC::WHEEL_GOBO)
    {
        WheelDescC wheel;
        wheel.SetName(name);
        wheel.SetKind(kind);
        wheel.SetLibrary(fromLibrary);
        for (GenericDescC* frame : frames)
            wheel.AppendMember(frame);
        return Add(wheel);
    }
    const std::vector<WheelDescC*>& Wheels() const
    {
        return context.library.GetWheelList(CIAPatchWheelSelectorC::WHEEL_GOBO);
    }
    std::vector<GenericDescC*> Gels(int count)
    {
        std::vector<GenericDescC*> gels;
        gels.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            gels.push_back(AddGel("Lee", "Primary", "Red " + std::to_string(i + 1)));
        return gels;
    }

    // A press on the chooser at the centre of button (column, row).
    void PressButton(int column, int row)
    {
        SendMouse(*chooser, QEvent::MouseButtonPress, QPoint(2 + 76 * column + 30, 2 + 47 * row + 20));
    }
    // A press on a wheel of the list (index on the page) or its arrows.
    void PressWheel(int onPage)
    {
        SendMouse(*chooser, QEvent::MouseButtonPress, QPoint(387 + 76 * (onPage % 2) + 20, 2 + 47 * (onPage / 2) + 20));
    }
    // A press on the wheel, and the command line assigning it: the patch
    // then names it, and the chooser follows on its next refresh.
    void Choose(int onPage)
    {
        PressWheel(onPage);
        const int index = chooser->WheelPage() + onPage;
        ASSERT_LT(index, int(Wheels().size()));
        context.assigned = QString::fromUtf8(Wheels()[std::size_t(index)]->GetName());
        chooser->DoRefresh();
        ASSERT_EQ(chooser->SelectedWheel(), index);
    }
    void PressTab(int tab)
    {
        SendMouse(*chooser, QEvent::MouseButtonPress, QPoint(76 * tab + 30, chooser->height() - 18));
    }
    QString Cell(int row, int column)
    {
        QString text;
        chooser->Grid().GetCellText(row, column, text);
        return text;
    }
    // The main text of the list's wheel button i (0 to 9).
    QString WheelButton(int i) const { return chooser->Button((5 + i % 2) * 6 + i / 2)->Text(); }
    // The item button i (0 to 14) of the picker.
    SoftSelectButtonC* Item(int i) const { return chooser->Button((4 + i % 3) * 6 + i / 3); }
    SoftSelectButtonC* Group(int i) const { return chooser->Button((i % 2) * 6 + i / 2); }
    SoftSelectButtonC* SubGroup(int i) const { return chooser->Button((2 + i % 2) * 6 + i / 2); }

    QTemporaryDir home;
    QString previous;
    FakeWheelContextC context;
    ChooserTestQueueC queue;
    std::unique_ptr<CIAPatchWheelSelectorC> chooser;
};
