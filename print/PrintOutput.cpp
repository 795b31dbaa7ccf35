/*
 * Decides, job by job, whether printing goes to the chosen printer or to PDF files, and hands back
 * the QPrinter for each job. When no printer is used, the first startJob of a run calls
 * chooseFile, and later jobs reuse chosenFile_. fileOf turns that name into each job's path. A
 * decline is kept in declined_, so no later job asks again. files_ collects the paths that
 * whereItWent reports.
 */
#include "print/PrintOutput.h"

#include "print/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace dayvell::print {

PrintOutput::PrintOutput(QPrinter& chosenPrinter, FileChooser chooseFile, QString documentsFolder,
                         ReplaceQuestion mayReplace)
    : chosen_(chosenPrinter), chooseFile_(std::move(chooseFile)), mayReplace_(std::move(mayReplace)),
      documentsFolder_(std::move(documentsFolder))
{}

PrintOutput::~PrintOutput() = default;

bool PrintOutput::printsOnPrinter() const
{
    // A printer already set to write a file counts as the printer, whatever its format.
    if (!chosen_.outputFileName().isEmpty())
        return true;
    // Only a native printer that Qt reports valid and that has a name is used; anything else falls
    // back to PDF files.
    return chosen_.outputFormat() == QPrinter::NativeFormat && chosen_.isValid() && !chosen_.printerName().isEmpty();
}

std::unique_ptr<QPrinter> PrintOutput::newPdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setCreator(QStringLiteral("Dayvell"));
    return printer;
}

QPrinter& PrintOutput::pdfPrinter()
{
    // The PDF printer is made on first use and kept. Its layout is copied from the chosen printer
    // on every call, so paper picked in Print Setup later still reaches the PDF.
    if (!pdf_)
        pdf_ = newPdfPrinter();
    pdf_->setPageLayout(chosen_.pageLayout());
    return *pdf_;
}

QString PrintOutput::fileOf(const QDate& entryDate, bool filePerEntry) const
{
    if (!filePerEntry)
        return chosenFile_;
    const QFileInfo chosen(chosenFile_);
    // Example: a chosen "Notes.v2.pdf" gives "Notes.v2 - <yyyy-MM-dd>.pdf" in the same folder,
    // since completeBaseName keeps all but the last suffix.
    return chosen.dir().filePath(QStringLiteral("%1 - %2.pdf").arg(chosen.completeBaseName(), isoDate(entryDate)));
}

// False when the user declined, at the file or at replacing what exists.
bool PrintOutput::chooseFile(const PdfNames& names)
{
    const QString answer = chooseFile_(QDir(documentsFolder_).filePath(names.proposedFile), names.filePerEntry);
    if (answer.isEmpty())
        return false;
    chosenFile_ = answer;
    QStringList existing;
    if (names.filePerEntry) {
        // The chooser asked nothing: the name chosen is not written itself.
        const QDate last = names.lastDate.isValid() ? names.lastDate : names.firstDate;
        // Checks every day from firstDate to last. An invalid firstDate checks none, and an
        // invalid lastDate checks firstDate alone.
        for (QDate day = names.firstDate; day.isValid() && day <= last; day = day.addDays(1)) {
            if (const QString file = fileOf(day, true); QFileInfo::exists(file))
                existing << file;
        }
    } else if (QFileInfo(chosenFile_).suffix().isEmpty()) {
        // The chooser asked about the name without ".pdf".
        chosenFile_ += QStringLiteral(".pdf");
        if (QFileInfo::exists(chosenFile_))
            existing << chosenFile_;
    }
    // Without a ReplaceQuestion, any existing file declines the run.
    return existing.isEmpty() || (mayReplace_ && mayReplace_(existing));
}

QPrinter* PrintOutput::startJob(const PdfNames& names, const QDate& entryDate)
{
    if (printsOnPrinter())
        return &chosen_;
    if (declined_)
        return nullptr;
    // Clearing the name keeps an answer whose replacement was refused from being used by a later
    // job.
    if (chosenFile_.isEmpty() && !chooseFile(names)) {
        chosenFile_.clear();
        declined_ = true;
        return nullptr;
    }
    const QString file = fileOf(entryDate, names.filePerEntry);
    makePrivateFile(file);
    QPrinter& printer = pdfPrinter();
    printer.setOutputFileName(file);
    // Single-file runs give the same path at each job, so it is listed once.
    if (!files_.contains(file))
        files_ << file;
    return &printer;
}

QPrinter& PrintOutput::previewPrinter()
{
    return printsOnPrinter() ? chosen_ : pdfPrinter();
}

QString PrintOutput::whereItWent() const
{
    if (files_.isEmpty())
        return {};
    if (files_.size() == 1)
        return QStringLiteral("No printer is installed, so the printout was saved as a PDF file:\n%1")
            .arg(QDir::toNativeSeparators(files_.front()));
    // Example: 12 files list the first 10 names and "... and 2 more".
    constexpr int kNamesShown = 10;
    QStringList names;
    for (const QString& file : files_.mid(0, kNamesShown))
        names << QFileInfo(file).fileName();
    if (files_.size() > kNamesShown)
        names << QStringLiteral("... and %1 more").arg(files_.size() - kNamesShown);
    return QStringLiteral("No printer is installed, so the printout was saved as %1 PDF files in %2:\n%3")
        .arg(files_.size())
        .arg(QDir::toNativeSeparators(QFileInfo(files_.front()).absolutePath()), names.join(QLatin1Char('\n')));
}

}  // namespace dayvell::print
