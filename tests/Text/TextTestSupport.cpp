/*
 * Gives each test its own Qt application and empty catalogue, and turns a list of messages into a
 * compiled translation the catalogue can be built from. CompileTranslation writes the messages as
 * XML, runs lrelease on that file and reports a failure as text; CreateCatalogueWithTranslation
 * then loads the result and builds the catalogue while the translator is installed. Both
 * translators and the catalogue depend on the QCoreApplication of the fixture, so the helpers
 * belong inside a running test.
 */
#include "TextTestSupport.h"

#include "Platform/DrivePath.h"
#include "Text/TextCatalogueC.h"

#include <QFile>
#include <QProcess>
#include <QTranslator>
#include <QXmlStreamWriter>

#include <map>
#include <set>
#include <tuple>

void TextCatalogueTest::SetUp()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static and outlast SetUp().
    static int argc = 1;
    static char name[] = "test_Text";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QCoreApplication>(argc, argv);
    TextCatalogueC::Shutdown();
}

void TextCatalogueTest::TearDown()
{
    // The catalogue goes first, while the application still exists.
    TextCatalogueC::Shutdown();
    m_app.reset();
}

std::string CompileTranslation(const std::vector<TsMessage>& messages, const std::string& qmPath)
{
    const std::string lrelease = VEK_LRELEASE_PATH;
    if (lrelease.empty())
        return "lrelease was not found when the tests were configured (package qt6-l10n-tools)";
    if (!Platform::EnsureParentDirectory(qmPath))
        return "cannot create the folder of " + qmPath;

    // Grouped by context; a message key (source, comment) appears once.
    std::map<std::string, std::vector<const TsMessage*>> byContext;
    // A missing comment and an empty one count as the same key. Of repeated messages the first is
    // kept, and its translation wins. byContext holds pointers into messages, so it must not
    // outlive that vector.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const TsMessage& message : messages) {
        const std::string comment = message.comment ? message.comment : "";
        if (seen.insert({message.context, message.source, comment}).second)
            byContext[message.context].push_back(&message);
    }

    const std::string tsPath = qmPath + ".ts";
    QFile file(QString::fromStdString(tsPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return "cannot write " + tsPath;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), QStringLiteral("de_DE"));
    xml.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("en_US"));
    for (const auto& [context, list] : byContext) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), QString::fromStdString(context));
        for (const TsMessage* message : list) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeTextElement(QStringLiteral("source"), QString::fromStdString(message->source));
            if (message->comment)
                xml.writeTextElement(QStringLiteral("comment"), QString::fromUtf8(message->comment));
            xml.writeTextElement(QStringLiteral("translation"), message->translation);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Closing flushes the buffered XML to disk; lrelease, a separate process, might otherwise read
    // an incomplete file.
    file.close();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(lrelease),
                  {QStringLiteral("-silent"), QString::fromStdString(tsPath), QStringLiteral("-qm"),
                   QString::fromStdString(qmPath)});
    // Waits up to 60 seconds. A program that could not be started also ends up here, with the
    // reason in errorString().
    if (!process.waitForFinished(60000))
        return "lrelease did not finish: " + process.errorString().toStdString();
    const std::string output = process.readAll().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "lrelease failed: " + output;
    if (!QFile::exists(QString::fromStdString(qmPath)))
        return "lrelease wrote no file: " + output;
    return "";
}

bool CreateCatalogueWithTranslation(const std::string& qmPath)
{
    QTranslator translator;
    const bool loaded = translator.load(QString::fromStdString(qmPath));
    // The translator is a local object, so it is removed again before it goes out of scope.
    QCoreApplication::installTranslator(&translator);
    TextCatalogueC::Create();
    QCoreApplication::removeTranslator(&translator);
    return loaded;
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}
