#pragma once
// The fakes the display tests install as the display services: a workspace
// that records arrow steps and holds the channel display mode, a show whose
// parameter types, patch and flags the test sets, and a magic sheet list of
// named sheets that a test can delete.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Base/IMagicSheetListC.h"
#include "Console/Input/IWorkspaceManagerC.h"

#include <QColor>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeDisplayWorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return mode; }
    int GetChannelDisplayCategory() const override { return category; }
    bool DoArrowUp() override { return steps.push_back("up"), true; }
    bool DoArrowDown() override { return steps.push_back("down"), true; }
    void KeepChannelDisplayRow(int row) override { keptRows.push_back(row); }

    int mode = 0;
    int category = 0;
    std::vector<std::string> steps;
    std::vector<int> keptRows;
};

class FakeDisplayShowC : public IDisplayShowC {
public:
    bool HasParameterTypes() const override { return hasTypes; }
    int ParameterCategory(int parameter) const override
    {
        const auto found = categories.find(parameter);
        return found == categories.end() ? NO_CATEGORY : found->second;
    }
    std::set<int> PatchParameters() const override { return patch; }
    bool IsCueOnly() const override { return cueOnly; }
    int ChannelCount() const override { return channels; }
    int SelectionCount() const override { return selected; }

    bool hasTypes = true;
    // 1 intensity; 2, 3 pan and tilt, 9 a third focus parameter; 11, 12
    // colour; 20 image, 21 form, 22 shutter.
    std::map<int, int> categories = {{1, 1}, {2, 2}, {3, 2}, {9, 2}, {11, 3}, {12, 3}, {20, 4}, {21, 5}, {22, 6}};
    std::set<int> patch = {1, 2, 3, 9, 11, 12, 20, 21, 22};
    bool cueOnly = false;
    int channels = 48;
    int selected = 0;
};

class FakeMagicSheetsC : public IMagicSheetListC {
public:
    FakeMagicSheetsC()
    {
        for (const char* name : {"Stage Left", "Orchestra"}) {
            sheets.push_back(std::make_unique<std::string>(name));
        }
    }
    bool Contains(SheetC sheet) const override { return Index(sheet) >= 0; }
    SheetC First() const override { return sheets.empty() ? nullptr : sheets.front().get(); }
    SheetC Next(SheetC sheet) const override
    {
        const int at = Index(sheet);
        return at >= 0 && at + 1 < int(sheets.size()) ? sheets[std::size_t(at) + 1].get() : nullptr;
    }
    QString Name(SheetC sheet) const override
    {
        const int at = Index(sheet);
        return at >= 0 ? QString::fromStdString(*sheets[std::size_t(at)]) : QString();
    }
    int Index(SheetC sheet) const
    {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            if (sheets[i].get() == sheet)
                return int(i);
        }
        return -1;
    }

    std::vector<std::unique_ptr<std::string>> sheets;
};

// The fakes installed as the display services for one test.
class DisplayServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
        services.notifier = &notifier;
        services.workspace = &workspace;
        services.show = &show;
        services.magicSheets = &sheets;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
    }
    void TearDown() override { installed.reset(); }

    DataNotifierC notifier;
    FakeDisplayWorkspaceC workspace;
    FakeDisplayShowC show;
    FakeMagicSheetsC sheets;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
};

// Counts the paint events a widget of class W receives.
template <class W> class PaintCountingC : public W {
public:
    using W::W;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        W::paintEvent(event);
    }
};

// The number of pixels of exactly that colour inside the rectangle.
inline int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
        }
    }
    return count;
}
