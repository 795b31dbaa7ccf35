/*
 * Helpers shared by the RTF tests: locating and reading fixture files, finding the format or
 * paragraph that holds some text, and converting pixels to twips. The lookups record a non-fatal
 * gtest failure and return a default value when nothing matches, so a test continues and reports
 * its later checks too.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace dayvell::rtf::testing {

inline QString fixturePath(const QString& name)
{
    // `DAYVELL_TEST_DATA` must be a string literal supplied by the build; it is joined to "/rtf/"
    // at compile time.
    return QStringLiteral(DAYVELL_TEST_DATA "/rtf/") + name;
}

inline QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    // An unopenable fixture yields empty data after a recorded failure instead of aborting the
    // test.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open fixture " << name.toStdString();
        return {};
    }
    return file.readAll();
}

// The format of the first fragment whose text contains the given text; fails the test when none does.
inline QTextCharFormat formatOfText(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    ADD_FAILURE() << "no fragment holds \"" << text.toStdString() << '"';
    return {};
}

// Returns the first paragraph whose text contains `text` as a substring; an invalid block when
// none does.
inline QTextBlock blockWithText(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    ADD_FAILURE() << "no paragraph holds \"" << text.toStdString() << '"';
    return {};
}

// RTF measures in twips, 1440 per inch; at 96 pixels per inch that is 15 per pixel, so 10 px is
// 150 twips.
inline double twips(double pixels)
{
    return pixels * 15;
}

}  // namespace dayvell::rtf::testing
