#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace dayvell::rtf;

namespace {

// Hidden text stays with the document as invisible objects that neither the document's text, its search
// nor the plain text shows, and is written back as hidden text.
TEST(RtfHiddenText, HiddenTextIsKeptButNeitherShownNorFound)
{
    const QByteArray rtf = "{\\rtf1 shown {\\v secret \\b words} end}";
    QTextDocument document;
    readRtf(rtf, document);

    EXPECT_EQ(document.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("shown  end"));
    EXPECT_TRUE(document.find(QStringLiteral("secret")).isNull());
    EXPECT_EQ(rtfToPlainText(rtf), QStringLiteral("shown  end"));

    const auto hiddenText = [](const QTextDocument& read) {
        QString text;
        for (auto it = read.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == HiddenTextObject)
                text += it.fragment().charFormat().stringProperty(HiddenTextProperty);
        return text;
    };
    EXPECT_EQ(hiddenText(document), QStringLiteral("secret words"));

    const QByteArray written = writeRtf(document);
    EXPECT_TRUE(written.contains("\\v secret")) << written.constData();
    QTextDocument reread;
    readRtf(written, reread);
    EXPECT_EQ(hiddenText(reread), QStringLiteral("secret words"));
    EXPECT_EQ(rtfToPlainText(written), QStringLiteral("shown  end"));
}

}  // namespace
