/*
 * Tests the RTF writer's output: header and tables, escapes of special and non-ASCII characters,
 * line length and line endings, lists, pictures and fonts. The checks search the written bytes
 * and, in most tests, read them back with `readRtf`. `joined` drives `RtfJoinedWriter`, which
 * takes several documents one by one and writes a single header afterwards; its tests check that
 * header covers every document. The `unrtf` fixture runs an external reader on a temporary file
 * and is skipped when that program is absent.
 */
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_test_support.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// A fixed Arial 10 default makes `\f0` Arial and the default size `\fs20` in every test. The
// caller owns the document unless `parent` is given.
QTextDocument* newDocument(QObject* parent = nullptr)
{
    auto* document = new QTextDocument(parent);
    document->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    return document;
}

QByteArray writeText(const QString& text)
{
    // One paragraph of `text` in the default format, written as RTF.
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCursor(document.get()).insertText(text);
    return writeRtf(*document);
}

TEST(RtfWriter, StartsWithTheHeaderAndTablesOtherReadersExpect)
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({QStringLiteral("Times New Roman")});
    QTextCursor(document.get()).insertText(QStringLiteral("x"), red);

    const QByteArray rtf = writeRtf(*document);
    // Arial, the default font, must be `\f0` and the extra family `\f1`. The colour table starts
    // with an empty entry before red.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}}"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}")) << rtf.constData();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
}

struct EscapeCase {
    const char* name;
    QString text;
    QByteArray expected;
};

void PrintTo(const EscapeCase& escapeCase, std::ostream* out)
{
    *out << escapeCase.name;
}

class RtfWriterEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Whatever the text, every written byte must be ASCII; characters beyond it must be escaped.
TEST_P(RtfWriterEscapes, WritesTheCharacterAsReadersExpectIt)
{
    const QByteArray rtf = writeText(GetParam().text);
    EXPECT_TRUE(rtf.contains(GetParam().expected)) << rtf.constData();
    for (const char byte : rtf)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "RTF is written in ASCII";
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RtfWriterEscapes,
    ::testing::Values(EscapeCase{"backslash", QStringLiteral("a\\b"), "a\\\\b"},
                      EscapeCase{"braces", QStringLiteral("{x}"), "\\{x\\}"},
                      EscapeCase{"tab", QStringLiteral("a\tb"), "a\\tab b"},
                      EscapeCase{"line break", QStringLiteral("a\u2028b"), "a\\line b"},
                      EscapeCase{"no-break space", QStringLiteral("a\u00a0b"), "a\\~b"},
                      EscapeCase{"Latin-1 letter with its 1252 byte", QStringLiteral("\u00e9"), "\\u233\\'e9"},
                      EscapeCase{"1252 punctuation", QStringLiteral("\u20ac\u2019"), "\\u8364\\'80\\u8217\\'92"},
                      EscapeCase{"letter outside 1252", QStringLiteral("\u03b1"), "\\u945?"},
                      EscapeCase{"negative N above 32767", QStringLiteral("\uf000"), "\\u-4096?"},
                      EscapeCase{"surrogate pair", QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},
                      EscapeCase{"space after a control word kept", QStringLiteral("\t x"), "\\tab  x"}));

// Three paragraphs stress line breaking: 500 words, 3000 'x' followed by three é, and a picture of
// seeded random pixels, whose hex data cannot be compressed into few lines.
TEST(RtfWriter, KeepsLinesShortWithCrLfAndTheTextIntact)
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCursor cursor(document.get());
    QString words;
    for (int i = 0; i < 500; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    cursor.insertText(words);
    cursor.insertBlock();
    cursor.insertText(QString(3000, u'x') + QStringLiteral("\u00e9\u00e9\u00e9"));
    cursor.insertBlock();
    QImage noise(64, 64, QImage::Format_RGB32);
    QRandomGenerator generator(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, generator.generate());
    }
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("noise")), noise);
    cursor.insertImage(QStringLiteral("noise"));

    const QByteArray rtf = writeRtf(*document);
    const QList<QByteArray> lines = rtf.split('\n');
    // The piece after the final '\n' is not checked for '\r' or length.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].endsWith('\r')) << "line " << i;
        ASSERT_LE(lines[i].size(), 256) << "line " << i;
    }

    QTextDocument reread;
    readRtf(rtf, reread);
    EXPECT_EQ(reread.toPlainText(), document->toPlainText());
}

