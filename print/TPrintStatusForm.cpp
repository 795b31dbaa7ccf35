/*
 * Runs one print job inside a small modal status form. The first paint starts the job once,
 * through a queued call to FormActivate. FormActivate sets FirstDate and LastDate from PrintMode
 * and runs either the merged or the separate job. Two hidden editors parented to the form serve
 * the job, and the print editor's header and footer signals draw HeaderText and the rules. The
 * single button cancels, setting CancelPressed and becoming OK; OK alone closes the form.
 */
#include "print/TPrintStatusForm.h"

#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/PrintedPage.h"
#include "widgets/FixedDialogFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace dayvell::print {

using editor::RichTextEditor;

namespace {

RichTextEditor* hiddenEditor(const char* name, QWidget* parent)
{
    // Parented to the form, which deletes it with itself; it is never shown.
    auto* editor = new RichTextEditor(parent);
    editor->setObjectName(QString::fromLatin1(name));
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->hide();
    return editor;
}

}  // namespace

TPrintStatusForm::TPrintStatusForm(EntryOfDay entryOf, PrintOutput& output, const RichTextEditor& documentDefaults,
                                   const QDate& currentDate, DateWriting dates, FailureReport reportFailure,
                                   QWidget* parent)
    : QDialog(parent), entryOf_(std::move(entryOf)), output_(output), documentDefaults_(documentDefaults),
      currentDate_(currentDate), dates_(std::move(dates)), reportFailure_(std::move(reportFailure))
{
    askForFixedDialogFrame(*this);
    setObjectName(QStringLiteral("PrintStatusForm"));
    setWindowTitle(QStringLiteral("Print Status"));
    setModal(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    // The size is fixed because the label and button below sit at fixed coordinates inside it.
    setFixedSize(kClientWidth, kClientHeight);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("printerstatus"));
    statusLabel_->setGeometry(29, 22, 259, 50);
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLabel_->setWordWrap(true);

    cancelButton_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setGeometry(109, 104, 89, 33);
    // Not an auto-default button while it means Cancel, so Enter does not cancel the job.
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        // One button, two meanings. As OK it marks the form finished, so closeEvent lets it go,
        // then accepts. As Cancel it asks the job to stop.
        if (okButton_) {
            finished_ = true;
            accept();
        } else {
            CancelButtonClick();
        }
    });

    printEditor_ = hiddenEditor("WPRichTextAllPurpose", this);
    loadingEditor_ = hiddenEditor("WPRichTextLoader", this);
    connect(printEditor_, &RichTextEditor::printHeader, this,
            [this](QPainter* canvas, int x, int y, int w, int h, int, int) {
                WPRichTextAllPurposePrintHeader(canvas, x, y, w, h);
            });
    connect(printEditor_, &RichTextEditor::printFooter, this,
            [this](QPainter* canvas, int x, int y, int w, int, int, int) {
                WPRichTextAllPurposePrintFooter(canvas, x, y, w);
            });

    // Called last, once the status label exists, since it writes to it.
    FormCreate();
}

TPrintStatusForm::~TPrintStatusForm() = default;

void TPrintStatusForm::FormCreate()
{
    CancelPressed = false;
    setStatus(QStringLiteral("Printing"));
}

void TPrintStatusForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The job runs once, inside the form's own modal loop, so that its progress shows and Cancel
    // gets through; it starts once the form is on the screen, so that a file dialog the job opens
    // never stands over an empty form.
    if (!started_) {
        started_ = true;
        // Queued, so FormActivate runs from the event loop after this paint has finished rather
        // than inside it.
        QMetaObject::invokeMethod(this, &TPrintStatusForm::FormActivate, Qt::QueuedConnection);
    }
}

void TPrintStatusForm::FormActivate()
{
    // Examples: CURRENTONLY prints currentDate_ alone as a separate job, and MULTIPLEMERGE prints
    // currentDate_ through today as one document. Any other word returns without printing, and the
    // button stays Cancel.
    const bool separate = PrintMode == QLatin1String(kCurrentOnly) || PrintMode == QLatin1String(kMultipleSeparate);
    if (PrintMode == QLatin1String(kCurrentOnly)) {
        FirstDate = LastDate = currentDate_;
    } else if (PrintMode == QLatin1String(kMultipleMerge) || PrintMode == QLatin1String(kMultipleSeparate)) {
        FirstDate = currentDate_;
        LastDate = Today();
    } else {
        return;
    }
    if (!separate) {
        PrintCurrentEntryForwardMerged();
        return;
    }
    try {
        PrintCurrentEntryForwardSeperate();
    } catch (const std::exception& error) {
        reportFailure_(QString::fromStdString(error.what()));
    }
}

void TPrintStatusForm::setStatus(const QString& text)
{
    statusLabel_->setText(text);
}

void TPrintStatusForm::turnIntoOkButton()
{
    okButton_ = true;
    cancelButton_->setText(QStringLiteral("OK"));
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Made default so that Enter and Return press OK.
    cancelButton_->setAutoDefault(true);
    cancelButton_->setDefault(true);
    cancelButton_->setFocus();
}

void TPrintStatusForm::CancelButtonClick()
{
    CancelPressed = true;
    turnIntoOkButton();
    setStatus(QStringLiteral("Cancelled"));
}

void TPrintStatusForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc presses Cancel; once the button is OK it does nothing.
        if (!okButton_)
            cancelButton_->click();
        // Accepted either way, so QDialog never sees Esc and cannot reject the form around the OK
        // button.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Before the job ends, Enter is swallowed and presses nothing.
        if (okButton_)
            cancelButton_->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TPrintStatusForm::closeEvent(QCloseEvent* event)
{
    // The OK button is the only way out.
    if (finished_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TPrintStatusForm::WPRichTextAllPurposePrintHeader(QPainter* canvas, int x, int y, int w, int h)
{
    // HeaderText is read at every page, so it must be set before the job prints.
    DrawPageHeader(*canvas, HeaderText, x, y, w, h);
}

void TPrintStatusForm::WPRichTextAllPurposePrintFooter(QPainter* canvas, int x, int y, int w)
{
    DrawPageFooter(*canvas, x, y, w);
}

}  // namespace dayvell::print
