#include "app/TLookForAll.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dayvell {

TLookForAll::TLookForAll(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LookForAll"));
    setWindowTitle(QStringLiteral("Find text from any entry"));
    setFixedSize(313, 113);
    setFont(QFont(QStringLiteral("Arial"), 8));

    Label1 = new QLabel(QStringLiteral("Text to look for"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, 281, 16);

    LookForText = new QLineEdit(this);
    LookForText->setObjectName(QStringLiteral("LookForText"));
    LookForText->setGeometry(16, 32, 281, 24);
    Label1->setBuddy(LookForText);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(64, 72, 85, 28);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(164, 72, 85, 28);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(LookForText, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    LookForText->setFocus();
}

}  // namespace dayvell
