#pragma once

#include "editor/rtf/RtfWriterTables.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class QTextDocument;

namespace dayvell::rtf {

// The document as RTF that other word processors open.
QByteArray writeRtf(const QTextDocument& document);

// Several documents one after another in one RTF file, each beginning a new paragraph. The file's font,
// colour and list tables must cover every document, so its header is known only once the last one is
// written: the documents' RTF is handed out first and the header, which goes before it, last. Only the
// tables are kept between documents. The headers and footers a document was read with are left out, as
// they would stand over every document of the file.
class RtfJoinedWriter {
public:
    // `defaultFamily` is font 0, the file's default.
    explicit RtfJoinedWriter(const QString& defaultFamily) : tables_(defaultFamily) {}

    // The RTF of the next document, to follow what earlier calls returned.
    QByteArray add(const QTextDocument& document);

    using Sink = std::function<void(QByteArrayView rtf)>;
    // The start of the file, with the tables of every document added so far, handed to `sink` in pieces.
    void writeHeader(const Sink& sink) const;

    // What ends the file, after the last document.
    static QByteArray end();

private:
    RtfWriterTables tables_;
    bool started_ = false;
};

}  // namespace dayvell::rtf
