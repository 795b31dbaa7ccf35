/*
 * Builds the fixed-size dialog by hand, as a labelled line edit above OK and Cancel buttons at set
 * pixel places. OK is the default button, so Enter accepts; the buttons close the dialog through
 * accept and reject, and the caller reads text() after exec returns.
 */
#include "app/TLookForAll.h"

#include "widgets/FixedDialogFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dayvell {

TLookForAll::TLookForAll(QWidget* parent) : QDialog(parent)
{
    askForFixedDialogFrame(*this);
    setObjectName(QStringLiteral("LookForAll"));
    setWindowTitle(QStringLiteral("Find text from any entry"));
    setFixedSize(313, 113);
    setFont(QFont(QStringLiteral("Arial"), 8));

    promptLabel_ = new QLabel(QStringLiteral("Text to look for"), this);
    promptLabel_->setObjectName(QStringLiteral("Label1"));
    promptLabel_->setGeometry(16, 12, 281, 16);

    textEdit_ = new QLineEdit(this);
    textEdit_->setObjectName(QStringLiteral("LookForText"));
    textEdit_->setGeometry(16, 32, 281, 24);
    promptLabel_->setBuddy(textEdit_);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKBtn"));
    okButton_->setGeometry(64, 72, 85, 28);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
    cancelButton_->setGeometry(164, 72, 85, 28);

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Tab runs from the field to OK to Cancel, and the field takes focus first so typing can start
    // at once.
    setTabOrder(textEdit_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    textEdit_->setFocus();
}

QString TLookForAll::text() const
{
    return textEdit_->text();
}

}  // namespace dayvell
