#pragma once
// The fixture-type chooser's test bench: a fake context over a fixture
// library and parameter-type table of the test's own, the patch as a list
// of type keys, the label dialog as a set text and result, the recording
// queue, and the chooser on a CIA page of 990 x 325 pixels.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class FakeTypeContextC : public IPatchTypeContextC, public FixtureDescListC::FixtureListNotifier {
public:
    FakeTypeContextC() { library.SetNotifier(this); }
    ~FakeTypeContextC() override { library.SetNotifier(nullptr); }

    TrackedMutexC* Lock() override { return &lock; }
    FixtureDescListC* Library() override { return &library; }
    const ParameterTypeTableC* ParameterTypes() override { return &types; }
    void PatchedTypeKeys(std::vector<CUUID>& keys) override { keys.insert(keys.end(), patched.begin(), patched.end()); }
    bool EditLabel(const QString& prompt, QString& text) override
    {
        prompts.push_back(prompt);
        lockedInDialog = lockedInDialog || LockHeld();
        if (whileAsking)
            whileAsking();
        text = label;
        return labelAccepted;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    // The library's change calls: each must come with the lock held.
    void FixtureChanged(GenericDescC*, bool) override
    {
        ++libraryChanges;
        unlockedChanges += LockHeld() ? 0 : 1;
    }
    IPatchCollectionC* GetPatchCollection() override { return nullptr; }
    // Whether some thread holds the lock: another thread tries it.
    bool LockHeld()
    {
        bool taken = false;
        std::thread probe([this, &taken] {
            taken = lock.TryLockUnrecorded();
            if (taken)
                lock.UnlockUnrecorded();
        });
        probe.join();
        return !taken;
    }

    TrackedMutexC lock{"FakeTypeContext"};
    FixtureDescListC library;
    ParameterTypeTableC types;
    std::vector<CUUID> patched;
    QString label;
    bool labelAccepted = true;
    // Runs while the dialog is open (another console changing the library).
    std::function<void()> whileAsking;
    std::vector<QString> prompts;
    bool lockedInDialog = false;
    int libraryChanges = 0;
    int unlockedChanges = 0;
    std::vector<QString> messages;
};

