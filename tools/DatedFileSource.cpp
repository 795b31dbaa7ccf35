#include "tools/DatedFileSource.h"

#include "tools/EntryConversion.h"
#include "tools/ToolError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace dayvell::tools {
namespace {

std::string lowerExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// UTF-8, or Windows-1252 for the older files that are not.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder latin(QStringDecoder::Latin1);
    return latin(bytes);
}

}  // namespace

QDate DatedFileSource::dateOfName(const std::filesystem::path& file)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.(txt|md|rtf)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromStdString(file.filename().string()));
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

std::vector<std::filesystem::path> DatedFileSource::filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && dateOfName(it->path()).isValid())
            files.push_back(it->path());
    }
    if (error)
        throw ToolError(folder.string() + ": cannot be read: " + error.message());
    if (files.empty())
        throw ToolError(folder.string() + " holds no files named YYYY-MM-DD.txt, .md or .rtf");
    std::sort(files.begin(), files.end());
    return files;
}

void DatedFileSource::read(const ImportedEntrySink& sink) const
{
    for (const std::filesystem::path& file : files_) {
        const QDate date = dateOfName(file);
        if (!date.isValid())
            throw ToolError(file.string() + ": the name is not a date of the form YYYY-MM-DD.txt, .md or .rtf");
        QFile in(QString::fromStdString(file.string()));
        if (!in.open(QIODevice::ReadOnly))
            throw ToolError(file.string() + ": cannot be read: " + in.errorString().toStdString());
        const QByteArray bytes = in.readAll();
        const std::string extension = lowerExtension(file);
        ImportedEntry entry{date, {}, file.string()};
        if (extension == ".rtf") {
            if (!bytes.trimmed().startsWith("{\\rtf"))
                throw ToolError(file.string() + ": is not an RTF document");
            entry.rtf = bytes;
        } else if (extension == ".md") {
            entry.rtf = markdownToRtf(decodeText(bytes), QString::fromStdString(file.parent_path().string()));
        } else {
            entry.rtf = plainTextToRtf(decodeText(bytes));
        }
        sink(std::move(entry));
    }
}

}  // namespace dayvell::tools
