/*
 * Builds the spell-check dialog and opens the main and user dictionaries. On its first activation
 * it walks the editor's words through CheckNextWord until no unknown word is left. Each button
 * acts on the word shown (skip, replace, add) and then calls CheckNextWord again, so every action
 * moves the walk on. Button slots run through reporting, so a std::exception from a handler
 * becomes an error message. Closing can come from Cancel, the posted kCloseMessage, done() or the
 * destructor, and FormClose's closed_ flag makes its cleanup run only once.
 */
#include "aids/TSpellCheckDialog.h"

#include "aids/AidGlyphs.h"
#include "editor/RichTextEditor.h"
#include "platform/DiaryFileNames.h"
#include "platform/FileSystem.h"
#include "widgets/DialogButtonIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

namespace dayvell {
namespace {

QPushButton* makeButton(const QString& caption, const QIcon& glyph, QWidget* parent, const char* name)
{
    auto* button = new QPushButton(glyph, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* makeLabel(const QString& caption, QWidget* buddy, QWidget* parent, const char* name)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TSpellCheckDialog::TSpellCheckDialog(const QString& dictionaryFolder, const QString& userFolder,
                                     DialogMessages messages, QWidget* parent)
    : QDialog(parent), dictionaryFolder_(dictionaryFolder), userFolder_(userFolder), messages_(std::move(messages))
{
    buildComponents();
    FormCreate();
}

// FormClose returns at once when closeEvent or done has already run it, so calling it here adds
// nothing in that case.
TSpellCheckDialog::~TSpellCheckDialog()
{
    // Hiding at the end of the check ends a modal run before the close
    // message arrives; the dialog still leaves no word selected.
    FormClose();
}

// Sizes the dialog, creates the controls, lays them out in a two-column grid with the buttons in a
// row below both columns, and wires each button through reporting.
void TSpellCheckDialog::buildComponents()
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setWindowTitle(QStringLiteral("Spell Check"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    setSizeGripEnabled(true);
    // The design size is the outer one. The dialog's own frame is known only
    // once it is shown; the window it opens over has the same kind of frame.
    QSize frame(0, 0);
    // The frame is measured on the parent's top-level window, and only while that window is
    // visible; otherwise it counts as zero. For example, an owner frame of 16 by 38 resizes the
    // dialog to 373 by 170, and with no visible owner the size is 389 by 208.
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        frame = owner->frameGeometry().size() - owner->size();
    resize(QSize(kDesignWidth, kDesignHeight) - frame);

    wordEdit_ = new QLineEdit(this);
    wordEdit_->setObjectName(QStringLiteral("Word"));
    replacementEdit_ = new QLineEdit(this);
    replacementEdit_->setObjectName(QStringLiteral("ReplaceAs"));
    suggestionList_ = new QListWidget(this);
    suggestionList_->setObjectName(QStringLiteral("WordList"));
    wordLabel_ = makeLabel(QStringLiteral("Possible spelling error"), wordEdit_, this, "Label1");
    replacementLabel_ = makeLabel(QStringLiteral("Replace with"), replacementEdit_, this, "Label2");
    suggestionsLabel_ = makeLabel(QStringLiteral("Possible replacements"), suggestionList_, this, "Label3");

    skipButton_ = makeButton(QStringLiteral("&Skip Word"), glyphs::skipGlyph(), this, "GetNextWordButton");
    replaceButton_ = makeButton(QStringLiteral("&Replace"), glyphs::replaceGlyph(), this, "Replace");
    addButton_ = makeButton(QStringLiteral("Add"), glyphs::addGlyph(), this, "Addbutton");
    cancelButton_ = makeButton(QStringLiteral("&Cancel"), crossGlyph(), this, "Cancel");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(12);
    grid->addWidget(wordLabel_, 0, 0);
    grid->addWidget(wordEdit_, 1, 0);
    grid->addWidget(replacementLabel_, 2, 0);
    grid->addWidget(replacementEdit_, 3, 0);
    grid->setRowStretch(4, 1);
    grid->addWidget(suggestionsLabel_, 0, 1);
    // The suggestion list spans rows 1 to 4 of the right column, so it runs beside both edit boxes
    // and down into the stretching row 4.
    grid->addWidget(suggestionList_, 1, 1, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* button : {skipButton_, replaceButton_, addButton_, cancelButton_})
        buttons->addWidget(button);
    // Row 5 holds the button row across both columns.
    grid->addLayout(buttons, 5, 0, 1, 2);
    skipButton_->setFocus();

    connect(skipButton_, &QPushButton::clicked, this, reporting(&TSpellCheckDialog::GetNextWordButtonClick));
    connect(replaceButton_, &QPushButton::clicked, this, reporting(&TSpellCheckDialog::ReplaceClick));
    connect(addButton_, &QPushButton::clicked, this, reporting(&TSpellCheckDialog::AddbuttonClick));
    connect(cancelButton_, &QPushButton::clicked, this, reporting(&TSpellCheckDialog::CancelClick));
    connect(suggestionList_, &QListWidget::itemDoubleClicked, this, reporting(&TSpellCheckDialog::WordListDblClick));
}

// The returned lambda captures this and the member pointer. Only std::exception and types derived
// from it are caught and passed to reportError; anything else leaves the slot.
std::function<void()> TSpellCheckDialog::reporting(void (TSpellCheckDialog::*handler)())
{
    return [this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& error) {
            messages_.reportError(QString::fromStdString(error.what()));
        }
    };
}

// The main dictionary comes from dictionaryFolder_. The user dictionary in userFolder_ is opened
// when its file exists and created empty otherwise. Add is enabled only when that gave an id other
// than kNoDictionary.
void TSpellCheckDialog::FormCreate()
{
    AcropSpell1.openMainDictionary(QDir(dictionaryFolder_).filePath(QString::fromLatin1(kMainDictionaryName)));
    const QString userDictionary = QDir(userFolder_).filePath(QString::fromLatin1(platform::kUserDictionaryName));
    if (platform::FileSystem::posix().exists(QFile::encodeName(userDictionary).toStdString()))
        UserDictionaryId = AcropSpell1.openUserDictionary(userDictionary);
    else
        UserDictionaryId = AcropSpell1.createUserDictionary(userDictionary, {});
    addButton_->setEnabled(UserDictionaryId != SpellingChecker::kNoDictionary);
    FirstActivation = true;
}

void TSpellCheckDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only an activation change that leaves this dialog active runs FormActivate, and it runs
    // through reporting so its errors are shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reporting (&TSpellCheckDialog::FormActivate)();
}

void TSpellCheckDialog::FormActivate()
{
    if (!FirstActivation)
        return;
    // Cleared first: the information box at the end of the check activates
    // the dialog again before this handler returns.
    FirstActivation = false;
    show();
    // The editor's walk is restarted before the first word is sought, so a second check does not
    // resume where an earlier one stopped.
    if (Editor)
        Editor->restartWordWalk();
    CheckNextWord();
}

// Asks the editor for words until it returns an empty one or the checker rejects one. Without an
// editor the loop does not run, the word stays empty, and the check ends at once. For an unknown
// word the list is refilled with suggestions and the editor marks the word. The replacement box
// gets the first suggestion, or the word itself when the list is empty.
void TSpellCheckDialog::CheckNextWord()
{
    QString word;
    while (Editor) {
        word = Editor->nextWord();
        if (word.isEmpty() || !AcropSpell1.isCorrect(word))
            break;
    }
    if (!word.isEmpty()) {
        suggestionList_->clear();
        suggestionList_->addItems(AcropSpell1.suggestions(word));
        Editor->markLastWord();
    }
    wordEdit_->setText(word);
    replacementEdit_->setText(suggestionList_->count() > 0 ? suggestionList_->item(0)->text() : word);
    // At the end the dialog hides first and shows the message. It then posts kCloseMessage, so
    // close() runs later from the event loop and not inside the handler that called CheckNextWord.
    if (word.isEmpty()) {
        hide();
        messages_.showInformation(QStringLiteral("Spell check complete"));
        QCoreApplication::postEvent(this, new QEvent(kCloseMessage));
    }
}

void TSpellCheckDialog::GetNextWordButtonClick()
{
    CheckNextWord();
}

void TSpellCheckDialog::ReplaceClick()
{
    // A word edited so that it no longer matches the selection replaces nothing.
    if (Editor && Editor->selectedText() == wordEdit_->text())
        Editor->replaceSelection(replacementEdit_->text());
    // The walk moves on before notifyChanged, and notifyChanged is called even when nothing was
    // replaced.
    CheckNextWord();
    if (Editor)
        Editor->notifyChanged();
}

void TSpellCheckDialog::AddbuttonClick()
{
    // An empty word box means the walk has ended, so nothing is added. Otherwise the word is added
    // as it stands in the box, including any edits the user made.
    if (!wordEdit_->text().isEmpty())
        AcropSpell1.addWord(wordEdit_->text(), UserDictionaryId);
    CheckNextWord();
}

void TSpellCheckDialog::WordListDblClick()
{
    // Only a current item that is also selected is copied into the replacement box.
    if (const QListWidgetItem* suggestion = suggestionList_->currentItem(); suggestion && suggestion->isSelected())
        replacementEdit_->setText(suggestion->text());
}

void TSpellCheckDialog::CancelClick()
{
    close();
}

// kCloseMessage, posted by CheckNextWord when the walk ends, closes the dialog; every other custom
// event goes to QDialog.
void TSpellCheckDialog::customEvent(QEvent* event)
{
    if (event->type() == kCloseMessage)
        close();
    else
        QDialog::customEvent(event);
}

void TSpellCheckDialog::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TSpellCheckDialog::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Runs once: closed_ stays set, so later calls from closeEvent, done or the destructor return at
// once. The selection is set to (0, 0) so that no word stays marked in the editor, and then the
// dictionaries are closed.
void TSpellCheckDialog::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    if (Editor)
        Editor->setSelection(0, 0);
    AcropSpell1.closeDictionaries();
}

}  // namespace dayvell
