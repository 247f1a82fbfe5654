/*
 * Stands in for a real display wherever a test needs one that is both a QWidget and an IDisplayC.
 * Type and title are fixed at construction, while the setters write public fields that a test can
 * read back or preset. Given a parent, it is deleted with that parent like any child widget.
 */
#pragma once
// A display widget that keeps what the workspace stores on a display and
// records the wheel steps and editor closes it receives.

#include "Console/Displays/Base/IDisplayC.h"

#include <QString>
#include <QWidget>

#include <vector>

class FakeDisplayWidgetC : public QWidget, public IDisplayC {
public:
    FakeDisplayWidgetC(int type, QWidget* parent, QString title = QStringLiteral("Display"))
        : QWidget(parent), m_type(type), m_title(std::move(title))
    {
    }
    int GetDisplayType() const override { return m_type; }
    QString GetTitle() const override { return m_title; }
    // Display and widget are one object, so deleting either ends both.
    QWidget* GetWidget() override { return this; }
    bool IsClosable() const override { return closable; }
    void SetClosable(bool on) override { closable = on; }
    int GetNumber() const override { return number; }
    void SetNumber(int value) override { number = value; }
    void SetTakesFocus(bool on) override { takesFocus = on; }
    bool IsInWorkspace() const override { return inWorkspace; }
    void SetInWorkspace(bool on) override { inWorkspace = on; }
    // Each call is kept as its own entry, so a test can check the order as well as the sum.
    void OnWheel(int steps) override { wheelSteps.push_back(steps); }
    void editingFinished() override { ++editorCloses; }

    bool closable = false;
    int number = 0;
    bool takesFocus = false;
    bool inWorkspace = false;
    std::vector<int> wheelSteps;
    int editorCloses = 0;

private:
    int m_type;
    QString m_title;
};
