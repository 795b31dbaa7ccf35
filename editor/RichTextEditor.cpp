/*
 * Wraps QTextEdit as the entry editor. RTF comes in and goes out through the rtf reader and
 * writer, and after each load afterDocumentReplaced resets undo, the modified state, the font
 * table, the word walk and the caret. SilentChange raises silence_ so an editor operation can keep
 * contentsChange from emitting changed() and report once itself. Pastes pass a size check and, for
 * RTF, a separate reader document.
 */
#include "editor/RichTextEditor.h"

#include "editor/DocumentAppender.h"
#include "editor/DocumentFragments.h"
#include "editor/DocumentPrinter.h"
#include "editor/EditorError.h"
#include "editor/TextFinder.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>

#include <algorithm>

namespace dayvell::editor {

namespace {

// The same font serves as the widget font, the document default and the font table's first family.
QFont defaultEditorFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return font;
}

QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    // Only the first listed family counts; a format with none gives an empty name.
    return families.isEmpty() ? QString() : families.front();
}

}  // namespace

// Keeps the document's own change signal from reaching changed() while the editor replaces the
// document or reports the change once by itself.
class RichTextEditor::SilentChange {
public:
    // A counter, so nested scopes work; the destructor lowers it even when an exception leaves the
    // scope.
    explicit SilentChange(RichTextEditor& editor) : editor_(editor) { ++editor_.silence_; }
    ~SilentChange() { --editor_.silence_; }
    SilentChange(const SilentChange&) = delete;
    SilentChange& operator=(const SilentChange&) = delete;

private:
    RichTextEditor& editor_;
};

RichTextEditor::RichTextEditor(QWidget* parent)
    : QTextEdit(parent), fontTable_(defaultEditorFont().family()), wordWalker_(*document())
{
    const SilentChange silent(*this);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    setFont(defaultEditorFont());
    document()->setDefaultFont(defaultEditorFont());
    connect(document(), &QTextDocument::contentsChange, this, &RichTextEditor::onContentsChange);
}

RichTextEditor::~RichTextEditor() = default;

void RichTextEditor::onContentsChange(int, int removed, int added)
{
    if (silence_ == 0 && (removed > 0 || added > 0))
        emit changed();
}

void RichTextEditor::keyPressEvent(QKeyEvent* event)
{
    // Emitted before the base class handles the key, which it does whatever the slots did.
    emit keyPressed(event);
    QTextEdit::keyPressEvent(event);
}

// ---- content

void RichTextEditor::clear()
{
    const SilentChange silent(*this);
    // Undo is off while clearing, so the clearing is not recorded; afterDocumentReplaced turns it
    // on again.
    document()->setUndoRedoEnabled(false);
    document()->clear();
    // Otherwise the caret keeps the old entry's format for what is typed next.
    setCurrentCharFormat(QTextCharFormat());
    afterDocumentReplaced();
}

void RichTextEditor::loadRtf(const QByteArray& rtf)
{
    const SilentChange silent(*this);
    document()->setUndoRedoEnabled(false);
    rtf::readRtf(rtf, *document());
    setCurrentCharFormat(QTextCharFormat());
    afterDocumentReplaced();
}

