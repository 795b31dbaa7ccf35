/*
 * Drives the print status form through whole print jobs, using entries kept in a map and a PDF
 * QPrinter that writes into a temporary folder. The fixture's run() builds a PrintOutput whose
 * file and replace questions are lambdas that record what they were asked and return preset
 * answers. It also builds a form whose day lookup records each day, can throw for a damaged day
 * and can run a test hook mid-job. Inside the form's event loop, a timer presses OK once the
 * button offers it, or presses Cancel after a quiet spell, reading the status line first. Tests
 * then check that outcome, the recorded questions and lookups, and the PDF files and their page
 * text; a fixed clock pins today, so every forward range ends on the same day.
 */
#include "editor/editor_case_name.h"
#include "support/FixedClock.h"
#include "support/PdfFile.h"

#include "app/DateTexts.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/PrintedPage.h"
#include "print/TPrintStatusForm.h"
#include "support/WidgetParts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <set>

using dayvell::LongDateText;
using dayvell::ShortDateText;
using dayvell::editor::RichTextEditor;
using dayvell::print::DateWriting;
using dayvell::print::PrintOutput;
using dayvell::print::TPrintStatusForm;
using dayvell::testing::part;

namespace {

// Forward jobs run from the current date through this day inclusive. From a current date nine days
// earlier, the form looks up ten days.
const QDate kToday(2026, 3, 10);
// run() hands this clock to each form, so the end of a range does not follow the real date.
const dayvell::testing::FixedClock clock(kToday);
// The status line shows the first, short form, as the unreadable-day test expects. Headings on
// printed pages show the second, long form.
const DateWriting dates{[](const QDate& day) { return ShortDateText(day); },
                        [](const QDate& day) { return LongDateText(day); }};

// Wraps the body in a minimal RTF with one Arial font. The body goes through toLatin1, so RTF
// control words in it pass through, while characters outside Latin-1 do not survive.
QByteArray rtf(const QString& body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 " + body.toLatin1() + "}";
}

// Each line ends in \par, so 200 lines make 200 paragraphs, which gives the header test the three
// or more pages it asserts.
QByteArray longEntry(int lines)
{
    QString body;
    for (int i = 1; i <= lines; ++i)
        body += QStringLiteral("Line %1 of a long entry\\par ").arg(i);
    return rtf(body);
}

// What a run of the form left behind.
struct Outcome {
    QString status;  // the status line when the job ended
    bool buttonBecameOk = false;  // the job turned Cancel into OK by itself
    QStringList failures;  // failures reported by the form
};

// Runs the print status form over entries kept in memory, printing to PDF files in a temporary
// folder as on a computer without a printer.
class PrintJobsTest : public ::testing::Test {
protected:
    // Holds every PDF the tests write. The Documents folder passed to PrintOutput shows up in
    // proposed names, while pdfFiles() lists only this folder's top level.
    QTemporaryDir folder;
    // A day missing from the map is looked up as no entry. A day mapped to a null QByteArray is
    // returned as present but empty.
    std::map<QDate, QByteArray> entries;
    // Lookups of these days throw after being recorded, with a message naming a memo file.
    std::set<QDate> unreadable;
    std::vector<QDate> lookups;
    // Called inside the lookup with the running form, before the entry is returned. Tests use it
    // to press Cancel or read the status mid-job.
    std::function<void(TPrintStatusForm&, const QDate&)> duringLookup;
    QPrinter printer{QPrinter::HighResolution};
    QStringList proposals;
    // One flag per file question, kept in step with proposals. It is true when the job writes one
    // file per entry.
    std::vector<bool> filePerEntryAsked;
    QString answer;  // the file chosen in the file dialog; empty declines
    std::function<void()> whenAsked;  // runs as the file dialog opens
    // Each element is the list of existing files named by one replace question; replaceAnswer is
    // what that question returns.
    std::vector<QStringList> replaceAsked;
    bool replaceAnswer = true;
    RichTextEditor defaults;
    // Both are rebuilt by each run() and kept afterwards, so tests can read whereItWent() and
    // unreadableDays() of the last job.
    std::unique_ptr<PrintOutput> output;
    std::unique_ptr<TPrintStatusForm> form;

