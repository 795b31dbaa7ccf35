#include "store/sync/KeptApartText.h"

#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QDateTime>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

namespace dayvell::sync {
namespace {

// What a paragraph says, whatever its layout: its words (spaces made one),
// with each picture named, so that two paragraphs with the same key hold the
// same words and pictures.
QString paragraphKey(const QTextBlock& block)
{
    QString key;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment part = fragment.fragment();
        const QTextCharFormat format = part.charFormat();
        if (format.isImageFormat())
            key += QStringLiteral("\x1f%1\x1f").arg(format.toImageFormat().name());
        else
            key += part.text();
    }
    return key.simplified();
}

using ParagraphCounts = QHash<QString, int>;

void countParagraphs(const QTextDocument& document, ParagraphCounts& counts)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (const QString key = paragraphKey(block); !key.isEmpty())
            ++counts[key];
}

// The runs of paragraphs of `other` that the page shown does not hold yet
// (blank lines kept only between them), each as [first, last]; counted into
// `shown` as they are taken.
std::vector<std::pair<QTextBlock, QTextBlock>> newRuns(const QTextDocument& other, ParagraphCounts& shown)
{
    std::vector<std::pair<QTextBlock, QTextBlock>> runs;
    std::optional<std::pair<QTextBlock, QTextBlock>> run;
    for (QTextBlock block = other.begin(); block.isValid(); block = block.next()) {
        const QString key = paragraphKey(block);
        if (key.isEmpty())
            continue;  // a blank line joins a run only when a new paragraph follows it
        if (shown.value(key) > 0) {
            --shown[key];
            if (run)
                runs.push_back(*run);
            run.reset();
            continue;
        }
        if (run)
            run->second = block;
        else
            run.emplace(block, block);
    }
    if (run)
        runs.push_back(*run);
    for (const auto& [first, last] : runs)
        for (QTextBlock block = first; block.isValid() && block.position() <= last.position(); block = block.next())
            if (const QString key = paragraphKey(block); !key.isEmpty())
                ++shown[key];
    return runs;
}

bool hasTables(const QTextDocument& document)
{
    return !document.rootFrame()->childFrames().isEmpty();
}

}  // namespace

std::string composeKeptApart(const std::vector<StandingText>& texts)
{
    QTextDocument document;
    rtf::readRtf(QByteArray::fromStdString(texts.front().rtf), document);
    ParagraphCounts shown;
    countParagraphs(document, shown);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    bool added = false;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        QTextDocument other;
        rtf::readRtf(QByteArray::fromStdString(texts[i].rtf), other);
        // A text with tables is shown whole: its paragraphs are not a plain sequence.
        const bool whole = hasTables(other);
        const auto runs = whole ? std::vector<std::pair<QTextBlock, QTextBlock>>() : newRuns(other, shown);
        if (!whole && runs.empty())
            continue;  // every paragraph of it shows already
        added = true;
        const QDateTime written = QDateTime::fromMSecsSinceEpoch(texts[i].milliseconds).toLocalTime();
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextCharFormat line;
        line.setFontItalic(true);
        cursor.insertText(QStringLiteral("Also written on %1 at %2:")
                              .arg(QString::fromStdString(texts[i].computerName),
                                   written.toString(QStringLiteral("MM/dd/yyyy hh:mm"))),
                          line);
        if (whole) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertFragment(QTextDocumentFragment(&other));
            countParagraphs(other, shown);
            continue;
        }
        for (const auto& [first, last] : runs) {
            QTextCursor run(&other);
            run.setPosition(first.position());
            run.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertFragment(run.selection());
        }
    }
    if (!added)
        return texts.front().rtf;
    return rtf::writeRtf(document).toStdString();
}

}  // namespace dayvell::sync
