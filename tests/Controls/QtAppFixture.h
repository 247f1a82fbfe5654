#pragma once

#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for the whole process, on the offscreen platform unless
// the caller chose one (tools/screenshots runs the gallery on xcb). Kept to
// the end of the process: Qt Gui's own statics go first at exit, and a
// QApplication destroyed after them crashes.
inline void EnsureQApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "test_Controls";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
}

class QtAppFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQApplication(); }
    void SetUp() override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            GTEST_SKIP() << "needs a QApplication";
        }
    }
};
