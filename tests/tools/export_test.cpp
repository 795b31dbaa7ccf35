/*
 * Runs the export command through the tool test harness and checks what it writes: one file per
 * entry in txt, md, html, rtf or pdf, or a single file with --one-file. SetUp writes a diary of
 * three entries before each test. Some tests wipe that diary and write their own entries, either
 * through writeDiary or by saving whole RTF documents through DiaryStorage. The files in the
 * output folder are then judged by their names, bytes and permissions. RTF and PDF output is also
 * read back, with the editor's RTF reader and the pdf::pages helper. The remaining tests pin down
 * date ranges, refusal to overwrite, passwords and the exit status 2 for bad arguments.
 */
#include "editor/rtf/RtfReader.h"
#include "support/PdfFile.h"
#include "tools/ExportFormat.h"
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <tuple>

using namespace dayvell::tools::testing;
using dayvell::tools::longDate;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Gives the plain names in one folder, sorted so comparisons do not depend on the order the file
// system lists them in. directory_iterator throws if the folder does not exist, so callers use it
// only after an export that succeeded.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads a whole RTF test file from the rtf folder under DAYVELL_TEST_DATA, which the build
// defines, and returns its bytes as they are.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(DAYVELL_TEST_DATA "/rtf/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every test starts from three entries: March 5 with bold and italic groups, March 6 "second", and
// April 1 "April". out() is the per-entry export folder inside the test's folder.
class ExportTest : public ToolTest {
protected:
    void SetUp() override
    {
        writeDiary({{QDate(2001, 3, 5), "{\\b bold} and {\\i italic}"},
                    {QDate(2001, 3, 6), "second"},
                    {QDate(2001, 4, 1), "April"}});
    }
    std::filesystem::path out() const { return folder.path() / "out"; }
};

// One row of the per-format test: the --format value, the file the March 5 entry must land in, and
// text that file must contain.
struct FormatCase {
    const char* format;
    const char* fileName;
    const char* contains;
};

}  // namespace

