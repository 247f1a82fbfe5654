/*
 * Checks that a refresh compares the wrapper's show name, last-save text and network mode with the
 * values held from the previous refresh, and notifies observers once per refresh that finds a
 * difference. The first test drives an object of its own directly. The second goes through the
 * shared instance and the wrapper's main pass, so it resets that instance at both ends.
 */
#include "Console/Core/ShowAndNetworkInfo.h"
#include "CountingObserverC.h"

#include "CoreWrapperStageC.h"
#include "PersistentStorage/ShowDocumentC.h"

#include <gtest/gtest.h>

namespace {

TEST(ShowAndNetworkInfo, ReportsOnlyWhatChanged)
{
    CoreWrapperStageC stage;
    ShowAndNetworkInfo info;
    CountingObserverC observer;
    info.AddObserver(&observer);

    info.Refresh(*stage.wrapper); // the mode starts at -1: always a change
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(info.m_NetworkMode, stage.wrapper->m_NetworkMode);
    EXPECT_EQ(info.GetShowName().toStdString(), "(untitled)");
    info.Refresh(*stage.wrapper);
    EXPECT_EQ(observer.changes, 1);

    ShowInformationC& record = stage.wrapper->GetShowDocument()->GetShowInformationRecord();
    record.SetShowName("Hamlet");
    record.SetLastSaved("2026-12-14 18:00:00");
    info.Refresh(*stage.wrapper);
    EXPECT_EQ(observer.changes, 2); // both texts, one report
    EXPECT_EQ(info.GetShowName().toStdString(), "Hamlet");
    EXPECT_EQ(info.GetLastSave().toStdString(), "2026-12-14 18:00:00");
    record.SetShowName("hamlet"); // case counts
    info.Refresh(*stage.wrapper);
    EXPECT_EQ(observer.changes, 3);

    stage.wrapper->m_NetworkMode = 3;
    info.Refresh(*stage.wrapper);
    EXPECT_EQ(observer.changes, 4);
    EXPECT_EQ(info.m_NetworkMode, 3);
    // Unregister while both objects are alive: the observer is declared after info and is
    // therefore destroyed first.
    info.RemoveObserver(&observer);
}

TEST(ShowAndNetworkInfo, TheMainPassRefreshesIt)
{
    // An instance left from earlier use could already hold matching values, and the first pass
    // would then report nothing.
    ShowAndNetworkInfo::Shutdown();
    CoreWrapperStageC stage;
    CountingObserverC observer;
    ShowAndNetworkInfo::Instance()->AddObserver(&observer);
    stage.wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 1);
    stage.wrapper->GetShowDocument()->GetShowInformationRecord().SetShowName("Tosca");
    stage.wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 2);
    EXPECT_EQ(ShowAndNetworkInfo::Instance()->GetShowName().toStdString(), "Tosca");
    ShowAndNetworkInfo::Instance()->RemoveObserver(&observer);
    ShowAndNetworkInfo::Shutdown();
}

} // namespace
