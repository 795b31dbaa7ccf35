#pragma once

#include "aids/DialogMessages.h"
#include "aids/SpellingChecker.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dayvell {

namespace editor {
class RichTextEditor;
}

// The "Spell Check" dialog: walks the words of an editor's document from its
// start and, for each word the dictionaries do not know, shows it selected in
// the editor with suggestions; the user skips it, replaces it or adds it to
// the user dictionary. At the end it hides, says "Spell check complete" and
// closes itself by a posted kCloseMessage. The caller sets Editor before
// showing it.
class TSpellCheckDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 389;  // outer size, frame included
    static constexpr int kDesignHeight = 208;
    // The private message, number 1066, by which the dialog closes itself.
    static constexpr QEvent::Type kCloseMessage = QEvent::Type(1066);

    static constexpr char kMainDictionaryName[] = "dayvell.dct";

    // The main dictionary is looked up in `dictionaryFolder`, the user's in
    // `userFolder`.
    TSpellCheckDialog(const QString& dictionaryFolder, const QString& userFolder, DialogMessages messages,
                      QWidget* parent = nullptr);
    ~TSpellCheckDialog() override;

    SpellingChecker AcropSpell1;

    QPointer<editor::RichTextEditor> Editor;
    int UserDictionaryId = SpellingChecker::kNoDictionary;
    bool FirstActivation = true;

    void FormActivate();
    void CheckNextWord();
    void GetNextWordButtonClick();
    void ReplaceClick();
    void AddbuttonClick();
    void WordListDblClick();
    void CancelClick();

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
    void FormCreate();
    void FormClose();

    // A slot that runs the handler and reports any error it raises.
    std::function<void()> reporting(void (TSpellCheckDialog::*handler)());

    QString dictionaryFolder_;
    QString userFolder_;
    DialogMessages messages_;
    bool closed_ = false;

    QLabel* wordLabel_ = nullptr;
    QLineEdit* wordEdit_ = nullptr;
    QLabel* replacementLabel_ = nullptr;
    QLineEdit* replacementEdit_ = nullptr;
    QLabel* suggestionsLabel_ = nullptr;
    QListWidget* suggestionList_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace dayvell