class PatchTypeSelectorTest : public ::testing::Test {
protected:
    static constexpr int kPageWidth = 990;
    static constexpr int kPageHeight = 325;

    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        // The show's parameter types: ids 1 to 6, the wheel kinds among them.
        AddParameterType(1, "Intensity", 1);
        AddParameterType(2, "Pan", 2);
        AddParameterType(3, "Tilt", 2);
        AddParameterType(4, "Color_Wheel", 3);
        AddParameterType(5, "Scroller", 3);
        AddParameterType(6, "Gobo_Wheel", 4);
    }
    void TearDown() override
    {
        chooser.reset();
        page.reset();
    }

    void AddParameterType(int id, const char* name, int category)
    {
        context.types.Add(ParameterTypeC(id, name, name, category, 0, ""));
    }

    // The chooser on its page, shown at level 0 with the page's width less
    // the label row.
    CIAPatchTypeSelectorC& Make(int pageHeight = kPageHeight)
    {
        chooser.reset();
        page.reset();
        page = std::make_unique<QWidget>();
        page->resize(kPageWidth, pageHeight);
        chooser = std::make_unique<CIAPatchTypeSelectorC>(page.get(), &context, &queue, notifier);
        chooser->setGeometry(0, 0, kPageWidth - CIAPatchTypeSelectorC::kLabelRowWidth, pageHeight);
        page->show();
        return *chooser;
    }

    // A fixture type as the library file gives it (or a user type).
    FixtureDescC* AddType(const std::string& manufacturer, const std::string& model, bool fromLibrary = true,
                          const char* key = nullptr)
    {
        SubKind2FixtureDescC type;
        type.SetManufacturer(manufacturer.c_str());
        type.SetModel(model.c_str());
        type.SetLibrary(fromLibrary);
        type.SetNumber(1);
        if (key != nullptr) {
            const CUUID uuid = CUUID::CUUIDFromText(key);
            type.SetKey(&uuid);
        }
        if (!context.library.AddDesc(type))
            return nullptr;
        return static_cast<FixtureDescC*>(context.library.FindByUuid(&type.GetKey()));
    }

    void Press(int column, int row)
    {
        CIAPatchTypeButtonC* button = chooser->Button(column, row);
        ASSERT_NE(button, nullptr);
        SendMouse(*button, QEvent::MouseButtonPress, QPoint(10, 10));
        SendMouse(*button, QEvent::MouseButtonRelease, QPoint(10, 10));
    }
    QString Text(int column, int row) const { return chooser->Button(column, row)->Text(); }
    // The number of buttons of the columns that hold a type.
    int TypeButtons(int firstColumn, int lastColumn) const
    {
        int count = 0;
        for (int column = firstColumn; column <= lastColumn; ++column)
            for (int row = 0; row < CIAPatchTypeSelectorC::kPagerRow; ++row)
                count += chooser->Button(column, row)->HasType() ? 1 : 0;
        return count;
    }
    void PressTab(int tab)
    {
        SendMouse(*chooser, QEvent::MouseButtonPress,
                  QPoint(76 * tab + 30, chooser->height() - 18));
    }
    void Keys(const std::vector<int>& keys)
    {
        for (int key : keys)
            chooser->HandleKey(key);
    }
    void Type(const std::string& digits)
    {
        for (char digit : digits)
            chooser->HandleKey(digit);
    }
    QString Cell(int row, int column)
    {
        QString text;
        chooser->Grid().GetCellText(row, column, text);
        return text;
    }

    // The user type being edited, as the library holds it now.
    const SubKind2FixtureDescC* Edited()
    {
        const CUUID* key = chooser->SelectedKey();
        if (key == nullptr)
            return nullptr;
        return dynamic_cast<const SubKind2FixtureDescC*>(context.library.FindByUuid(key));
    }
    const FixtureParameterC& Parameter(int index)
    {
        return Edited()->GetModes()[0].m_parameters[std::size_t(index)];
    }
    const FixtureFunctionC& Unit(int index) { return Parameter(index).m_functions.Functions()[0]; }
    const std::vector<FixtureSlotC>& Ranges(int index) { return Unit(index).m_slotGroups[0].m_slots; }
    std::vector<std::string> UserModels()
    {
        std::vector<std::string> models;
        for (const auto& node : context.library.UserDescs())
            if (node.second->getType() == GenericDescC::FIXTURE_TYPE)
                models.emplace_back(static_cast<const FixtureDescC*>(node.second.get())->getModel());
        std::sort(models.begin(), models.end());
        return models;
    }

    // Level 1 from the User mode.
    void OpenList()
    {
        chooser->SoftKey(CIAPatchTypeSelectorC::MODE_USER);
        chooser->SoftKey(5);
        ASSERT_EQ(chooser->Level(), CIAPatchTypeSelectorC::LEVEL_FIXTURES);
    }
    // A new type, open in the parameter grid.
    void EditNewType()
    {
        OpenList();
        chooser->SoftKey(0);
        chooser->SoftKey(5);
        ASSERT_EQ(chooser->Level(), CIAPatchTypeSelectorC::LEVEL_PARAMETERS);
    }
    // The new type's ranges, open in the range grid.
    void EditRanges()
    {
        EditNewType();
        chooser->SoftKey(5);
        ASSERT_EQ(chooser->Level(), CIAPatchTypeSelectorC::LEVEL_RANGES);
    }

    FakeTypeContextC context;
    ChooserTestQueueC queue;
    DataNotifierC* notifier = nullptr;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<CIAPatchTypeSelectorC> chooser;
};