TEST_F(ExportTest, WritesOneFilePerEntryInEachFormat)
{
    // The md and html rows show the bold and italic of the first entry carried into that format's
    // own markup. The txt row shows them dropped. The rtf row expects the stored groups unchanged.
    const FormatCase cases[] = {
        {"txt", "2001-03-05.txt", "bold and italic"},
        {"md", "2001-03-05.md", "**bold** and *italic*"},
        {"html", "2001-03-05.html", "font-weight:700;\">bold</span>"},
        {"rtf", "2001-03-05.rtf", "{\\b bold} and {\\i italic}"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        // Each format exports into a fresh folder, so the count of three files is not inflated by
        // the previous format's files, and the export does not refuse over them.
        std::filesystem::remove_all(out());
        const ToolRun result = run({"export", "--to", out().string(), "--format", c.format});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr("Exported 3 entries"));
        EXPECT_EQ(namesIn(out()).size(), 3u);
        EXPECT_THAT(readBytes(out() / c.fileName), HasSubstr(c.contains));
        // Exported files are readable and writable by their owner only. Masking with perms::all
        // keeps just the read, write and execute bits, so the comparison ignores any other bits.
        EXPECT_EQ(std::filesystem::status(out() / c.fileName).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// Laid out as the separate print job prints: the long date in each page's
// header, the entry's text below.
TEST_F(ExportTest, PdfPerEntryIsLaidOutAsTheSeparatePrintJob)
{
    const ToolRun result = run({"export", "--to", out().string(), "--format", "pdf"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Exported 3 entries"));
    EXPECT_EQ(namesIn(out()), (std::vector<std::string>{"2001-03-05.pdf", "2001-03-06.pdf", "2001-04-01.pdf"}));
    // Only the first and last entries are opened page by page; the middle one is covered by the
    // name list above.
    for (const auto& [name, day, text] : {std::tuple{"2001-03-05.pdf", QDate(2001, 3, 5), "bold and italic"},
                                          std::tuple{"2001-04-01.pdf", QDate(2001, 4, 1), "April"}}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromStdString((out() / name).string());
        const QStringList pages = pdf::pages(file);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(longDate(day))) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(QLatin1String(text))) << pages[0].toStdString();
        // The date must come before the entry's text on the page, as a header above the body
        // would.
        EXPECT_LT(pages[0].indexOf(longDate(day)), pages[0].indexOf(QLatin1String(text)));
        EXPECT_EQ(std::filesystem::status(out() / name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// Laid out as the merged print job prints: "Diary Entries" heading every
// page, each entry under its long date, in date order, across pages.
TEST_F(ExportTest, PdfOneFileIsLaidOutAsTheMergedPrintJob)
{
    // One entry of 152 paragraphs ("first line", 150 numbered lines, "last line") pushes the
    // single PDF over several pages. This lets the heading be checked on each page, and the date
    // order be checked across page breaks.
    std::string longEntry = "first line";
    for (int line = 0; line < 150; ++line)
        longEntry += "\\par line " + std::to_string(line);
    longEntry += "\\par last line";
    // SetUp's diary is removed, so the diary holds only these three entries.
    std::filesystem::remove_all(diary());
    writeDiary({{QDate(2001, 3, 5), "early entry"}, {QDate(2001, 3, 6), longEntry}, {QDate(2001, 4, 1), "late entry"}});
    const std::filesystem::path all = folder.path() / "all.pdf";
    const ToolRun result = run({"export", "--to", all.string(), "--format", "pdf", "--one-file"});
    ASSERT_EQ(result.status, 0) << result.err;
    const QStringList pages = pdf::pages(QString::fromStdString(all.string()));
    ASSERT_GE(pages.size(), 3);
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QLatin1String("Diary Entries"))) << page.toStdString();
    // Pages are joined with a form feed so one search string can walk the whole document in page
    // order.
    const QString text = pages.join(QLatin1Char('\f'));
    const QStringList inOrder{longDate(QDate(2001, 3, 5)),  QStringLiteral("early entry"), longDate(QDate(2001, 3, 6)),
                              QStringLiteral("first line"), QStringLiteral("last line"),   longDate(QDate(2001, 4, 1)),
                              QStringLiteral("late entry")};
    // Each part is searched for from just past the previous match. A part found out of order, or
    // not at all (indexOf gives -1), fails EXPECT_GT. std::max keeps the start from moving back
    // after such a miss, so the later parts are still checked in order.
    qsizetype at = -1;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at + 1);
        EXPECT_GT(found, at) << part.toStdString();
        at = std::max(at, found);
    }
}

TEST_F(ExportTest, KeepsToTheDateRange)
{
    // March 6 to March 31 inclusive keeps only the second entry. March 5 falls before the range
    // and April 1 after it, so neither file may appear.
    const ToolRun result = run({"export", "--to", out().string(), "--from", "2001-03-06", "--until", "2001-03-31"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"2001-03-06.txt"});
}

TEST_F(ExportTest, OneFileHoldsTheEntriesInDateOrderUnderTheirLongDates)
{
    // With --one-file and no --format the single file is written as plain text, the default format
    // seen in the range test.
    const ToolRun result = run({"export", "--to", (folder.path() / "all.txt").string(), "--one-file"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = readBytes(folder.path() / "all.txt");
    const auto march5 = text.find(longDate(QDate(2001, 3, 5)).toStdString());
    const auto second = text.find("second");
    const auto april = text.find(longDate(QDate(2001, 4, 1)).toStdString());
    // The March 5 date must be found; the later finds are only ordered against it.
    ASSERT_NE(march5, std::string::npos);
    EXPECT_LT(march5, second);
    EXPECT_LT(second, april);
}

// Each entry is written out as it is read; the file's font, colour and list tables, known only after the
// last entry and put before the first, cover every entry's. An entry that starts with a list item follows
// its date at once.
TEST_F(ExportTest, OneFileRtfReadsBackWithEveryEntryAndItsFormatsInOrder)
{
    // writeDiary({}) leaves an empty diary. The entries are then saved as whole RTF documents,
    // each with its own font and colour tables.
    std::filesystem::remove_all(diary());
    writeDiary({});
    // March 5 and March 6 both use f1 and cf1, but for different fonts (Courier New, Georgia) and
    // colours (red, blue). The merged file's tables must therefore keep both apart. March 6 ends
    // in a numbered list, and April 1 starts with a list item.
    const std::map<QDate, QByteArray> entries = {
        {QDate(2001, 3, 5),
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "first {\\f1\\cf1 red courier}}"},
        {QDate(2001, 3, 6), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 "
                            "Georgia;}}{\\colortbl;\\red0\\green0\\blue255;}{\\f1\\cf1 blue georgia}"
                            "\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\pntext 2.\\tab}two}"},
        {QDate(2001, 4, 1),
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}{\\b three}\\par four}"},
    };
    {
        // The storage lives only in this block, so it is destroyed before the export opens the
        // diary.
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), tables());
        ASSERT_TRUE(storage.OpenDiaryFile());
        for (const auto& [date, rtf] : entries) {
            storage.SetDiaryDate(date);
            storage.FindDateRecord();
            storage.SaveRichText(rtf, false);
        }
    }
    const ToolRun result =
        run({"export", "--to", (folder.path() / "all.rtf").string(), "--format", "rtf", "--one-file"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Only all.rtf and the diary folder may be left, so nothing the export wrote while working
    // stays beside the output.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"all.rtf", "diary"})) << "nothing left beside it";

    QTextDocument document;
    dayvell::rtf::readRtf(QByteArray::fromStdString(readBytes(folder.path() / "all.rtf")), document);
    // The whole plain text must be, for each entry in date order: its long date, its text as
    // rtfToPlainText reads it, then an empty line, all joined by newlines.
    QStringList expected;
    for (const auto& [date, rtf] : entries)
        expected << longDate(date) << dayvell::rtf::rtfToPlainText(rtf) << QString();
    EXPECT_EQ(document.toPlainText().toStdString(), expected.join(u'\n').toStdString());

    // Returns the character format of the first fragment whose text holds the given text, walking
    // blocks and fragments in order. A miss records a failure and returns a default format, so the
    // checks after it still run.
    const auto formatOf = [&](const QString& text) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text().contains(text))
                    return it.fragment().charFormat();
            }
        }
        ADD_FAILURE() << text.toStdString() << " not found";
        return QTextCharFormat();
    };
    // Date headings are written bold at 14 points.
    const QTextCharFormat heading = formatOf(longDate(QDate(2001, 4, 1)));
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.fontPointSize(), 14);
    // Courier New and red must come back for the March 5 text, and Georgia and blue for March 6,
    // even though both entries used f1 and cf1.
    EXPECT_EQ(formatOf(QStringLiteral("red courier")).fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(formatOf(QStringLiteral("red courier")).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatOf(QStringLiteral("blue georgia")).fontFamilies().toStringList().value(0), "Georgia");
    EXPECT_EQ(formatOf(QStringLiteral("blue georgia")).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(formatOf(QStringLiteral("three")).fontWeight(), QFont::Bold);

    // Blocks of the same list share one QTextList. "one" and "two" must share a list, and "three"
    // must have a list of its own, so lists of different entries are not joined.
    const auto listOf = [&](const QString& text) { return document.find(text).block().textList(); };
    ASSERT_NE(listOf(QStringLiteral("one")), nullptr);
    EXPECT_EQ(listOf(QStringLiteral("two")), listOf(QStringLiteral("one")));
    ASSERT_NE(listOf(QStringLiteral("three")), nullptr);
    EXPECT_NE(listOf(QStringLiteral("three")), listOf(QStringLiteral("one")));
}

TEST_F(ExportTest, RefusesToOverwriteWithoutForceAndWritesNothing)
{
    // A file with the name of one export file is put there first. Without --force the run exits
    // with 2 and names that file. The folder is left as it was: the file keeps its bytes, and
    // neither of the other two entries is written.
    std::filesystem::create_directories(out());
    writeBytes(out() / "2001-03-06.txt", "mine");
    ToolRun result = run({"export", "--to", out().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("2001-03-06.txt exists"));
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"2001-03-06.txt"});
    EXPECT_EQ(readBytes(out() / "2001-03-06.txt"), "mine");

    // --force replaces the file; the plain-text export ends the entry with a newline.
    result = run({"export", "--to", out().string(), "--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(out() / "2001-03-06.txt"), "second\n");
}

TEST_F(ExportTest, PicturesGoBesideMarkdownAndInsideHtml)
{
    // The diary holds only the picture fixture's entry, saved unchanged through DiaryStorage.
    std::filesystem::remove_all(diary());
    writeDiary({});
    {
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), tables());
        ASSERT_TRUE(storage.OpenDiaryFile());
        storage.SetDiaryDate(QDate(2002, 2, 2));
        storage.FindDateRecord();
        storage.SaveRichText(fixture("picture.rtf"), false);
    }
    ASSERT_EQ(run({"export", "--to", out().string(), "--format", "md"}).status, 0);
    // Markdown points at a PNG written beside it, named by the entry's date and a number starting
    // at 1. The test checks that the file holds PNG bytes.
    EXPECT_THAT(readBytes(out() / "2002-02-02.md"), HasSubstr("2002-02-02-1.png"));
    EXPECT_THAT(readBytes(out() / "2002-02-02-1.png"), HasSubstr("PNG"));

    ASSERT_EQ(run({"export", "--to", (folder.path() / "html").string(), "--format", "html"}).status, 0);
    // HTML carries the picture inside the page as a base64 data URI.
    EXPECT_THAT(readBytes(folder.path() / "html" / "2002-02-02.html"), HasSubstr("src=\"data:image/png;base64,"));
}