// Lists are written as a list table for readers with lists and as label text for those without.
TEST(RtfWriter, ListsGetAListTableAndTheirLabelsAsListText)
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCursor cursor(document.get());
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    // Inserting a block with an empty block format ends the decimal list, so "dot" starts a
    // separate disc list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("dot"));

    const QByteArray rtf = writeRtf(*document);
    EXPECT_TRUE(rtf.contains("{\\*\\listtable")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\*\\listoverridetable")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\listtext 2.\\tab}")) << rtf.constData();
    // 8226 is U+2022, the bullet character written as the disc label.
    EXPECT_TRUE(rtf.contains("{\\listtext\\u8226")) << rtf.constData();

    QTextDocument reread;
    readRtf(rtf, reread);
    EXPECT_EQ(reread.toPlainText(), QStringLiteral("one\ntwo\ndot"));
    ASSERT_NE(reread.begin().textList(), nullptr);
    EXPECT_EQ(reread.begin().textList(), reread.begin().next().textList());
    EXPECT_EQ(reread.lastBlock().textList()->format().style(), QTextListFormat::ListDisc);
}

// The document read and written after the freed heap memory held `byte`: decoders that leave part of a
// picture unwritten would then hand those bytes on.
QByteArray writtenAfterTheHeapHeld(const QByteArray& rtf, char byte)
{
    {
        // 512 sizes from 8 to 4096 bytes, four blocks of each, all filled with `byte` and freed
        // when the scope closes, before the read that may reuse that memory.
        std::vector<QByteArray> blocks;
        for (int size = 8; size <= 4096; size += 8)
            blocks.insert(blocks.end(), 4, QByteArray(size, byte));
    }
    QTextDocument document;
    readRtf(rtf, document);
    return writeRtf(document);
}

// A PNG cut short inside its image data (its chunks whole) and a bitmap without its pixels.
TEST(RtfWriter, PicturesTheDecoderCannotWhollyReadAreWrittenTheSameEachTime)
{
    const QByteArray rtf = readFixture(QStringLiteral("broken-pictures.rtf"));
    // 0x55 and 0xaa differ in every bit, so output that carried any leftover heap bytes could not
    // be the same both times.
    const QByteArray first = writtenAfterTheHeapHeld(rtf, '\x55');
    EXPECT_EQ(first, writtenAfterTheHeapHeld(rtf, '\xaa'));
    EXPECT_EQ(first.count("{\\pict"), 1) << "the broken PNG is dropped, the bitmap kept: " << first.constData();

    QTextDocument reread;
    readRtf(first, reread);
    // U+FFFC stands for the kept bitmap; the dropped PNG leaves no object after "Png cut short: ".
    EXPECT_EQ(reread.toPlainText().toStdString(),
              QStringLiteral("Png cut short: \nBitmap without its pixels: \ufffc end.\n").toStdString());
}

QByteArray joined(const std::vector<QByteArray>& documents, int* headerPieces = nullptr)
{
    // Each document is read with the same Arial 10 default and its body collected first. The
    // header is requested only after all documents are added, and the file is assembled as header,
    // bodies, then the writer's end.
    RtfJoinedWriter writer(QStringLiteral("Arial"));
    QByteArray text;
    for (const QByteArray& rtf : documents) {
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
        readRtf(rtf, document);
        text += writer.add(document);
    }
    QByteArray header;
    int pieces = 0;
    // The header may arrive in several pieces; their number is reported through `headerPieces`
    // when asked for.
    writer.writeHeader([&](QByteArrayView piece) {
        header += piece;
        ++pieces;
    });
    if (headerPieces)
        *headerPieces = pieces;
    return header + text + RtfJoinedWriter::end();
}

