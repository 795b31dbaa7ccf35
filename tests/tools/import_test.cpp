/*
 * Runs the import command through the tool test harness and checks which entries reach the diary
 * and how they are stored. Sources are files written into source(), a RedNotebook folder from the
 * test data, or an Almanah SQLite database built by writeAlmanahDatabase. Each test reads the
 * result back with storedTexts (plain text per date) or storedEntries (the stored RTF). Where a
 * run must write nothing, folderImage of the diary is compared before and after. The expected
 * status is 0 when every file became an entry, 1 when something was skipped or left out, and 2
 * when the run was refused.
 */
#include "editor/rtf/RtfReader.h"
#include "tools/AlmanahSource.h"
#include "tools/ToolTestSupport.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gmock/gmock.h>

#include <QBuffer>
#include <QImage>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace dayvell::tools::testing;
using dayvell::engine::testing::folderImage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

namespace {

// source() is the folder the import reads. sourceFile creates it on first use, so a test can add
// files in any order.
class ImportTest : public ToolTest {
protected:
    std::filesystem::path source() const { return folder.path() / "source"; }
    void sourceFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(source());
        writeBytes(source() / name, bytes);
    }
};

}  // namespace

TEST_F(ImportTest, DatedFilesOfEachKindBecomeEntries)
{
    writeDiary({});
    sourceFile("2001-03-05.txt", "plain words\nsecond line\n");
    sourceFile("2001-03-06.md", "# Title\n\nsome **strong** text\n");
    sourceFile("2001-03-07.rtf", std::string(rtfOf("{\\i slanted}")));
    // A name that is not a date is passed over without a word when a folder is scanned. Named
    // directly on the command line, the same kind of file is refused, as
    // EveryRefusedFileIsNamedAtOnce shows.
    sourceFile("notes.txt", "not a date: left alone");
    const ToolRun result = run({"import", source().string()});
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_THAT(result.out, HasSubstr("Imported 3 new entries"));
    const auto texts = storedTexts();
    // The Markdown heading and strong marks become plain text with formatting: the March 6 entry's
    // RTF holds \b.
    EXPECT_THAT(texts,
                ElementsAre(Pair(QDate(2001, 3, 5), "plain words\nsecond line"),
                            Pair(QDate(2001, 3, 6), "Title\nsome strong text"), Pair(QDate(2001, 3, 7), "slanted")));
    const auto stored = storedEntries();
    EXPECT_THAT(stored.at(QDate(2001, 3, 6)).toStdString(), HasSubstr("\\b"));
    // An RTF file is stored exactly as it was read.
    EXPECT_EQ(stored.at(QDate(2001, 3, 7)), rtfOf("{\\i slanted}"));
}

// Text without a font of its own takes the font and size a new page starts with, whatever the
// system's font is.
TEST_F(ImportTest, ImportedTextIsInTheDiarysFont)
{
    writeDiary({});
    sourceFile("2001-03-05.txt", "plain words");
    sourceFile("2001-03-06.md", "# Title\n\nsome **strong** words\n");
    ASSERT_EQ(run({"import", source().string()}).status, 0);
    for (const auto& [date, rtf] : storedEntries()) {
        QTextDocument document;
        // The reader's default font is set to one the diary does not use. Arial at 10 points can
        // then only come from the stored RTF itself.
        document.setDefaultFont(QFont(QStringLiteral("Courier New"), 14));
        dayvell::rtf::readRtf(rtf, document);
        // The last block holds the body text; for the Markdown file the heading comes in a block
        // before it.
        const QTextBlock body = document.lastBlock();
        ASSERT_TRUE(body.text().endsWith("words")) << body.text().toStdString();
        for (auto piece = body.begin(); !piece.atEnd(); ++piece) {
            const QFont font = piece.fragment().charFormat().font();
            EXPECT_EQ(font.family(), "Arial") << date.toString().toStdString();
            EXPECT_EQ(font.pointSizeF(), 10.0) << date.toString().toStdString();
        }
    }
}