TEST_F(ExportTest, MarkdownKeepsLinksWhoseTargetHasSpaces)
{
    std::filesystem::remove_all(diary());
    // The link target has a space; Markdown must write it as %20, or the link would break at the
    // space.
    writeDiary({{QDate(2001, 3, 5),
                 "Visit {\\field{\\*\\fldinst HYPERLINK \"http://example.com/a b\"}{\\fldrslt the site}} now"}});
    ASSERT_EQ(run({"export", "--to", out().string(), "--format", "md"}).status, 0);
    EXPECT_THAT(readBytes(out() / "2001-03-05.md"), HasSubstr("[the site](http://example.com/a%20b)"));
}

// Markdown's rows are one line: a cell's paragraphs meet at <br>, and stay
// apart from the next cell's.
TEST_F(ExportTest, MarkdownTableCellsKeepTheirParagraphs)
{
    std::filesystem::remove_all(diary());
    // One table row of two cells, the first holding three paragraphs, followed by a paragraph
    // outside the table.
    writeDiary({{QDate(2001, 3, 5),
                 "\\trowd\\cellx2000\\cellx4000\\intbl first\\par second\\par third\\cell other\\cell\\row after"}});
    ASSERT_EQ(run({"export", "--to", out().string(), "--format", "md"}).status, 0);
    const std::string markdown = readBytes(out() / "2001-03-05.md");
    EXPECT_THAT(markdown, HasSubstr("|first<br>second<br>third|other|"));
    EXPECT_THAT(markdown, HasSubstr("after"));
}

