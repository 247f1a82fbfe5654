/*
 * Converts the monitor assignment and per-monitor offsets to and from XML text; file access is
 * left to the caller. Read checks the document first and then changes the caller's assignment and
 * monitors in place, so both must already hold the current primary number and the known monitors.
 * Elements that are absent leave their values unchanged. Write builds the same tree from scratch,
 * and both share the element names below so that Read finds what Write produced.
 */
#include "Console/Workspace/MonitorConfigFileC.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kIndent = 4;
constexpr QLatin1String kMonitorInformation("MonitorInformation");
constexpr QLatin1String kConfigurationInformation("ConfigurationInformation");
constexpr QLatin1String kSliderMonitorNumber("SliderMonitorNumber");
constexpr QLatin1String kEncoderMonitorNumber("EncoderMonitorNumber");
constexpr QLatin1String kMonitor("Monitor");
constexpr QLatin1String kIndex("Index");
constexpr QLatin1String kOffset("Offset");
constexpr QLatin1String kPrimaryMonitorNumber("PrimaryMonitorNumber");
constexpr QLatin1String kMotorizedFaders("MotorizedFaders");
constexpr QLatin1String kFaderLeds("FaderLEDs");
constexpr QLatin1String kVersion("version");

// A text that is no number reads as 0.
int Number(const QString& text) { return text.trimmed().toInt(); }

bool HasMonitor(const std::vector<MonitorInfoC>& monitors, int number)
{
    return std::any_of(monitors.begin(), monitors.end(),
                       [number](const MonitorInfoC& monitor) { return monitor.number == number; });
}

void AppendText(QDomDocument& document, QDomElement& parent, const QString& name, int value)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(QString::number(value)));
    parent.appendChild(element);
}

} // namespace

bool MonitorConfigFileC::Read(const QByteArray& content, MonitorAssignmentC& assignment,
                              std::vector<MonitorInfoC>& monitors)
{
    QDomDocument document;
    if (!document.setContent(content, true))
        return false;
    const QDomElement root = document.documentElement();
    // The version is compared as text, not as a number, so 1.00 is refused.
    if (root.tagName() != QLatin1String(ROOT) || !root.hasAttribute(kVersion) ||
        root.attribute(kVersion) != QLatin1String(VERSION))
        return false;

    // A missing section yields a null element whose child lookups are null too, so the blocks that
    // depend on it are skipped and Read still succeeds.
    const QDomElement information = root.firstChildElement(kMonitorInformation);
    const QDomElement slider = information.firstChildElement(kSliderMonitorNumber);
    if (!slider.isNull()) {
        const int number = Number(slider.text());
        // The primary number is the caller's, not the file's. Text that is no number reads as 0
        // and ends as 0 whether or not such a monitor exists.
        assignment.slider = number == assignment.primary || !HasMonitor(monitors, number) ? 0 : number;
    }
    const QDomElement encoder = information.firstChildElement(kEncoderMonitorNumber);
    if (!encoder.isNull()) {
        const int number = Number(encoder.text());
        // Depends on the slider having been settled above: with primary 1 and monitors 1 to 3, a
        // file naming 3 for both gives slider 3 and encoder 0.
        assignment.encoder =
            number == assignment.primary || number == assignment.slider || !HasMonitor(monitors, number) ? 0 : number;
    }
    for (QDomElement monitor = information.firstChildElement(kMonitor); !monitor.isNull();
         monitor = monitor.nextSiblingElement(kMonitor)) {
        const int number = Number(monitor.attribute(kIndex));
        const auto it = std::find_if(monitors.begin(), monitors.end(),
                                     [number](const MonitorInfoC& info) { return info.number == number; });
        const QDomElement offset = monitor.firstChildElement(kOffset);
        // An entry for an unknown monitor is skipped, and monitors the file does not list keep
        // their offsets.
        if (it == monitors.end() || offset.isNull())
            continue;
        // A missing attribute reads as an empty text and so sets the offset to 0.
        it->offsetX = Number(offset.attribute(QStringLiteral("x")));
        it->offsetY = Number(offset.attribute(QStringLiteral("y")));
    }
    const QDomElement leds = root.firstChildElement(kConfigurationInformation).firstChildElement(kFaderLeds);
    if (!leds.isNull())
        assignment.faderLeds = Number(leds.text()) != 0;
    return true;
}

QByteArray MonitorConfigFileC::Write(const MonitorAssignmentC& assignment, const std::vector<MonitorInfoC>& monitors)
{
    // The name given here creates the document type; the root element has to be added separately.
    QDomDocument document(QString::fromLatin1(ROOT));
    QDomElement root = document.createElement(QString::fromLatin1(ROOT));
    root.setAttribute(kVersion, QString::fromLatin1(VERSION));
    document.appendChild(root);

    QDomElement information = document.createElement(kMonitorInformation);
    root.appendChild(information);
    AppendText(document, information, kSliderMonitorNumber, assignment.slider);
    AppendText(document, information, kEncoderMonitorNumber, assignment.encoder);
    for (const MonitorInfoC& monitor : monitors) {
        QDomElement element = document.createElement(kMonitor);
        element.setAttribute(kIndex, QString::number(monitor.number));
        QDomElement offset = document.createElement(kOffset);
        offset.setAttribute(QStringLiteral("y"), QString::number(monitor.offsetY));
        offset.setAttribute(QStringLiteral("x"), QString::number(monitor.offsetX));
        element.appendChild(offset);
        information.appendChild(element);
    }

    QDomElement configuration = document.createElement(kConfigurationInformation);
    root.appendChild(configuration);
    AppendText(document, configuration, kPrimaryMonitorNumber, assignment.primary);
    // The slider number is stored a second time here; Read takes the one under MonitorInformation.
    AppendText(document, configuration, kSliderMonitorNumber, assignment.slider);
    AppendText(document, configuration, kMotorizedFaders, assignment.motorizedFaders ? 1 : 0);
    AppendText(document, configuration, kFaderLeds, assignment.faderLeds ? 1 : 0);

    QByteArray content;
    QTextStream stream(&content);
    document.save(stream, kIndent);
    // The stream buffers its output, so content is sure to be complete only after the flush.
    stream.flush();
    return content;
}
