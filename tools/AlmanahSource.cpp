/*
 * Reads entries from an unencrypted Almanah SQLite database and turns each into a dated RTF entry
 * for import. read checks the file header, opens the database read-only, asks for the version
 * column only if the table has one, and walks the rows in date order. Each row's content goes
 * through almanahContentToRtf to the sink, labelled with its origin. Serialised content is parsed
 * as a magic prefix, a four-byte length and XML. The tag definitions come first, then text with
 * nested apply_tag elements, whose open effects are merged into the character format of each run
 * of text.
 */
#include "tools/AlmanahSource.h"

#include "tools/EntryConversion.h"
#include "tools/ToolError.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dayvell::tools {
namespace {

// sizeof counts the terminating zero, so the prefix proper is 26 bytes and the length field
// follows at offset 26.
constexpr char kSerialisedMagic[] = "GTKTEXTBUFFERCONTENTS-0001";

// What a tag of the buffer does to the characters it covers, read from its
// attributes; Almanah's own tags are also known by name.
struct TagEffect {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

// Only an exact name such as "bold" sets a flag; any other name starts with no effect, and attr
// elements may add one later.
TagEffect effectByName(const QString& name)
{
    TagEffect effect;
    effect.bold = name == QLatin1String("bold");
    effect.italic = name == QLatin1String("italic");
    effect.underline = name == QLatin1String("underline");
    effect.strike = name == QLatin1String("strikethrough");
    return effect;
}

// A numeric weight of 600 or more counts as bold (700 does, 400 does not). Underline counts for
// any value that neither contains NONE nor is "0". Strikethrough needs TRUE in any case, or "1".
// Attribute names not listed here are ignored.
void applyAttribute(TagEffect& effect, const QString& name, const QString& value)
{
    if (name == QLatin1String("weight"))
        effect.bold = value.toInt() >= 600 || value.contains(QLatin1String("BOLD"));
    else if (name == QLatin1String("style"))
        effect.italic = value.contains(QLatin1String("ITALIC")) || value == QLatin1String("2");
    else if (name == QLatin1String("underline"))
        effect.underline = !value.contains(QLatin1String("NONE")) && value != QLatin1String("0");
    else if (name == QLatin1String("strikethrough"))
        effect.strike = value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

// The effects of all open tags are combined, so bold nested in italic gives both. No tag can
// switch a property off, and an empty stack gives a default format.
QTextCharFormat formatOf(const std::vector<TagEffect>& open)
{
    QTextCharFormat format;
    for (const TagEffect& effect : open) {
        if (effect.bold)
            format.setFontWeight(QFont::Bold);
        if (effect.italic)
            format.setFontItalic(true);
        if (effect.underline)
            format.setFontUnderline(true);
        if (effect.strike)
            format.setFontStrikeOut(true);
    }
    return format;
}

QByteArray serialisedToRtf(const QByteArray& content)
{
    const qsizetype magic = qsizetype(sizeof kSerialisedMagic - 1);
    // At least 30 bytes are needed for the prefix and the length, which also keeps the subtraction
    // below from going negative.
    if (content.size() < magic + 4)
        throw std::runtime_error("the formatted content is cut short");
    const auto* lengthBytes = reinterpret_cast<const unsigned char*>(content.constData() + magic);
    // The length is big-endian: bytes 00 00 01 02 give 258.
    const quint32 length = (quint32(lengthBytes[0]) << 24) | (quint32(lengthBytes[1]) << 16) |
                           (quint32(lengthBytes[2]) << 8) | quint32(lengthBytes[3]);
    // Refusing a length larger than the bytes left keeps mid from reading past the content. Any
    // bytes after the declared length are not parsed.
    if (length > quint32(content.size() - magic - 4))
        throw std::runtime_error("the formatted content claims more bytes than it holds");

    QXmlStreamReader xml(content.mid(magic + 4, length));
    std::map<QString, TagEffect> tags;
    QString currentTag;
    std::vector<TagEffect> open;
    bool inText = false;
    QTextDocument document;
    useDiaryFont(document);
    QTextCursor cursor(&document);
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("tag")) {
                currentTag = xml.attributes().value(QLatin1String("name")).toString();
                // A tag starts from its name's effect and its attr children refine it; a second
                // tag of the same name replaces the first.
                tags[currentTag] = effectByName(currentTag);
            } else if (name == QLatin1String("attr") && !currentTag.isEmpty()) {
                applyAttribute(tags[currentTag], xml.attributes().value(QLatin1String("name")).toString(),
                               xml.attributes().value(QLatin1String("value")).toString());
            } else if (name == QLatin1String("text")) {
                inText = true;
            } else if (name == QLatin1String("apply_tag")) {
                const QString tag = xml.attributes().value(QLatin1String("name")).toString();
                const auto known = tags.find(tag);
                // An apply_tag naming a tag never defined falls back to the name rule, so an
                // undefined "bold" still applies bold.
                open.push_back(known != tags.end() ? known->second : effectByName(tag));
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("tag"))
                currentTag.clear();
            else if (name == QLatin1String("apply_tag") && !open.empty())
                open.pop_back();
            else if (name == QLatin1String("text"))
                inText = false;
        } else if (xml.isCharacters() && inText) {
            // Newlines become new blocks: "a\nb" inserts "a", a block, then "b", while "a\n" ends
            // with an empty block. The new block gets empty formats so it does not carry over the
            // last run's styling.
            const QStringList lines = xml.text().toString().split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                if (!lines[i].isEmpty())
                    cursor.insertText(lines[i], formatOf(open));
            }
        }
    }
    // A truncated or malformed XML body stops the loop early and is reported here as a
    // runtime_error, which read turns into a ToolError.
    if (xml.hasError())
        throw std::runtime_error("the formatted content is not well-formed: " + xml.errorString().toStdString());
    return documentToRtf(document);
}

