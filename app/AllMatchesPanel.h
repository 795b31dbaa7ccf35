#pragma once

#include "app/BackgroundTask.h"
#include "app/MatchListModel.h"
#include "store/ReadOnlyDiary.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace dayvell {

// Every entry that holds a text, in a panel beside the page: a box for the text, and the entries
// found, newest first, each under its long date with a line of context and the match marked. The
// list fills while a scan runs on threads of its own over a read-only handle of the diary's files;
// Escape stops the scan, and closes the panel once none runs. Enter or a double click on a row
// chooses that entry.
class AllMatchesPanel : public QWidget {
    Q_OBJECT

public:
    // Opens the diary for one scan; throws when it cannot.
    using DiaryOpener = std::function<std::unique_ptr<ReadOnlyDiary>()>;

    explicit AllMatchesPanel(DiaryOpener openDiary, QWidget* parent = nullptr);
    ~AllMatchesPanel() override;

    // Puts a text in the box, all of it selected, and the focus there.
    void offerText(const QString& text);
    // Begins a scan for the text in the box, dropping the rows of the last one. Throws when the
    // diary cannot be opened.
    void search();
    // Stops the scan under way, keeping what it found.
    void stop();
    // Stops any scan and forgets the text and every row: nothing of the diary stays on screen.
    void clear();
    bool isScanning() const { return scanning_; }

    QLineEdit* textBox() const { return textBox_; }
    QListView* list() const { return list_; }
    QLabel* status() const { return status_; }
    const MatchListModel& rows() const { return model_; }

signals:
    // A row was chosen: the entry of `date` holds `text`.
    void entryChosen(const QDate& date, const QString& text);
    // Escape while no scan runs.
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addRows(const std::vector<EntryMatch>& matches);
    void finish(const EntryMatchScan::Summary& summary);
    void fail(const QString& message);
    void choose(const QModelIndex& index);
    void showCount(const QString& prefix);

    DiaryOpener openDiary_;
    QLineEdit* textBox_ = nullptr;
    QLabel* status_ = nullptr;
    QListView* list_ = nullptr;
    MatchListModel model_;
    QString searchedText_;
    bool scanning_ = false;
    // Each scan's number: rows posted by an earlier scan are dropped.
    int scan_ = 0;
    // Last, so that its thread is stopped before anything it posts to goes.
    BackgroundTask task_;
};

}  // namespace dayvell
