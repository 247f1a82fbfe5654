// The fader summary as the program's factory makes it (display type 59):
// loaded at the current page group and following the console's notifier
// itself, so that it is not left as it was when made.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/FaderDisplayRegistration.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/SliderManager.h"
#include "Console/Workspace/DisplayFactoryC.h"

#include <memory>

namespace {

class FaderDisplayRegistration : public WorkspaceFixture {};

TEST_F(FaderDisplayRegistration, TheFactorysSummaryFollowsTheNotifierFromTheCurrentGroup)
{
    Start();
    DataNotifierC& notifier = workspace->GetCore().GetNotifier();
    DisplayServicesC services;
    services.notifier = &notifier;
    ScopedDisplayServicesC scope(&services);
    VekProgram::RegisterFaderDisplays(*workspace);
    constexpr int kPage = 14;
    SliderManager::Instance()->SetPage(kPage);

    QString title;
    int number = 0;
    IDisplayC* made =
        workspace->GetDisplayFactory().CreateDisplay(DisplaySliderSummaryC::TYPE, nullptr, title, number, true);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* summary = dynamic_cast<DisplaySliderSummaryC*>(made);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->RegisteredWith(), &notifier);
    EXPECT_EQ(summary->m_BasePage, 10) << "page 15 lies in the group of pages 11 to 20";
}

} // namespace
