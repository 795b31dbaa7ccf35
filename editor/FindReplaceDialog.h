#pragma once

#include <QDialog>
#include <QTextCursor>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace dayvell::editor {

// The editor's modeless find dialog, or with Mode::Replace its replace dialog. It searches the
// editor's document forward from the caret and selects what it finds there.
class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Find, Replace };

    FindReplaceDialog(QTextEdit& editor, Mode mode);

    Mode mode() const { return mode_; }

    // Each says whether it found something; the status line tells the user the outcome. Find Next
    // goes on from the top after the last match, saying so, and moves the dialog off the match it
    // selects when it covers it.
    bool findNext();
    bool replace();
    int replaceAll();  // the number of replacements

    QLineEdit* findText() const { return findText_; }
    QLineEdit* replaceText() const { return replaceText_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QCheckBox* wholeWord() const { return wholeWord_; }
    QString status() const;

private:
    QTextCursor nextMatch(const QTextCursor& from) const;
    bool selectionIsMatch() const;
    void updateButtons();
    void reportNotFound();
    QRect selectionOnScreen() const;
    void moveOffMatch();

    QTextEdit& editor_;
    Mode mode_;
    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace dayvell::editor