    void SetUp() override
    {
        // Without a usable temporary folder no test can place its files, so the fixture stops
        // here.
        ASSERT_TRUE(folder.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // The default file answer. A separate job derives one name per entry from it, inserting "
        // - " and the short date before .pdf.
        answer = path("Printout.pdf");
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Builds a fresh output and form for one job in the given mode from the given current date. It
    // runs the form's dialog loop until the form closes and returns what the timer saw.
    Outcome run(const QString& mode, const QDate& current)
    {
        output = std::make_unique<PrintOutput>(
            printer,
            [this](const QString& proposed, bool filePerEntry) {
                // Runs before anything is recorded, so a test sees the form as it stands when the
                // file dialog would open.
                if (whenAsked)
                    whenAsked();
                proposals << proposed;
                filePerEntryAsked.push_back(filePerEntry);
                return answer;
            },
            folder.filePath(QStringLiteral("Documents")),
            [this](const QStringList& existing) {
                replaceAsked.push_back(existing);
                return replaceAnswer;
            });
        // Declared before the form because the failure callback appends to it by reference.
        Outcome outcome;
        form = std::make_unique<TPrintStatusForm>(
            [this](const QDate& day) -> std::optional<QByteArray> {
                lookups.push_back(day);
                // *form is already set here, because the lookup only runs once exec() starts,
                // after make_unique has returned.
                if (duringLookup)
                    duringLookup(*form, day);
                // The throw comes after the day is recorded, so lookups still lists an unreadable
                // day.
                if (unreadable.count(day))
                    throw std::runtime_error("The memo of record 3 in /x/DAYVELL.FPT is damaged");
                const auto found = entries.find(day);
                return found == entries.end() ? std::nullopt : std::optional<QByteArray>(found->second);
            },
            *output, defaults, current, dates, [&outcome](const QString& text) { outcome.failures << text; });
        // Set before exec(), since the job reads today from this clock while it runs.
        form->setClock(clock);
        // The mode is a plain string. AnyOtherModeWordStartsNoJob shows that only the exact
        // constants start a job.
        form->PrintMode = mode;

        // Presses OK as soon as the button offers it; a job that stops with Cancel still shown is
        // cancelled first, as the user would.
        QTimer presser;
        // At 10 ms a tick, 50 ticks give the job about half a second to offer OK before the timer
        // cancels it. cancelledHere keeps the status read before that Cancel, so the OK press that
        // follows does not overwrite it.
        int idleTicks = 0;
        bool cancelledHere = false;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            // part<> finds a child widget by its object name.
            if (part<QPushButton>(*form, "CancelButton")->text() == "OK") {
                if (!cancelledHere) {
                    outcome.status = part<QLabel>(*form, "printerstatus")->text();
                    outcome.buttonBecameOk = true;
                }
                // Pressing OK accepts the dialog, which ends exec() below.
                part<QPushButton>(*form, "CancelButton")->click();
            } else if (++idleTicks > 50) {
                outcome.status = part<QLabel>(*form, "printerstatus")->text();
                cancelledHere = true;
                part<QPushButton>(*form, "CancelButton")->click();
            }
        });
        presser.start(10);
        // exec() runs a local event loop in which the job, the timer and any queued clicks all
        // run. It returns once OK has been pressed.
        form->exec();
        return outcome;
    }

    QStringList pdfFiles() const
    {
        // Lists only *.pdf files directly in the folder, sorted by name, so comparisons against
        // fixed lists are stable.
        return QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
};

TEST_F(PrintJobsTest, SeparateJobPrintsOneDocumentPerEntryHeadedByItsLongDate)
{
    const QDate first(2026, 3, 1);
    // Five entries: two printed days separated by gaps, a null text, an RTF with no characters,
    // and one more printed day. The two empty entries produce no file.
    entries = {{first, rtf("First day")},
               {first.addDays(2), rtf("Third day")},
               {first.addDays(3), QByteArray()},  // empty text
               {first.addDays(4), rtf("")},  // a document without a character
               {first.addDays(6), rtf("Seventh day")}};
    const Outcome outcome = run(TPrintStatusForm::kMultipleSeparate, first);

    EXPECT_EQ(outcome.status, "Completed");
    // One question covers the whole separate job. The proposed name spans the current date to
    // today and sits in the Documents folder.
    EXPECT_EQ(proposals, QStringList{path("Documents/Diary 2026-03-01 to 2026-03-10.pdf")});
    EXPECT_EQ(filePerEntryAsked, std::vector<bool>{true});
    // The answer Printout.pdf becomes one file per printed entry, each named with its entry's
    // short date.
    EXPECT_EQ(pdfFiles(),
              (QStringList{"Printout - 2026-03-01.pdf", "Printout - 2026-03-03.pdf", "Printout - 2026-03-07.pdf"}));
    const struct {
        QString file;
        QDate day;
        QString text;
    } printed[] = {{"Printout - 2026-03-01.pdf", first, "First day"},
                   {"Printout - 2026-03-03.pdf", first.addDays(2), "Third day"},
                   {"Printout - 2026-03-07.pdf", first.addDays(6), "Seventh day"}};
    for (const auto& p : printed) {
        const QStringList pages = pdf::pages(path(p.file));
        ASSERT_EQ(pages.size(), 1) << p.file.toStdString();
        EXPECT_TRUE(pages[0].contains(LongDateText(p.day))) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(p.text)) << pages[0].toStdString();
    }
    // Every calendar day of the range is looked up once, in order.
    ASSERT_EQ(lookups.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lookups[std::size_t(i)], first.addDays(i));
}

