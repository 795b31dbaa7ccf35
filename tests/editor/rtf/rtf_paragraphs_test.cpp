// The diary search reads entries on the paragraph path, without a document; the editor shows them
// from the document the reader builds. Both must see the same paragraphs in every document we have:
// the samples of other writers, the inputs fuzzing found, and any further folder of RTF files named
// by DAYVELL_RTF_CORPUS (a fuzzer's corpus, say). The reader counts the rows of each table before it
// builds the document, and those counts must be the rows the tables get.
#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfParagraphs.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfTableRowCounter.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace dayvell::rtf;

namespace {

QStringList corpusFiles()
{
    QStringList folders{QStringLiteral(DAYVELL_TEST_DATA "/rtf")};
    if (const QString extra = qEnvironmentVariable("DAYVELL_RTF_CORPUS"); !extra.isEmpty())
        folders.append(extra);
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

// The paragraphs the search is given, empty ones left out as it leaves them out.
QStringList searchedParagraphs(const QByteArray& rtf)
{
    QStringList paragraphs;
    anyParagraph(rtf, [&paragraphs](QStringView paragraph) {
        paragraphs.append(paragraph.toString());
        return false;
    });
    return paragraphs;
}

// The non-empty paragraphs of the document the editor shows, table cells included, as its find reads
// them: hidden text and notes, kept as objects, are no part of them.
QStringList documentParagraphs(const QByteArray& rtf)
{
    QTextDocument document;
    readRtf(rtf, document);
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int objectType = it.fragment().charFormat().objectType();
            if (objectType != HiddenTextObject && objectType != NoteObject)
                text += it.fragment().text();
        }
        if (!text.isEmpty())
            paragraphs.append(text);
    }
    return paragraphs;
}

TEST(RtfParagraphsParagraphPath, SeesTheParagraphsOfTheDocumentInEveryFile)
{
    const QStringList files = corpusFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray rtf = file.readAll();
        const QString separator = QStringLiteral("\u00b6\n");
        EXPECT_EQ(searchedParagraphs(rtf).join(separator).toStdString(),
                  documentParagraphs(rtf).join(separator).toStdString())
            << path.toStdString();
    }
}

TEST(RtfParagraphsTableRowCount, CountsTheRowsEveryTableGetsInEveryFile)
{
    for (const QString& path : corpusFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray rtf = file.readAll();
        QTextDocument document;
        readRtf(rtf, document);
        QList<int> rows;
        for (QTextFrame* frame : document.rootFrame()->childFrames()) {
            if (const auto* table = qobject_cast<QTextTable*>(frame))
                rows.append(table->rows());
        }
        QList<int> counted = countTableRows(rtf);
        if (counted.isEmpty())
            counted = QList<int>(rows.size(), 1);  // without a row end every table is one row
        EXPECT_EQ(counted, rows) << path.toStdString();
    }
}

}  // namespace
