/*
 * Tests the main window's printing commands over entries held in memory, with the printer writing
 * PDF. The store is built on the fixture's entries map. Tests assign entries after SetUp and later
 * read saved text back from it, so the store and the map stay in step. trigger stands in for the
 * user in the dialogs a print opens. It records each file name proposed, answers with chosenFile
 * or cancels, and closes the status form once its job has ended, keeping the status line. Tests
 * then inspect the written PDF through pdf::pages, together with statuses, proposedFiles and the
 * informations list.
 */
#include "MemoryEntryStore.h"
#include "RecordedMessages.h"
#include "support/PdfFile.h"

#include "app/DateTexts.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "print/PrinterSetupDialog.h"
#include "print/TPrintStatusForm.h"
#include "support/WidgetParts.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dayvell;
using dayvell::testing::part;

namespace {

QByteArray rtf(const char* text)
{
    // \pard resets the paragraph and \fs20 sets the font size, so every entry is printed in the
    // same plain style.
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ") + text + "}";
}

// The main window over entries in memory, printing to PDF as on a computer without a printer.
class MainScreenPrintTest : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    QTemporaryDir folder;
    // The map the MemoryEntryStore works on. Tests fill it before goTo and check it after a print
    // for saved typing.
    std::map<QDate, QByteArray> entries;
    std::unique_ptr<TMainScreen> window;
    QStringList statuses;  // the print status line whenever its job ended
    QStringList proposedFiles;  // what the file dialog proposed
    QString chosenFile;  // what the user picks in it; empty cancels it

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Set here as well as in RecordedMessages, so any exit answer asked for during a test is
        // already yes.
        exitAnswer = MessageResultYes;
        window = std::make_unique<TMainScreen>(std::make_unique<MemoryEntryStore>(entries), folder.path());
        // With PDF output and no output file name, a print asks for a file. Tests that set a file
        // name on the printer get no file dialog, as SavesThePageFirst checks.
        window->Printer().setOutputFormat(QPrinter::PdfFormat);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override { window.reset(); }

    void goTo(const QDate& date)
    {
        // Sets the date, finds its record and loads the page, in the same order the window uses.
        window->setDiaryDate(date);
        window->FindDateRecord();
        window->LoadRichText();
    }

    // Triggers a menu item and plays the user of the dialogs it opens: the file dialog gets
    // `chosenFile`, and the print status form is closed with OK once its job is over.
    void trigger(QAction* item)
    {
        // The timer lives on this stack frame and keeps firing inside the dialogs' modal loops
        // while item->trigger() blocks. It stops when trigger returns.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // The proposed path joins the dialog's directory with the last segment of its
                // preselected name.
                proposedFiles << QDir(files->directory()).filePath(files->selectedFiles().value(0).section('/', -1));
                if (chosenFile.isEmpty()) {
                    files->reject();
                } else {
                    // selectFile() leaves the name box alone while it has the focus, so the
                    // name is typed in, as a user would.
                    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                    ASSERT_NE(name, nullptr);
                    name->setText(chosenFile);
                    static_cast<QDialog*>(files)->accept();
                }
            } else if (auto* form = qobject_cast<print::TPrintStatusForm*>(modal);
                       form && part<QPushButton>(*form, "CancelButton")->text() == "OK") {
                statuses << part<QLabel>(*form, "printerstatus")->text();
                part<QPushButton>(*form, "CancelButton")->click();
            }
        });
        user.start(10);
        item->trigger();
    }
};

TEST_F(MainScreenPrintTest, PrintingTheCurrentEntryAsksForAPdfFileAndTellsWhereItWent)
{
    // The date gives the proposed name "Diary 2025-07-14.pdf". It is proposed in the documents
    // folder, or in the home folder if that folder does not exist.
    const QDate day(2025, 7, 14);
    entries = {{day, rtf("Stored words")}};
    goTo(day);
    chosenFile = folder.filePath("entry.pdf");
    trigger(part<QAction>(*window, "PrintcurrentEntryOnly"));

    EXPECT_EQ(statuses, QStringList{"Completed"});
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expectedFolder = QDir(documents).exists() ? documents : QDir::homePath();
    EXPECT_EQ(proposedFiles, QStringList{QDir(expectedFolder).filePath("Diary 2025-07-14.pdf")});
    const QStringList pages = pdf::pages(chosenFile);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(LongDateText(day)));
    EXPECT_TRUE(pages[0].contains("Stored words"));
    // Exactly one information is shown, naming the written file with native separators.
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations[0].contains(QDir::toNativeSeparators(chosenFile))) << informations[0].toStdString();
}

