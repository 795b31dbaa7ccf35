#include "print/PrintOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace dayvell::print {

PrintOutput::PrintOutput(QPrinter& chosenPrinter, FileChooser chooseFile, QString documentsFolder)
    : chosen_(chosenPrinter), chooseFile_(std::move(chooseFile)), documentsFolder_(std::move(documentsFolder))
{}

PrintOutput::~PrintOutput() = default;

bool PrintOutput::printsOnPrinter() const
{
    if (!chosen_.outputFileName().isEmpty())
        return true;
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
    if (!pdf_)
        pdf_ = newPdfPrinter();
    pdf_->setPageLayout(chosen_.pageLayout());
    return *pdf_;
}

QPrinter* PrintOutput::startJob(const PdfNames& names, const QDate& entryDate)
{
    if (printsOnPrinter())
        return &chosen_;
    if (declined_)
        return nullptr;
    if (chosenFile_.isEmpty()) {
        chosenFile_ = chooseFile_(QDir(documentsFolder_).filePath(names.proposedFile), names.filePerEntry);
        if (chosenFile_.isEmpty()) {
            declined_ = true;
            return nullptr;
        }
        if (QFileInfo(chosenFile_).suffix().isEmpty())
            chosenFile_ += QStringLiteral(".pdf");
    }
    QString file = chosenFile_;
    if (names.filePerEntry) {
        const QFileInfo chosen(chosenFile_);
        file = chosen.dir().filePath(QStringLiteral("%1 - %2.pdf").arg(chosen.completeBaseName(), isoDate(entryDate)));
    }
    QPrinter& printer = pdfPrinter();
    printer.setOutputFileName(file);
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
