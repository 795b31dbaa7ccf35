/*
 * Builds a modeless find or replace dialog over a QTextEdit and runs every search through
 * LiteralFinder, always forward from the end of the editor's current selection. findNext selects
 * the match in the editor, goes round once from the top of the document when nothing lies ahead,
 * and then moves the dialog off the selection if it covers it. replace rewrites the selection only
 * when it is exactly the match found from its own start, then finds the next one; replaceAll walks
 * from the top inside one edit block. The status label is cleared at each search and whenever the
 * find text changes.
 */
#include "editor/FindReplaceDialog.h"

#include "editor/LiteralFinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace dayvell::editor {

FindReplaceDialog::FindReplaceDialog(QTextEdit& editor, Mode mode)
    : QDialog(&editor, Qt::Dialog), editor_(editor), mode_(mode)
{
    // Closing the dialog with its Close button also deletes it, so nothing may use the dialog once
    // it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(mode == Mode::Find ? tr("Find") : tr("Replace"));

    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("findText"));
    auto* fields = new QFormLayout;
    fields->addRow(tr("Fi&nd what:"), findText_);
    // In Find mode replaceText_ and the two replace buttons stay null, which is why updateButtons
    // tests mode_ before touching them.
    if (mode == Mode::Replace) {
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName(QStringLiteral("replaceText"));
        fields->addRow(tr("Re&place with:"), replaceText_);
    }
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(wholeWord_);
    left->addWidget(matchCase_);
    left->addWidget(status_);
    left->addStretch();

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    findButton_ = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findButton_->setDefault(true);
    connect(findButton_, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    if (mode == Mode::Replace) {
        replaceButton_ = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
        replaceAllButton_ = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
        connect(replaceButton_, &QPushButton::clicked, this, &FindReplaceDialog::replace);
        connect(replaceAllButton_, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    }
    connect(buttons->addButton(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);

    // Start with the selected word, as find dialogs usually do.
    const QString selected = editor_.textCursor().selectedText();
    // selectedText() reports paragraph breaks as U+2029, so a selection spanning paragraphs is not
    // copied into the one-line field.
    if (!selected.contains(QChar::ParagraphSeparator))
        findText_->setText(selected);
    // Typing then replaces the prefilled text instead of appending to it.
    findText_->selectAll();
    connect(findText_, &QLineEdit::textChanged, this, &FindReplaceDialog::updateButtons);
    connect(findText_, &QLineEdit::textChanged, status_, &QLabel::clear);
    // The setText above ran before textChanged was connected, so the buttons get their first state
    // here.
    updateButtons();
}

QString FindReplaceDialog::status() const
{
    return status_->text();
}

void FindReplaceDialog::updateButtons()
{
    const bool hasText = !findText_->text().isEmpty();
    findButton_->setEnabled(hasText);
    if (mode_ == Mode::Replace) {
        // Read-only is checked only when the text changes, so replace() and replaceAll() test it
        // again themselves.
        replaceButton_->setEnabled(hasText && !editor_.isReadOnly());
        replaceAllButton_->setEnabled(hasText && !editor_.isReadOnly());
    }
}

QTextCursor FindReplaceDialog::nextMatch(const QTextCursor& from) const
{
    const LiteralFinder finder(findText_->text(), {matchCase_->isChecked(), wholeWord_->isChecked()});
    // Starting at selectionEnd makes a repeated Find Next advance past the match it just selected;
    // with no selection the end is the caret.
    return finder.findFrom(*editor_.document(), from.selectionEnd());
}

void FindReplaceDialog::reportNotFound()
{
    status_->setText(tr("Cannot find \"%1\"").arg(findText_->text()));
    QApplication::beep();
}

bool FindReplaceDialog::findNext()
{
    status_->clear();
    if (findText_->text().isEmpty())
        return false;
    QTextCursor match = nextMatch(editor_.textCursor());
    bool wrapped = false;
    if (match.isNull()) {
        // Past the last match: go round to the top, as editors do.
        match = nextMatch(QTextCursor(editor_.document()));
        wrapped = !match.isNull();
    }
    if (match.isNull()) {
        reportNotFound();
        return false;
    }
    editor_.setTextCursor(match);
    editor_.ensureCursorVisible();
    if (wrapped)
        status_->setText(tr("Passed the end, continued from the top"));
    // Runs after ensureCursorVisible so the match rectangle is measured where the editor has
    // scrolled it.
    moveOffMatch();
    return true;
}

// A match on one line is the union of the caret rectangles at its two ends; a match over several
// lines widens to the viewport's full width. The result is in global coordinates, the same as
// frameGeometry().
QRect FindReplaceDialog::selectionOnScreen() const
{
    const QTextCursor selection = editor_.textCursor();
    QTextCursor start = selection;
    start.setPosition(selection.selectionStart());
    QTextCursor end = selection;
    end.setPosition(selection.selectionEnd());
    const QRect first = editor_.cursorRect(start);
    const QRect last = editor_.cursorRect(end);
    QRect area = first.united(last);
    if (first.top() != last.top()) {  // over more than one line
        area.setLeft(0);
        area.setRight(editor_.viewport()->width());
    }
    return QRect(editor_.viewport()->mapToGlobal(area.topLeft()), area.size());
}

void FindReplaceDialog::moveOffMatch()
{
    // A hidden dialog is not moved.
    if (!isVisible())
        return;
    const QRect match = selectionOnScreen();
    const QRect frame = frameGeometry();
    if (!frame.intersects(match))
        return;
    constexpr int kGap = 8;
    // availableGeometry leaves out areas such as taskbars, so the dialog is not placed under them.
    const QRect room = editor_.screen()->availableGeometry();
    QPoint place = frame.topLeft();
    // Below is tried first, then above; only the vertical position changes. Example: match bottom
    // 400, frame height 200, room bottom 1040: 400 + 8 + 200 = 608 fits, so the top goes to 408.
    if (match.bottom() + kGap + frame.height() <= room.bottom())
        place.setY(match.bottom() + kGap);
    else if (match.top() - kGap - frame.height() >= room.top())
        place.setY(match.top() - kGap - frame.height());
    else
        return;  // no room above or below: it stays where the user put it
    move(place);
}

bool FindReplaceDialog::selectionIsMatch() const
{
    const QTextCursor selection = editor_.textCursor();
    if (!selection.hasSelection())
        return false;
    // A fresh cursor has no selection, so nextMatch searches from the selection's start, not its
    // end, and can find the selection itself.
    QTextCursor before(editor_.document());
    before.setPosition(selection.selectionStart());
    const QTextCursor match = nextMatch(before);
    // Bounds must agree exactly, so a selection that no longer matches the find text or the case
    // and whole-word settings is left alone.
    return !match.isNull() && match.selectionStart() == selection.selectionStart() &&
           match.selectionEnd() == selection.selectionEnd();
}

bool FindReplaceDialog::replace()
{
    if (editor_.isReadOnly() || findText_->text().isEmpty())
        return false;
    // Without a matching selection the first click only selects the next match; the next click
    // replaces it.
    if (selectionIsMatch()) {
        QTextCursor selection = editor_.textCursor();
        selection.insertText(replaceText_->text());
        // insertText leaves the cursor after the new text with no selection, so findNext continues
        // behind the replacement.
        editor_.setTextCursor(selection);
    }
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    status_->clear();
    if (editor_.isReadOnly() || findText_->text().isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(editor_.document());
    // The whole loop is undone as one step.
    edit.beginEditBlock();  // one undo step
    // Each search starts from match, which the loop collapses to the end of the inserted text, so
    // text inside a replacement is never matched again. Example: replacing "a" with "aa" in "aaa"
    // matches at 0, 2 and 4 and gives "aaaaaa" with a count of 3.
    for (QTextCursor match = nextMatch(QTextCursor(editor_.document())); !match.isNull(); match = nextMatch(match)) {
        edit.setPosition(match.selectionStart());
        edit.setPosition(match.selectionEnd(), QTextCursor::KeepAnchor);
        edit.insertText(replaceText_->text());
        match.setPosition(edit.position());
        ++count;
    }
    edit.endEditBlock();
    if (count == 0)
        reportNotFound();
    else
        status_->setText(count == 1 ? tr("Replaced 1 occurrence") : tr("Replaced %1 occurrences").arg(count));
    return count;
}

}  // namespace dayvell::editor