// The file dialog starts where the last PDF files went, while that folder is there; else in the
// documents folder.
TEST_F(MainScreenPrintTest, TheFileDialogStartsInTheFolderLastUsed)
{
    const QDate day(2025, 7, 14);
    entries = {{day, rtf("Stored words")}};
    goTo(day);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString documentsOrHome = QDir(documents).exists() ? documents : QDir::homePath();
    // The prints run in sequence. The first proposes the default folder and saves into letters.
    // The second proposes letters. The third proposes letters and is cancelled because chosenFile
    // is empty. letters is then removed, so the fourth falls back to the default, and it is
    // cancelled too.
    ASSERT_TRUE(QDir(folder.path()).mkpath("letters"));
    chosenFile = folder.filePath("letters/entry.pdf");
    trigger(part<QAction>(*window, "PrintcurrentEntryOnly"));
    chosenFile = folder.filePath("letters/again.pdf");
    trigger(part<QAction>(*window, "PrintCurrentEntryForwardMerged"));
    chosenFile.clear();
    trigger(part<QAction>(*window, "PrintCurrentEntryForwardMerged"));
    ASSERT_TRUE(QDir(folder.filePath("letters")).removeRecursively());
    trigger(part<QAction>(*window, "PrintcurrentEntryOnly"));

    ASSERT_EQ(proposedFiles.size(), 4);
    EXPECT_EQ(QFileInfo(proposedFiles[0]).absolutePath(), documentsOrHome);
    EXPECT_EQ(QFileInfo(proposedFiles[1]).absolutePath(), folder.filePath("letters"));
    EXPECT_EQ(QFileInfo(proposedFiles[2]).absolutePath(), folder.filePath("letters")) << "a cancel changes nothing";
    EXPECT_EQ(QFileInfo(proposedFiles[3]).absolutePath(), documentsOrHome) << "the folder is gone";
}

TEST_F(MainScreenPrintTest, CancellingTheFileDialogPrintsNothingAndSaysSo)
{
    const QDate day(2025, 7, 14);
    entries = {{day, rtf("Stored words")}};
    goTo(day);
    // chosenFile is left empty, so the dialog is rejected.
    trigger(part<QAction>(*window, "PrintCurrentEntryForwardMerged"));
    EXPECT_EQ(statuses, QStringList{"Cancelled: the file dialog was closed without a file name, nothing was printed"});
    EXPECT_EQ(proposedFiles.size(), 1);
    // A forward merged print proposes a range name running from the day to today's date.
    EXPECT_TRUE(proposedFiles.value(0).endsWith(
        QStringLiteral("Diary 2025-07-14 to %1.pdf").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
    // Cancelling shows no information. Only the status line reports it.
    EXPECT_TRUE(informations.isEmpty());
}

// The page is saved first, as moving to another date does: what is printed is what is on screen,
// and afterwards the table stands on the current date again with nothing left unsaved.
TEST_F(MainScreenPrintTest, SavesThePageFirstAndPrintsWhatIsOnScreen)
{
    const QDate day(2025, 7, 14);
    // The next day's entry lets the merged print show that it carries on past the current entry.
    entries = {{day, rtf("Stored words")}, {day.addDays(1), rtf("Next day")}};
    goTo(day);
    part<editor::RichTextEditor>(*window, "WPRichText1")->setFocus();
    QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), "Typed ");
    ASSERT_TRUE(part<TextButton>(*window, "SaveButton")->isVisible());
    // Naming an output file skips the file dialog, which is why proposedFiles stays empty.
    window->Printer().setOutputFileName(folder.filePath("printer.pdf"));
    trigger(part<QAction>(*window, "PrintCurrentEntryForwardMerged"));

    const QString printed = pdf::pages(folder.filePath("printer.pdf")).join("\n");
    // The typed text sits before the stored words, proving the page was saved before printing and
    // not read from the old record.
    EXPECT_TRUE(printed.contains("Typed Stored words"));
    EXPECT_TRUE(printed.contains("Next day"));
    EXPECT_TRUE(proposedFiles.isEmpty());
    EXPECT_EQ(window->diaryDate(), day);
    EXPECT_TRUE(window->entryFound());
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(), "Typed Stored words");
    EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible()) << "nothing left unsaved";
    EXPECT_FALSE(part<TextButton>(*window, "CancelButton")->isVisible());
    // The save reached the entries map, while the next day's entry is left as it was.
    EXPECT_TRUE(entries.at(day).contains("Typed"));
    EXPECT_TRUE(entries.at(day.addDays(1)).contains("Next day"));
}

