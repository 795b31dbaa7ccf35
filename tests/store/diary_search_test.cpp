/*
 * Tests the diary search. EntryHoldsText scans raw RTF and must agree with RichTextEditor's own
 * find, and with FindReplaceDialog, on a table of documents and on sample files: text in
 * formatting, tables, lists, fields, pictures and hidden text, code pages, case folding, breaks,
 * and wide and nested tables. A star matches within one paragraph or cell only. DiarySearch walks
 * a Table in DATE order: it starts from the first record, then goes on after the current record,
 * leaving the table on each match and at its end when none is left. Further tests cover deleted
 * and dateless records, encrypted entries searched without writing, wrong passwords, damaged memos
 * and batch boundaries in a large diary.
 */
#include "editor/FindReplaceDialog.h"
#include "editor/RichTextEditor.h"
#include "editor/TextPattern.h"
#include "editor/editor_case_name.h"
#include "store/DiarySearch.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"

#include "store/engine/crypto/MemoCipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>

using dayvell::DiarySearch;
using dayvell::EntryHoldsText;
using dayvell::SearchStart;
using dayvell::editor::FindReplaceDialog;
using dayvell::editor::RichTextEditor;
using dayvell::editor::TextPattern;
using dayvell::engine::MemoCipher;
using dayvell::engine::Table;
using dayvell::engine::TableOptions;
using dayvell::engine::testing::appendEntry;
using dayvell::engine::testing::diaryFields;
using dayvell::engine::testing::folderImage;
using dayvell::engine::testing::messageOf;
using dayvell::testing::TemporaryFolder;

namespace {

// The editor's side: the RTF as loaded and searched by the editor.
bool editorFinds(const QByteArray& rtf, const QString& pattern)
{
    RichTextEditor editor;
    editor.loadRtf(rtf);
    return editor.findFromStart(pattern);
}

// The scan's side: the pattern matched against the raw RTF bytes, with no editor.
bool scanFinds(const QByteArray& rtf, const QString& pattern)
{
    return EntryHoldsText(TextPattern(pattern), rtf);
}

// Builds a \pict group around a real 4x4 PNG written as hex, so the picture decodes and stands
// between the letters around it.
QByteArray pngPictureGroup()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw4\\pich4 " + png.toHex() + "}";
}

// Builds a single row of `cells` cells with right edges at 100, 200 and so on, cell i holding "c"
// and i; for example, 70 cells give c1 to c70.
QByteArray wideRow(int cells)
{
    QByteArray row = "\\trowd";
    for (int i = 1; i <= cells; ++i)
        row += "\\cellx" + QByteArray::number(i * 100);
    for (int i = 1; i <= cells; ++i)
        row += "\\intbl c" + QByteArray::number(i) + "\\cell ";
    return row + "\\row ";
}

// The font names and control words in it must never match as text.
const QByteArray kFormats =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0 Hello \\b bold\\b0  and \\i italic\\i0  "
    "world\\par Second \\f1 line\\par}";
// The second row's last cell holds two paragraphs, "delta" and "more delta".
const QByteArray kTable =
    "{\\rtf1\\ansi Before\\par\\trowd\\cellx2000\\cellx4000\\intbl alpha one\\cell beta\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\intbl gamma\\cell delta\\par more delta\\cell\\row After\\par}";
const QByteArray kList =
    "{\\rtf1\\ansi{\\*\\pnseclvl1\\pndec}{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}first item\\par"
    "{\\pntext 2.\\tab}second item\\par}";
// Holds a hyperlink field and a date field; only a field's result is text, never its instruction.
const QByteArray kHyperlink =
    "{\\rtf1\\ansi See {\\field{\\*\\fldinst HYPERLINK \"http://example.org/page\"}{\\fldrslt click here}} now\\par"
    "{\\field{\\*\\fldinst DATE \\\\@ \"yyyy\"}{\\fldrslt 2001}}\\par}";
