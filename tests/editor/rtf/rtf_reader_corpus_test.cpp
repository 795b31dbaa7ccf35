// The reader's cases, read from the corpus in tests/data/rtf-reader: each case an RTF input beside what
// the reader must make of it. Its README says the format.
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "rtf_document_description.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// Case files are the .txt files here; a "file: " line names an input relative to kInputFolder.
const QString kCorpusFolder = QStringLiteral(DAYVELL_TEST_DATA "/rtf-reader");
const QString kInputFolder = QStringLiteral(DAYVELL_TEST_DATA "/rtf");

// PlainText compares rtfToPlainText; BothTexts compares the same and also the document's text
// against it; Document compares describeReadDocument.
enum class CheckKind { PlainText, BothTexts, Document };

struct Check {
    CheckKind kind;
    QString expected;
    // The line of the block's opening fence, where a failing check is reported.
    int line;
};

// One case runs from its "## name" line to the next; a fault of the corpus file outside any case
// also travels as a CorpusCase named "file", so it fails as a test of its own.
struct CorpusCase {
    QString path;
    QString name;
    int line = 0;
    QByteArray rtf;
    bool hasInput = false;
    std::vector<Check> checks;
    QString error;  // what is wrong with the case itself
    int errorLine = 0;
};

void PrintTo(const CorpusCase& corpusCase, std::ostream* out)
{
    *out << QFileInfo(corpusCase.path).fileName().toStdString() << ':' << corpusCase.line << ' '
         << corpusCase.name.toStdString();
}

// An input line as bytes: ⟨hex …⟩ stands for the bytes it lists, everything else for its UTF-8 bytes.
bool appendInputLine(const QByteArray& line, QByteArray& rtf)
{
    // The brackets are matched as their UTF-8 bytes, as the line is never decoded; "a⟨7b 0d⟩z"
    // appends a, 0x7b, 0x0d and z.
    static const QByteArray open = QStringLiteral("\u27e8").toUtf8();
    static const QByteArray close = QStringLiteral("\u27e9").toUtf8();
    qsizetype from = 0;
    while (from < line.size()) {
        const qsizetype start = line.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = line.indexOf(close, start);
        // A bracket never closed rejects the line, though segments before it stay appended.
        if (end < 0)
            return false;
        rtf += line.mid(from, start - from);
        // Splitting on single spaces makes a doubled space or an empty ⟨⟩ yield an empty piece
        // that fails toInt; "-1" parses but is out of range.
        for (const QByteArray& hex : line.mid(start + open.size(), end - start - open.size()).split(' ')) {
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok || byte < 0 || byte > 0xff)
                return false;
            rtf += char(byte);
        }
        from = end + close.size();
    }
    rtf += line.mid(from);
    return true;
}

// Parses one corpus file into cases: "## " starts a case, a fenced block gives the case's RTF or a
// check, and "file: " loads the RTF from a file. Faults inside a case go onto that case, faults
// outside onto fileError_, and finishCase pushes both, so every fault of the corpus shows as a
// failing test.
class CorpusFile {
public:
    explicit CorpusFile(QString path) : path_(std::move(path)) {}