// Printouts hold entry text: private whatever the umask, and a file that
// exists is replaced only after one question naming every such file.
TEST_F(PrintJobsTest, PdfFilesArePrivateAndReplacedOnlyWhenAllowed)
{
    const QDate first(2026, 3, 1);
    entries = {{first, rtf("First day")}, {first.addDays(2), rtf("Third day")}};
    const auto writeOld = [this](const QString& name) {
        QFile old(path(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    };
    const auto contents = [this](const QString& name) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // A umask of 022 would leave new files readable by group and others. The permission check
    // below shows the printouts clear those bits anyway.
    const mode_t savedMask = ::umask(022);
    writeOld("Printout - 2026-03-03.pdf");
    writeOld("Printout - 2026-03-09.pdf");  // in the range, without an entry

    replaceAnswer = false;
    // Declining the replace question cancels the job before any file is written: the old file
    // keeps its text and the first day's file never appears.
    Outcome outcome = run(TPrintStatusForm::kMultipleSeparate, first);
    EXPECT_THAT(outcome.status.toStdString(), ::testing::HasSubstr("Cancelled"));
    ASSERT_EQ(replaceAsked.size(), 1u);
    // Both existing names arrive in one question, including the file for the day that has no
    // entry.
    EXPECT_EQ(replaceAsked[0], (QStringList{path("Printout - 2026-03-03.pdf"), path("Printout - 2026-03-09.pdf")}));
    EXPECT_EQ(contents("Printout - 2026-03-03.pdf"), "old");
    EXPECT_FALSE(QFile::exists(path("Printout - 2026-03-01.pdf")));

    replaceAsked.clear();
    replaceAnswer = true;
    // Replacement is allowed this time. There is still a single question, and the old file now
    // holds a PDF.
    outcome = run(TPrintStatusForm::kMultipleSeparate, first);
    EXPECT_EQ(outcome.status, "Completed");
    EXPECT_EQ(replaceAsked.size(), 1u);
    EXPECT_TRUE(contents("Printout - 2026-03-03.pdf").startsWith("%PDF"));
    for (const QString& name : {"Printout - 2026-03-01.pdf", "Printout - 2026-03-03.pdf"})
        EXPECT_EQ(QFile::permissions(path(name)).toInt() & 0x0077, 0) << name.toStdString();

    // The file dialog asked about "Single", not about "Single.pdf" that is written.
    writeOld("Single.pdf");
    answer = path("Single");
    replaceAsked.clear();
    replaceAnswer = false;
    // The replace question is declined, so the single-entry job leaves the old Single.pdf
    // untouched.
    run(TPrintStatusForm::kCurrentOnly, first);
    EXPECT_EQ(replaceAsked, std::vector<QStringList>{{path("Single.pdf")}});
    EXPECT_EQ(contents("Single.pdf"), "old");
    ::umask(savedMask);
}

TEST_F(PrintJobsTest, TellsWhereThePdfFilesWent)
{
    const QDate first(2026, 2, 20);
    // Twelve entries on consecutive days, all within the range up to today, give twelve files.
    for (int i = 0; i < 12; ++i)
        entries[first.addDays(i)] = rtf(QStringLiteral("Entry %1").arg(i));
    run(TPrintStatusForm::kMultipleSeparate, first);
    const QString told = output->whereItWent();
    EXPECT_TRUE(
        told.contains(QStringLiteral("saved as 12 PDF files in %1").arg(QDir::toNativeSeparators(folder.path()))))
        << told.toStdString();
    // The message lists ten file names. The first day's name is among them and the twelfth day's
    // is not; the remaining two are counted as "... and 2 more".
    EXPECT_TRUE(told.contains("Printout - 2026-02-20.pdf"));
    EXPECT_FALSE(told.contains("Printout - 2026-03-03.pdf"));
    EXPECT_TRUE(told.endsWith("... and 2 more"));

    // Removed so the single job meets no existing file and asks no replace question.
    QFile::remove(answer);
    run(TPrintStatusForm::kCurrentOnly, first);
    // For one file, the message ends with its full path in native separators.
    EXPECT_TRUE(output->whereItWent().endsWith(
        QStringLiteral("saved as a PDF file:\n%1").arg(QDir::toNativeSeparators(answer))))
        << output->whereItWent().toStdString();
}

TEST_F(PrintJobsTest, CurrentEntryOnlyPrintsTheCurrentDateAlone)
{
    const QDate current(2026, 2, 14);
    entries = {{current, rtf("Valentine")}, {current.addDays(1), rtf("Next day")}};
    const Outcome outcome = run(TPrintStatusForm::kCurrentOnly, current);

    EXPECT_EQ(outcome.status, "Completed");
    // The proposed name carries only the one date, and filePerEntry is false for a single-file
    // job.
    EXPECT_EQ(proposals, QStringList{path("Documents/Diary 2026-02-14.pdf")});
    EXPECT_EQ(filePerEntryAsked, std::vector<bool>{false});
    EXPECT_EQ(pdfFiles(), QStringList{"Printout.pdf"});
    const QStringList pages = pdf::pages(answer);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(LongDateText(current)));
    EXPECT_TRUE(pages[0].contains("Valentine"));
    EXPECT_FALSE(pages[0].contains("Next day"));
    // Only the current date is read; the following day's entry is never looked up.
    EXPECT_EQ(lookups, std::vector<QDate>{current});
}

// Days that print nothing: the status still ends "Completed" and no file is asked for.
TEST_F(PrintJobsTest, NothingToPrintAsksForNoFile)
{
    // The third case starts the day after today, so its forward range holds no day.
    const struct {
        const char* name;
        const char* mode;
        QDate current;
        QByteArray entry;  // stored for the current date when not null
    } cases[] = {
        {"current date without entry", TPrintStatusForm::kCurrentOnly, QDate(2026, 3, 4), QByteArray()},
        {"current entry empty", TPrintStatusForm::kCurrentOnly, QDate(2026, 3, 4), rtf("")},
        {"separate from a date later than today", TPrintStatusForm::kMultipleSeparate, kToday.addDays(1),
         rtf("future")},
    };
    // Each case clears what the previous one recorded and removes the default output file, so
    // leftovers cannot pass the checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entries.clear();
        lookups.clear();
        proposals.clear();
        QFile::remove(answer);
        if (!c.entry.isNull())
            entries[c.current] = c.entry;
        const Outcome outcome = run(c.mode, c.current);
        EXPECT_EQ(outcome.status, "Completed");
        EXPECT_TRUE(proposals.isEmpty());
        EXPECT_TRUE(pdfFiles().isEmpty());
    }
}

