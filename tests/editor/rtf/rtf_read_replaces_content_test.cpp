/*
 * Checks that readRtf replaces any text a document already holds and leaves the document
 * unmodified, with nothing to undo.
 */
#include "editor/rtf/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace dayvell::rtf;

namespace {

TEST(RtfReadReplacesContent, ReplacesTheDocumentsContentAndLeavesItUnmodified)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("old text"));
    readRtf("{\\rtf1 new}", document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
}

}  // namespace
