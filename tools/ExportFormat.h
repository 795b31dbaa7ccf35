#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace dayvell::tools {

// Writes entries in one open format. Each call returns bytes to write; the
// writer keeps no entry after its call returns.
class ExportFormat {
public:
    // Pictures written beside the text: a file name and its bytes.
    using PictureSink = std::function<void(const QString& fileName, const QByteArray& bytes)>;

    virtual ~ExportFormat() = default;
    virtual QString extension() const = 0;
    // One entry as a file of its own, named `baseName` + extension.
    virtual QByteArray entryFile(const QByteArray& rtf, const QString& baseName, const PictureSink& pictures) const = 0;
    // The parts of one file holding every entry in date order, each under its long date.
    using Sink = std::function<void(QByteArrayView bytes)>;
    virtual void writeOneFileStart(const Sink&) {}
    virtual QByteArray oneFileEntry(const QDate& date, const QByteArray& rtf, const PictureSink& pictures) = 0;
    virtual QByteArray oneFileEnd() { return {}; }
    // Whether the start must cover every entry (RTF's font, colour and list tables): then it is asked
    // for after the last entry, and the entries wait for it in a scratch file.
    virtual bool startFollowsTheEntries() const { return false; }
};

// txt, md, html, rtf; nothing for any other name.
std::unique_ptr<ExportFormat> makeExportFormat(const std::string& name);

// The long date heading of an entry in one file.
QString longDate(const QDate& date);

}  // namespace dayvell::tools