TEST_F(ExportTest, EncryptedDiaryNeedsItsPassword)
{
    std::filesystem::remove_all(diary());
    writeDiary({{QDate(2001, 3, 5), "secret words"}}, "pass");

    // password is what the harness supplies. With --password-stdin the harness must record that
    // the tool asked for it on standard input; without the flag it must record that the tool did
    // not.
    password = "wrong";
    ToolRun result = run({"export", "--to", out().string(), "--password-stdin"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("Wrong password"));
    // A wrong password ends with status 2 and no entry file written.
    EXPECT_FALSE(std::filesystem::exists(out() / "2001-03-05.txt"));
    EXPECT_EQ(passwordAskedFromStandardInput, true);

    password = "pass";
    result = run({"export", "--to", out().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(passwordAskedFromStandardInput, false);
    EXPECT_EQ(readBytes(out() / "2001-03-05.txt"), "secret words\n");
}

TEST_F(ExportTest, BadArgumentsCannotRun)
{
    // The cases are: no --to, an unknown format, a date that does not exist, a range ending before
    // it starts, and an unknown option. Each must exit with 2 and a message on standard error.
    const std::vector<std::vector<std::string>> cases = {
        {"export"},
        {"export", "--to", out().string(), "--format", "doc"},
        {"export", "--to", out().string(), "--from", "2001-02-30"},
        {"export", "--to", out().string(), "--from", "2001-03-02", "--until", "2001-03-01"},
        {"export", "--to", out().string(), "--colour"},
    };
    for (const auto& arguments : cases) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back();
        EXPECT_FALSE(result.err.empty());
    }
    // No case may create the output folder, so arguments are refused before anything is written.
    EXPECT_FALSE(std::filesystem::exists(out()));
}

TEST_F(ExportTest, PlainTextWritesListLabelsIndentedByLevel)
{
    {
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), tables());
        ASSERT_TRUE(storage.OpenDiaryFile());
        storage.SetDiaryDate(QDate(2001, 3, 5));
        storage.FindDateRecord();
        storage.SaveRichText(fixture("lists.rtf"), false);
    }
    // --from and --until on the same day export just that one entry.
    const ToolRun result = run({"export", "--to", out().string(), "--from", "2001-03-05", "--until", "2001-03-05"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(out() / "2001-03-05.txt"), "Shopping\n"
                                                   "\u2022 Bread\n"
                                                   "    (a) Brown\n"
                                                   "    (b) White\n"
                                                   "\u2022 Milk\n"
                                                   "3. Third\n"
                                                   "4. Fourth\n"
                                                   "Old form:\n"
                                                   "I. Roman one\n"
                                                   "II. Roman two\n"
                                                   "\u2022 Dot\n"
                                                   "(z)\tLabel without a list\n");
}
