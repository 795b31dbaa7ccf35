/*
 * Imports diary entries from files whose names are dates. filesIn lists a folder's candidates in
 * name order, dateOfName takes the date from each name, and read turns each file into RTF through
 * entryOf and hands it to the sink. Errors are collected instead of stopping the loop, and after
 * the first refusal no further entry reaches the sink, so one ToolError at the end names every
 * file that was refused.
 */
#include "tools/DatedFileSource.h"

#include "editor/rtf/RtfSource.h"
#include "tools/EntryConversion.h"
#include "tools/MarkdownEntry.h"
#include "tools/ToolError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace dayvell::tools {
namespace {

std::string lowerExtension(const std::filesystem::path& file)
{
    // The extension is lowered so that .RTF or .Md picks the same format as .rtf or .md.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// UTF-8, or Windows-1252 for the older files that are not.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The whole buffer is decoded at once; any invalid sequence sets hasError, and the bytes are
    // then decoded again from the start.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder latin(QStringDecoder::Latin1);
    return latin(bytes);
}

}  // namespace

QDate DatedFileSource::dateOfName(const std::filesystem::path& file, bool anyExtension)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.(txt|md|rtf)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // This pattern takes any single extension without a dot, such as 2024-05-01.html.
    static const QRegularExpression anyPattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.[^.]+$"));
    const auto match = (anyExtension ? anyPattern : pattern).match(QString::fromStdString(file.filename().string()));
    if (!match.hasMatch())
        return {};
    // Digits that match but name no date, such as 2024-13-01, give an invalid QDate, which callers
    // treat as no date.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

std::vector<std::filesystem::path> DatedFileSource::filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The loop stops at the first error, including one set by is_regular_file, and the folder is
    // then reported as unreadable.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && dateOfName(it->path()).isValid())
            files.push_back(it->path());
    }
    if (error)
        throw ToolError(folder.string() + ": cannot be read: " + error.message());
    if (files.empty())
        throw ToolError(folder.string() + " holds no files named YYYY-MM-DD.txt, .md or .rtf");
    // Sorting by path puts the YYYY-MM-DD names in date order.
    std::sort(files.begin(), files.end());
    return files;
}

ImportedEntry DatedFileSource::entryOf(const QDate& date, const std::filesystem::path& file,
                                       const QByteArray& bytes) const
{
    ImportedEntry entry{date, {}, file.string()};
    Format format = format_;
    if (format == Format::ByExtension) {
        const std::string extension = lowerExtension(file);
        // Anything other than .rtf or .md, including .txt, is read as plain text.
        format = extension == ".rtf" ? Format::Rtf : extension == ".md" ? Format::Markdown : Format::Text;
    }
    switch (format) {
    case Format::Rtf:
        // What the diary's reader takes (a byte-order mark or blank lines before the document) is taken,
        // and stored from the document's start on.
        if (!rtf::looksLikeRtf(bytes))
            throw ToolError("is not an RTF document");
        entry.rtf = bytes.sliced(bytes.indexOf("{\\rtf"));
        break;
    case Format::Markdown: {
        MarkdownEntry markdown = markdownToRtf(decodeText(bytes), file.parent_path());
        entry.rtf = std::move(markdown.rtf);
        entry.leftOut = std::move(markdown.leftOut);
        break;
    }
    default:
        entry.rtf = plainTextToRtf(decodeText(bytes));
    }
    return entry;
}

void DatedFileSource::read(const ImportedEntrySink& sink) const
{
    std::vector<std::string> refused;
    for (const std::filesystem::path& file : files_) {
        // With a format given, the name may end in any extension; only ByExtension insists on
        // .txt, .md or .rtf.
        const QDate date = dateOfName(file, format_ != Format::ByExtension);
        if (!date.isValid()) {
            refused.push_back(file.string() + ": the name is not a date of the form YYYY-MM-DD.txt, .md or .rtf");
            continue;
        }
        QFile in(QString::fromStdString(file.string()));
        if (!in.open(QIODevice::ReadOnly)) {
            refused.push_back(file.string() + ": cannot be read: " + in.errorString().toStdString());
            continue;
        }
        ImportedEntry entry;
        try {
            entry = entryOf(date, file, in.readAll());
        } catch (const ToolError& error) {
            refused.push_back(file.string() + ": " + error.what());
            continue;
        }
        // Once a file is refused, nothing is imported: the rest are only read, to name every refusal.
        if (refused.empty())
            sink(std::move(entry));
    }
    // A single refusal is raised as it stands; two or more are joined under a count.
    if (refused.size() == 1)
        throw ToolError(refused.front());
    if (!refused.empty()) {
        std::string message = std::to_string(refused.size()) + " files were refused, so nothing was imported:";
        for (const std::string& why : refused)
            message += "\n  " + why;
        throw ToolError(message);
    }
}

}  // namespace dayvell::tools