// Fonts, colours and lists that only later documents use are in the one header written after them all.
TEST(RtfWriterJoined, OneHeaderCoversTheFontsColoursAndListsOfEveryDocument)
{
    const QByteArray rtf = joined({
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "first {\\f1\\cf1 red courier}}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Georgia;}}{\\colortbl;\\red0\\green0\\blue255;}"
        "{\\f1\\cf1 blue georgia}\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\pntext 2.\\tab}two}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}{\\f1\\cf1 three}}",
    });
    // Courier New is used by two documents yet named once in the shared font table.
    EXPECT_EQ(rtf.count("Courier New;"), 1) << rtf.constData();

    QTextDocument reread;
    readRtf(rtf, reread);
    EXPECT_EQ(reread.toPlainText().toStdString(), "first red courier\nblue georgia\none\ntwo\nthree");
    const QTextCharFormat red = formatOfText(reread, QStringLiteral("red courier"));
    EXPECT_EQ(red.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat blue = formatOfText(reread, QStringLiteral("blue georgia"));
    EXPECT_EQ(blue.fontFamilies().toStringList().value(0), QStringLiteral("Georgia"));
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    // Document three's `\f1` and `\cf1` name Courier New and red in its own tables; they must map
    // to those, not to document two's Georgia and blue.
    const QTextCharFormat three = formatOfText(reread, QStringLiteral("three"));
    EXPECT_EQ(three.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(three.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOfText(reread, QStringLiteral("first")).fontFamilies().toStringList().value(0),
              QStringLiteral("Arial"));

    const QTextList* second = blockWithText(reread, QStringLiteral("one")).textList();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(blockWithText(reread, QStringLiteral("two")).textList(), second);
    const QTextList* third = blockWithText(reread, QStringLiteral("three")).textList();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second) << "each document's list numbers from its own start";
}

// A document's page header would stand over every document of the file: it is left out, its text kept.
TEST(RtfWriterJoined, LeavesOutTheHeadersAndFootersOfADocument)
{
    const QByteArray rtf =
        joined({"{\\rtf1\\ansi{\\header \\pard\\plain Travel diary\\par}first}", "{\\rtf1\\ansi second}"});
    EXPECT_FALSE(rtf.contains("Travel diary")) << rtf.constData();
    QTextDocument reread;
    readRtf(rtf, reread);
    EXPECT_EQ(reread.toPlainText().toStdString(), "first\nsecond");

    QTextDocument alone;
    readRtf("{\\rtf1\\ansi{\\header \\pard\\plain Travel diary\\par}first}", alone);
    EXPECT_TRUE(writeRtf(alone).contains("Travel diary")) << "a file of the one document keeps it";
}

// A file of many lists has a long list table: it is handed out in pieces, its lines still short.
TEST(RtfWriterJoined, HandsALongHeaderOutInPieces)
{
    std::vector<QByteArray> documents;
    for (int i = 0; i < 300; ++i)
        documents.push_back("{\\rtf1\\ansi{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}item " + QByteArray::number(i) +
                            "\\par}");
    int pieces = 0;
    const QByteArray rtf = joined(documents, &pieces);
    EXPECT_GT(pieces, 2);
    for (const QByteArray& line : rtf.split('\n'))
        ASSERT_LE(line.size(), 251) << line.constData();

    QTextDocument reread;
    readRtf(rtf, reread);
    std::set<const QTextList*> lists;
    for (QTextBlock block = reread.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(QStringLiteral("item")))
            lists.insert(block.textList());
    }
    // Each document's item must lie in a list of its own, so 300 distinct non-null lists.
    EXPECT_EQ(lists.size(), 300u);
    EXPECT_EQ(lists.count(nullptr), 0u);
}

struct FontCase {
    const char* name;
    std::function<void(QTextCharFormat&)> setUp;
    QByteArray expected;
};

void PrintTo(const FontCase& fontCase, std::ostream* out)
{
    *out << fontCase.name;
}

class RtfWriterFonts : public ::testing::TestWithParam<FontCase> {};

// Formats pasted from elsewhere name their font and size in other properties than the editor's own.
TEST_P(RtfWriterFonts, WritesTheFontAndSizeInEffect)
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCharFormat format;
    GetParam().setUp(format);
    QTextCursor(document.get()).insertText(QStringLiteral("x"), format);
    const QByteArray rtf = writeRtf(*document);
    EXPECT_TRUE(rtf.contains(GetParam().expected)) << rtf.constData();
}

