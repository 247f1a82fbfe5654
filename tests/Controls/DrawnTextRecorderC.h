#pragma once
// Reads the texts a control draws: its painting runs on a paint device whose
// engine keeps every text item (its text, where its baseline starts, its
// font) and draws nothing. A gallery test asks whether a text shows whole:
// its advance from where it starts stays inside the control.

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextItem>

#include <vector>

class DrawnTextRecorderC : public QPaintDevice {
public:
    struct TextC {
        QString text;
        QPointF baseline; // the start of the text's baseline, in widget pixels
        QFont font;
        // The pixels the text covers along its line.
        double Left() const { return baseline.x(); }
        double Right() const { return baseline.x() + QFontMetricsF(font).horizontalAdvance(text); }
    };

    explicit DrawnTextRecorderC(QSize size) : m_engine(this), m_size(size) {}

    // Runs the painting on a painter over a device of the size and keeps
    // the texts it drew.
    template <typename PaintT> static std::vector<TextC> TextsOf(QSize size, PaintT paint)
    {
        DrawnTextRecorderC device(size);
        {
            QPainter painter(&device);
            paint(painter);
        }
        return device.m_texts;
    }

    QPaintEngine* paintEngine() const override { return const_cast<EngineC*>(&m_engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return LOGICAL_DPI;
        case PdmDepth:
            return COLOUR_DEPTH;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    static constexpr int LOGICAL_DPI = 96;
    static constexpr int COLOUR_DEPTH = 32;

    class EngineC : public QPaintEngine {
    public:
        explicit EngineC(DrawnTextRecorderC* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            m_owner->m_texts.push_back({item.text(), m_transform.map(p), item.font()});
        }
        Type type() const override { return User; }

    private:
        DrawnTextRecorderC* m_owner;
        QTransform m_transform;
    };

    EngineC m_engine;
    QSize m_size;
    std::vector<TextC> m_texts;
};
