#pragma once
// One QGuiApplication for the process (fonts and printers need it), on the
// offscreen platform unless the caller chose one; kept to the end of the
// process, as Qt Gui's own statics go first at exit.

#include <QGuiApplication>

inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ImportExport";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}