// `\fs` counts half-points: the 10 pt default gives 20 and 10.5 pt gives 21. A 16 px size is 12 pt
// at 0.75 pt per pixel, giving 24. Georgia is `\f1` because Arial holds `\f0`.
INSTANTIATE_TEST_SUITE_P(
    Formats, RtfWriterFonts,
    ::testing::Values(
        FontCase{"document default", [](QTextCharFormat&) {}, "{\\plain\\f0\\fs20 x}"},
        FontCase{"point size", [](QTextCharFormat& f) { f.setFontPointSize(10.5); }, "\\fs21 x"},
        FontCase{"pixel size", [](QTextCharFormat& f) { f.setProperty(QTextFormat::FontPixelSize, 16); }, "\\fs24 x"},
        FontCase{"family list", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Georgia")}); },
                 "\\f1\\fs20 x"},
        FontCase{"single family",
                 [](QTextCharFormat& f) { f.setProperty(QTextFormat::FontFamily, QStringLiteral("Georgia")); },
                 "\\f1\\fs20 x"}));

// unrtf is a reader written independently of ours; what it makes of our RTF shows that others can read it.
class RtfWriterWithUnrtf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests need the `unrtf` program on the search path; without it they are skipped rather
        // than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
            GTEST_SKIP() << "unrtf is not installed";
        ASSERT_TRUE(folder_.isValid());
    }

    // Writes `rtf` to a temporary file and runs unrtf on it without pictures in the given output
    // mode, allowing 30 seconds. Failures to open, finish or exit cleanly are recorded without
    // stopping the test.
    QString unrtf(const QByteArray& rtf, const QString& mode)
    {
        const QString path = folder_.filePath(QStringLiteral("entry.rtf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        QProcess process;
        process.start(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), mode, path});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        // unrtf writes its text in Latin-1 and shows characters outside it as '?'.
        return QString::fromLatin1(process.readAllStandardOutput());
    }

    QTemporaryDir folder_;
};

// Three paragraphs mixing bold, italic, underline, RTF-special characters (braces, backslash) and
// accented letters with a euro sign.
QByteArray sampleEntry()
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("Plain start, "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold words"), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral(" and italic"), italic);
    cursor.insertBlock();
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Underlined {braces} back\\slash"), underline);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Caf\u00e9 \u20ac5 na\u00efve"));
    return writeRtf(*document);
}

TEST_F(RtfWriterWithUnrtf, TextModeShowsEveryWordOfTheEntry)
{
    const QString text = unrtf(sampleEntry(), QStringLiteral("--text"));
    // The euro and the digit after it are left out, since unrtf's Latin-1 output cannot show the
    // euro.
    for (const QString& expected :
         {QStringLiteral("Plain start, bold words and italic"), QStringLiteral("Underlined {braces} back\\slash"),
          QStringLiteral("Caf\u00e9 "), QStringLiteral(" na\u00efve")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing from:\n" << text.toStdString();
}

TEST_F(RtfWriterWithUnrtf, HtmlModeShowsTheCharacterFormats)
{
    const QString html = unrtf(sampleEntry(), QStringLiteral("--html"));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<b>bold words</b>")))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<i> and italic</i>")))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<u>Underlined")))) << html.toStdString();
    // In HTML mode, é, € and ï come out as named entities.
    EXPECT_TRUE(html.contains(QStringLiteral("Caf&eacute; &euro;5 na&iuml;ve"))) << html.toStdString();
}

TEST_F(RtfWriterWithUnrtf, HtmlModeShowsTablesAsTables)
{
    std::unique_ptr<QTextDocument> document(newDocument());
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("before"));
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("top left"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("bottom right"));

    const QString html = unrtf(writeRtf(*document), QStringLiteral("--html"));
    // A 2×2 table must come out as one table of two rows and four cells.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 2) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<td>")), 4) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("bottom right"))) << html.toStdString();
}

}  // namespace