TEST_F(PrintJobsTest, MergedJobPrintsDateHeadingsInDateOrderUnderOneHeader)
{
    const QDate first(2026, 3, 2);
    // Entries are given out of date order, and the map sorts them. The day before the current date
    // lies outside the range.
    entries = {{first.addDays(5), rtf("Entry five")},
               {first, rtf("Entry zero")},
               {first.addDays(2), rtf("")},  // empty: no heading
               {first.addDays(3), rtf("Entry three")},
               {first.addDays(-1), rtf("Before the range")}};
    const Outcome outcome = run(TPrintStatusForm::kMultipleMerge, first);

    EXPECT_EQ(outcome.status, "Completed");
    EXPECT_EQ(proposals, QStringList{path("Documents/Diary 2026-03-02 to 2026-03-10.pdf")});
    ASSERT_EQ(pdfFiles(), QStringList{"Printout.pdf"});
    const QStringList pages = pdf::pages(answer);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    // The merged document has one header at its top, above every date heading.
    EXPECT_TRUE(text.trimmed().startsWith("Diary Entries")) << text.toStdString();
    const QList<std::pair<QDate, QString>> expected = {
        {first, "Entry zero"}, {first.addDays(3), "Entry three"}, {first.addDays(5), "Entry five"}};
    // at moves forward through the text. Each long date heading must come after the previous body,
    // and each body after its own heading, which proves date order.
    qsizetype at = 0;
    for (const auto& [day, body] : expected) {
        const qsizetype heading = text.indexOf(LongDateText(day), at);
        ASSERT_GT(heading, at) << LongDateText(day).toStdString() << "\n" << text.toStdString();
        at = text.indexOf(body, heading);
        ASSERT_GT(at, heading) << body.toStdString();
    }
    // The empty entry gets no heading of its own.
    EXPECT_FALSE(text.contains(LongDateText(first.addDays(2))));
    EXPECT_FALSE(text.contains("Before the range"));
}

