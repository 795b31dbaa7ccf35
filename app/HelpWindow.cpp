/*
 * Shows a HelpFile in a window. Each list item carries its topic's context number as data, and
 * choosing an item, following a "topic:" link or calling showTopic puts that topic's HTML in the
 * browser. ShowHelpTopic keeps one window per run in a guarded pointer. On each call it rereads
 * the file and replaces the window, keeping the old window's position and size.
 */
#include "app/HelpWindow.h"

#include "app/WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>

#include <optional>
#include <stdexcept>
#include <utility>

namespace dayvell {

HelpWindow::HelpWindow(HelpFile help, QWidget* parent) : QWidget(parent, Qt::Window), help_(std::move(help))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Dayvell Help"));
    // Closing help does not count as closing the program's last window, so the program does not
    // quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 500);

    titles_ = new QListWidget(this);
    titles_->setObjectName(QStringLiteral("HelpTopics"));
    titles_->setAccessibleName(QStringLiteral("Help topics"));
    for (const HelpTopic& topic : help_.topics()) {
        auto* item = new QListWidgetItem(topic.title, titles_);
        item->setData(Qt::UserRole, topic.context);
    }
    titles_->setMaximumWidth(250);

    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setAccessibleName(QStringLiteral("Help text"));
    // The browser opens no link itself; anchorClicked goes to followLink, which only handles
    // "topic:" links.
    text_->setOpenLinks(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(titles_);
    layout->addWidget(text_, 1);

    connect(titles_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A change to the topic already shown is ignored; showTopic sets the current row itself,
        // so without this check that would call it again.
        if (item && item->data(Qt::UserRole).toInt() != current_)
            showTopic(item->data(Qt::UserRole).toInt());
    });
    connect(text_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // Escape closes it, as it closes the program's other windows over the diary.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::showTopic(int context)
{
    const HelpTopic* topic = help_.find(context);
    if (!topic)
        throw std::runtime_error(
            QStringLiteral("The help file %1 has no topic %2").arg(help_.path()).arg(context).toStdString());
    // current_ is set before the row moves, so the currentItemChanged handler sees the topic as
    // already shown.
    current_ = context;
    text_->setHtml(topic->html);
    for (int row = 0; row < titles_->count(); ++row)
        if (titles_->item(row)->data(Qt::UserRole).toInt() == context)
            titles_->setCurrentRow(row);
}

QString HelpWindow::currentText() const
{
    return text_->toPlainText();
}

void HelpWindow::followLink(const QUrl& link)
{
    // "topic:12" has the path "12"; another scheme, a non-number or an unknown topic does nothing
    // rather than throwing.
    if (link.scheme() != QLatin1String("topic"))
        return;
    bool isNumber = false;
    const int context = link.path().toInt(&isNumber);
    if (isNumber && help_.find(context))
        showTopic(context);
}

HelpWindow* ShowHelpTopic(const QString& helpFile, int context)
{
    // The QPointer reads null once the window is deleted on close, so a closed window is never
    // reused.
    static QPointer<HelpWindow> window;
    // The file is loaded and checked before the old window is touched, so a missing file or topic
    // throws and leaves the open window as it is.
    HelpFile help = HelpFile::load(helpFile);
    if (!help.find(context))
        throw std::runtime_error(
            QStringLiteral("The help file %1 has no topic %2").arg(helpFile).arg(context).toStdString());
    // Where the user last put it in this run; the first time over the diary.
    std::optional<std::pair<QPoint, QSize>> place;
    if (window) {
        place = std::make_pair(window->pos(), window->size());
        // The old window is deleted and a new one is built from the newly read file.
        delete window;
    }
    window = new HelpWindow(std::move(help));
    if (place) {
        window->resize(place->second);
        window->move(place->first);
    } else {
        CenterOverMainScreen(window);
    }
    // The window is deleted when closed, and the static pointer then reads null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showTopic(context);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace dayvell
