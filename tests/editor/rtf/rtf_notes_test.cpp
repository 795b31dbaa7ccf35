/*
 * Checks how footnotes, endnotes, headers and footers survive reading and writing, using the
 * notes.rtf fixture and small inline inputs. Reading puts a note's mark in the text with the
 * note's RTF held in the mark's format under NoteRtfProperty, while headers and footers go into
 * the root frame's KeptGroupsProperty; writing puts both back. The parameterized cases cover
 * unpaired marks and notes, cut-off input, notes in tables and many endnotes, each checked for
 * balanced braces and an unchanged description after a second read.
 */
#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_document_description.h"
#include "rtf_test_support.h"

#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// Where a note follows a mark the writer typed itself, the document holds this character, not a
// number.
const QChar unseen(QChar::ObjectReplacementCharacter);

QByteArrayList keptGroups(const QTextDocument& document)
{
    // A default-constructed, empty list when the reader kept no groups.
    return document.rootFrame()->frameFormat().property(KeptGroupsProperty).value<QByteArrayList>();
}

// Footnotes and endnotes show their numbers where their marks are; a mark of the writer's own stays
// its text, with the note unseen after it. Headers and footers are kept, not shown.
TEST(RtfNotes, MarksShowTheirNumbersAndTheNotesAreKept)
{
    const QByteArray rtf = readFixture(QStringLiteral("notes.rtf"));
    QTextDocument document;
    readRtf(rtf, document);

    // Marks written as \chftn show their numbers: footnotes 1 and 2, the \ftnalt endnote i; the
    // '*' mark stays text with its note unseen after it, and the plain text leaves that out.
    EXPECT_EQ(document.toPlainText().toStdString(),
              (QStringLiteral("We left at dawn1 and reached the coasti before noon*") + unseen +
               QStringLiteral(" and swam2.\n"))
                  .toStdString());
    EXPECT_EQ(rtfToPlainText(rtf).toStdString(), "We left at dawn1 and reached the coasti before noon* and swam2.\n");

    const QTextCharFormat first = formatOfText(document, QStringLiteral("1"));
    EXPECT_EQ(first.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The note's whole group is kept byte for byte under the mark, including its own \chftn.
    EXPECT_EQ(first.property(NoteRtfProperty).toByteArray(),
              "{\\footnote\\pard\\plain\\f0\\fs16{\\super\\chftn} Half past five, by the station clock.}");
    EXPECT_TRUE(formatOfText(document, QStringLiteral("i"))
                    .property(NoteRtfProperty)
                    .toByteArray()
                    .startsWith("{\\footnote\\ftnalt"));

    EXPECT_EQ(keptGroups(document),
              QByteArrayList(
                  {"{\\header \\pard\\plain \\qc\\f1\\fs20 Travel diary\\par}",
                   "{\\footerr \\pard\\plain \\qr\\f0\\fs16 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"}));
}

// Each note goes back after its mark as it was written, the headers and footers before the text.
TEST(RtfNotes, NotesHeadersAndFootersAreWrittenBackUnchanged)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("notes.rtf")), document);
    const QByteArray written = writeRtf(document);

    for (const char* group :
         {"{\\footnote\\pard\\plain\\f0\\fs16{\\super\\chftn} Half past five, by the station clock.}",
          "\\chftn}{\\footnote\\ftnalt\\pard\\plain\\f0\\fs16{\\super\\chftn} See the map at the end.}",
          "{\\footnote\\pard\\plain\\f0\\fs16{\\super *} A mark of the writer's own.}",
          "{\\header \\pard\\plain \\qc\\f1\\fs20 Travel diary\\par}",
          "{\\footerr \\pard\\plain \\qr\\f0\\fs16 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"})
        EXPECT_TRUE(written.contains(group)) << group << "\n" << written.constData();
    EXPECT_LT(written.indexOf("{\\header"), written.indexOf("We left"));

    QTextDocument reread;
    readRtf(written, reread);
    EXPECT_EQ(describeDocument(reread).toStdString(), describeDocument(document).toStdString());
    EXPECT_EQ(keptGroups(reread), keptGroups(document));
}

// Typing just after a mark takes the mark's format; the typed text must stay text, not vanish into
// the note.
TEST(RtfNotes, TextTypedAfterAMarkIsKept)
{
    QTextDocument document;
    readRtf("{\\rtf1 see{\\super\\chftn}{\\footnote note} end}", document);
    QTextCursor cursor(&document);
    // Position 4 is just after the mark 1 of "see1"; the typed 23 takes the mark's format, note
    // property included, and after a write and read must still be text.
    cursor.setPosition(4);  // after "see1"
    cursor.insertText(QStringLiteral("23"));

    QTextDocument reread;
    readRtf(writeRtf(document), reread);
    EXPECT_EQ(reread.toPlainText().toStdString(), "see123 end");
}

struct UnusualNote {
    const char* name;
    QByteArray rtf;
    const char* text;
};

void PrintTo(const UnusualNote& note, std::ostream* out)
{
    *out << note.name;
}

class RtfNotesUnusualNotes : public ::testing::TestWithParam<UnusualNote> {};

// Marks and notes that do not come in pairs, or end with the input, read as well as they can be and
// never make the written RTF unreadable.
TEST_P(RtfNotesUnusualNotes, ReadAndWriteBackSafely)
{
    QTextDocument document;
    readRtf(GetParam().rtf, document);
    // Objects are removed and the ends trimmed, so the expected text need not spell out where
    // unseen objects or trailing line ends fall.
    EXPECT_EQ(document.toPlainText().remove(unseen).trimmed().toStdString(), GetParam().text);

    const QByteArray written = writeRtf(document);
    // Equal counts of { and } show that no cut-off note or header leaves a group open in the
    // written RTF.
    EXPECT_EQ(written.count('{'), written.count('}')) << written.constData();
    QTextDocument reread;
    readRtf(written, reread);
    EXPECT_EQ(describeDocument(reread).toStdString(), describeDocument(document).toStdString()) << written.constData();
}

// Endnotes number in lower-case roman, so four give i, ii, iii and iv run together as "iiiiiiiv";
// a cut-off note keeps its text out of the document, and a \footnote not at its group's start
// reads as plain text.
const UnusualNote unusualNotes[] = {
    {"a mark without a note", "{\\rtf1 one{\\super\\chftn} two\\par}", "one1 two"},
    {"a mark before text, then its note", "{\\rtf1 a{\\chftn}b{\\footnote n}c\\par}", "a1bc"},
    {"a note cut off by the end of the input", "{\\rtf1 text{\\super\\chftn}{\\footnote unfinished \\par", "text1"},
    {"a header cut off by the end of the input", "{\\rtf1 {\\header never closed", ""},
    {"a note inside a table cell", "{\\rtf1\\trowd\\cellx2000\\intbl cell{\\chftn}{\\footnote n}\\cell\\row}", "cell1"},
    {"a note word that does not start its group", "{\\rtf1 x{\\b \\footnote y}z\\par}", "xyz"},
    {"many endnotes", "{\\rtf1 " + QByteArray("{\\chftn}{\\footnote\\ftnalt e}").repeated(4) + "\\par}", "iiiiiiiv"},
};

// Test names may hold only letters, digits and underscores, so "a mark without a note" becomes
// a_mark_without_a_note.
INSTANTIATE_TEST_SUITE_P(Notes, RtfNotesUnusualNotes, ::testing::ValuesIn(unusualNotes), [](const auto& note) {
    std::string name = note.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

}  // namespace