TEST_F(PrintJobsTest, EveryPageOfALongEntryCarriesTheHeader)
{
    const QDate day(2026, 3, 5);
    // Entries of 200 and 120 lines: the single-entry job prints only the first, the merged job
    // prints both.
    entries = {{day, longEntry(200)}, {day.addDays(1), longEntry(120)}};
    struct {
        const char* mode;
        QString header;
    } cases[] = {{TPrintStatusForm::kCurrentOnly, LongDateText(day)},
                 {TPrintStatusForm::kMultipleMerge, "Diary Entries"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each pass removes the previous output, so the pages read below come only from this job.
        QFile::remove(answer);
        run(c.mode, day);
        const QStringList pages = pdf::pages(answer);
        // This makes sure the header check also covers continuation pages, not only the first.
        ASSERT_GE(pages.size(), 3);
        for (const QString& page : pages) {
            EXPECT_TRUE(page.trimmed().startsWith(c.header)) << page.left(200).toStdString();
            // No page numbers: the only digits are those of the text and the dates.
            EXPECT_FALSE(page.contains(QRegularExpression("Page \\d"))) << page.left(200).toStdString();
        }
    }
}

// The current date later than today: the forward jobs process no day.
TEST_F(PrintJobsTest, MergedJobFromADateLaterThanTodayPrintsTheEmptyDocument)
{
    // Even today's entry stays out, because the range starts the day after today.
    entries = {{kToday.addDays(1), rtf("Tomorrow")}, {kToday, rtf("Today")}};
    const Outcome outcome = run(TPrintStatusForm::kMultipleMerge, kToday.addDays(1));

    EXPECT_EQ(outcome.status, "Completed");
    // No day is looked up, yet the merged job still writes a one-page PDF holding only its header.
    EXPECT_TRUE(lookups.empty());
    const QStringList pages = pdf::pages(answer);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].trimmed(), "Diary Entries");
}

TEST_F(PrintJobsTest, CancelWhileTheMergedJobGathersPrintsNothing)
{
    const QDate first(2026, 3, 1);
    for (int i = 0; i < 10; ++i)
        entries[first.addDays(i)] = rtf(QStringLiteral("Entry %1").arg(i));
    // A direct click happens inside the fourth day's lookup. The merged job gathers every day
    // before asking for a file, so it stops with no proposal and no file.
    duringLookup = [&](TPrintStatusForm& running, const QDate& day) {
        if (day == first.addDays(3))
            part<QPushButton>(running, "CancelButton")->click();
    };
    const Outcome outcome = run(TPrintStatusForm::kMultipleMerge, first);

    EXPECT_EQ(outcome.status, "Cancelled");
    EXPECT_EQ(lookups.back(), first.addDays(3));
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_TRUE(pdfFiles().isEmpty());
}

TEST_F(PrintJobsTest, CancelDuringASeparateJobKeepsWhatWasSentAndStops)
{
    const QDate first(2026, 3, 1);
    for (int i = 0; i < 6; ++i)
        entries[first.addDays(i)] = rtf(QStringLiteral("Entry %1").arg(i));
    // The queued click waits for the event loop, which the job reaches between days. By then the
    // third day's entry is already under way.
    duringLookup = [&](TPrintStatusForm& running, const QDate& day) {
        if (day == first.addDays(2))
            QTimer::singleShot(0, part<QPushButton>(running, "CancelButton"),
                               &QPushButton::click);  // handled between days
    };
    const Outcome outcome = run(TPrintStatusForm::kMultipleSeparate, first);

    EXPECT_EQ(outcome.status, "Cancelled");
    // The entry whose printing had begun is printed whole; later days are not looked up.
    EXPECT_EQ(pdfFiles(),
              (QStringList{"Printout - 2026-03-01.pdf", "Printout - 2026-03-02.pdf", "Printout - 2026-03-03.pdf"}));
    // The lookup that queued the Cancel is the last one made.
    EXPECT_EQ(lookups.back(), first.addDays(2));
}

