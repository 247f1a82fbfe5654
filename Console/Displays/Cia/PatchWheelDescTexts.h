#pragma once
// What the wheel chooser shows of a frame's description: colour filters
// (type 2) and images (type 3) with their four texts (maker, series, name,
// sort text), colour and image flag; any other description, or none, shows
// nothing. Reads the description at construction; needs the context lock
// held by the caller for that.

#include <QColor>
#include <QString>

#include <array>

class GenericDescC;

class PatchWheelDescTextsC {
public:
    explicit PatchWheelDescTextsC(const GenericDescC* description);

    bool IsColorFilter() const { return m_colorFilter; }
    bool IsImage() const { return m_image; }
    // Text 1 to 4; empty for a missing text.
    QString Text(int number) const;
    // Text 1, text 4 and text 3, each followed by a blank but the last.
    QString FrameName() const;
    bool HasColor() const { return m_hasColor; }
    QColor Color() const { return m_color; }
    bool HasImage() const { return m_hasImage; }
    // 1 for a gel or a gobo; another value for a colour or an effect.
    int SubKind() const { return m_subKind; }

private:
    bool m_colorFilter = false;
    bool m_image = false;
    bool m_hasColor = false;
    bool m_hasImage = false;
    int m_subKind = 0;
    QColor m_color;
    std::array<QString, 4> m_texts;
};