// These deleters let unique_ptr close the database and finalise the statement on every path,
// including each throw below.
struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

QByteArray almanahContentToRtf(const QByteArray& content, int version)
{
    // Content with the magic prefix is parsed as serialised even when its version says 1.
    // Everything else is read as UTF-8 plain text.
    if (version >= 2 || content.startsWith(kSerialisedMagic))
        return serialisedToRtf(content);
    return plainTextToRtf(QString::fromUtf8(content));
}

bool AlmanahSource::isDatabase(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // A file shorter than 16 bytes fails the gcount check; only the first 15 bytes are compared
    // with the text.
    return in.gcount() == sizeof head && std::string(head, 15) == "SQLite format 3";
}

void AlmanahSource::read(const ImportedEntrySink& sink) const
{
    const std::string where = database_.string();
    if (!isDatabase(database_))
        throw ToolError(where + ": not an unencrypted Almanah database (an SQLite file)");
    sqlite3* raw = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is owned before the
    // result is checked; a null handle means SQLite could not allocate one.
    const int opened = sqlite3_open_v2(where.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> database(raw);
    if (opened != SQLITE_OK)
        throw ToolError(where + ": cannot be opened: " + (raw ? sqlite3_errmsg(raw) : "out of memory"));

    const bool hasVersion =
        sqlite3_exec(database.get(), "SELECT version FROM entries LIMIT 0", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string query = std::string("SELECT year, month, day, content, ") + (hasVersion ? "version" : "1") +
                              " FROM entries ORDER BY year, month, day";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(database.get(), query.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK)
        throw ToolError(where + ": not an Almanah database: " + sqlite3_errmsg(database.get()));
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement(rawStatement);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const QDate date(sqlite3_column_int(statement.get(), 0), sqlite3_column_int(statement.get(), 1),
                         sqlite3_column_int(statement.get(), 2));
        const std::string origin = where + ", entry of " + std::to_string(sqlite3_column_int(statement.get(), 0)) +
                                   "-" + std::to_string(sqlite3_column_int(statement.get(), 1)) + "-" +
                                   std::to_string(sqlite3_column_int(statement.get(), 2));
        // A stored date such as month 13 is invalid and stops the whole import at that row.
        if (!date.isValid())
            throw ToolError(origin + ": not a date");
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), 3));
        // A NULL content gives a null pointer with size 0, which makes an empty entry.
        const QByteArray content(bytes, sqlite3_column_bytes(statement.get(), 3));
        try {
            sink({date, almanahContentToRtf(content, sqlite3_column_int(statement.get(), 4)), origin});
        } catch (const ToolError&) {
            throw;
        } catch (const std::runtime_error& error) {
            throw ToolError(origin + ": " + error.what());
        }
    }
    // The loop also ends on a step error, so anything but SQLITE_DONE is reported as a failed
    // read.
    if (step != SQLITE_DONE)
        throw ToolError(where + ": reading failed: " + sqlite3_errmsg(database.get()));
}

}  // namespace dayvell::tools