// The file dialog opens over the form as painted, not over an empty frame.
TEST_F(PrintJobsTest, TheFormIsOnTheScreenBeforeTheFileIsAskedFor)
{
    // Counts paint events that reach the form. Returning false lets every event go on as usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint && qobject_cast<TPrintStatusForm*>(watched) != nullptr;
            return false;
        }
    } counter;
    // Installed on the application, the filter sees events meant for every object, including the
    // form.
    QApplication::instance()->installEventFilter(&counter);
    entries = {{kToday, rtf("Today")}};
    int paintsWhenAsked = -1;
    // Takes the count at the moment the file question is asked. A count above zero means the form
    // had already been painted.
    whenAsked = [&] { paintsWhenAsked = counter.paints; };
    EXPECT_EQ(run(TPrintStatusForm::kCurrentOnly, kToday).status, "Completed");
    QApplication::instance()->removeEventFilter(&counter);
    EXPECT_GT(paintsWhenAsked, 0);
}

// A Cancel pressed, or waiting to be handled, before the first entry is printed ends the job
// without asking for a file: blaming the file dialog would be wrong, and the question pointless.
TEST_F(PrintJobsTest, CancelBeforeTheFileIsAskedForAsksNothing)
{
    const QDate first(2026, 3, 1);
    entries = {{first.addDays(2), rtf("Entry")}};
    // Both a Cancel handled at once and one still queued when the lookup returns must stop the job
    // before the file question.
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "handled");
        duringLookup = [&](TPrintStatusForm& running, const QDate& day) {
            // Only the day with the single entry presses Cancel; earlier days are looked up
            // without it.
            if (day != first.addDays(2))
                return;
            if (queued)
                QTimer::singleShot(0, part<QPushButton>(running, "CancelButton"), &QPushButton::click);
            else
                part<QPushButton>(running, "CancelButton")->click();
        };
        proposals.clear();
        const Outcome outcome = run(TPrintStatusForm::kMultipleSeparate, first);
        EXPECT_EQ(outcome.status, "Cancelled");
        EXPECT_TRUE(proposals.isEmpty());
        EXPECT_TRUE(pdfFiles().isEmpty());
    }
}

TEST_F(PrintJobsTest, AnUnreadableEntryIsLeftOutAndTheJobGoesOn)
{
    const QDate first(2026, 3, 6);
    for (int i = 0; i < 3; ++i)
        entries[first.addDays(i)] = rtf(QStringLiteral("Entry %1").arg(i));
    // The middle of three days throws on lookup, and the other two must still print in both modes.
    unreadable = {first.addDays(1)};
    for (const char* mode : {TPrintStatusForm::kMultipleMerge, TPrintStatusForm::kMultipleSeparate}) {
        SCOPED_TRACE(mode);
        QString statusAfterDamagedDay;
        // Read while the day after the damaged one is looked up, so the status shows what the job
        // said about the damaged day.
        duringLookup = [&](TPrintStatusForm& running, const QDate& day) {
            if (day == first.addDays(2))
                statusAfterDamagedDay = part<QLabel>(running, "printerstatus")->text();
        };
        const Outcome outcome = run(mode, first);
        EXPECT_EQ(outcome.status, "Completed");
        EXPECT_EQ(statusAfterDamagedDay,
                  QStringLiteral("Not printed %1: the entry cannot be read").arg(ShortDateText(first.addDays(1))));
        // The form keeps each unreadable day, with the thrown message as its reason.
        ASSERT_EQ(form->unreadableDays().size(), 1);
        EXPECT_EQ(form->unreadableDays()[0].day, first.addDays(1));
        EXPECT_TRUE(form->unreadableDays()[0].reason.contains("DAYVELL.FPT"));
        QString printed;
        for (const QString& file : pdfFiles())
            printed += pdf::pages(path(file)).join("\n");
        EXPECT_TRUE(printed.contains("Entry 0"));
        EXPECT_TRUE(printed.contains("Entry 2"));
        EXPECT_FALSE(printed.contains("Entry 1"));
        // Removing the files lets the next mode's pass see only its own output.
        for (const QString& file : pdfFiles())
            QFile::remove(path(file));
    }
}

TEST_F(PrintJobsTest, AnyOtherModeWordStartsNoJob)
{
    // Wrong case, a trailing space, a shortened word and an empty string: none of these matches a
    // mode constant.
    for (const QString mode : {"currentonly", "MULTIPLEMERGE ", "MULTIPLE", ""}) {
        SCOPED_TRACE(mode.toStdString());
        entries = {{kToday, rtf("Today")}};
        const Outcome outcome = run(mode, kToday);
        EXPECT_FALSE(outcome.buttonBecameOk);  // only the user's Cancel ends it
        // With no job the status never changes, so the timer reads "Printing" before its idle
        // Cancel.
        EXPECT_EQ(outcome.status, "Printing");
        EXPECT_TRUE(lookups.empty());
        EXPECT_TRUE(pdfFiles().isEmpty());
    }
}