TEST_F(ImportTest, AnExistingDateFollowsTheConflictRule)
{
    // One rule: the options given, the expected status, and the text March 5 then holds.
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string text;
    };
    // With no option the existing entry is kept and the run ends with 1, exactly as with skip.
    // append puts the new text after the old with an empty line between; replace leaves only the
    // new text.
    const Case cases[] = {
        {{}, 1, "old"},
        {{"--on-conflict", "skip"}, 1, "old"},
        {{"--on-conflict", "append"}, 0, "old\n\nnew"},
        {{"--on-conflict", "replace"}, 0, "new"},
    };
    sourceFile("2001-03-05.txt", "new");
    for (const Case& c : cases) {
        // Each case starts from a new diary holding only "old" on March 5.
        std::filesystem::remove_all(diary());
        writeDiary({{QDate(2001, 3, 5), "old"}});
        std::vector<std::string> arguments{"import", (source() / "2001-03-05.txt").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(storedTexts().at(QDate(2001, 3, 5)), c.text);
        // Only the skipping cases must report the date and the reason.
        if (c.status == 1) {
            EXPECT_THAT(result.out, HasSubstr("2001-03-05: skipped, the diary has an entry for this date"));
        }
    }
}

TEST_F(ImportTest, AFailurePartWayLeavesTheDiaryAsItWas)
{
    writeDiary({{QDate(2001, 3, 5), "old"}});
    sourceFile("2001-03-06.txt", "fine");
    // The RTF file fails, so the whole run must leave no trace, including the valid March 6 entry.
    sourceFile("2001-03-07.rtf", "this is not RTF");
    // folderImage is a snapshot of every file in the diary folder, compared after the run.
    const auto before = folderImage(diary());
    const ToolRun result = run({"import", source().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("2001-03-07.rtf: is not an RTF document"));
    EXPECT_EQ(folderImage(diary()), before);
}

TEST_F(ImportTest, AnEncryptedDiaryStoresTheNewEntriesEncrypted)
{
    writeDiary({{QDate(2001, 3, 5), "old"}}, "pass");
    sourceFile("2001-03-06.txt", "unmistakable phrase");
    // A wrong password must end with 2 and leave the diary's files unchanged.
    password = "nope";
    const auto before = folderImage(diary());
    ToolRun result = run({"import", source().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderImage(diary()), before);

    password = "pass";
    result = run({"import", source().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // No file in the diary folder may hold the new text in the clear. Reading back with the
    // password shows the entry is there.
    for (const auto& [name, bytes] : folderImage(diary()))
        EXPECT_THAT(bytes, Not(HasSubstr("unmistakable"))) << name;
    EXPECT_EQ(storedTexts("pass").at(QDate(2001, 3, 6)), "unmistakable phrase");
}

TEST_F(ImportTest, AFolderWithoutADiaryGetsOne)
{
    // Only an empty folder exists; the import must create the diary in it.
    std::filesystem::create_directories(diary());
    sourceFile("2001-03-05.txt", "first");
    ASSERT_EQ(run({"import", source().string()}).status, 0);
    EXPECT_THAT(storedTexts(), ElementsAre(Pair(QDate(2001, 3, 5), "first")));
}

TEST_F(ImportTest, ExportedEntriesComeBackTheSame)
{
    writeDiary({{QDate(2001, 3, 5), "{\\b bold} words"}, {QDate(2001, 3, 6), "second\\par third"}});
    const auto original = storedTexts();
    for (const char* format : {"txt", "md", "rtf"}) {
        SCOPED_TRACE(format);
        const auto out = folder.path() / format;
        ASSERT_EQ(run({"export", "--to", out.string(), "--format", format}).status, 0);
        // Before each import the diary is moved aside and an empty folder put in its place, so the
        // import builds a diary from the export alone. Afterwards the diary is moved back for the
        // next format.
        const auto saved = diary();
        std::filesystem::rename(saved, folder.path() / "saved");
        std::filesystem::create_directories(saved);
        ASSERT_EQ(run({"import", out.string()}).status, 0);
        // The round trip must give the same plain texts as before the export.
        EXPECT_EQ(storedTexts(), original);
        std::filesystem::remove_all(saved);
        std::filesystem::rename(folder.path() / "saved", saved);
    }
}

// A Markdown file names pictures by any path; only regular files inside the
// imported folder are read, and each other one is reported and left out
// without being opened (a FIFO would hang the import, /dev/zero exhaust memory).
TEST_F(ImportTest, MarkdownPicturesAreReadOnlyFromInsideTheImportedFolder)
{
    writeDiary({});
    // A 2 by 2 red image is encoded as PNG in memory, so real picture bytes sit inside the folder.
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    sourceFile("inside.png", png.toStdString());
    writeBytes(folder.path() / "outside.png", png.toStdString());
    // link.png lies inside the folder but points outside it. fifo.png is a named pipe and sub.png
    // a folder, so neither is a regular file.
    std::filesystem::create_symlink(folder.path() / "outside.png", source() / "link.png");
    ASSERT_EQ(::mkfifo((source() / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directories(source() / "sub.png");
    const std::string outside = (folder.path() / "outside.png").string();
    // Ten pictures, a to j. inside.png is the only one that is a regular file inside the imported
    // folder.
    sourceFile("2001-03-06.md", "text\n\n![a](inside.png) ![b](../outside.png) ![c](" + outside + ") ![d](file://" +
                                    outside +
                                    ") ![e](/dev/zero) ![f](fifo.png) ![g](link.png) "
                                    "![h](sub.png) ![i](missing.png) ![j](http://127.0.0.1:9/x.png)\n");

    const ToolRun result = run({"import", source().string()});
    // The entry is imported, but pictures were left out, so the status is 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, HasSubstr("Imported 1 new entry"));
    struct Refusal {
        std::string link;
        std::string why;
    };
    const Refusal refusals[] = {
        {"../outside.png", "outside the imported folder"},
        {outside, "outside the imported folder"},
        {"/dev/zero", "outside the imported folder"},
        {"fifo.png", "not a regular file"},
        {"link.png", "outside the imported folder"},
        {"sub.png", "not a regular file"},
        {"missing.png", "no such file"},
        {"http://127.0.0.1:9/x.png", "only files beside the imported file are read"},
    };
    for (const Refusal& r : refusals)
        EXPECT_THAT(result.err, HasSubstr("picture " + r.link + " left out: " + r.why)) << r.link;
    // The picture that was read must not be reported.
    EXPECT_THAT(result.err, Not(HasSubstr("inside.png")));
    const std::string rtf = storedEntries().at(QDate(2001, 3, 6)).toStdString();
    // Each \pict group is one stored picture; counting them shows that only inside.png was taken
    // in.
    std::size_t pictures = 0;
    for (std::size_t at = rtf.find("\\pict"); at != std::string::npos; at = rtf.find("\\pict", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 1u) << "the picture inside the folder only";
}

TEST_F(ImportTest, ARedNotebookFolderKeepsItsFormatting)
{
    writeDiary({});
    const ToolRun result = run({"import", DAYVELL_TEST_DATA "/tools/rednotebook"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto texts = storedTexts();
    // The folder yields four entries; three of them are checked by text.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.at(QDate(2024, 5, 3)),
              "A bold start, italic words and underlined ones.\nPlans\nfirst thing\nsecond thing\n"
              "It's \"quoted\": yes");  // the bullets are the list's, not text
    EXPECT_EQ(texts.at(QDate(2024, 5, 17)), "Ünïcödé line\n\nAfter an empty line struck done.");
    EXPECT_EQ(texts.at(QDate(2024, 6, 1)), "June entry");
    const std::string may3 = storedEntries().at(QDate(2024, 5, 3)).toStdString();
    // \ls1 in the stored RTF ties the paragraphs to a list, which is why the bullets are not in
    // the plain text.
    for (const char* control : {"\\b", "\\i", "\\ul", "\\ls1"})
        EXPECT_THAT(may3, HasSubstr(control));
    EXPECT_THAT(storedEntries().at(QDate(2024, 5, 17)).toStdString(), HasSubstr("\\strike"));
}

namespace {

// A database of the layout Almanah keeps (its schema, with the later columns).
void writeAlmanahDatabase(const std::filesystem::path& file)
{
    // An ASSERT failing in this helper returns from the helper only; the calling test goes on. The
    // script adds the plain version 1 entry for 2010-07-14.
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    const char* schema =
        "CREATE TABLE IF NOT EXISTS entries (year INTEGER, month INTEGER, day INTEGER, content TEXT, "
        "PRIMARY KEY (year, month, day));"
        "ALTER TABLE entries ADD COLUMN is_important INTEGER;"
        "ALTER TABLE entries ADD COLUMN edited_year INTEGER;"
        "ALTER TABLE entries ADD COLUMN edited_month INTEGER;"
        "ALTER TABLE entries ADD COLUMN edited_day INTEGER;"
        "ALTER TABLE entries ADD COLUMN version INTEGER DEFAULT 1;"
        "CREATE TABLE IF NOT EXISTS entry_tag (year INTEGER, month INTEGER, day INTEGER, tag TEXT);"
        "INSERT INTO entries (year, month, day, content, version) VALUES (2010, 7, 14, 'Plain old entry', 1);";
    ASSERT_EQ(sqlite3_exec(database, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    // The formatted entry's markup: tag definitions for bold and italic, then text with those tags
    // applied, and a line break inside the text.
    const std::string xml =
        "<text_view_markup>\n <tags>\n  <tag name=\"bold\" priority=\"1\">\n"
        "   <attr name=\"weight\" type=\"gint\" value=\"700\" />\n  </tag>\n"
        "  <tag name=\"italic\" priority=\"2\">\n   <attr name=\"style\" type=\"PangoStyle\" "
        "value=\"PANGO_STYLE_ITALIC\" />\n"
        "  </tag>\n </tags>\n<text>Some <apply_tag name=\"bold\">bold</apply_tag> and "
        "<apply_tag name=\"italic\">italic</apply_tag> text\nnext line</text>\n</text_view_markup>\n";
    // The formatted content is the marker text, then the XML's length as four bytes, most
    // significant first, then the XML. For a length of 300 the loop pushes 0, 0, 1 and 44.
    std::string content = "GTKTEXTBUFFERCONTENTS-0001";
    const auto length = static_cast<std::uint32_t>(xml.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        content.push_back(char((length >> shift) & 0xFF));
    content += xml;
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database,
                                 "INSERT INTO entries (year, month, day, content, version) VALUES (2010, 7, 15, ?, 2)",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    // Bound as a blob with its full size, since the length bytes may be zero. SQLITE_TRANSIENT has
    // SQLite take its own copy before the call returns.
    sqlite3_bind_blob(insert, 1, content.data(), int(content.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(database);
}

}  // namespace

TEST_F(ImportTest, AnAlmanahDatabaseKeepsItsFormatting)
{
    writeDiary({});
    std::filesystem::create_directories(source());
    writeAlmanahDatabase(source() / "diary.db");
    const ToolRun result = run({"import", (source() / "diary.db").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto texts = storedTexts();
    // The version 1 entry comes back as plain text. The version 2 entry comes back with its tagged
    // words kept as bold and italic.
    EXPECT_THAT(texts, ElementsAre(Pair(QDate(2010, 7, 14), "Plain old entry"),
                                   Pair(QDate(2010, 7, 15), "Some bold and italic text\nnext line")));
    const std::string formatted = storedEntries().at(QDate(2010, 7, 15)).toStdString();
    EXPECT_THAT(formatted, HasSubstr("\\b"));
    EXPECT_THAT(formatted, HasSubstr("\\i"));
}

TEST_F(ImportTest, DamagedAlmanahContentIsRefused)
{
    // Content broken off inside its markup, and content whose text element never closes, must both
    // throw std::runtime_error. sizeof less one drops the zero the literal adds, and the explicit
    // size keeps the zero bytes in the length field.
    const char cutShort[] = "GTKTEXTBUFFERCONTENTS-0001\x00\x00\x10\x00<text>";
    EXPECT_THROW(dayvell::tools::almanahContentToRtf(QByteArray(cutShort, sizeof cutShort - 1), 2), std::runtime_error);
    const char unclosed[] = "GTKTEXTBUFFERCONTENTS-0001\x00\x00\x00\x0c<text>a</tex";
    EXPECT_THROW(dayvell::tools::almanahContentToRtf(QByteArray(unclosed, sizeof unclosed - 1), 2), std::runtime_error);
}

TEST_F(ImportTest, TheFormatOptionSaysHowEveryFileIsRead)
{
    struct Case {
        const char* format;
        const char* name;
        std::string bytes;
        const char* text;
        bool bold;
    };
    // --format overrides the extension. A .md read as txt keeps its asterisks, and a .txt read as
    // md or rtf is converted. A name with another extension is read once the format is given.
    const Case cases[] = {
        {"txt", "2001-03-05.md", "some **strong** text", "some **strong** text", false},
        {"md", "2001-03-05.txt", "some **strong** text", "some strong text", true},
        {"rtf", "2001-03-05.txt", std::string(rtfOf("{\\b strong}")), "strong", true},
        {"txt", "2001-03-05.notes", "a name with another extension", "a name with another extension", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Diary and source are cleared for each case, so no earlier case's file is imported again.
        std::filesystem::remove_all(diary());
        std::filesystem::remove_all(source());
        writeDiary({});
        sourceFile(c.name, c.bytes);
        const ToolRun result = run({"import", (source() / c.name).string(), "--format", c.format});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(storedTexts().at(QDate(2001, 3, 5)), c.text);
        EXPECT_EQ(storedEntries().at(QDate(2001, 3, 5)).contains("\\b"), c.bold);
    }
}

TEST_F(ImportTest, TwoFilesForOneDateAreReportedAndAppendKeepsBoth)
{
    sourceFile("2001-03-05.txt", "from the text file");
    sourceFile("2001-03-05.md", "from the *Markdown* file");
    writeDiary({});
    ToolRun result = run({"import", source().string()});
    // Two files for one date and no conflict option: one entry is stored, the date is reported as
    // skipped, and the status is 1. The Markdown file's text is the one kept.
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, HasSubstr("2001-03-05: skipped, two files of this run are for this date"));
    EXPECT_EQ(storedTexts().at(QDate(2001, 3, 5)), "from the Markdown file");

    std::filesystem::remove_all(diary());
    writeDiary({});
    // With append both texts are kept, Markdown first, separated by an empty line, and the status
    // is 0.
    result = run({"import", source().string(), "--on-conflict", "append"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("2001-03-05: two files of this run are for this date"));
    EXPECT_EQ(storedTexts().at(QDate(2001, 3, 5)), "from the Markdown file\n\nfrom the text file");
}

TEST_F(ImportTest, RtfWithBytesBeforeItsStartIsTakenAsTheReaderTakesIt)
{
    writeDiary({});
    // Bytes come before the RTF's opening brace. The stored entry must be the RTF alone, and check
    // must then find nothing wrong.
    sourceFile("2001-03-05.rtf", "\xEF\xBB\xBF\r\n" + std::string(rtfOf("after a mark")));
    const ToolRun result = run({"import", source().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(storedEntries().at(QDate(2001, 3, 5)), rtfOf("after a mark"));
    EXPECT_EQ(run({"check"}).status, 0);
}

TEST_F(ImportTest, EveryRefusedFileIsNamedAtOnce)
{
    writeDiary({{QDate(2001, 3, 5), "old"}});
    sourceFile("2001-03-06.txt", "fine");
    sourceFile("2001-03-07.rtf", "this is not RTF");
    sourceFile("2001-03-08.txt", "fine too");
    sourceFile("2001-03-09.rtf", "nor is this");
    sourceFile("march.txt", "no date in the name");
    const auto before = folderImage(diary());
    std::vector<std::string> arguments{"import"};
    for (const char* name : {"2001-03-06.txt", "2001-03-07.rtf", "2001-03-08.txt", "2001-03-09.rtf", "march.txt"})
        arguments.push_back((source() / name).string());
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.status, 2);
    // All three bad files are named in one run: two that are not RTF and march.txt without a date.
    // Nothing is imported, not even the two valid text files.
    EXPECT_THAT(result.err, HasSubstr("3 files were refused, so nothing was imported"));
    for (const char* name : {"2001-03-07.rtf: is not an RTF document", "2001-03-09.rtf: is not an RTF document",
                             "march.txt: the name is not a date"})
        EXPECT_THAT(result.err, HasSubstr(name));
    EXPECT_EQ(folderImage(diary()), before);
}
