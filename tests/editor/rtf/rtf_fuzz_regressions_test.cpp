#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_test_support.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// Every input the fuzzer found a fault with stays here. Each must read on both paths, and writing the
// document and reading it again must give the same text, as the fuzz target demands.
TEST(RtfFuzzRegressions, FoundInputsReadCleanlyAndSurviveAWriteAndRead)
{
    const QDir folder(fixturePath(QStringLiteral("fuzz")));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray rtf = readFixture(QStringLiteral("fuzz/") + file);
        rtfToPlainText(rtf);
        QTextDocument document;
        readRtf(rtf, document);
        QTextDocument reread;
        readRtf(writeRtf(document), reread);
        EXPECT_EQ(reread.toPlainText(), document.toPlainText());
    }
}

// The picture's PNG declares a text chunk of gigabytes; the decoder would reserve that much before
// finding out. Such a picture is left out.
TEST(RtfFuzzRegressions, PngWhoseChunkRunsPastTheDataIsNotDecoded)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("fuzz/png-chunk-claims-gigabytes.rtf")), document);
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
}

}  // namespace