TEST_F(PrintJobsTest, DecliningTheFileDialogPrintsNothingAndSaysSo)
{
    const QDate first(2026, 3, 1);
    entries = {{first, rtf("One")}, {first.addDays(1), rtf("Two")}};
    // An empty answer declines the file dialog.
    answer.clear();
    for (const char* mode : {TPrintStatusForm::kMultipleSeparate, TPrintStatusForm::kMultipleMerge}) {
        SCOPED_TRACE(mode);
        proposals.clear();
        lookups.clear();
        const Outcome outcome = run(mode, first);
        EXPECT_EQ(outcome.status, "Cancelled: the file dialog was closed without a file name, nothing was printed");
        // Each mode asks exactly once before giving up.
        EXPECT_EQ(proposals.size(), 1);
        EXPECT_TRUE(pdfFiles().isEmpty());
    }
    // The separate job stops at its first entry.
    EXPECT_EQ(lookups.size(), 10u);
}

TEST_F(PrintJobsTest, PrintingFailureOfTheMergedJobShowsAnErrorAndKeepsCancel)
{
    entries = {{kToday, rtf("Today")}};
    // The answer's folder does not exist, so the PDF cannot be started there.
    answer = path("no/such/folder/out.pdf");
    const Outcome outcome = run(TPrintStatusForm::kMultipleMerge, kToday);
    // The error leaves Cancel in place. Only the timer's idle Cancel closes the form, after
    // reading the error status.
    EXPECT_FALSE(outcome.buttonBecameOk);
    EXPECT_TRUE(outcome.status.startsWith("Error - Cannot start printing on the file")) << outcome.status.toStdString();
    EXPECT_TRUE(outcome.status.contains("no/such/folder/out.pdf"));
    // The user's Cancel then ends it.
    EXPECT_EQ(part<QLabel>(*form, "printerstatus")->text(), "Cancelled");
}

TEST_F(PrintJobsTest, PrintingFailureOfTheSeparateJobIsReportedAndStopsIt)
{
    entries = {{kToday.addDays(-1), rtf("Yesterday")}, {kToday, rtf("Today")}};
    answer = path("no/such/folder/out.pdf");
    const Outcome outcome = run(TPrintStatusForm::kMultipleSeparate, kToday.addDays(-1));
    EXPECT_FALSE(outcome.buttonBecameOk);
    // The separate job reports its failure once, through the callback, for the file of its first
    // day, the day before today.
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_TRUE(outcome.failures[0].contains("no/such/folder/out - 2026-03-09.pdf"))
        << outcome.failures[0].toStdString();
    // The job stops after that first day, and today is never looked up.
    EXPECT_EQ(lookups.size(), 1u);
}

TEST_F(PrintJobsTest, APrinterWhoseOutputIsAFilePrintsThereWithoutAsking)
{
    // A printer already set to write a file skips the file question and any where-it-went message.
    printer.setOutputFileName(path("chosen.pdf"));
    entries = {{kToday, rtf("Today")}};
    run(TPrintStatusForm::kCurrentOnly, kToday);
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_EQ(pdfFiles(), QStringList{"chosen.pdf"});
    EXPECT_TRUE(output->whereItWent().isEmpty());
}

TEST_F(PrintJobsTest, ThePdfTakesThePaperOfThePrinterWithItsFontsEmbedded)
{
    entries = {{kToday, rtf("Some {\\b bold} and {\\i italic} words")}};
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QString size;
    } cases[] = {{"A4", QPageSize::A4, "595 x 842 pts (A4)"}, {"Letter", QPageSize::Letter, "612 x 792 pts (letter)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.setPageSize(QPageSize(c.paper));
        QFile::remove(answer);
        run(TPrintStatusForm::kMultipleMerge, kToday);
        EXPECT_EQ(pdf::info(answer, "Page size"), c.size);
        const QStringList fonts = pdf::fonts(answer);
        ASSERT_GE(fonts.size(), 2);  // bold italic heading and the entry's regular text
        for (const QString& font : fonts)
            EXPECT_TRUE(font.contains(QRegularExpression("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")))
                << "not embedded: " << font.toStdString();
    }
}

