#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace dayvell::print {

// Chooses the printer and its paper for later print jobs; OK gives them to the printer, Cancel
// leaves it as it was. Nothing is printed. Without an installed printer only the paper is chosen:
// it is the paper of the PDF files printed instead.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    void accept() override;

private:
    void listPapers(const QString& printerName);

    QPrinter& printer_;

    QComboBox* printerBox_ = nullptr;
    QComboBox* paperBox_ = nullptr;
    QRadioButton* portraitButton_ = nullptr;
    QRadioButton* landscapeButton_ = nullptr;
};

}  // namespace dayvell::print
