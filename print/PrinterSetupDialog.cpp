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

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printer_(printer)
{
    setObjectName(QStringLiteral("PrinterSetupDialog1"));
    setWindowTitle(QStringLiteral("Print Setup"));

    PrinterBox = new QComboBox(this);
    PrinterBox->setObjectName(QStringLiteral("PrinterBox"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        PrinterBox->addItem(QStringLiteral("No printer installed: printing saves PDF files"));
        PrinterBox->setEnabled(false);
    } else {
        PrinterBox->addItems(printers);
        const QString current =
            printer_.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer_.printerName();
        PrinterBox->setCurrentIndex(std::max(0, int(printers.indexOf(current))));
    }

    PaperBox = new QComboBox(this);
    PaperBox->setObjectName(QStringLiteral("PaperBox"));
    listPapers(printers.isEmpty() ? QString() : PrinterBox->currentText());
    if (!printers.isEmpty())
        connect(PrinterBox, &QComboBox::currentTextChanged, this, &PrinterSetupDialog::listPapers);

    PortraitButton = new QRadioButton(QStringLiteral("Portrait"), this);
    LandscapeButton = new QRadioButton(QStringLiteral("Landscape"), this);
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? LandscapeButton : PortraitButton)
        ->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(PortraitButton);
    orientation->addWidget(LandscapeButton);
    orientation->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), PrinterBox);
    form->addRow(QStringLiteral("P&aper:"), PaperBox);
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
    const QPageSize current = printer_.pageLayout().pageSize();
    QList<QPageSize> papers;
    if (!printerName.isEmpty())
        papers = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    if (papers.isEmpty())
        for (const QPageSize::PageSizeId id : kCommonPapers)
            papers << QPageSize(id);
    if (!std::any_of(papers.begin(), papers.end(),
                     [&](const QPageSize& paper) { return paper.isEquivalentTo(current); }))
        papers.prepend(current);

    PaperBox->clear();
    for (const QPageSize& paper : papers) {
        PaperBox->addItem(paper.name(), QVariant::fromValue(paper));
        if (paper.isEquivalentTo(current))
            PaperBox->setCurrentIndex(PaperBox->count() - 1);
    }
}

void PrinterSetupDialog::accept()
{
    if (PrinterBox->isEnabled())
        printer_.setPrinterName(PrinterBox->currentText());
    printer_.setPageSize(PaperBox->currentData().value<QPageSize>());
    printer_.setPageOrientation(LandscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

}  // namespace dayvell::print
