#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace dayvell::print {

// Where print jobs go: the printer chosen with Print Setup (or the default one), or, on a computer
// without a printer, PDF files on the paper chosen for that printer. The user names the file once
// per run of jobs; declining names none and nothing is printed.
class PrintOutput {
public:
    // Asks where to save a PDF file, proposing a full path; an empty answer declines. With
    // `filePerEntry` the chosen name is not written itself: it names the files of the entries.
    using FileChooser = std::function<QString(const QString& proposedPath, bool filePerEntry)>;
    // Asks once whether the files listed, which exist, may be replaced; false declines the run.
    using ReplaceQuestion = std::function<bool(const QStringList& existingFiles)>;

    // How the PDF files of a run of jobs are named.
    struct PdfNames {
        QString proposedFile;  // file name only, without a folder
        bool filePerEntry = false;  // one file per entry: "<chosen name> - <yyyy-MM-dd>.pdf"
        QDate firstDate;  // the days a run of per-entry files may cover
        QDate lastDate;
    };

    // PDF files are private to their owner (0600). A file that exists is replaced only after
    // `mayReplace` agreed, asked once per run for every file the run may write; a chooser
    // that asked already about the one file it returned is not asked again.
    PrintOutput(QPrinter& chosenPrinter, FileChooser chooseFile, QString documentsFolder,
                ReplaceQuestion mayReplace = {});
    ~PrintOutput();
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    // Whether jobs go to the chosen printer as it is: a real printer, or one whose output already
    // is a file. Otherwise they go to PDF files named by the user.
    bool printsOnPrinter() const;

    // The printer for the job of one entry (or of the merged entries, dated by their first day);
    // asks for the file at the first job of the run. Null when the user declined. Raises
    // std::runtime_error when the file cannot be made private.
    QPrinter* startJob(const PdfNames& names, const QDate& entryDate);

    // A printer on the chosen paper for showing pages on screen.
    QPrinter& previewPrinter();

    bool declined() const { return declined_; }
    // Whether the next job asks the user for the file first.
    bool asksForFile() const { return !printsOnPrinter() && !declined_ && chosenFile_.isEmpty(); }
    QStringList files() const { return files_; }
    // Tells the user where the PDF files went; empty when none was written.
    QString whereItWent() const;

    // A printer writing PDF files at high resolution, on the system's default paper.
    static std::unique_ptr<QPrinter> newPdfPrinter();

    static QString isoDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

private:
    QPrinter& pdfPrinter();
    QString fileOf(const QDate& entryDate, bool filePerEntry) const;
    bool chooseFile(const PdfNames& names);

    QPrinter& chosen_;
    FileChooser chooseFile_;
    ReplaceQuestion mayReplace_;
    QString documentsFolder_;
    std::unique_ptr<QPrinter> pdf_;
    QString chosenFile_;
    bool declined_ = false;
    QStringList files_;
};

}  // namespace dayvell::print
