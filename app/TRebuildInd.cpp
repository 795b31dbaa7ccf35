/*
 * The dialog runs a DiaryIndexRebuild over the table as soon as it is first shown. showEvent
 * queues FormActivate once; FormActivate runs rebuild and stores any error in failure_, then posts
 * kCloseMessage so the dialog closes from the event loop. rebuild prepares the table, packs it,
 * builds the index, and restores the table's settings whether it succeeds or fails. The progress
 * callbacks pump events so the gauge and the step label repaint. Until the close message sets
 * closing_, reject and closeEvent refuse to close the dialog, so the user cannot stop the work.
 */
#include "app/TRebuildInd.h"

#include "store/DiaryIndexRebuild.h"
#include "widgets/FixedDialogFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace dayvell {

TRebuildInd::TRebuildInd(engine::Table& table, QWidget* parent) : QDialog(parent), table_(table)
{
    askForFixedDialogFrame(*this);
    setObjectName(QStringLiteral("RebuildInd"));
    setWindowTitle(QStringLiteral("Rebuild Indexes"));
    setFixedSize(288, 141);
    setFont(QFont(QStringLiteral("Arial"), 8));

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("Gauge1"));
    progressBar_->setGeometry(15, 24, 258, 43);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    stepLabel_ = new QLabel(this);
    stepLabel_->setObjectName(QStringLiteral("WhatAmIDoing"));
    stepLabel_->setGeometry(15, 80, 258, 20);
    stepLabel_->setAlignment(Qt::AlignCenter);
    stepLabel_->hide();
}

void TRebuildInd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    // Set before queuing, so showing the dialog again never starts a second rebuild.
    activated_ = true;
    // After the form has been painted once, so that it is seen while it works.
    QMetaObject::invokeMethod(this, &TRebuildInd::FormActivate, Qt::QueuedConnection);
}

void TRebuildInd::FormActivate()
{
    progressBar_->show();
    stepLabel_->clear();
    stepLabel_->show();
    try {
        rebuild();
    } catch (const std::exception& error) {
        failure_ = QString::fromStdString(error.what());
    }
    progressBar_->hide();
    progressBar_->setValue(0);
    // Posted rather than closing here, so the close is handled only after this queued call has
    // returned to the event loop.
    QCoreApplication::postEvent(this, new QEvent(kCloseMessage));
}

void TRebuildInd::rebuild()
{
    DiaryIndexRebuild work(table_);
    try {
        work.prepare();
        showStep(QStringLiteral("Permanently removing deleted tasks"));
        packing_ = true;
        progressBar_->setValue(0);
        work.pack([this](int percent) { showProgress(percent); });
        showStep(QStringLiteral("Rebuilding indexes"));
        packing_ = false;
        // The engine reports the index build as one sweep from 0 to 100.
        work.buildIndex([this](int percent) { showProgress(percent); });
    } catch (...) {
        // On failure the settings are restored before the exception goes on to FormActivate.
        packing_ = false;
        work.restore();
        throw;
    }
    work.restore();
}

void TRebuildInd::showStep(const QString& text)
{
    stepLabel_->setText(text);
    QCoreApplication::processEvents();
}

void TRebuildInd::showProgress(int percent)
{
    // The work runs on the GUI thread, so processEvents is what lets the gauge repaint; a stray
    // percent such as 120 shows as 100.
    progressBar_->setValue(std::clamp(percent, 0, 100));
    QCoreApplication::processEvents();
}

bool TRebuildInd::event(QEvent* event)
{
    if (event->type() == kCloseMessage) {
        closing_ = true;
        // Rejected when a step failed, so the caller knows to read failure().
        done(failure_.isEmpty() ? Accepted : Rejected);
        return true;
    }
    return QDialog::event(event);
}

// Keys, Escape included, neither stop the work nor move the gauge.
void TRebuildInd::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void TRebuildInd::reject()
{
    // Escape and any other reject do nothing until the close message has set closing_.
    if (closing_)
        QDialog::reject();
}

void TRebuildInd::closeEvent(QCloseEvent* event)
{
    if (closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

}  // namespace dayvell
