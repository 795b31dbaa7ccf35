/*
 * Reads RTF as other writers produce it, writes it back with writeRtf and has LibreOffice convert
 * the written files to flat OpenDocument text, then looks for the markup each format must become.
 * Every case body is wrapped by documentOf in one shared header, read into a QTextDocument,
 * written into a temporary folder, and its path added to one soffice command, so all files convert
 * in a single run. A second part joins three documents with RtfJoinedWriter and checks their text
 * order, fonts, colours and list. Without soffice on the path the test is skipped.
 */
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace dayvell::rtf;

namespace {

// RTF as other writers give it, and what LibreOffice must show of it after our reader and writer:
// pieces of the flat OpenDocument text it converts our output to.
struct LibreOfficeCase {
    // Used for the written .rtf file, the .fodt file LibreOffice makes from it and the trace
    // label, so it must be unique among the cases and valid in a file name.
    const char* name;
    const char* body;
    // Substrings that must each occur somewhere in the converted text; their order is not checked.
    std::vector<const char*> expected;
};

// The list case carries its own \listtable and \listoverridetable, as the shared header has none;
// symbol-font uses \f1, declared with \fcharset2, and expects the Greek letters back as Unicode.
const LibreOfficeCase libreOfficeCases[] = {
    {"merged-cells",
     "\\trowd\\clvmgf\\clmgf\\cellx2000\\clvmgf\\clmrg\\cellx4000\\cellx6000"
     "\\pard\\intbl Big\\cell\\cell C\\cell\\row"
     "\\trowd\\clvmrg\\clmgf\\cellx2000\\clvmrg\\clmrg\\cellx4000\\cellx6000\\pard\\intbl\\cell\\cell D\\cell\\row"
     "\\trowd\\cellx4000\\cellx6000\\pard\\intbl Wide\\cell E\\cell\\row"
     "\\trowd\\clvmgf\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Tall\\cell F\\cell G\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl\\cell H\\cell I\\cell\\row",
     {"table:number-columns-spanned=\"2\"", "table:number-rows-spanned=\"2\"", "<table:covered-table-cell", ">Big<",
      ">Wide<", ">Tall<", ">I<"}},
    {"list",
     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
     "{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
     "\\pard\\ls1\\ilvl0 first\\par\\pard\\ls1\\ilvl0 second\\par",
     {"<text:list ", ">first<", ">second<"}},
    {"double-underline", "plain {\\uldb twice} done\\par", {"style:text-underline-type=\"double\"", ">twice<"}},
    {"hidden-text", "shown {\\v kept hidden} shown\\par", {"text:display=\"none\"", "kept hidden"}},
    {"notes",
     "{\\header \\pard\\plain Travel diary\\par}We left{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} At "
     "five.}"
     " and came back{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} Late.}\\par",
     {"text:note-class=\"footnote\"", "text:note-class=\"endnote\"", "At five.", "Late.", "Travel diary"}},
    {"nested-table",
     "\\trowd\\cellx4000\\cellx8000\\pard\\intbl outer\\par\\pard\\intbl\\itap2 inner one\\nestcell inner two\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell"
     " right\\cell\\row",
     {"<table:table-cell", ">inner two<", ">outer<", ">right<"}},
    {"symbol-font", "{\\f1 abgd}\\par", {"\u03b1\u03b2\u03b3\u03b4"}},
};

// Each uses fonts, colours or lists the others do not.
const char* const joinedDocuments[] = {
    "first {\\f2\\cf1 red courier}",
    "{\\f3\\cf2 blue georgia}\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\pntext 2.\\tab}two",
    "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}{\\f2\\cf1 three}",
};

QByteArray documentOf(const char* body)
{
    // \cf indices start at 1 because the colour table's first entry is empty, so \cf1 is red and
    // \cf2 blue; \f2 and \f3 name the fonts the joined check looks for.
    return QByteArray(
               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2 Courier New;}{\\f3 Georgia;}}"
               "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") +
           body + "}";
}

