/*
 * Builds the standard UserMessages, which shows an Information box for text and sounds the
 * application beep.
 */
#include "privacy/UserMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace dayvell {

UserMessages UserMessages::standard(QWidget* parent)
{
    // QPointer turns null if the parent is destroyed, and a later box then has no parent.
    QPointer<QWidget> owner(parent);
    return UserMessages{
        [owner](const QString& text) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
                            owner.data());
            box.exec();
        },
        [] { QApplication::beep(); },
    };
}

}  // namespace dayvell
