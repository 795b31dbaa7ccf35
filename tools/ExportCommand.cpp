/*
 * Runs the export command: it reads each entry of the diary, keeps those inside the date range and
 * writes them through a StagedOutput, either as one file per entry in the folder OUT or as the
 * single file OUT. An ExportFormat chosen by name does the writing, except for pdf, where
 * EntriesToPdf does it; exportEntry picks one of five ways to write an entry from these and
 * --one-file. For one file, the format's start goes first unless the format says its start follows
 * the entries. In that case the entries wait in a scratch file and are moved behind the start once
 * it is written. The output is committed only after the last entry has been handled.
 */
#include "print/EntriesToPdf.h"
#include "tools/DateRange.h"
#include "tools/DiaryLock.h"
#include "tools/DiaryPassword.h"
#include "tools/DiaryReader.h"
#include "tools/ExportFormat.h"
#include "tools/StagedOutput.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

QDate dateOf(const DiaryRecord& entry)
{
    // The stored date key becomes ISO text (YYYY-MM-DD) through isoDateOfKey and is then parsed
    // into a QDate.
    return QDate::fromString(QString::fromStdString(isoDateOfKey(entry.dateKey)), Qt::ISODate);
}

int runExport(const CommandLine& line, const ToolContext& context)
{
    const std::optional<std::string> to = line.value("to");
    if (!to)
        throw ToolError("say where to write with --to OUT");
    // The command takes no positional arguments, so the first one found is reported as unexpected.
    if (!line.positionals().empty())
        throw ToolError("unexpected argument \"" + line.positionals().front() + "\"");
    // The format defaults to txt. After this block exactly one of format and pdf is set: pdf never
    // goes through makeExportFormat, whose null result means the name is unknown.
    const std::string formatName = line.value("format", "txt");
    std::unique_ptr<ExportFormat> format;
    std::unique_ptr<print::EntriesToPdf> pdf;
    if (formatName == "pdf")
        pdf = std::make_unique<print::EntriesToPdf>(print::DateWriting{longDate, longDate});
    else if (!(format = makeExportFormat(formatName)))
        throw ToolError("unknown format \"" + formatName + "\"; use txt, md, html, rtf or pdf");
    const DateRange range = dateRangeOf(line);

    const DiaryFiles files = diaryOf(line, context);
    const DiaryLock lock(files);
    lock.reportRecovery(context.out);
    DiaryReader reader(files);
    // A password is asked for only when the diary is encrypted, and each candidate is tried on the
    // reader itself.
    if (reader.isEncrypted())
        askDiaryPassword(context, line.has("password-stdin"),
                         [&](std::string_view password) { return reader.usePassword(password); });

    const bool oneFile = line.has("one-file");
    const std::filesystem::path out(*to);
    // With --one-file, OUT names a file, so staging happens in its parent folder, or in "." when
    // it has none. For example "out/all.html" stages in "out" and "all.html" stages in ".".
    // Without --one-file, OUT is the folder.
    const std::filesystem::path folder = oneFile ? (out.has_parent_path() ? out.parent_path() : ".") : out;
    const std::string oneFileName = out.filename().string();
    // A --to that ends in a separator, such as "out/", has an empty file name and is refused here.
    if (oneFile && oneFileName.empty())
        throw ToolError("--one-file needs a file name in --to");
    DiaryLeftovers leftovers(files.folder);
    StagedOutput output(folder, line.has("force"), platform::FileSystem::posix(), &leftovers);
    // Picture files, which Markdown asks for, are written as separate files in the output folder
    // beside the entries.
    const ExportFormat::PictureSink pictures = [&](const QString& name, const QByteArray& bytes) {
        output.writeFile(name.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
    };
    // put appends to a named output file, so a single file grows one entry at a time.
    auto put = [&](const std::string& name, QByteArrayView bytes) {
        output.append(name, std::string_view(bytes.data(), std::size_t(bytes.size())));
    };
    // The scratch file's name is OUT's name with ".entries" added, so "all.rtf" waits in
    // "all.rtf.entries".
    const bool startFollowsTheEntries = oneFile && format && format->startFollowsTheEntries();
    const std::string waitingEntries = oneFileName + ".entries";

    // Writes one entry; false when it makes no file (a PDF of an entry without text).
    auto exportEntry = [&](const QDate& date, const QByteArray& rtf) {
        const QString baseName = date.toString(Qt::ISODate);
        // A merged PDF only collects entries here; it is laid out and written once, after the
        // loop.
        if (pdf && oneFile) {
            pdf->addToMerged(date, rtf);
        } else if (pdf) {
            const std::string name = baseName.toStdString() + ".pdf";
            // EntriesToPdf writes the PDF itself at the staged path. false means it made no file
            // (an entry without text), so the entry is neither registered with output nor counted.
            if (!pdf->writeEntry(date, rtf, QString::fromStdString(output.stagedPath(name).string())))
                return false;
            output.addWritten(name);
        } else if (startFollowsTheEntries) {
            // The entry cannot follow the start yet because the start is only known after the last
            // entry, so it goes to the scratch file.
            const QByteArray bytes = format->oneFileEntry(date, rtf, pictures);
            output.appendScratch(waitingEntries, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        } else if (oneFile) {
            put(oneFileName, format->oneFileEntry(date, rtf, pictures));
        } else {
            // Each entry gets its own file, named by its ISO date plus the format's extension,
            // with any pictures written beside it.
            const QByteArray bytes = format->entryFile(rtf, baseName, pictures);
            output.writeFile((baseName + QLatin1Char('.') + format->extension()).toStdString(),
                             std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
        return true;
    };

    std::size_t exported = 0;
    std::size_t failed = 0;
    const ExportFormat::Sink putStart = [&](QByteArrayView bytes) { put(oneFileName, bytes); };
    // Formats whose start needs nothing from the entries write it before the first entry. PDF has
    // no separate start.
    if (oneFile && format && !startFollowsTheEntries)
        format->writeOneFileStart(putStart);
    for (const DiaryRecord& entry : reader.entries()) {
        const QDate date = dateOf(entry);
        // Entries outside the range are skipped silently and are not counted anywhere.
        if (!range.contains(date))
            continue;
        try {
            if (exportEntry(date, QByteArray::fromStdString(reader.entryText(entry))))
                ++exported;
        } catch (const ToolError&) {
            // A ToolError comes from the output, so it ends the run before commit. Any other
            // exception belongs to one entry: that entry is reported on err, counted as failed,
            // and the loop goes on.
            throw;  // the output failed: nothing is written
        } catch (const std::exception& error) {
            context.err << date.toString(Qt::ISODate).toStdString() << ": not exported: " << error.what() << "\n";
            ++failed;
        }
    }
    if (startFollowsTheEntries) {
        format->writeOneFileStart(putStart);
        // With no entry exported, nothing was appended to the scratch file, so there is nothing to
        // move behind the start.
        if (exported > 0)
            output.moveScratchToEnd(waitingEntries, oneFileName);
    }
    // The end is written for every one-file ExportFormat, whether its start came before or after
    // the entries.
    if (oneFile && format)
        put(oneFileName, format->oneFileEnd());
    if (oneFile && pdf) {
        pdf->writeMerged(QString::fromStdString(output.stagedPath(oneFileName).string()));
        output.addWritten(oneFileName);
    }
    output.commit();
    // The count covers only entries that produced output, so PDF entries without text are left out
    // of it.
    context.out << "Exported " << exported << (exported == 1 ? " entry" : " entries") << " to " << out.string() << "\n";
    if (failed > 0)
        context.out << failed << (failed == 1 ? " entry" : " entries") << " could not be read and were left out\n";
    // Any entry that failed makes the result kProblemsFound, even though the other entries were
    // still written.
    return failed == 0 ? kDone : kProblemsFound;
}

}  // namespace

ToolCommand exportCommand()
{
    // The option lists give first the options that take a value, read with line.value, and then
    // the flags, tested with line.has.
    return {"export",
            "writes the entries out as text, Markdown, HTML, RTF or PDF files",
            "Usage: dayvell-tool export --to OUT [--format txt|md|html|rtf|pdf] [--from YYYY-MM-DD]\n"
            "                           [--until YYYY-MM-DD] [--one-file] [--force] [--diary FOLDER]\n"
            "                           [--password-stdin]\n"
            "Writes one file per entry into the folder OUT, named YYYY-MM-DD.txt (.md, .html, .rtf), or with\n"
            "--one-file the single file OUT holding the entries in date order, each under its long date.\n"
            "txt is the entry's plain text, each list item after its label and indented by its level; md\n"
            "and html keep its formatting as far as they can (pictures are files beside the Markdown and\n"
            "embedded in the HTML); rtf is the entry as stored; pdf is laid out as the program prints: one\n"
            "entry a document under its long date, or with --one-file the entries merged under \"Diary\n"
            "Entries\" (entries without text make no PDF).\n"
            "Files appear only once all are complete. An existing file is not overwritten without --force.\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "Exit status: 0 done, 1 some entries could not be read, 2 could not run.\n",
            {{"to", "format", "from", "until"}, {"one-file", "force", "password-stdin"}},
            runExport};
}

}  // namespace dayvell::tools
