/*
 * Searches the whole diary for a text on a BackgroundTask and fills a MatchListModel as batches of
 * matches arrive. The worker never touches widgets: each batch, the final summary or an error is
 * posted back to the panel's thread with a queued invokeMethod. Every posted call carries the scan
 * number it was started with. A call whose number no longer equals scan_ belongs to a scan that
 * search or clear has since replaced, and it is dropped. scanning_ records whether a scan is under
 * way and decides what Escape does.
 */
#include "app/AllMatchesPanel.h"

#include "app/ErrorReportingApplication.h"
#include "app/MatchRowDelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace dayvell {

AllMatchesPanel::AllMatchesPanel(DiaryOpener openDiary, QWidget* parent)
    : QWidget(parent), openDiary_(std::move(openDiary))
{
    setObjectName(QStringLiteral("AllMatchesPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* prompt = new QLabel(QStringLiteral("Text to look for"), this);
    textBox_ = new QLineEdit(this);
    textBox_->setObjectName(QStringLiteral("AllMatchesText"));
    prompt->setBuddy(textBox_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("AllMatchesStatus"));
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("AllMatchesList"));
    list_->setAccessibleName(QStringLiteral("Entries found"));
    list_->setAccessibleDescription(
        QStringLiteral("Newest first; Enter goes to the entry, Escape stops the search or closes the list"));
    list_->setModel(&model_);
    list_->setItemDelegate(new MatchRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    prompt->setFocusProxy(textBox_);

    column->addWidget(prompt);
    column->addWidget(textBox_);
    column->addWidget(status_);
    column->addWidget(list_, 1);

    // Exceptions from search, such as a diary that cannot be opened, go to RunReportingErrors
    // instead of leaving the slot.
    connect(textBox_, &QLineEdit::returnPressed, this, [this] { RunReportingErrors([this] { search(); }); });
    connect(list_, &QListView::activated, this, &AllMatchesPanel::choose);
}

// The worker is joined in the destructor's body, which runs before any member is destroyed, so the
// model and widgets it posts to are still alive.
AllMatchesPanel::~AllMatchesPanel()
{
    task_.stop();
}

void AllMatchesPanel::offerText(const QString& text)
{
    // An empty text keeps what the box already holds; in either case the box's text is selected
    // and focused.
    if (!text.isEmpty())
        textBox_->setText(text);
    textBox_->selectAll();
    textBox_->setFocus();
}

void AllMatchesPanel::search()
{
    const QString text = textBox_->text();
    if (text.isEmpty())
        return;
    stop();
    model_.clear();
    // The diary is opened on this thread after the old rows are gone but before scanning_ and
    // scan_ change. A failure to open therefore throws out of search with the previous scan number
    // still current.
    const std::shared_ptr<const ReadOnlyDiary> diary = openDiary_();
    searchedText_ = text;
    scanning_ = true;
    // For example, a second search makes scan_ 2, and batches of scan 1 still in the queue then
    // fail the scan == scan_ check.
    const int scan = ++scan_;
    showCount(QStringLiteral("Searching…"));
    list_->setFocus();
    // The worker's lambda holds its own shared_ptr to the diary, so the handle stays open for as
    // long as the scan runs.
    task_.start([this, diary, text, scan](const std::atomic<bool>& stop) {
        try {
            const EntryMatchScan::Summary summary = EntryMatchScan(*diary, text)
                                                        .run(
                                                            [this, scan](std::vector<EntryMatch>&& matches) {
                                                                // Each batch is moved into the posted lambda, and
                                                                // the comparison with scan_ runs on the panel's
                                                                // thread, which is the only place scan_ changes.
                                                                QMetaObject::invokeMethod(
                                                                    this,
                                                                    [this, scan, matches = std::move(matches)] {
                                                                        if (scan == scan_)
                                                                            addRows(matches);
                                                                    },
                                                                    Qt::QueuedConnection);
                                                            },
                                                            stop);
            QMetaObject::invokeMethod(
                this,
                [this, scan, summary] {
                    if (scan == scan_)
                        finish(summary);
                },
                Qt::QueuedConnection);
        } catch (const std::exception& error) {
            const QString message = QString::fromStdString(error.what());
            QMetaObject::invokeMethod(
                this,
                [this, scan, message] {
                    if (scan == scan_)
                        fail(message);
                },
                Qt::QueuedConnection);
        }
    });
}

// This only asks the worker to stop and joins it; scanning_ stays set until the worker's summary
// arrives through finish.
void AllMatchesPanel::stop()
{
    if (!scanning_)
        return;
    task_.stop();
    // What the scan posted before it ended still arrives; its summary says it was stopped.
}

void AllMatchesPanel::clear()
{
    task_.stop();
    // Bumping scan_ drops anything the stopped worker already posted, including its summary, so
    // scanning_ has to be cleared here.
    ++scan_;
    scanning_ = false;
    model_.clear();
    searchedText_.clear();
    textBox_->clear();
    status_->clear();
}

void AllMatchesPanel::addRows(const std::vector<EntryMatch>& matches)
{
    // Only a batch that lands in an empty model, with no current row in the list, makes row 0
    // current.
    const bool first = model_.rowCount() == 0;
    model_.append(matches);
    if (first && !list_->currentIndex().isValid())
        list_->setCurrentIndex(model_.index(0));
    if (scanning_)
        showCount(QStringLiteral("Searching…"));
}

// The worker posts its summary as the last step of a successful scan, so joining it here returns
// at once. The status reads "Stopped: N entries found", "No matches" or "N entries found". A note
// on unreadable entries is appended; for example, 3 unreadable entries with first error E add " (3
// entries could not be read: E)".
void AllMatchesPanel::finish(const EntryMatchScan::Summary& summary)
{
    scanning_ = false;
    task_.stop();
    if (summary.stopped)
        showCount(QStringLiteral("Stopped:"));
    else if (model_.rowCount() == 0)
        status_->setText(QStringLiteral("No matches"));
    else
        showCount(QString());
    if (summary.unreadable > 0)
        status_->setText(status_->text() + QStringLiteral(" (%1 could not be read: %2)")
                                               .arg(summary.unreadable == 1
                                                        ? QStringLiteral("1 entry")
                                                        : QStringLiteral("%1 entries").arg(summary.unreadable))
                                               .arg(QString::fromStdString(summary.firstError)));
}

void AllMatchesPanel::fail(const QString& message)
{
    scanning_ = false;
    task_.stop();
    status_->setText(QStringLiteral("The search failed: ") + message);
}

// A count of 1 gives "1 entry found" and any other count "N entries found"; a non-empty prefix is
// joined to it by a space.
void AllMatchesPanel::showCount(const QString& prefix)
{
    const int count = model_.rowCount();
    const QString found = count == 1 ? QStringLiteral("1 entry found") : QStringLiteral("%1 entries found").arg(count);
    status_->setText(prefix.isEmpty() ? found : prefix + QLatin1Char(' ') + found);
}

void AllMatchesPanel::choose(const QModelIndex& index)
{
    if (index.isValid())
        emit entryChosen(model_.dateAt(index.row()), searchedText_);
}

void AllMatchesPanel::keyPressEvent(QKeyEvent* event)
{
    // Keys other than Escape go to QWidget. Escape stops a running scan, and when none runs it
    // emits closeRequested.
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (scanning_)
        stop();
    else
        emit closeRequested();
}

}  // namespace dayvell
