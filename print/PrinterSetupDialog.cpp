/*
 * Lets the user pick a printer, a paper and an orientation, and writes them into the shared
 * QPrinter only on OK. listPapers rebuilds the paper list whenever another printer is picked. Each
 * item carries its QPageSize as data, which accept reads back. With no installed printer, the
 * printer box is disabled and accept leaves the printer name alone.
 */
#include "print/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dayvell::print {

namespace {

// Papers offered when no printer tells its own.
const QList<QPageSize::PageSizeId> kCommonPapers = {QPageSize::A4,       QPageSize::Letter, QPageSize::Legal,
                                                    QPageSize::A5,       QPageSize::A3,     QPageSize::B5,
                                                    QPageSize::Executive};

}  // namespace

// The window shows a title bar with a close button and no other window buttons.
PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printer_(printer)
{
    setObjectName(QStringLiteral("PrinterSetupDialog1"));
    setWindowTitle(QStringLiteral("Print Setup"));

    printerBox_ = new QComboBox(this);
    printerBox_->setObjectName(QStringLiteral("PrinterBox"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        printerBox_->addItem(QStringLiteral("No printer installed: printing saves PDF files"));
        printerBox_->setEnabled(false);
    } else {
        printerBox_->addItems(printers);
        // With no name set yet, the system's default printer is preselected.
        const QString current =
            printer_.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer_.printerName();
        // indexOf gives -1 for a name not in the list; max turns that into the first printer.
        printerBox_->setCurrentIndex(std::max(0, int(printers.indexOf(current))));
    }

    paperBox_ = new QComboBox(this);
    paperBox_->setObjectName(QStringLiteral("PaperBox"));
    // An empty name makes listPapers offer the common papers.
    listPapers(printers.isEmpty() ? QString() : printerBox_->currentText());
    // Connected only after the box is filled, so filling it does not trigger a second listing.
    if (!printers.isEmpty())
        connect(printerBox_, &QComboBox::currentTextChanged, this, &PrinterSetupDialog::listPapers);

    portraitButton_ = new QRadioButton(QStringLiteral("Portrait"), this);
    portraitButton_->setObjectName(QStringLiteral("PortraitButton"));
    landscapeButton_ = new QRadioButton(QStringLiteral("Landscape"), this);
    landscapeButton_->setObjectName(QStringLiteral("LandscapeButton"));
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? landscapeButton_ : portraitButton_)
        ->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portraitButton_);
    orientation->addWidget(landscapeButton_);
    orientation->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), printerBox_);
    form->addRow(QStringLiteral("P&aper:"), paperBox_);
    form->addRow(QStringLiteral("Orientation:"), orientation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrinterSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PrinterSetupDialog::listPapers(const QString& printerName)
{
    // The printer's own paper, not the box's current choice, is kept selected. printer_ changes
    // only on OK, so switching printers returns the selection to it.
    const QPageSize current = printer_.pageLayout().pageSize();
    QList<QPageSize> papers;
    if (!printerName.isEmpty())
        papers = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    // A printer that reports no sizes gets the common list, as does having no printer.
    if (papers.isEmpty())
        for (const QPageSize::PageSizeId id : kCommonPapers)
            papers << QPageSize(id);
    // A paper that neither list holds is put first, so the current setting stays on offer and
    // selected.
    if (!std::any_of(papers.begin(), papers.end(),
                     [&](const QPageSize& paper) { return paper.isEquivalentTo(current); }))
        papers.prepend(current);

    paperBox_->clear();
    for (const QPageSize& paper : papers) {
        paperBox_->addItem(paper.name(), QVariant::fromValue(paper));
        // Equivalence, not the name, picks the item, so the same size under another name still
        // matches.
        if (paper.isEquivalentTo(current))
            paperBox_->setCurrentIndex(paperBox_->count() - 1);
    }
}

void PrinterSetupDialog::accept()
{
    // The box is disabled only when no printer is installed; its placeholder text must not become
    // a printer name.
    if (printerBox_->isEnabled())
        printer_.setPrinterName(printerBox_->currentText());
    // Reads back the QPageSize stored with the item, not its shown name.
    printer_.setPageSize(paperBox_->currentData().value<QPageSize>());
    printer_.setPageOrientation(landscapeButton_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

}  // namespace dayvell::print