// Writes each case as we write it, converts all of them in one LibreOffice run and checks the text.
TEST(RtfLibreOffice, OpensWhatTheWriterWritesAndKeepsEachFormat)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // findExecutable searches only PATH; a missing soffice skips the test instead of failing it.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A profile folder inside the temporary folder, given as a file URL, keeps the run away from
    // the user's own profile; each file's .fodt lands in the same folder under the same base name.
    QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"),
                          QStringLiteral("fodt"),
                          QStringLiteral("--outdir"),
                          folder.path()};
    for (const LibreOfficeCase& libreOfficeCase : libreOfficeCases) {
        QTextDocument document;
        readRtf(documentOf(libreOfficeCase.body), document);
        const QString path = folder.filePath(QString::fromLatin1(libreOfficeCase.name) + QStringLiteral(".rtf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeRtf(document));
        file.close();
        arguments.append(path);
    }
    // Documents joined into one file, its header written after them.
    RtfJoinedWriter joined(QStringLiteral("Arial"));
    QByteArray joinedText;
    for (const char* body : joinedDocuments) {
        QTextDocument document;
        readRtf(documentOf(body), document);
        // The header is written only after every add, so it can hold the fonts, colours and lists
        // of all three documents; it still goes first in the file.
        joinedText += joined.add(document);
    }
    const QString joinedPath = folder.filePath(QStringLiteral("joined.rtf"));
    {
        QFile file(joinedPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        joined.writeHeader([&](QByteArrayView piece) { file.write(piece.data(), piece.size()); });
        file.write(joinedText + RtfJoinedWriter::end());
    }
    arguments.append(joinedPath);

    QProcess conversion;
    conversion.start(soffice, arguments);
    // waitForFinished counts milliseconds, so this allows three minutes for LibreOffice to start
    // and convert all eight files.
    ASSERT_TRUE(conversion.waitForFinished(180000)) << "LibreOffice did not finish";
    ASSERT_EQ(conversion.exitCode(), 0) << conversion.readAllStandardError().constData();

    for (const LibreOfficeCase& libreOfficeCase : libreOfficeCases) {
        SCOPED_TRACE(libreOfficeCase.name);
        QFile converted(folder.filePath(QString::fromLatin1(libreOfficeCase.name) + QStringLiteral(".fodt")));
        ASSERT_TRUE(converted.open(QIODevice::ReadOnly)) << "LibreOffice did not open our output";
        const QString text = QString::fromUtf8(converted.readAll());
        for (const char* expected : libreOfficeCase.expected)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
        if (QByteArrayView(libreOfficeCase.name) == "nested-table") {
            // The inner table sits in a cell of the outer one.
            const qsizetype outer = text.indexOf(QStringLiteral("<table:table "));
            // Searching from outer + 1 finds the next table start; opening before the first table
            // end and before the outer row's "right" cell puts the inner table within the outer
            // one, ahead of its second cell.
            const qsizetype inner = text.indexOf(QStringLiteral("<table:table "), outer + 1);
            EXPECT_GT(inner, outer);
            EXPECT_LT(inner, text.indexOf(QStringLiteral("</table:table>")));
            EXPECT_LT(inner, text.indexOf(QStringLiteral(">right<")));
        }
    }

    QFile converted(folder.filePath(QStringLiteral("joined.fodt")));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly)) << "LibreOffice did not open the joined documents";
    const QString text = QString::fromUtf8(converted.readAll());
    // Starting at -1 lets the first string sit anywhere; each later one must come after the one
    // before, and a string not found (-1) fails too.
    qsizetype last = -1;
    for (const char* expected : {">first ", ">red courier<", ">blue georgia<", ">one<", ">two<", ">three<"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(expected));
        EXPECT_GT(at, last) << expected << " missing or out of order";
        last = at;
    }
    // Each font and colour and the list come from only one of the joined documents, so finding all
    // of them shows the one header covers every document.
    for (const char* expected : {"style:font-name=\"Courier New\"", "style:font-name=\"Georgia\"",
                                 "fo:color=\"#ff0000\"", "fo:color=\"#0000ff\"", "<text:list "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

}  // namespace