    std::vector<CorpusCase> read()
    {
        QFile file(path_);
        // An unopened file yields one case carrying the error, as fail writes to fileError_
        // outside a case.
        if (!file.open(QIODevice::ReadOnly)) {
            fail(0, QStringLiteral("cannot open the file"));
            finishCase();
            return cases_;
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (int index = 0; index < lines.size(); ++index) {
            const QByteArray& line = lines[index];
            const int number = index + 1;
            if (line.startsWith("## ")) {
                finishCase();
                current_ = CorpusCase();
                current_.path = path_;
                current_.name = QString::fromUtf8(line.mid(3)).trimmed();
                current_.line = number;
                inCase_ = true;
            } else if (line.startsWith("```")) {
                const int end = blockEnd(lines, index);
                if (end < 0) {
                    fail(number, QStringLiteral("the block is never closed"));
                    // The rest of the file is dropped; finishCase after the loop still pushes the
                    // open case and any file fault.
                    break;
                }
                block(QString::fromUtf8(line.mid(3)).trimmed(), lines.mid(index + 1, end - index - 1), number);
                // Jumping to the closing fence keeps the block's lines from being read as headings
                // or fences.
                index = end;
            } else if (line.startsWith("file: ")) {
                input(number, [&] {
                    QFile inputFile(kInputFolder + u'/' + QString::fromUtf8(line.mid(6)).trimmed());
                    if (!inputFile.open(QIODevice::ReadOnly))
                        fail(number, QStringLiteral("cannot open ") + inputFile.fileName());
                    current_.rtf = inputFile.readAll();
                });
            }
        }
        finishCase();
        return cases_;
    }

private:
    static int blockEnd(const QList<QByteArray>& lines, int start)
    {
        for (int index = start + 1; index < lines.size(); ++index) {
            if (lines[index] == "```")
                return index;
        }
        return -1;
    }

    void block(const QString& kind, const QList<QByteArray>& lines, int number)
    {
        if (kind == QLatin1String("rtf")) {
            // Lines are rejoined with \n between them, and a bad byte list is reported at its own
            // line: the block's first line is number + 1.
            input(number, [&] {
                for (qsizetype index = 0; index < lines.size(); ++index) {
                    if (index > 0)
                        current_.rtf += '\n';
                    if (!appendInputLine(lines[index], current_.rtf))
                        fail(number + 1 + int(index), QStringLiteral("a byte list is not ⟨hex hex …⟩"));
                }
            });
            return;
        }
        static const std::pair<QLatin1String, CheckKind> kinds[] = {
            {QLatin1String("plain"), CheckKind::PlainText},
            {QLatin1String("text"), CheckKind::BothTexts},
            {QLatin1String("document"), CheckKind::Document},
        };
        for (const auto& [name, checkKind] : kinds) {
            if (kind == name) {
                if (!inCase_)
                    fail(number, QStringLiteral("a block outside a case"));
                // The expected text is the block's lines joined by \n, with no line end after the
                // last.
                current_.checks.push_back({checkKind, QString::fromUtf8(QByteArrayList(lines).join('\n')), number});
                return;
            }
        }
        fail(number, QStringLiteral("unknown block \"%1\"").arg(kind));
    }

    template <typename Read>
    void input(int number, Read read)
    {
        // Both faults are recorded, but read still runs, so a second input replaces or extends the
        // first.
        if (!inCase_)
            fail(number, QStringLiteral("an input outside a case"));
        else if (current_.hasInput)
            fail(number, QStringLiteral("a second input"));
        current_.hasInput = true;
        read();
    }

    void fail(int line, const QString& error)
    {
        // Only the first fault of a case or of the file is kept.
        CorpusCase& target = inCase_ ? current_ : fileError_;
        if (target.error.isEmpty()) {
            target.error = error;
            target.errorLine = line;
        }
        // A file fault's printed line follows the latest failure, while errorLine keeps the first
        // fault's line.
        if (!inCase_) {
            fileError_.path = path_;
            fileError_.name = QStringLiteral("file");
            fileError_.line = line;
        }
    }

    void finishCase()
    {
        if (!fileError_.error.isEmpty()) {
            cases_.push_back(fileError_);
            fileError_ = {};
        }
        if (!inCase_)
            return;
        // A case with no input or no check would pass without testing anything, so it fails
        // instead.
        if (current_.error.isEmpty() && !current_.hasInput)
            fail(current_.line, QStringLiteral("the case has no input"));
        if (current_.error.isEmpty() && current_.checks.empty())
            fail(current_.line, QStringLiteral("the case checks nothing"));
        cases_.push_back(current_);
        inCase_ = false;
    }

    const QString path_;
    std::vector<CorpusCase> cases_;
    CorpusCase current_;
    CorpusCase fileError_;
    bool inCase_ = false;
};

std::vector<CorpusCase> readCorpus()
{
    std::vector<CorpusCase> cases;
    const QDir folder(kCorpusFolder);
    // Files are taken in name order and each file's cases in their order within it, which fixes
    // the order the tests run in.
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        std::vector<CorpusCase> fileCases = CorpusFile(folder.filePath(name)).read();
        cases.insert(cases.end(), fileCases.begin(), fileCases.end());
    }
    return cases;
}

// A text as a block of the corpus shows it: its lines joined by line ends, the characters one cannot see
// (and a space that ends a line) as escapes.
QString blockText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        line = visibleText(line);
        if (line.endsWith(u' '))
            line = line.chopped(1) + QStringLiteral("\\u{20}");
    }
    return lines.join(u'\n');
}

std::string testName(const CorpusCase& corpusCase)
{
    std::string name =
        QFileInfo(corpusCase.path).completeBaseName().toStdString() + '_' + corpusCase.name.toStdString();
    // "lists.txt" with case "two levels" gives lists_two_levels; only letters and digits survive.
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class RtfReaderCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(RtfReaderCorpus, ReadsAsTheCaseSays)
{
    const CorpusCase& corpusCase = GetParam();
    const std::string path = corpusCase.path.toStdString();
    if (!corpusCase.error.isEmpty()) {
        // ADD_FAILURE_AT points at the corpus file and line, so the fault shows up in the corpus
        // rather than in this source.
        ADD_FAILURE_AT(path.c_str(), corpusCase.errorLine) << corpusCase.error.toStdString();
        return;
    }
    QTextDocument document;
    readRtf(corpusCase.rtf, document);
    const QString plainText = rtfToPlainText(corpusCase.rtf);
    for (const Check& check : corpusCase.checks) {
        QString actual;
        const char* what = "";
        switch (check.kind) {
        case CheckKind::PlainText:
        case CheckKind::BothTexts:
            actual = blockText(plainText);
            what = "the plain text";
            break;
        case CheckKind::Document:
            // chopped(1) drops the line end that ends the description, as a block's joined lines
            // have none after the last.
            actual = describeReadDocument(document).chopped(1);
            what = "the document";
            break;
        }
        if (actual != check.expected) {
            ADD_FAILURE_AT(path.c_str(), check.line) << corpusCase.name.toStdString() << ": " << what << " is\n"
                                                     << actual.toStdString() << "\ninstead of\n"
                                                     << check.expected.toStdString();
        }
        if (check.kind == CheckKind::BothTexts) {
            // The document's text is the plain text's, but for no-break spaces, which it shows as spaces.
            const QString documentText = document.toPlainText().remove(QChar::ObjectReplacementCharacter);
            // QString(plainText) is a copy, so replace leaves plainText as the other checks and
            // messages use it.
            if (documentText != QString(plainText).replace(QChar::Nbsp, u' ')) {
                ADD_FAILURE_AT(path.c_str(), check.line)
                    << corpusCase.name.toStdString() << ": the document's text is\n"
                    << blockText(documentText).toStdString() << "\ninstead of the plain text\n"
                    << blockText(plainText).toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RtfReaderCorpus, ::testing::ValuesIn(readCorpus()),
                         [](const auto& testCase) { return testName(testCase.param); });

}  // namespace