const QByteArray kPicture = "{\\rtf1\\ansi left" + pngPictureGroup() + "right\\par}";
// The hex data does not decode, so nothing stands between "left" and "right".
const QByteArray kBrokenPicture = "{\\rtf1\\ansi left{\\pict\\pngblip 00112233}right\\par}";
// \v groups are hidden: "in{\v side}visible" reads "invisible", and the hidden part does not
// separate words.
const QByteArray kHidden = "{\\rtf1\\ansi visible {\\v secret} text in{\\v side}visible\\par}";
const QByteArray kCodePages =
    "{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset161 Arial Greek;}{\\f1\\fcharset0 Arial;}}"
    "\\f0 \\'cf\\'c4\\'cf\\'d3 \\u955?\\u972?\\u947?\\u959?\\u962?\\par\\f1 Stra\\u223?e \\'c9t\\'e9 \\u8364?\\par}";
// Letters outside ASCII whose folding is ASCII, at the end of a paragraph and at its start.
const QByteArray kFoldingToAscii = "{\\rtf1\\ansi Stra\\u223?\\par \\u8490?elvin\\par Me\\u383?\\par}";
const QByteArray kCapitals = "{\\rtf1\\ansi GROSSE STRASSE\\par}";
// \line breaks a line inside a paragraph, and \page ends the paragraph.
const QByteArray kBreaks = "{\\rtf1\\ansi first\\line second\\par third\\page fourth\\par}";
const QByteArray kWideTable = "{\\rtf1\\ansi " + wideRow(70) + "}";
// Cells at \itap2 end with \nestcell and their row with \nestrow inside \*\nesttableprops; the
// \nonesttables group gives a reader that cannot nest a paragraph in their place.
const QByteArray kNestedTable =
    "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\par\\pard\\intbl\\itap2 one\\nestcell two\\nestcell"
    "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 tail\\cell"
    " right\\cell\\row}";
// Has no RTF header; each line is read as a paragraph.
const QByteArray kNotRtf = "plain words\nsecond line";

// `found` is what both the editor and the scan must report.
struct EqualCase {
    const char* name;
    QByteArray document;
    const char* pattern;
    bool found;
};

// A star matches within one paragraph or cell, never across a paragraph end, cell, row or page
// break. An empty pattern finds nothing, and a star alone finds something. Letters are folded so
// that sharp s matches double s, and final sigma, the Kelvin sign and long s match as the cases
// show.
const EqualCase kEqualCases[] = {
    {"formatted word", kFormats, "BOLD", true},
    {"across formatting runs", kFormats, "bold and italic", true},
    {"star within a paragraph", kFormats, "hello*world", true},
    {"star across a paragraph end", kFormats, "world*second", false},
    {"font name is markup", kFormats, "Courier", false},
    {"control word is markup", kFormats, "fonttbl", false},
    {"paragraph word is markup", kFormats, "par", false},
    {"star alone", kFormats, "*", true},
    {"empty text", kFormats, "", false},
    {"word in a cell", kTable, "ALPHA", true},
    {"star across two cells", kTable, "one*beta", false},
    {"star across two rows", kTable, "beta*gamma", false},
    {"star from a cell to the text after", kTable, "delta*after", false},
    {"star from the text before into a cell", kTable, "before*alpha", false},
    {"star across paragraphs in a cell", kTable, "delta*more", false},
    {"within one cell", kTable, "more*delta", true},
    {"cell markup", kTable, "cellx", false},
    {"list item", kList, "second item", true},
    {"star across list items", kList, "item*second", false},
    {"hyperlink text", kHyperlink, "CLICK HERE", true},
    {"hyperlink target is markup", kHyperlink, "example.org", false},
    {"field instruction is markup", kHyperlink, "yyyy", false},
    {"field result", kHyperlink, "2001", true},
    {"star over a field", kHyperlink, "see*now", true},
    {"picture stands between letters", kPicture, "leftright", false},
    {"star over a picture", kPicture, "left*right", true},
    {"picture data is markup", kPicture, "pngblip", false},
    {"undecodable picture shows nothing", kBrokenPicture, "leftright", true},
    {"hidden text", kHidden, "secret", false},
    {"star over hidden text", kHidden, "visible*text", true},
    {"hidden text inside a word", kHidden, "invisible", true},
    {"hidden text is no separator", kHidden, "in visible", false},
    {"code page 1253 capitals, final sigma", kCodePages, "οδος", true},
    {"unicode escapes, capitals", kCodePages, "ΛΌΓΟΣ", true},
    {"sharp s against double s", kCodePages, "STRASSE", true},
    {"accented capital of code page 1252", kCodePages, "été", true},
    {"euro sign", kCodePages, "€", true},
    {"sharp s ending a paragraph", kFoldingToAscii, "STRASS", true},
    {"Kelvin sign starting a paragraph", kFoldingToAscii, "kelvin", true},
    {"long s", kFoldingToAscii, "MES", true},
    {"long s is no f", kFoldingToAscii, "mef", false},
    {"star across a line break stays in its paragraph", kBreaks, "first*second", true},
    {"star across a page break", kBreaks, "third*fourth", false},
    {"star across a paragraph end after a line break", kBreaks, "second*third", false},
    {"cells past the last column share one paragraph", kWideTable, "c63*c70", true},
    {"cells before the last column stay apart", kWideTable, "c61*c62", false},
    {"word in a nested cell", kNestedTable, "TWO", true},
    {"star across nested cells", kNestedTable, "one*two", false},
    {"star from the outer cell into a nested one", kNestedTable, "outer*one", false},
    {"star from a nested cell to the outer cell's text after", kNestedTable, "two*tail", false},
    {"plain text document", kNotRtf, "WORDS", true},
    {"plain text lines are paragraphs", kNotRtf, "words*second", false},
};