TEST_F(PrintJobsTest, MergedDocumentKeepsPicturesAndFormats)
{
    // The picture comes from an RTF file in the test data. The merged PDF must still hold at least
    // one image and a bold font.
    QFile picture(QStringLiteral(DAYVELL_TEST_DATA "/rtf/picture.rtf"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    entries = {{kToday.addDays(-1), picture.readAll()}, {kToday, rtf("{\\b Bold} words")}};
    run(TPrintStatusForm::kMultipleMerge, kToday.addDays(-1));
    EXPECT_GE(pdf::imageCount(answer), 1);
    EXPECT_TRUE(pdf::fonts(answer).join("\n").contains("Bold"));
}

// The page in twips comes from the printer's whole sheet; the margins are one inch.
TEST(PrintJobsPrintedPageTest, PageSizeIsThePrintersWholeSheetInTwips)
{
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        int resolution;
        int widthPixels, heightPixels, widthTwips, heightTwips;
    } cases[] = {
        {"Letter at 600 dpi", QPageSize::Letter, QPageLayout::Portrait, 600, 5100, 6600, 12240, 15840},
        {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape, 600, 6600, 5100, 15840, 12240},
        {"A4 at 1200 dpi", QPageSize::A4, QPageLayout::Portrait, 1200, 9917, 14033, 11900, 16839},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(c.resolution);
        printer.setPageSize(QPageSize(c.paper));
        printer.setPageOrientation(c.orientation);
        EXPECT_EQ(dayvell::print::TruePrinterPageWidth(printer), c.widthPixels);
        EXPECT_EQ(dayvell::print::TruePrinterPageHeight(printer), c.heightPixels);
        RichTextEditor editor;
        dayvell::print::SetWPPageSize(editor, printer);
        // The four margins are 1440 twips each, one inch, followed by the page width and height.
        EXPECT_EQ(editor.pageLayout(),
                  (dayvell::editor::PageLayout{1440, 1440, 1440, 1440, c.widthTwips, c.heightTwips}));
    }
}

// ---- the form itself

TEST_F(PrintJobsTest, FormLooksAsDesignedAndOnlyItsOkButtonClosesIt)
{
    // This form only shows its layout and keys. Its lookup finds nothing, and exec() is never
    // called on it.
    output = std::make_unique<PrintOutput>(
        printer, [](const QString&, bool) { return QString(); }, folder.path());
    TPrintStatusForm shown([](const QDate&) { return std::nullopt; }, *output, defaults, kToday, dates,
                           [](const QString&) {});
    EXPECT_EQ(shown.windowTitle(), "Print Status");
    EXPECT_EQ(shown.size(), QSize(307, 154));
    EXPECT_FALSE(shown.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(part<QLabel>(shown, "printerstatus")->geometry(), QRect(29, 22, 259, 50));
    EXPECT_EQ(part<QLabel>(shown, "printerstatus")->objectName(), "printerstatus");
    EXPECT_EQ(part<QPushButton>(shown, "CancelButton")->geometry(), QRect(109, 104, 89, 33));
    EXPECT_EQ(part<QLabel>(shown, "printerstatus")->text(), "Printing");
    EXPECT_EQ(part<QPushButton>(shown, "CancelButton")->text(), "Cancel");
    EXPECT_FALSE(shown.CancelPressed);

    shown.show();
    QTest::keyClick(&shown, Qt::Key_Return);  // Enter does not cancel
    EXPECT_EQ(part<QPushButton>(shown, "CancelButton")->text(), "Cancel");
    // While the button still reads Cancel, close() leaves the form open.
    shown.close();
    EXPECT_TRUE(shown.isVisible());

    // Escape acts as the Cancel key: it sets CancelPressed, writes "Cancelled" and turns the
    // button into the default OK.
    QTest::keyClick(&shown, Qt::Key_Escape);
    EXPECT_TRUE(shown.CancelPressed);
    EXPECT_EQ(part<QLabel>(shown, "printerstatus")->text(), "Cancelled");
    EXPECT_EQ(part<QPushButton>(shown, "CancelButton")->text(), "OK");
    EXPECT_TRUE(part<QPushButton>(shown, "CancelButton")->isDefault());
    QTest::keyClick(&shown, Qt::Key_Escape);  // no longer the Esc button
    EXPECT_TRUE(shown.isVisible());
    // close() is still refused. Only Return on the default OK, below, accepts the dialog.
    shown.close();
    EXPECT_TRUE(shown.isVisible());
    QTest::keyClick(&shown, Qt::Key_Return);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(shown.result(), QDialog::Accepted);
}

}  // namespace
