/*
 * Reads a RedNotebook data folder one month file at a time, in name order, parsing each as YAML.
 * Each day that has text becomes an entry for the sink, with the file's year and month, the day
 * key and that text converted to RTF. The conversion builds a QTextDocument line by line:
 * headings, list items and plain lines each set their own block, and insertInline lays down the
 * text with the inline markers switched on and off.
 */
#include "tools/RedNotebookSource.h"

#include "tools/EntryConversion.h"
#include "tools/ToolError.h"
#include "tools/YamlDocument.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace dayvell::tools {
namespace {

const QRegularExpression& monthFileName()
{
    // Only a four-digit year, a dash, a two-digit month and ".txt" match: "2021-03.txt" does,
    // "2021-3.txt" does not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})\\.txt$"));
    return pattern;
}

std::vector<std::filesystem::path> monthFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // An error, such as a missing folder, ends the listing quietly with what was found so far, so
    // isDataFolder answers false instead of throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (monthFileName().match(QString::fromStdString(it->path().filename().string())).hasMatch())
            files.push_back(it->path());
    }
    // All paths share one folder, so sorting them orders the months by date.
    std::sort(files.begin(), files.end());
    return files;
}

// Inline markers toggle a character property. A marker opens only before a
// character that is not a space and closes only after one, as in the markup
// RedNotebook uses, so "a -- b" and "http://x" stay text.
struct InlineMarker {
    QLatin1String text;
    void (*apply)(QTextCharFormat& format, bool on);
};

// Markers are tried in this order at each position, and each is exactly two characters long.
const InlineMarker kMarkers[] = {
    {QLatin1String("**"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }},
    {QLatin1String("//"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); }},
    {QLatin1String("__"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }},
    {QLatin1String("--"), [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); }},
};

void insertInline(QTextCursor& cursor, const QString& line, QTextCharFormat base)
{
    // active[m] stays true from an opening marker until its matching close, so each marker toggles
    // on its own.
    bool active[std::size(kMarkers)] = {};
    QString pending;
    // Text builds up until a marker takes effect, so each run is inserted with the format in force
    // before that marker.
    auto flush = [&] {
        if (!pending.isEmpty())
            cursor.insertText(pending, base);
        pending.clear();
    };
    for (qsizetype i = 0; i < line.size();) {
        bool matched = false;
        for (std::size_t m = 0; m < std::size(kMarkers); ++m) {
            if (!QStringView(line).mid(i).startsWith(kMarkers[m].text))
                continue;
            const qsizetype after = i + 2;
            const bool opens = !active[m] && after < line.size() && !line[after].isSpace() &&
                               (i == 0 || line[i - 1] != QLatin1Char(':'));
            // Trace of "**a**": at 0 bold opens because 'a' follows, at 2 'a' is kept, at 3 bold
            // closes because 'a' comes before, and "a" is inserted bold.
            const bool closes = active[m] && i > 0 && !line[i - 1].isSpace();
            if (!opens && !closes)
                continue;
            flush();
            active[m] = opens;
            // base is a copy for each line, so a marker left open runs only to the end of its own
            // line.
            kMarkers[m].apply(base, opens);
            i = after;
            matched = true;
            break;
        }
        // A marker that neither opens nor closes goes into the text one character at a time.
        if (!matched)
            pending += line[i++];
    }
    flush();
}

}  // namespace

QByteArray redNotebookMarkupToRtf(const QString& text)
{
    // The number of leading '=' sets the size: "= T =" gives 17 points, "== T ==" 14, and "=== T
    // ===" would give 11 but is raised to 12.
    static const QRegularExpression heading(QStringLiteral("^\\s*(=+)\\s*(.*?)\\s*=+\\s*$"));
    static const QRegularExpression listItem(QStringLiteral("^(\\s*)([-+]) (.*)$"));
    QTextDocument document;
    useDiaryFont(document);
    QTextCursor cursor(&document);
    QTextList* list = nullptr;
    bool first = true;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A block goes before every line but the first, so n lines make n blocks, each with a
        // blank format that carries nothing over from the line before.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        QTextCharFormat format;
        const auto headingMatch = heading.match(line);
        const auto itemMatch = listItem.match(line);
        if (headingMatch.hasMatch()) {
            list = nullptr;
            format.setFontWeight(QFont::Bold);
            format.setFontPointSize(std::max(12, 20 - 3 * int(headingMatch.captured(1).size())));
            // The block's character format is set too, so even an empty heading line keeps the
            // heading's size.
            cursor.setBlockCharFormat(format);
            insertInline(cursor, headingMatch.captured(2), format);
        } else if (itemMatch.hasMatch()) {
            const QTextListFormat::Style style =
                itemMatch.captured(2) == QLatin1String("+") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
            // A marker that differs from the running list, "-" after "+" for example, starts a new
            // list; a matching one adds the block to the list.
            if (list == nullptr || list->format().style() != style) {
                list = cursor.createList(style);
            } else {
                list->add(cursor.block());
            }
            insertInline(cursor, itemMatch.captured(3), format);
        } else {
            // A plain line after list items is removed from the list and its indent set back to 0,
            // and the next item then starts a fresh list.
            if (list != nullptr) {
                list->remove(cursor.block());
                QTextBlockFormat plain = cursor.blockFormat();
                plain.setIndent(0);
                cursor.setBlockFormat(plain);
            }
            list = nullptr;
            insertInline(cursor, line, format);
        }
    }
    return documentToRtf(document);
}

bool RedNotebookSource::isDataFolder(const std::filesystem::path& folder)
{
    return !monthFiles(folder).empty();
}

void RedNotebookSource::read(const ImportedEntrySink& sink) const
{
    const std::vector<std::filesystem::path> files = monthFiles(folder_);
    if (files.empty())
        throw ToolError(folder_.string() + " holds no RedNotebook month files (YYYY-MM.txt)");
    for (const std::filesystem::path& file : files) {
        // Every file passed the pattern when it was listed, so this match always yields the year
        // and month.
        const auto name = monthFileName().match(QString::fromStdString(file.filename().string()));
        const int year = name.captured(1).toInt();
        const int month = name.captured(2).toInt();
        std::ifstream in(file, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened leaves the stream failed without end-of-file, and that is
        // reported here.
        if (!in && !in.eof())
            throw ToolError(file.string() + ": cannot be read");
        YamlNode root;
        try {
            root = parseYaml(bytes);
        } catch (const std::exception& error) {
            throw ToolError(file.string() + ": " + error.what());
        }
        // A month file with no content holds no entries and is skipped.
        if (root.kind == YamlNode::Kind::Empty)
            continue;
        if (root.kind != YamlNode::Kind::Mapping)
            throw ToolError(file.string() + ": not a RedNotebook month file (it maps no days)");
        for (const auto& [key, day] : root.mapping) {
            bool isNumber = false;
            const int dayNumber = QString::fromStdString(key.scalar).toInt(&isNumber);
            // A key that is not a number becomes day 0, which is never valid, so "x" is rejected
            // like "31" in a February file.
            const QDate date(year, month, isNumber ? dayNumber : 0);
            if (!date.isValid())
                throw ToolError(file.string() + ": \"" + key.scalar + "\" is not a day of " + file.stem().string());
            const YamlNode* text = day.find("text");
            // Days without text are skipped.
            if (text == nullptr || text->scalar.empty())
                continue;
            // The last field names the file and day the entry came from.
            sink({date, redNotebookMarkupToRtf(QString::fromStdString(text->scalar)),
                  file.string() + ", day " + key.scalar});
        }
    }
}

}  // namespace dayvell::tools
