#include "privacy/AsteriskEcho.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace dayvell {
namespace {

class AsteriskEchoStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void showAsterisks(QLineEdit& box)
{
    // One style for every password box, living as long as the application.
    static QPointer<AsteriskEchoStyle> style;
    if (!style) {
        style = new AsteriskEchoStyle;
        style->setParent(qApp);
    }
    box.setStyle(style);
}

}  // namespace dayvell
