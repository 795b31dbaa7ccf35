#include "print/PrintOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace dayvell::print {

PrintOutput::PrintOutput(QPrinter& chosenPrinter, FileChooser chooseFile, QString documentsFolder)
    : m_chosen(chosenPrinter), m_chooseFile(std::move(chooseFile)), m_documentsFolder(std::move(documentsFolder))
{
}

PrintOutput::~PrintOutput() = default;

bool PrintOutput::printsOnPrinter() const
{
    if (!m_chosen.outputFileName().isEmpty())
        return true;
    return m_chosen.outputFormat() == QPrinter::NativeFormat && m_chosen.isValid()
        && !m_chosen.printerName().isEmpty();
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
    if (!m_pdf)
        m_pdf = newPdfPrinter();
    m_pdf->setPageLayout(m_chosen.pageLayout());
    return *m_pdf;
}

QPrinter* PrintOutput::startJob(const PdfNames& names, const QDate& entryDate)
{
    if (printsOnPrinter())
        return &m_chosen;
    if (m_declined)
        return nullptr;
    if (m_chosenFile.isEmpty()) {
        m_chosenFile = m_chooseFile(QDir(m_documentsFolder).filePath(names.proposedFile), names.filePerEntry);
        if (m_chosenFile.isEmpty()) {
            m_declined = true;
            return nullptr;
        }
        if (QFileInfo(m_chosenFile).suffix().isEmpty())
            m_chosenFile += QStringLiteral(".pdf");
    }
    QString file = m_chosenFile;
    if (names.filePerEntry) {
        const QFileInfo chosen(m_chosenFile);
        file = chosen.dir().filePath(QStringLiteral("%1 - %2.pdf").arg(chosen.completeBaseName(), isoDate(entryDate)));
    }
    QPrinter& printer = pdfPrinter();
    printer.setOutputFileName(file);
    if (!m_files.contains(file))
        m_files << file;
    return &printer;
}

QPrinter& PrintOutput::previewPrinter()
{
    return printsOnPrinter() ? m_chosen : pdfPrinter();
}

QString PrintOutput::whereItWent() const
{
    if (m_files.isEmpty())
        return {};
    if (m_files.size() == 1)
        return QStringLiteral("No printer is installed, so the printout was saved as a PDF file:\n%1")
            .arg(QDir::toNativeSeparators(m_files.front()));
    constexpr int kNamesShown = 10;
    QStringList names;
    for (const QString& file : m_files.mid(0, kNamesShown))
        names << QFileInfo(file).fileName();
    if (m_files.size() > kNamesShown)
        names << QStringLiteral("... and %1 more").arg(m_files.size() - kNamesShown);
    return QStringLiteral("No printer is installed, so the printout was saved as %1 PDF files in %2:\n%3")
        .arg(m_files.size())
        .arg(QDir::toNativeSeparators(QFileInfo(m_files.front()).absolutePath()), names.join(QLatin1Char('\n')));
}

}  // namespace dayvell::print
