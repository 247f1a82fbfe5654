#pragma once
// A value button of an expanded encoder panel: a press selects its value
// of the encoder's parameter through the command line ("ChannelParam",
// the parameter number, the value number, Enter; a value below 10 as the
// text "0<n>"), then looks pressed like any soft button. GUI thread.

#include "Controls/ControlCommandListC.h"
#include "Controls/SoftSelectButtonC.h"

class IEncoderDisplaySourceC;

class EncoderExpandButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    static constexpr int KEY_CHANNEL_PARAM = 223;
    static constexpr int CHANNEL_PARAM_VALUE = 1;
    static constexpr int KEY_ENTER = 38;
    static constexpr int TEXT_BELOW = 10;

    // source may be null (nothing is queued); not owned.
    EncoderExpandButtonC(QWidget* parent, IEncoderDisplaySourceC* source);

    // The list a press queues.
    ControlCommandListC PressList() const;

    int m_ValueNumber = 0;
    int m_ParameterNumber = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IEncoderDisplaySourceC* m_source;
};
