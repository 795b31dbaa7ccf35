#include "store/sync/KeptApartText.h"

#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace dayvell::sync {

std::string composeKeptApart(const std::vector<StandingText>& texts)
{
    QTextDocument document;
    rtf::readRtf(QByteArray::fromStdString(texts.front().rtf), document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const QDateTime written = QDateTime::fromMSecsSinceEpoch(texts[i].milliseconds).toLocalTime();
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextCharFormat line;
        line.setFontItalic(true);
        cursor.insertText(QStringLiteral("Also written on %1 at %2:")
                              .arg(QString::fromStdString(texts[i].computerName),
                                   written.toString(QStringLiteral("MM/dd/yyyy hh:mm"))),
                          line);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextDocument other;
        rtf::readRtf(QByteArray::fromStdString(texts[i].rtf), other);
        cursor.insertFragment(QTextDocumentFragment(&other));
    }
    return rtf::writeRtf(document).toStdString();
}

}  // namespace dayvell::sync