// Googletest prints a parameter with this overload, showing the case name instead of the raw
// bytes.
void PrintTo(const EqualCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiarySearchScanAgreesWithEditor : public ::testing::TestWithParam<EqualCase> {};

TEST_P(DiarySearchScanAgreesWithEditor, OnTheDocument)
{
    const EqualCase& c = GetParam();
    const QString pattern = QString::fromUtf8(c.pattern);
    // Both sides must give the expected answer, so the scan and the editor agree on every case.
    EXPECT_EQ(editorFinds(c.document, pattern), c.found);
    EXPECT_EQ(scanFinds(c.document, pattern), c.found);
}

INSTANTIATE_TEST_SUITE_P(Documents, DiarySearchScanAgreesWithEditor, ::testing::ValuesIn(kEqualCases),
                         caseName<EqualCase>);

// Types the text into the dialog, sets both options and searches once from the editor's start.
bool dialogFinds(const QByteArray& rtf, const QString& text, bool matchCase, bool wholeWords)
{
    RichTextEditor editor;
    editor.loadRtf(rtf);
    FindReplaceDialog dialog(editor, FindReplaceDialog::Mode::Find);
    dialog.findText()->setText(text);
    dialog.matchCase()->setChecked(matchCase);
    dialog.wholeWord()->setChecked(wholeWords);
    return dialog.findNext();
}

struct DialogCase {
    const char* name;
    QByteArray document;
    const char* pattern;
    // Whole words never change the answer, because every pattern is made of whole words.
    bool found;  // by the search, and by the dialog without match case
    bool foundMatchingCase;  // by the dialog with match case
};

// Whole words, so that matching whole words changes nothing; written as the document writes them,
// unless the case is what the case tests.
const DialogCase kDialogCases[] = {
    {"formatted word", kFormats, "bold", true, true},
    {"across formatting runs", kFormats, "bold and italic", true, true},
    {"across a paragraph end", kFormats, "world Second", false, false},
    {"word in a cell", kTable, "alpha", true, true},
    {"across two cells", kTable, "one beta", false, false},
    {"hidden text", kHidden, "secret", false, false},
    {"hidden text inside a word", kHidden, "invisible", true, true},
    {"hidden text is no separator", kHidden, "in visible", false, false},
    {"word after hidden text", kHidden, "text", true, true},
    {"word in a nested cell", kNestedTable, "two", true, true},
    {"across nested cells", kNestedTable, "one two", false, false},
    {"sharp s against double s", kCodePages, "STRASSE", true, false},
    {"sharp s ending a paragraph", kFoldingToAscii, "STRASS", true, false},
    {"double s against sharp s", kCapitals, "Straße", true, false},
    {"capitals, final sigma", kCodePages, "οδος", true, false},
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiarySearchDialogAgreesWithSearch : public ::testing::TestWithParam<DialogCase> {};

// The find dialog folds case as the search does and passes over hidden text as the search does; match
// case narrows what it finds.
TEST_P(DiarySearchDialogAgreesWithSearch, WithEveryOption)
{
    // Every row is tried with all four combinations of match case and whole words.
    const DialogCase& c = GetParam();
    const QString text = QString::fromUtf8(c.pattern);
    EXPECT_EQ(scanFinds(c.document, text), c.found);
    for (const bool matchCase : {false, true}) {
        for (const bool wholeWords : {false, true})
            EXPECT_EQ(dialogFinds(c.document, text, matchCase, wholeWords), matchCase ? c.foundMatchingCase : c.found)
                << "match case " << matchCase << ", whole words " << wholeWords;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DiarySearchDialogAgreesWithSearch, ::testing::ValuesIn(kDialogCases),
                         caseName<DialogCase>);

// The sample documents of other writers, each searched for words it holds, pieces that cross
// paragraphs and markup.
TEST(DiarySearchScanAgreesWithEditor, OnTheSampleDocuments)
{
    // "rtf", "Arial", "table" and "cell" may show up only as markup in a sample, and "\t" is a
    // tab. Whatever the editor finds is the answer.
    const QStringList patterns = {QStringLiteral("*"),    QStringLiteral("e"),     QStringLiteral("the"),
                                  QStringLiteral("a*e"),  QStringLiteral("e*e*e"), QStringLiteral("*t*"),
                                  QStringLiteral("rtf"),  QStringLiteral("Arial"), QStringLiteral("table"),
                                  QStringLiteral("cell"), QStringLiteral("é"),     QStringLiteral("\t")};
    // DAYVELL_TEST_DATA is a build-time path; the assertion below stops the test from passing on a
    // missing or empty folder.
    QDir samples(QStringLiteral(DAYVELL_TEST_DATA "/rtf"));
    const QStringList files = samples.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(samples.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray document = file.readAll();
        for (const QString& pattern : patterns)
            EXPECT_EQ(scanFinds(document, pattern), editorFinds(document, pattern))
                << name.toStdString() << " with " << pattern.toStdString();
    }
}

// A small diary written through the engine, its records appended out of date order.
class DiarySearchTest : public ::testing::Test {
protected:
    // Record numbers 1 to 4 hold 10, 1, 5 and 20 March, so the walk is in date order only through
    // the DATE tag.
    void SetUp() override
    {
        Table::create(file(), diaryFields());
        Table table(file(), options);
        table.createIndexTag({}, "DATE", "date");
        appendEntry(table, "20010310", "{\\rtf1 The Apple tree}");
        appendEntry(table, "20010301", "{\\rtf1 an apple\\par}");
        appendEntry(table, "20010305", "{\\rtf1 pears only}");
        appendEntry(table, "20010320", "{\\rtf1 apple pie}");
    }

    std::filesystem::path file() const { return folder / "DAYVELL.DBF"; }

    // After each find the table must stand on the record returned; the walk stops on the first
    // miss, which must leave the table at its end.
    static std::vector<std::string> datesFound(Table& table, const QString& text)
    {
        std::vector<std::string> dates;
        DiarySearch search(table, text);
        for (auto found = search.find(SearchStart::FirstRecord); found;
             found = search.find(SearchStart::AfterCurrentRecord)) {
            EXPECT_EQ(table.recordNumber(), *found);
            dates.push_back(table.fieldText("DATE"));
        }
        EXPECT_TRUE(table.atEnd());
        return dates;
    }

    TemporaryFolder folder;
    TableOptions options{true, MemoCipher::kQuickTestCost};
};

// Order 1 is the DATE tag made in SetUp. "APPLE" finds the three apple entries in date order;
// "plum" finds nothing and still leaves the table at its end.
TEST_F(DiarySearchTest, WalksInDateOrderAndFindNextGoesOnAfterTheRecordFound)
{
    Table table(file(), options);
    table.setOrder(1);
    EXPECT_EQ(datesFound(table, QStringLiteral("APPLE")),
              (std::vector<std::string>{"20010301", "20010310", "20010320"}));
    EXPECT_EQ(datesFound(table, QStringLiteral("plum")), std::vector<std::string>{});
}

TEST_F(DiarySearchTest, FindNextFromAnEarlierEntryFindsTheLaterOnesAgain)
{
    Table table(file(), options);
    table.setOrder(1);
    DiarySearch search(table, QStringLiteral("apple"));
    // The table stands on 5 March, which holds no apple, so going on after it finds 10 March.
    ASSERT_TRUE(table.seek("20010305"));
    ASSERT_TRUE(search.find(SearchStart::AfterCurrentRecord));
    EXPECT_EQ(table.fieldText("DATE"), "20010310");
}

TEST_F(DiarySearchTest, FindNextAtTheEndOfTheTableFindsNothing)
{
    Table table(file(), options);
    table.setOrder(1);
    // The failed seek leaves no current record to go on from, so searching after it finds nothing.
    EXPECT_FALSE(table.seek("20010302"));
    EXPECT_FALSE(DiarySearch(table, QStringLiteral("apple")).find(SearchStart::AfterCurrentRecord));
}

TEST_F(DiarySearchTest, DeletedRecordsAndRecordsWithoutDateAreNotSeen)
{
    Table table(file(), options);
    table.setOrder(1);
    // Hidden deleted records and a record with an empty date are both passed over, so 1 March
    // drops out and the dateless apple entry is never found.
    table.setDeletedHidden(true);
    appendEntry(table, "", "{\\rtf1 apple without a date}");
    ASSERT_TRUE(table.seek("20010301"));
    table.deleteRecord();
    EXPECT_EQ(datesFound(table, QStringLiteral("apple")), (std::vector<std::string>{"20010310", "20010320"}));
}

TEST_F(DiarySearchTest, EncryptedEntriesAreSearchedWithoutWritingAnything)
{
    {
        Table table(file(), options);
        table.setPassword("secret");
        table.encryptAll();
    }
    // The table is closed when its scope ends, before the folder is snapshotted; after the search
    // the folder must be byte-for-byte unchanged.
    const auto before = folderImage(folder.path());
    Table table(file(), options);
    table.setOrder(1);
    table.setPassword("secret");
    EXPECT_EQ(datesFound(table, QStringLiteral("pie")), std::vector<std::string>{"20010320"});
    EXPECT_EQ(folderImage(folder.path()), before);
}

TEST_F(DiarySearchTest, AnEntryThatCannotBeOpenedEndsTheSearchWithItsError)
{
    {
        Table table(file(), options);
        table.setPassword("secret");
        table.encryptAll();
    }
    Table table(file(), options);
    table.setOrder(1);
    table.setPassword("wrong");
    // A wrong password makes find throw; messageOf catches the throw and returns its message,
    // which must not be empty.
    EXPECT_NE(messageOf([&] { DiarySearch(table, QStringLiteral("pie")).find(SearchStart::FirstRecord); }), "");
}

// In a damaged diary the readable entries after a damaged one are still found; a search that
// finds nothing says what could not be read.
TEST_F(DiarySearchTest, AnEntryThatCannotBeReadIsPassedOverAndReportedWhenNothingIsFound)
{
    // The offset follows the layout damageMemoOf reads from the header: 97 header bytes, then two
    // records of 19 bytes, then the block field at 9, so 97 + 38 + 9 = 144 is the memo block of
    // the third record. That block now points far past the memo file.
    std::string records = dayvell::engine::testing::readBytes(file());
    records.replace(97 + 2 * 19 + 9, 10, "   9999999");  // the entry of 20010305
    dayvell::engine::testing::writeBytes(file(), records);
    Table table(file(), options);
    table.setOrder(1);
    EXPECT_EQ(datesFound(table, QStringLiteral("apple")),
              (std::vector<std::string>{"20010301", "20010310", "20010320"}));
    // Searching "pears" finds nothing, since the only entry holding it cannot be read, so the
    // error naming the block is thrown.
    EXPECT_THAT(messageOf([&] { DiarySearch(table, QStringLiteral("pears")).find(SearchStart::FirstRecord); }),
                ::testing::HasSubstr("memo block 9999999"));
}

}  // namespace

// Entries are read and matched in batches; what is found must not depend on where a batch ends.
class DiarySearchLargeDiaryTest : public ::testing::Test {
protected:
    // 1000 + day keeps three digits once the leading 1 is dropped: day 5 gives "1005", then "005",
    // then "2001005". The keys sort in day order.
    static std::string key(int day) { return "2001" + std::to_string(1000 + day).substr(1); }

    // 700 records, one per key; days 255 and 510 hold "comet". Record 701 repeats key(300) with
    // "comet", while record 300 itself holds no comet.
    void SetUp() override
    {
        Table::create(file(), diaryFields());
        Table table(file(), TableOptions{false});
        table.createIndexTag({}, "DATE", "date");
        for (int day = 1; day <= 700; ++day)
            appendEntry(table, key(day), day % 255 == 0 ? "{\\rtf1 a comet}" : "{\\rtf1 an ordinary day}");
        appendEntry(table, key(300), "{\\rtf1 same day, second record, comet}");  // record 701
    }

    std::filesystem::path file() const { return folder / "DAYVELL.DBF"; }

    TemporaryFolder folder;
};

TEST_F(DiarySearchLargeDiaryTest, FindsEveryMatchAcrossBatchesAndAmongRecordsOfOneKey)
{
    Table table(file());
    table.setOrder(1);
    DiarySearch search(table, QStringLiteral("COMET"));
    std::vector<std::pair<std::string, std::uint32_t>> found;
    for (auto record = search.find(SearchStart::FirstRecord); record;
         record = search.find(SearchStart::AfterCurrentRecord)) {
        EXPECT_EQ(table.recordNumber(), *record);
        found.emplace_back(table.fieldText("DATE"), *record);
    }
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {key(255), 255}, {key(300), 701}, {key(510), 510}};
    EXPECT_EQ(found, expected);
}

// Damages the sealed memo of one record, so that only that record cannot be opened.
void damageMemoOf(const std::filesystem::path& table, std::uint32_t recno)
{
    const std::string dbf = dayvell::engine::testing::readBytes(table);
    // The DBF header keeps the header length in bytes 8–9 and the record length in bytes 10–11,
    // both little-endian; a record's 10-character memo block number starts at byte 9.
    const auto headerLength = std::uint8_t(dbf[8]) | std::uint8_t(dbf[9]) << 8;
    const auto recordLength = std::uint8_t(dbf[10]) | std::uint8_t(dbf[11]) << 8;
    const std::string blockField = dbf.substr(headerLength + (recno - 1) * recordLength + 9, 10);
    std::filesystem::path memoFile = table;
    memoFile.replace_extension(".FPT");
    std::string fpt = dayvell::engine::testing::readBytes(memoFile);
    // The FPT header keeps the block size big-endian in bytes 6–7; the memo's data starts 8 bytes
    // into its block, after the block's own header.
    const auto blockSize = std::uint8_t(fpt[6]) << 8 | std::uint8_t(fpt[7]);
    const std::size_t data = std::stoul(blockField) * blockSize + 8;
    // Inverting the first 12 data bytes damages this one sealed memo and no other record's.
    for (std::size_t i = data; i < data + 12; ++i)
        fpt[i] = char(~fpt[i]);
    dayvell::engine::testing::writeBytes(memoFile, fpt);
}

TEST_F(DiarySearchTest, AnUnreadableEntryAfterTheFirstMatchDoesNotStopIt)
{
    {
        Table table(file(), options);
        table.setPassword("secret");
        table.encryptAll();
    }
    // Record 4, last in date order, is damaged after encryption, so it fails only when the search
    // reaches it.
    damageMemoOf(file(), 4);  // 20010320, the last in date order
    Table table(file(), options);
    table.setOrder(1);
    table.setPassword("secret");
    DiarySearch search(table, QStringLiteral("apple"));
    // The first two matches are returned before the damaged record is reached; the third find
    // throws an error that names record 4.
    ASSERT_TRUE(search.find(SearchStart::FirstRecord));
    EXPECT_EQ(table.fieldText("DATE"), "20010301");
    ASSERT_TRUE(search.find(SearchStart::AfterCurrentRecord));
    EXPECT_EQ(table.fieldText("DATE"), "20010310");
    EXPECT_THAT(messageOf([&] { search.find(SearchStart::AfterCurrentRecord); }), ::testing::HasSubstr("record 4"));
}