TEST_F(MainScreenPrintTest, AfterPrintingThePageShowsTheStoredEntryOfTheCurrentDate)
{
    const QDate day(2025, 7, 14);
    entries = {{day, rtf("Stored words")}};
    goTo(day);
    window->Printer().setOutputFileName(folder.filePath("printer.pdf"));
    // The separate-pages variant restores the stored page the same way.
    trigger(part<QAction>(*window, "PrintCurrentEntryForwardSeperatePages"));
    EXPECT_EQ(statuses, QStringList{"Completed"});
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(), "Stored words");
    EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible());
    EXPECT_TRUE(window->entryFound());
}

TEST_F(MainScreenPrintTest, PrintSetupChoosesThePaperAndPrintsNothing)
{
    // Each round resets Letter portrait, and the dialog picks A4 landscape. Rejecting must keep
    // Letter portrait, while accepting applies A4 landscape.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        window->Printer().setPageSize(QPageSize(QPageSize::Letter));
        window->Printer().setPageOrientation(QPageLayout::Portrait);
        // The single shot fires inside the setup dialog's modal loop started by the trigger on the
        // line after it.
        QTimer::singleShot(10, [ok] {
            auto* dialog = qobject_cast<print::PrinterSetupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Print Setup");
            part<QComboBox>(*dialog, "PaperBox")
                ->setCurrentIndex(part<QComboBox>(*dialog, "PaperBox")->findText(QPageSize(QPageSize::A4).name()));
            part<QRadioButton>(*dialog, "LandscapeButton")->setChecked(true);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        part<QAction>(*window, "PrintSetup1")->trigger();
        const QPageLayout paper = window->Printer().pageLayout();
        EXPECT_EQ(paper.pageSize().id(), ok ? QPageSize::A4 : QPageSize::Letter);
        EXPECT_EQ(paper.orientation(), ok ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // Neither round prints, so no PDF appears in the folder.
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.pdf"}).isEmpty());
}

TEST_F(MainScreenPrintTest, PreviewShowsThePagesOfTheMergedRangeAndOfTheCurrentEntry)
{
    // Two days before today, so the merged range up to today includes both stored entries.
    const QDate day = QDate::currentDate().addDays(-2);
    entries = {{day, rtf("Stored words")}, {day.addDays(1), rtf("Next day")}};
    goTo(day);
    for (QAction* item :
         {part<QAction>(*window, "PrintPreviewMerged"), part<QAction>(*window, "PrintPreviewCurrentEntry")}) {
        SCOPED_TRACE(item->text().toStdString());
        int pages = 0;
        // The page count is read by reference into the loop's local before the preview is
        // dismissed.
        QTimer::singleShot(50, [&pages] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
        item->trigger();
        // Both the merged range and the current entry preview as one page here.
        EXPECT_EQ(pages, 1);
    }
    EXPECT_TRUE(informations.isEmpty());
    // Previewing leaves the loaded page unchanged.
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(), "Stored words");

    // The day before has no entry, so previewing the current entry gives one information instead
    // of a dialog.
    goTo(day.addDays(-1));
    part<QAction>(*window, "PrintPreviewCurrentEntry")->trigger();
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations[0].contains("nothing to preview"));
}

}  // namespace
