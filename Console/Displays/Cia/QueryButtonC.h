#pragma once
// A button of the query page: a press first types its command text (one
// text item) into the command line, then acts as a plain button. GUI thread.

#include "Controls/SoftSelectButtonC.h"

#include <QString>

class IControlCommandQueueC;

class QueryButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    // commands may be null (nothing queued); not owned.
    QueryButtonC(QWidget* parent, IControlCommandQueueC* commands);
    ~QueryButtonC() override;

    void SetCommandText(const QString& text) { m_commandText = text; }
    const QString& CommandText() const { return m_commandText; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IControlCommandQueueC* m_commands;
    QString m_commandText;
};
