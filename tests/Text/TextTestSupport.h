#pragma once
// Helpers of the text catalogue tests: a fixture that gives each test a
// Qt application and a fresh catalogue, and test translations compiled by
// Qt's lrelease.

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Each test starts without a catalogue and leaves none behind.
class TextCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// One message of a test translation.
struct TsMessage {
    std::string context;
    std::string source;
    const char* comment = nullptr;  // the disambiguation, nullptr for none
    QString translation;
};

// Writes the messages as a ".ts" file next to qmPath and compiles it with
// lrelease into qmPath. Returns "" on success, else what went wrong.
std::string CompileTranslation(const std::vector<TsMessage>& messages, const std::string& qmPath);

// Loads qmPath into a translator, installs it, builds the catalogue and
// removes the translator again (as the console does at start-up). False
// when the file does not load (the catalogue is built all the same).
bool CreateCatalogueWithTranslation(const std::string& qmPath);

// UTF-8 bytes of a QString, for comparing with 8-bit buffers.
std::string Utf8(const QString& text);
