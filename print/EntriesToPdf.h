#pragma once

#include "print/DateWriting.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>

class QPrinter;

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

class MergedDocument;

// The print jobs' pages written to PDF files with no form and no printer, on the system's default
// paper: one entry as a document of its own under its long date, as the separate job prints it, or
// the entries merged into one document under "Diary Entries", as the merged job prints it. Throws
// when an entry's RTF cannot be loaded or a file cannot be written.
class EntriesToPdf {
public:
    explicit EntriesToPdf(DateWriting dates);
    ~EntriesToPdf();
    EntriesToPdf(const EntriesToPdf&) = delete;
    EntriesToPdf& operator=(const EntriesToPdf&) = delete;

    // False, and no file, for an entry without text: the print jobs print none for it.
    bool writeEntry(const QDate& day, const QByteArray& rtf, const QString& file);

    // The merged document, entries added in date order; an entry without text is left out.
    void addToMerged(const QDate& day, const QByteArray& rtf);
    void writeMerged(const QString& file);

private:
    void drawBandsOf(editor::RichTextEditor& editor);
    MergedDocument& mergedDocument();
    bool load(const QDate& day, const QByteArray& rtf, editor::RichTextEditor& target);
    void print(editor::RichTextEditor& document, const QString& headerText, const QString& file);

    DateWriting dates_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<editor::RichTextEditor> defaults_;
    std::unique_ptr<editor::RichTextEditor> entry_;
    std::unique_ptr<editor::RichTextEditor> merged_;
    std::unique_ptr<MergedDocument> mergedDocument_;
    QString headerText_;
};

}  // namespace dayvell::print
