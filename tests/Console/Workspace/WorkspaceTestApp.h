#pragma once
// One QApplication for the workspace's widget tests, on the offscreen
// platform unless the caller chose one (tools/screenshots runs the gallery
// on xcb). Kept to the end of the process: Qt Gui's own statics go first at
// exit, and a QApplication destroyed after them crashes. False when the
// process already runs a plain QCoreApplication (another suite made it).

#include <QApplication>

inline bool EnsureWorkspaceApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_Console";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
