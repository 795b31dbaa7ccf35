#include "editor/editor_case_name.h"

#include "editor/RichTextEditor.h"
#include "print/MergedDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using dayvell::editor::RichTextEditor;
using dayvell::print::DateWriting;
using dayvell::print::MergedDocument;

namespace {

const DateWriting kDates{[](const QDate& day) { return day.toString(Qt::ISODate); },
                         [](const QDate& day) { return day.toString(Qt::ISODate); }};

// One line per paragraph of the merged document, a list item marked by "- " before its text.
QStringList paragraphs(const RichTextEditor& editor)
{
    QStringList lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        lines << (block.textList() ? QStringLiteral("- ") : QString()) + block.text();
    return lines;
}

struct MergeCase {
    const char* name;
    const char* firstEntry;
    QStringList firstParagraphs;  // what follows the first date's heading and spacer
};

const MergeCase kMergeCases[] = {
    {"plain paragraphs", "{\\rtf1\\ansi one\\par two}", {"one", "two"}},
    {"list item first",
     "{\\rtf1\\ansi{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\pntext 2.\\tab}two\\par\\pard after}",
     {"- one", "- two", "after"}},
    {"list item after a paragraph",
     "{\\rtf1\\ansi before\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one}",
     {"before", "- one"}},
};

void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << c.name;
}

class MergedDocumentBlocks : public ::testing::TestWithParam<MergeCase> {};

// Each entry follows its heading and spacer at once, whatever its first paragraph is, and the next
// entry's spacer follows its last paragraph at once.
TEST_P(MergedDocumentBlocks, EachEntryFollowsItsHeadingAtOnce)
{
    const MergeCase& c = GetParam();
    RichTextEditor defaults;
    RichTextEditor merged;
    MergedDocument document(merged, defaults, kDates);
    RichTextEditor first;
    first.loadRtf(c.firstEntry);
    document.append(QDate(2026, 3, 1), first);
    RichTextEditor second;
    second.loadRtf("{\\rtf1\\ansi{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}last}");
    document.append(QDate(2026, 3, 2), second);

    QStringList expected{QStringLiteral(" "), QStringLiteral("2026-03-01"), QStringLiteral(" ")};
    expected << c.firstParagraphs;
    expected << QStringLiteral(" ") << QStringLiteral("2026-03-02") << QStringLiteral(" ") << QStringLiteral("- last");
    EXPECT_EQ(paragraphs(merged), expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, MergedDocumentBlocks, ::testing::ValuesIn(kMergeCases), caseName<MergeCase>);

}  // namespace
