// The main window's printing: Print Setup, the three print commands and the print previews.
#include "app/TMainScreen.h"

#include "app/DateTexts.h"
#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/WindowPlacement.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetupDialog.h"
#include "print/TPrintStatusForm.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace dayvell {
namespace {

// One lookup of the day's date in the table, then its text read in memory.
print::EntryOfDay entriesOf(EntryStore& store)
{
    // The returned function holds the store by reference, so the store must outlive it. Each call
    // moves the store's current record to the day asked for, and a day with no record gives
    // nullopt rather than an empty text.
    return [&store](const QDate& day) -> std::optional<QByteArray> {
        if (!store.FindDateRecord(day))
            return std::nullopt;
        return store.LoadRichText();
    };
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder does not exist on disk.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

print::PrintOutput::FileChooser askForPdfFile(QWidget* parent)
{
    return [parent](const QString& proposedPath, bool filePerEntry) {
        // A single file is named by the user directly, so the dialog's usual overwrite question
        // stays on.
        if (!filePerEntry)
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the printout as a PDF file"), proposedPath,
                                                QStringLiteral("PDF files (*.pdf)"));
        // The name chosen is not written itself, so there is nothing to overwrite.
        return QFileDialog::getSaveFileName(
            parent, QStringLiteral("Save the entries as PDF files, each named after this name and its date"),
            proposedPath, QStringLiteral("PDF files (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    };
}

// One question for every file a run would replace.
bool mayReplacePdfFiles(const QStringList& existing)
{
    // At most ten names are listed; for 13 existing files the list shows 10 names, then "... and 3
    // more".
    constexpr int kNamesShown = 10;
    QStringList names;
    for (const QString& file : existing.mid(0, kNamesShown))
        names << QFileInfo(file).fileName();
    if (existing.size() > kNamesShown)
        names << QStringLiteral("... and %1 more").arg(existing.size() - kNamesShown);
    // One file is named by its full native path; for several, the folder shown is taken from the
    // first file.
    const QString question =
        existing.size() == 1
            ? QStringLiteral("%1 already exists.\nDo you want to replace it?")
                  .arg(QDir::toNativeSeparators(existing[0]))
            : QStringLiteral("These %1 files already exist in %2 and would be replaced:\n%3\n\nDo you want to replace "
                             "them?")
                  .arg(existing.size())
                  .arg(QDir::toNativeSeparators(QFileInfo(existing[0]).absolutePath()), names.join(QLatin1Char('\n')));
    return AskConfirm(question);
}

print::DateWriting dateWriting()
{
    // Short form first, then long form, in the order print::DateWriting takes them.
    return {[](const QDate& day) { return ShortDateText(day); }, [](const QDate& day) { return LongDateText(day); }};
}

QString unreadableReport(const QList<print::UnreadableDay>& days)
{
    // An empty text means no day failed, and callers show nothing for it.
    if (days.isEmpty())
        return {};
    QStringList lines{QStringLiteral("These entries could not be read and were left out:")};
    for (const print::UnreadableDay& day : days)
        lines << QStringLiteral("%1: %2").arg(ShortDateText(day.day), day.reason);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// PDF files are proposed in the folder the last ones went to, else in the documents folder.
QString TMainScreen::pdfFolder() const
{
    return !lastPdfFolder_.isEmpty() && QDir(lastPdfFolder_).exists() ? lastPdfFolder_ : documentsFolder();
}

void TMainScreen::rememberPdfFolder(const print::PrintOutput& output)
{
    // The folder of the first file written is kept; when no file was written, the last folder
    // stays as it was.
    if (!output.files().isEmpty())
        lastPdfFolder_ = QFileInfo(output.files().front()).absolutePath();
}

QPrinter& TMainScreen::Printer()
{
    // The printer is made on first use and then kept, so the choices made in Print Setup carry
    // over to every later print.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TMainScreen::PrintSetup1Click()
{
    print::PrinterSetupDialog dialog(Printer(), this);
    dialog.adjustSize();
    CenterOverMainScreen(&dialog);
    dialog.exec();
}

void TMainScreen::PrintcurrentEntryOnlyClick()
{
    PrintReport(QString::fromLatin1(print::TPrintStatusForm::kCurrentOnly));
}

void TMainScreen::PrintCurrentEntryForwardMergedClick()
{
    PrintReport(QString::fromLatin1(print::TPrintStatusForm::kMultipleMerge));
}

void TMainScreen::PrintCurrentEntryForwardSeperatePagesClick()
{
    PrintReport(QString::fromLatin1(print::TPrintStatusForm::kMultipleSeparate));
}

void TMainScreen::PrintReport(const QString& mode)
{
    EntryStore& store = openStore();
    // The page is saved first, so the print reads the current typing from the store.
    SaveButtonClick();
    print::PrintOutput output(Printer(), askForPdfFile(this), pdfFolder(), &mayReplacePdfFiles);
    QList<print::UnreadableDay> unreadable;
    {
        // The form lives in its own scope so that it is gone before the page is put back; the
        // unreadable days are copied out of it first.
        print::TPrintStatusForm form(
            entriesOf(store), output, *entryEditor_, diaryDate_, dateWriting(),
            [](const QString& text) { ReportError(text); }, this);
        CenterOverMainScreen(&form);
        form.PrintMode = mode;
        form.exec();
        unreadable = form.unreadableDays();
    }
    // Printing looks up other dates through the same store and moves its current record, so the
    // current date's record is found again before any later save.
    putPageBackAfterPrinting();
    rememberPdfFolder(output);
    // The report of where the output went comes first, then the unreadable days; each is shown
    // only when it is not empty.
    for (const QString& text : {output.whereItWent(), unreadableReport(unreadable)})
        if (!text.isEmpty())
            ShowInformation(text);
}

void TMainScreen::putPageBackAfterPrinting()
{
    FindDateRecord();
    // The page was saved before printing: it shows what was printed.
    LoadRichText();
}

void TMainScreen::PrintPreviewCurrentEntryClick()
{
    SaveButtonClick();
    print::PrintOutput output(Printer(), askForPdfFile(this), pdfFolder(), &mayReplacePdfFiles);
    print::PrintPreview preview(entriesOf(openStore()), output, *entryEditor_, dateWriting(), this);
    bool shown = false;
    // On an exception the page is still put back before the error goes on, so the store points at
    // the current date again.
    try {
        shown = preview.showEntry(diaryDate_);
    } catch (...) {
        putPageBackAfterPrinting();
        throw;
    }
    putPageBackAfterPrinting();
    rememberPdfFolder(output);
    // showEntry gives false when no entry is stored for the current date.
    if (!shown)
        ShowInformation(
            QStringLiteral("No entry is stored for %1, so there is nothing to preview.").arg(LongDateText(diaryDate_)));
}

void TMainScreen::PrintPreviewMergedClick()
{
    SaveButtonClick();
    print::PrintOutput output(Printer(), askForPdfFile(this), pdfFolder(), &mayReplacePdfFiles);
    print::PrintPreview preview(entriesOf(openStore()), output, *entryEditor_, dateWriting(), this);
    try {
        preview.showMerged(diaryDate_);
    } catch (...) {
        putPageBackAfterPrinting();
        throw;
    }
    putPageBackAfterPrinting();
    rememberPdfFolder(output);
    // The merged preview reports unreadable days the same way PrintReport does.
    if (const QString report = unreadableReport(preview.unreadableDays()); !report.isEmpty())
        ShowInformation(report);
}

}  // namespace dayvell