namespace {

QString rtfMimeType(const QMimeData& source)
{
    // The first of these types the source offers, in this order; empty when it offers none.
    for (const QString& type :
         {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"), QStringLiteral("text/richtext")})
        if (source.hasFormat(type))
            return type;
    return QString();
}

qint64 largestOfferedForm(const QMimeData& source)
{
    qint64 largest = 0;
    // Which form gets inserted is not known here, so the largest is assumed; a source with no
    // formats gives 0.
    for (const QString& format : source.formats())
        largest = std::max<qint64>(largest, source.data(format).size());
    return largest;
}

}  // namespace

bool RichTextEditor::refusesInsert(const QMimeData& source)
{
    // What is pasted takes the place of the selection; a drop has no selection at its insertion point.
    const QTextCursor target = textCursor();
    // characterCount includes the final separator. Example: 1000 characters, 200 selected, forms
    // of 50 and 400 bytes give 1200, refused under a limit of 1100.
    const qint64 bytes =
        document()->characterCount() - (target.selectionEnd() - target.selectionStart()) + largestOfferedForm(source);
    if (bytes <= insertLimit_)
        return false;
    emit insertRefused(bytes);
    return true;
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return !rtfMimeType(*source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

// Every paste (keys, context menu, Edit menu) and every drop comes through here.
void RichTextEditor::insertFromMimeData(const QMimeData* source)
{
    // Checked first, so a refused source inserts nothing, plain or RTF.
    if (refusesInsert(*source))
        return;
    const QString type = rtfMimeType(*source);
    if (type.isEmpty()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Read into its own document so the reader builds the paste as it builds a loaded entry.
    QTextDocument pasted;
    rtf::readRtf(source->data(type), pasted);
    // Pictures are resources of the document that holds them; the reader names them by their content.
    forEachFragment(pasted, 0, pasted.characterCount(), [&](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            const QUrl name(format.toImageFormat().name());
            // Copied under the same name so the inserted fragment finds its picture in this
            // document.
            document()->addResource(QTextDocument::ImageResource, name,
                                    pasted.resource(QTextDocument::ImageResource, name));
        }
    });
    // Not silenced: the insertion reaches onContentsChange and is reported as a user change.
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    ensureCursorVisible();
}

void RichTextEditor::afterDocumentReplaced()
{
    // Undo must not bring back the text of another entry; enabling it again starts an empty history.
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    rebuildFontTable();
    // The caret flag is cleared too, so nextWord does not go on from a caret in the old text.
    wordWalker_.restart();
    walkFollowsCaret_ = false;
    cursorToStart();
}

void RichTextEditor::rebuildFontTable()
{
    // Starts over from the document's default family, then offers the first family of every
    // fragment in document order.
    fontTable_ = FontTable(document()->defaultFont().family());
    forEachFragment(*document(), 0, document()->characterCount(), [this](const QTextFragment& fragment) {
        if (const QString family = familyOf(fragment.charFormat()); !family.isEmpty())
            fontTable_.tryAdd(family);
    });
}

QByteArray RichTextEditor::rtf() const
{
    return rtf::writeRtf(*document());
}

void RichTextEditor::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EditorError(QStringLiteral("Cannot open \"%1\" to read the entry: %2").arg(path, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EditorError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    loadRtf(content);
}

void RichTextEditor::saveToFile(const QString& path) const
{
    // QSaveFile replaces the target only on commit; a short write or a failed commit throws, and
    // the uncommitted file is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EditorError(QStringLiteral("Cannot open \"%1\" to write the entry: %2").arg(path, file.errorString()));
    const QByteArray content = rtf();
    if (file.write(content) != content.size() || !file.commit())
        throw EditorError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

bool RichTextEditor::isEmpty() const
{
    // An empty document has one block and a characterCount of 1, its final separator; a single
    // space gives 2.
    return document()->blockCount() == 1 && document()->characterCount() <= 1;
}

// ---- view

void RichTextEditor::invalidate()
{
    viewport()->update();
}

void RichTextEditor::setWordWrap(bool on)
{
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

bool RichTextEditor::wordWrap() const
{
    return lineWrapMode() != QTextEdit::NoWrap;
}

void RichTextEditor::cursorToStart()
{
    moveCursor(QTextCursor::Start);
    ensureCursorVisible();
}

// ---- editing

void RichTextEditor::insertText(const QString& text)
{
    // A read-only editor ignores the call; otherwise the insertion is silenced and reported once
    // below.
    if (isReadOnly())
        return;
    {
        const SilentChange silent(*this);
        insertPlainText(text);
    }
    emit changed();
}

void RichTextEditor::notifyChanged()
{
    reportChangeOutsideTheText();
}

// A format chosen where nothing is selected, or a change the editor could not notice, leaves the
// text as it was; it is a change of the page all the same, which the document's modified state
// carries. A change of the text has set that state already, and leaves it to the undo history.
void RichTextEditor::reportChangeOutsideTheText()
{
    if (!document()->isModified())
        document()->setModified(true);
    emit changed();
}

void RichTextEditor::applyCharFormat(const QTextCharFormat& format)
{
    if (isReadOnly())
        return;
    {
        // Silenced and reported through reportChangeOutsideTheText, so a format set only at the
        // caret still marks the document modified.
        const SilentChange silent(*this);
        mergeCurrentCharFormat(format);
    }
    reportChangeOutsideTheText();
}

void RichTextEditor::applyAlignment(Qt::Alignment alignment)
{
    if (isReadOnly())
        return;
    {
        const SilentChange silent(*this);
        setAlignment(alignment);
    }
    reportChangeOutsideTheText();
}

// ---- find and replace dialogs

void RichTextEditor::showFindDialog()
{
    showDialog(FindReplaceDialog::Mode::Find);
}

void RichTextEditor::showReplaceDialog()
{
    showDialog(FindReplaceDialog::Mode::Replace);
}

void RichTextEditor::showDialog(FindReplaceDialog::Mode mode)
{
    // A dialog of the other mode is closed and forgotten; one of the same mode is reused and
    // raised.
    if (dialog_ && dialog_->mode() != mode) {
        dialog_->close();
        dialog_ = nullptr;
    }
    // dialog_ is a QPointer, so a dialog destroyed elsewhere reads as null and a new one is made.
    if (!dialog_)
        dialog_ = new FindReplaceDialog(*this, mode);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool RichTextEditor::findFromStart(const QString& text)
{
    // Throws for a pattern over 256 characters; with no match the selection stays as it was.
    const QTextCursor match = TextFinder(text).findFirst(*document());
    if (match.isNull())
        return false;
    setTextCursor(match);
    return true;
}

// ---- word walk

void RichTextEditor::restartWordWalk()
{
    wordWalker_.restart();
    walkFollowsCaret_ = false;
}

QString RichTextEditor::nextWord()
{
    // Set by markLastWord: the walk resumes from the selection's end, wherever the user has moved
    // it since.
    if (walkFollowsCaret_) {
        wordWalker_.continueFrom(textCursor().selectionEnd());
        walkFollowsCaret_ = false;
    }
    return wordWalker_.next();
}

void RichTextEditor::markLastWord()
{
    setSelection(wordWalker_.lastStart(), wordWalker_.lastLength());
    ensureCursorVisible();
    walkFollowsCaret_ = true;
}

QString RichTextEditor::selectedText() const
{
    QString text = textCursor().selectedText();
    // Paragraph breaks come as U+2029 and become newlines before the cut; a 300-character
    // selection yields its first 255.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.left(kMaxSelectionText);
}

void RichTextEditor::replaceSelection(const QString& text)
{
    // Checked before read-only, so an overlong text throws even when nothing could be replaced.
    if (text.size() > kMaxSelectionText)
        throw EditorError(QStringLiteral("The replacement text is %1 characters long; at most %2 are allowed")
                              .arg(text.size())
                              .arg(kMaxSelectionText));
    if (isReadOnly())
        return;
    {
        const SilentChange silent(*this);
        QTextCursor cursor = textCursor();
        // An empty text deletes the selection; setting the cursor back leaves the caret after the
        // insertion.
        cursor.insertText(text);
        setTextCursor(cursor);
    }
    emit changed();
}

void RichTextEditor::setSelection(int start, int length)
{
    // last excludes the final separator: for "abc", setSelection(2, 10) clamps to 2..3 and selects
    // "c"; a negative length gives a bare caret.
    const int last = document()->characterCount() - 1;
    const int from = std::clamp(start, 0, last);
    // Summed in qint64 so a length near INT_MAX cannot overflow before the clamp.
    const int to = int(std::clamp<qint64>(qint64(from) + std::max(length, 0), from, last));
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---- page layout and printing

void RichTextEditor::setPageLayout(int left, int right, int top, int bottom, int width, int height)
{
    // changed throws before the assignment, so a rejected call leaves the layout as it was.
    pageLayout_ = pageLayout_.changed(left, right, top, bottom, width, height);
}

void RichTextEditor::reformat()
{
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // A 9360-twip text width is 624 pixels at 96 dpi; wordWrap reports true afterwards.
    setLineWrapColumnOrWidth(qRound(PageLayout::twipsToPixels(pageLayout_.textWidth(), logicalDpiX())));
}

void RichTextEditor::print(QPrinter& printer)
{
    const DocumentPrinter printing(*document(), pageLayout_);
    // The header and footer callbacks are relayed as signals while the job runs, the band split
    // into x, y, width and height.
    printing.print(
        printer,
        [this](QPainter& canvas, const QRect& band, int page, int line) {
            emit printHeader(&canvas, band.x(), band.y(), band.width(), band.height(), page, line);
        },
        [this](QPainter& canvas, const QRect& band, int page, int line) {
            emit printFooter(&canvas, band.x(), band.y(), band.width(), band.height(), page, line);
        });
}

// ---- fonts, defaults and building documents

int RichTextEditor::fontNumber(const QString& name)
{
    return fontTable_.numberOf(name);
}

void RichTextEditor::takeOver(const RichTextEditor& other)
{
    const SilentChange silent(*this);
    // The other editor's fonts join this table rather than replace it, so that a font number handed
    // out before keeps naming the same font.
    for (const QString& name : other.fontTable_.names())
        fontTable_.tryAdd(name);
    pageLayout_ = other.pageLayout_;
    setFont(other.font());
    document()->setDefaultFont(other.document()->defaultFont());
    // Only the Text and Base colours are taken; other palette roles stay.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, other.palette().color(QPalette::Text));
    colours.setColor(QPalette::Base, other.palette().color(QPalette::Base));
    setPalette(colours);
    setTabStopDistance(other.tabStopDistance());
}

void RichTextEditor::appendParagraph(const QString& text, int fontNumber, int styleBits, int pointSize)
{
    const QString family = fontTable_.nameAt(fontNumber);
    // Style bits must lie within 0 to 15, for example 5 for bold underlined; sizes must lie within
    // 1 to 1638 points.
    if (styleBits < 0 || styleBits > (Bold | Italic | Underline | StrikeOut))
        throw EditorError(QStringLiteral("Append paragraph: unknown style bits %1").arg(styleBits));
    if (pointSize < 1 || pointSize > 1638)
        throw EditorError(QStringLiteral("Append paragraph: %1 pt is not a font size").arg(pointSize));

    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(pointSize);
    format.setFontWeight((styleBits & Bold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styleBits & Italic);
    format.setFontUnderline(styleBits & Underline);
    format.setFontStrikeOut(styleBits & StrikeOut);

    DocumentAppender(*document()).appendParagraph(text, format);
}

void RichTextEditor::fastAppend(const RichTextEditor& other)
{
    if (&other == this)
        throw EditorError(QStringLiteral("Cannot perform FastAppendText(self)"));

    DocumentAppender(*document()).appendDocument(*other.document());
}

}  // namespace dayvell::editor
