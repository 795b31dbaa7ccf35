#pragma once

#include <QImage>
#include <QLineEdit>
#include <QString>

namespace dayvell::testing {

// Whether the box, holding three characters, looks exactly like a plain box
// of the same size and font holding "***" inside its frame.
inline bool showsAnAsteriskPerCharacter(QLineEdit& box)
{
    const QString kept = box.text();
    box.setText(QStringLiteral("ab1"));
    const QImage echoed = box.grab().toImage();
    box.setText(kept);

    QLineEdit plain;
    plain.setStyle(box.style());
    plain.setFont(box.font());
    plain.setPalette(box.palette());
    plain.setFrame(box.hasFrame());
    plain.setAlignment(box.alignment());
    plain.resize(box.size());
    plain.setText(QStringLiteral("***"));
    // Inside the frame only: a focused box draws its frame in another colour.
    const QRect inside = plain.rect().adjusted(4, 4, -4, -4);
    const auto look = [&inside](const QImage& image) {
        return image.copy(inside).convertToFormat(QImage::Format_RGB32);
    };
    return look(echoed) == look(plain.grab().toImage());
}

}  // namespace dayvell::testing
